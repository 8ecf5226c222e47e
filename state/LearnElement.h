#pragma once

#include <vector>

#include <juce_data_structures/juce_data_structures.h>

namespace gribb
{
/** A learned controller as the saved state keeps it: the target's ID (a parameter's ID or a macro
    knob's), the controller (0..119) and the MIDI channel (1..16, 0 for any channel). */
struct SavedBinding
{
    juce::String target;
    int controller = -1;
    int channel = 0;
};

/** The state's <MIDI_LEARN> element with one <BINDING> per binding, in order, or an invalid tree
    when there is none (a state without bindings is a state of a version without MIDI learn). */
juce::ValueTree learnElementOf (const std::vector<SavedBinding>& bindings);

/** The bindings an element holds, in order: those whose controller and channel read as whole
    numbers (at most three and two digits; a missing channel is any channel). Whether the target
    exists and the controller may be learned is MIDI learn's to decide. */
std::vector<SavedBinding> savedBindingsFrom (const juce::ValueTree& element);
} // namespace gribb
