#pragma once

#include "processor/LearnBindings.h"
#include "processor/ParameterOwner.h"

namespace gribb
{
/** MIDI learn binds controllers to parameters and macro knobs (LearnBindings) and keeps one rule:
    a controller's move sounds in its block and owns its parameter until the plug-in's own
    host-notifying write of it has landed; any other writer (host automation, the window, a
    program, a preset, a restored state) takes the parameter back at once; the plug-in's own writes
    are marked as its own where they are made (ParameterOwner), not recognised later by their values.

    The audio thread's side is in LearnedMoves.cpp, the message thread's in LearnWriteBack.cpp, the
    one host habit recognised by value in quirks/Vst3EditEcho.h. Without a message thread (an
    offline render) a move owns its parameter until another writer comes. */
class MidiLearn : public LearnBindings, private juce::Timer
{
public:
    explicit MidiLearn (juce::AudioProcessorValueTreeState& parameters);
    ~MidiLearn() override { stopTimer(); } // an open gesture is left: a plug-in going away reports no more

    /** Audio thread: bound controllers leave the block (the voices never see them) and set their
        targets in `values`, the parameter state's raw values, in order, a macro through its map.
        A move's value stays there in the blocks after, while the move owns the parameter. */
    void process (juce::MidiBuffer& midi, ParameterValues& values) noexcept;

    /** Message thread: writes the moves made since the last call through the host-notifying path:
        a parameter inside a gesture that ends when its controller has rested for gestureRestMs, a
        macro through its map as a drag of its knob writes. The timer calls it every applyIntervalMs. */
    void applyPendingMoves();
    static constexpr int applyIntervalMs = 10;
    static constexpr double gestureRestMs = 300.0;

    /** Where a controller last put a macro knob (0..1 on the knob's steps), and how many times. */
    float macroPosition (Macro m) const noexcept { return macroPositions[(size_t) m].load(); }
    juce::uint32 macroMoves (Macro m) const noexcept { return macroMoveCounts[(size_t) m].load(); }

    void restoreFromState (juce::ValueTree& state)
    {
        LearnBindings::restoreFromState (state);
        for (auto& owner : owners)
            owner.restored();
    }

private:
    struct Move { float value = 0.0f; juce::uint32 serial = 0; }; // normalised, a knob's position; 0: none

    void timerCallback() override { applyPendingMoves(); }
    bool handleController (int channel, int controller, int value, ParameterValues& values) noexcept;
    void hold (size_t parameter, float normalised, ParameterValues& values) noexcept;
    void write (int target, Move move, double now);
    void writeParameter (size_t parameter, float value, double now);

    juce::AudioProcessorValueTreeState& parameters;
    std::array<ParameterOwner, numParameters> owners;
    std::array<std::atomic<Move>, numLearnTargets> mailbox {}; // each target's move not written yet
    std::atomic<juce::uint32> blocks { 0 };                    // to tell a host's echo of an own write
    static_assert (std::atomic<Move>::is_always_lock_free);

    juce::uint32 serial = 0; // the audio thread's: the last move's serial number and the values held
    ParameterValues held {};

    std::array<double, numParameters> lastMoveMs {}; // the message thread's
    std::array<bool, numParameters> gestureOpen {};
    std::array<std::atomic<float>, numMacros> macroPositions {};
    std::array<std::atomic<juce::uint32>, numMacros> macroMoveCounts {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearn)
};
} // namespace gribb
