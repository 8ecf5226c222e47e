/*
 * Keeps the window's undo history in a JUCE UndoManager. Each record call wraps an edit that has
 * already happened in an action whose first perform() writes nothing. record then decides whether
 * that action opens a new transaction or joins the last one. Undo and redo run the actions, which
 * call back into writeValue, restore and moveMacroKnob to put values, snapshots and bindings back.
 * MIDI learn reaches the history in two steps: learningStarted saves the bindings, and
 * noticeBindings, polled later, records the difference once it appears.
 */
#include "processor/EditHistory.h"

#include "processor/GribbTazoAudioProcessor.h"

namespace gribb
{
namespace
{
/** An edit of parameter values, with a macro knob's position where a macro made it. */
struct ValuesChange final : juce::UndoableAction
{
    // A macro of -1 marks a plain value edit, and apply then leaves every macro knob alone.
    ValuesChange (EditHistory& h, std::vector<ValueChange> c, int m = -1, float from = 0.0f, float to = 0.0f)
        : history (h), changes (std::move (c)), macro (m), macroBefore (from), macroAfter (to) {}

    bool perform() override
    {
        // The edit was already made when it was recorded, so the first perform(), from record,
        // writes nothing; every later call is a redo and writes the after values.
        if (! done)
            apply (true);
        done = false;
        return true;
    }

    bool undo() override
    {
        apply (false);
        return true;
    }

    // Moves the macro knob first, then writes each parameter; `after` picks the after values for a
    // redo or the before values for an undo.
    void apply (bool after)
    {
        if (macro >= 0)
            history.moveMacroKnob ((Macro) macro, after ? macroAfter : macroBefore);
        for (const auto& c : changes)
            history.writeValue (c.parameter, after ? c.after : c.before);
    }

    // One unit per value plus one: the size the UndoManager weighs when it trims old transactions.
    int getSizeInUnits() override { return (int) changes.size() + 1; }

    EditHistory& history;
    std::vector<ValueChange> changes;
    int macro;
    float macroBefore, macroAfter;
    bool done = true; // recorded after it was made
};

template <typename State>
struct StateChange final : juce::UndoableAction
{
    StateChange (EditHistory& h, State b, State a) : history (h), before (std::move (b)), after (std::move (a)) {}

    bool perform() override
    {
        if (! done)
            history.restore (after);
        done = false;
        return true;
    }

    bool undo() override
    {
        history.restore (before);
        return true;
    }

    // A snapshot or binding set counts as a fixed ten units, whatever it holds.
    int getSizeInUnits() override { return 10; }

    EditHistory& history;
    State before, after;
    bool done = true;
};
} // namespace

EditHistory::EditHistory (GribbTazoAudioProcessor& p) : processor (p) {}

EditHistory::~EditHistory() = default;

void EditHistory::record (const juce::String& name, std::unique_ptr<juce::UndoableAction> action, const void* stepSource)
{
    const auto now = juce::Time::getMillisecondCounter();
    // A step joins the last transaction only for the same non-null source, under the same name,
    // within a second of the previous step. The gap is measured from the last step, not the first,
    // so notches at 0, 400, 900 and 1800 ms make one undo. Unsigned subtraction keeps the gap
    // right across a counter wrap.
    const bool joins = stepSource != nullptr && stepSource == lastStepSource && now - lastStepMs < 1000 && manager.canUndo()
                       && manager.getUndoDescription() == name;

    if (! joins)
        manager.beginNewTransaction (name);

    // The manager takes ownership of the action; its perform here writes nothing, since done is
    // still set.
    manager.perform (action.release(), name);
    lastStepSource = stepSource;
    lastStepMs = now;
}

void EditHistory::recordValues (const juce::String& name, std::vector<ValueChange> changes, const void* stepSource)
{
    // Changes whose before and after match bit for bit are dropped; if none remain, no step is
    // recorded at all.
    changes.erase (std::remove_if (changes.begin(), changes.end(), [] (const ValueChange& c) { return juce::exactlyEqual (c.before, c.after); }),
                   changes.end());
    if (! changes.empty())
        record (name, std::make_unique<ValuesChange> (*this, std::move (changes)), stepSource);
}

void EditHistory::recordMacro (Macro macro, float positionBefore, float positionAfter, std::vector<ValueChange> changes,
                               const void* stepSource)
{
    // An unchanged macro position records nothing, even when changes is not empty.
    if (juce::exactlyEqual (positionBefore, positionAfter))
        return;
    // The step is named after the macro's learn target; any macro other than crush takes the WARP
    // name.
    record (MidiLearn::targetName (macro == Macro::crush ? crushLearnTarget : warpLearnTarget),
            std::make_unique<ValuesChange> (*this, std::move (changes), (int) macro, positionBefore, positionAfter), stepSource);
}

void EditHistory::recordSound (const juce::String& name, const SoundSnapshot& before, const SoundSnapshot& after)
{
    // Sound choices are always recorded, equal or not, and with no source they never join an
    // earlier step.
    record (name, std::make_unique<StateChange<SoundSnapshot>> (*this, before, after), nullptr);
}

void EditHistory::recordBindings (const juce::String& name, const BindingSet& before, const BindingSet& after)
{
    if (before != after)
        record (name, std::make_unique<StateChange<BindingSet>> (*this, before, after), nullptr);
}

void EditHistory::learningStarted()
{
    // These bindings are what noticeBindings compares against and what an undo of the learn
    // restores.
    bindingsWhenLearningStarted = bindings();
}

void EditHistory::noticeBindings()
{
    // Without learningStarted there is nothing to compare against, so nothing is recorded.
    if (! bindingsWhenLearningStarted.has_value())
        return;

    const auto target = processor.midiLearn.learningTarget();
    const auto now = bindings();
    // A change is recorded once, when it first shows. If the bindings are unchanged and no target
    // is waiting, learning stopped without a controller and the saved set is dropped; while a
    // target still waits, the set is kept for the next poll.
    if (now != *bindingsWhenLearningStarted)
    {
        // The target whose binding changed names the step.
        juce::String name = "MIDI Learn";
        // Only targets that are bound now and differ from before are named. A target whose
        // controller was taken from it adds no name, so one learned controller gives "MIDI Learn"
        // followed by the name of the target that took it.
        for (int t = 0; t < numLearnTargets; ++t)
            if (now[(size_t) t].isBound() && ! (now[(size_t) t] == (*bindingsWhenLearningStarted)[(size_t) t]))
                name << " " << MidiLearn::targetName (t);
        recordBindings (name, *bindingsWhenLearningStarted, now);
        // Reset so that a later poll does not record the same change again.
        bindingsWhenLearningStarted.reset();
    }
    else if (target < 0)
        bindingsWhenLearningStarted.reset(); // stopped without a controller
}

bool EditHistory::undo()
{
    // Breaking the step chain makes the next recorded step open a new transaction rather than join
    // one across the undo.
    lastStepSource = nullptr;
    return manager.undo();
}

bool EditHistory::redo()
{
    lastStepSource = nullptr;
    return manager.redo();
}

float EditHistory::hostValue (int parameter) const
{
    // getValue is the normalised 0..1 value the host sees, the form ValueChange and SoundSnapshot
    // keep.
    return processor.parameters.getParameter (parameterTable[(size_t) parameter].id)->getValue();
}

SoundSnapshot EditHistory::snapshot()
{
    SoundSnapshot sound;
    for (int p = 0; p < numParameters; ++p)
        sound.values[(size_t) p] = hostValue (p);
    sound.program = processor.getCurrentProgram();
    sound.preset = processor.getLoadedUserPreset();
    sound.macroKnobs = macroKnobs;
    sound.settings = processor.soundSettings.get();
    sound.chosen = processor.chosenSound();
    return sound;
}

BindingSet EditHistory::bindings() const
{
    BindingSet set;
    for (int t = 0; t < numLearnTargets; ++t)
        set[(size_t) t] = processor.midiLearn.bindingOf (t);
    return set;
}

void EditHistory::writeValue (int parameter, float normalised)
{
    auto* p = processor.parameters.getParameter (parameterTable[(size_t) parameter].id);
    // An unchanged value sends no gesture to the host.
    if (juce::exactlyEqual (p->getValue(), normalised))
        return;

    // As the user's own edit: in a gesture, through the host.
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

void EditHistory::restore (const SoundSnapshot& sound)
{
    // Restores in a fixed order: values, then macro knobs, then settings (set only when they
    // differ), then the program choice, and the chosen sound last.
    for (int p = 0; p < numParameters; ++p)
        writeValue (p, sound.values[(size_t) p]);
    for (int m = 0; m < numMacros; ++m)
        moveMacroKnob ((Macro) m, sound.macroKnobs[(size_t) m]);
    if (processor.soundSettings.get() != sound.settings)
        processor.soundSettings.set (sound.settings);
    processor.restoreProgramChoice (sound.program, sound.preset);
    processor.setChosenSound (sound.chosen);
}

void EditHistory::restore (const BindingSet& set)
{
    auto& learn = processor.midiLearn;
    // Unbound first, so that binding one target never takes a controller from another.
    for (int t = 0; t < numLearnTargets; ++t)
        if (! (learn.bindingOf (t) == set[(size_t) t]))
            learn.forget (t);
    // Second pass: binds only the targets that should be bound and are not yet bound that way.
    for (int t = 0; t < numLearnTargets; ++t)
        if (set[(size_t) t].isBound() && ! (learn.bindingOf (t) == set[(size_t) t]))
            learn.bind (t, set[(size_t) t]);
}

void EditHistory::moveMacroKnob (Macro m, float position)
{
    // Only a real move counts, and setMacroKnob never counts, so macroKnobMoves rises only when an
    // undo, a redo or a restored snapshot moves a knob.
    if (juce::exactlyEqual (macroKnobs[(size_t) m], position))
        return;
    macroKnobs[(size_t) m] = position;
    ++macroKnobMoveCount;
}
} // namespace gribb
