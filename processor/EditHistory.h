#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include "model/MacroMaps.h"
#include "model/SoundSettings.h"
#include "processor/MidiLearn.h"

class GribbTazoAudioProcessor;

namespace gribb
{
/** One parameter's value before and after an edit, as the host sees it (0..1): written back as
    it was, bit for bit. */
struct ValueChange
{
    int parameter;
    float before, after;
};

/** What a program or preset choice replaces: every parameter's value (0..1), the sound's settings,
    the program index, the loaded user preset file and the macro knobs' positions. */
struct SoundSnapshot
{
    ParameterValues values {};
    int program = 0;
    juce::File preset;
    std::array<float, numMacros> macroKnobs {};
    SoundSettings settings {};
    std::pair<ParameterValues, SoundSettings> chosen {}; // what the program or preset put there, for the edited mark
};

/** Every controller binding, by learn target. */
using BindingSet = std::array<ControllerBinding, numLearnTargets>;

/** The undo history of what the user changes in the window: knob moves (one step per gesture),
    macro moves, program and preset choices, learned and forgotten controllers. It is the
    processor's, so that it outlives the window; message thread only. Changes from the host
    (automation, a program the host chooses, a restored state) are never recorded: only the
    window records, and only what its user did.

    Each record call takes an edit that has been made already; undo() and redo() write the
    values back through the host-notifying path, each parameter in a change gesture of its own,
    as the user's edits reach the host.

    Any other setting of the sound enters the history through recordSetting, with the value
    before and after and a function that sets it:

        history.recordSetting<float> ("Glide", before, after,
                                      [&p] (const float& ms) { p.setGlideMs (ms); });
*/
class EditHistory
{
public:
    explicit EditHistory (GribbTazoAudioProcessor& processor);
    ~EditHistory();

    /** A knob's or several parameters' edit. Steps (wheel notches, key presses) on the same
        source within a second join the step before them, so that one undo takes back a run. */
    void recordValues (const juce::String& name, std::vector<ValueChange> changes, const void* stepSource = nullptr);
    /** A macro knob's move: its position and its targets' values. */
    void recordMacro (Macro macro, float positionBefore, float positionAfter, std::vector<ValueChange> changes,
                      const void* stepSource = nullptr);
    /** A program or user preset choice (or anything else that replaces the sound). */
    void recordSound (const juce::String& name, const SoundSnapshot& before, const SoundSnapshot& after);
    /** A controller learned or forgotten. */
    void recordBindings (const juce::String& name, const BindingSet& before, const BindingSet& after);

    /** The window started learning a controller: the binding it ends in is recorded when
        noticeBindings sees it (learning ends on the audio thread). */
    void learningStarted();
    /** Called on the window's timer. */
    void noticeBindings();

    /** Any other setting: `set` receives `before` on undo and `after` on redo. Changes from one
        control (stepSource) within a second of each other, under one name, are one step (a drag
        of a bar sends many). */
    template <typename T>
    void recordSetting (const juce::String& name, T before, T after, std::function<void (const T&)> set,
                        const void* stepSource = nullptr)
    {
        record (name, std::make_unique<SettingChange<T>> (std::move (before), std::move (after), std::move (set)), stepSource);
    }

    bool undo();
    bool redo();
    bool canUndo() const { return manager.canUndo(); }
    bool canRedo() const { return manager.canRedo(); }
    /** "Cutoff", "CRUSH", "Program Deep Bass", … of the step undo() or redo() would take. */
    juce::String undoName() const { return manager.getUndoDescription(); }
    juce::String redoName() const { return manager.getRedoDescription(); }
    void clear() { manager.clearUndoHistory(); }

    /** The sound as it is now, for recordSound. */
    SoundSnapshot snapshot();
    BindingSet bindings() const;
    /** A parameter's value as the host sees it (0..1). */
    float hostValue (int parameter) const;

    /** Where the window's macro knobs stand: the window sets them as they move and follows
        them when an undo moves them (each such move counts one in macroKnobMoves). */
    float macroKnob (Macro m) const noexcept { return macroKnobs[(size_t) m]; }
    void setMacroKnob (Macro m, float position) noexcept { macroKnobs[(size_t) m] = position; }
    juce::uint32 macroKnobMoves() const noexcept { return macroKnobMoveCount; }

    // The actions' writes, public for them.
    void writeValue (int parameter, float hostValue);
    void restore (const SoundSnapshot& sound);
    void restore (const BindingSet& set);
    void moveMacroKnob (Macro m, float position);

private:
    template <typename T>
    struct SettingChange final : juce::UndoableAction
    {
        SettingChange (T b, T a, std::function<void (const T&)> s) : before (std::move (b)), after (std::move (a)), set (std::move (s)) {}
        bool perform() override { if (! done) set (after); done = false; return true; }
        bool undo() override { set (before); return true; }
        T before, after;
        std::function<void (const T&)> set;
        bool done = true; // recorded after it was made: the first perform() writes nothing
    };

    void record (const juce::String& name, std::unique_ptr<juce::UndoableAction> action, const void* stepSource);

    GribbTazoAudioProcessor& processor;
    juce::UndoManager manager { 0, 100 };
    std::array<float, numMacros> macroKnobs {};
    juce::uint32 macroKnobMoveCount = 0;
    std::optional<BindingSet> bindingsWhenLearningStarted;
    const void* lastStepSource = nullptr;
    juce::uint32 lastStepMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistory)
};
} // namespace gribb
