#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/EditHistory.h"

class KnobSlider;

/** The right-click menu of a knob: under its name "Set to default" and "Enter value…", then the
    MIDI-learn items (MidiLearnMenu), then, where the host offers a menu for the knob's parameter
    (VST3's IComponentHandler3, through AudioProcessorEditor::getHostContext), the host's items.
    Learning and forgetting a controller enter the undo history. */
namespace KnobMenu
{
enum ItemId
{
    defaultItem = 101,
    enterValueItem = 102
};
/** The host's items are moved to IDs from here up, so that they never answer for ours. */
inline constexpr int firstHostItemId = 100000;

/** The menu; hostMenu may be null. */
juce::PopupMenu build (const gribb::MidiLearn& learn, int target, const juce::HostProvidedContextMenu* hostMenu);

/** What choosing one of our items does (a host item acts by itself; 0 does nothing). */
void handle (KnobSlider& knob, gribb::MidiLearn& learn, gribb::EditHistory& history, int target, int itemId,
             const std::function<void()>& enterValue);

/** Opens the menu at the knob, asynchronously. `parameter` (null for a macro knob) is the one
    whose host menu is offered; `enterValue` asks for a typed value. */
void show (KnobSlider& knob, gribb::MidiLearn& learn, gribb::EditHistory& history, int target,
           const juce::AudioProcessorParameter* parameter, std::function<void()> enterValue);
} // namespace KnobMenu
