// MIDI learn on the message thread: the controllers' moves written back to the host.
#include "processor/MidiLearn.h"

#include "processor/WritePlainValue.h"

namespace gribb
{
void MidiLearn::applyPendingMoves()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    for (int target = 0; target < numLearnTargets; ++target)
        if (const auto move = mailbox[(size_t) target].exchange ({}); move.serial != 0)
            write (target, move, now);
    for (size_t i = 0; i < owners.size(); ++i)
    {
        if (owners[i].echoed.load())
            writeParameter (i, owners[i].ownWrites.latest(), now);
        if (gestureOpen[i] && now - lastMoveMs[i] >= gestureRestMs)
            owners[i].writeOwn ([&] { gestureOpen[i] = false; owners[i].parameter->endChangeGesture(); });
    }
}

void MidiLearn::write (int target, Move move, double now)
{
    // A move writes a parameter only while it owns it, then lets it go: the state holds its value.
    if (target < numParameters)
    {
        if (owners[(size_t) target].owner.load() == move.serial)
            writeParameter ((size_t) target, move.value, now);
        owners[(size_t) target].letGo (move.serial);
        return;
    }
    const auto macro = (Macro) (target - numParameters);
    forEachMacroTarget (macro, move.value, [&] (ParamIndex i, float plain)
    {
        if (owners[i].owner.load() == move.serial)
            owners[i].writeOwn ([&] { writePlainValue (parameters, parameterTable[i].id, plain); });
        owners[i].letGo (move.serial);
    });
    macroPositions[(size_t) macro].store (move.value);
    macroMoveCounts[(size_t) macro].fetch_add (1);
}

void MidiLearn::writeParameter (size_t i, float value, double now)
{
    auto* p = owners[i].parameter;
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
