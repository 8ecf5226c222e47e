// MIDI learn on the message thread: the controllers' moves written back to the host.
#include "processor/MidiLearn.h"

#include "processor/WritePlainValue.h"

namespace gribb
{
MidiLearn::MidiLearn (juce::AudioProcessorValueTreeState& state) : parameters (state)
{
    for (size_t i = 0; i < owners.size(); ++i)
        owners[i].attach (parameters.getParameter (parameterTable[i].id), blocks);
    startTimer (applyIntervalMs);
}

// A gesture still open is left to the host: a plug-in being destroyed reports nothing more.
MidiLearn::~MidiLearn() { stopTimer(); }

void MidiLearn::restoreFromState (juce::ValueTree& state)
{
    LearnBindings::restoreFromState (state);
    for (auto& owner : owners)
    {
        owner.ownWrites.forget();
        owner.takeBack();
    }
}

void MidiLearn::applyPendingMoves()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Only the move that owns a parameter writes it: of two moves of one parameter (its own
    // controller's and a macro's) only the later one, as it sounds.
    for (int target = 0; target < numLearnTargets; ++target)
        if (const auto move = mailbox[(size_t) target].exchange ({}); move.serial != 0)
            write (target, move, now);

    for (size_t i = 0; i < owners.size(); ++i)
    {
        if (owners[i].echoed.load())
            writeParameter (i, owners[i].ownWrites.latest(), now);
        if (gestureOpen[i] && now - lastMoveMs[i] >= gestureRestMs)
        {
            gestureOpen[i] = false;
            owners[i].writeOwn ([p = owners[i].parameter] { p->endChangeGesture(); });
        }
    }
}

void MidiLearn::write (int target, Move move, double now)
{
    // A move writes a parameter only while it owns it, then lets it go: the state holds its value.
    if (target < numParameters)
    {
        if (owners[(size_t) target].owner.load() == move.serial)
            writeParameter ((size_t) target, move.value, now);
        return owners[(size_t) target].letGo (move.serial);
    }
    const auto macro = (Macro) (target - numParameters);
    forEachMacroTarget (macro, move.value, [&] (ParamIndex i, float plain)
    {
        auto& owner = owners[(size_t) i];
        if (owner.owner.load() == move.serial)
            owner.writeOwn ([&] { writePlainValue (parameters, parameterTable[(size_t) i].id, plain); });
        owner.letGo (move.serial);
    });
    macros[(size_t) macro].position.store (move.value);
    macros[(size_t) macro].moves.fetch_add (1);
}

void MidiLearn::writeParameter (size_t i, float value, double now)
{
    auto* p = owners[i].parameter;
    if (p == nullptr)
        return;
    lastMoveMs[i] = now;
    owners[i].writeOwn ([&]
    {
        if (! std::exchange (gestureOpen[i], true))
            p->beginChangeGesture();
        if (! juce::exactlyEqual (p->getValue(), p->convertTo0to1 (p->convertFrom0to1 (value))))
            p->setValueNotifyingHost (value); // a value on the current step is not written again
    });
}
} // namespace gribb
