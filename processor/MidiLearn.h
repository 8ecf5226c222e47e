#pragma once

#include "processor/LearnBindings.h"
#include "processor/ParameterOwner.h"

namespace gribb
{
/** MIDI learn binds MIDI controllers to parameters and to the macro knobs (LearnBindings), and
    keeps one rule: a controller's move sounds in the block where it arrives and owns its parameter
    until the plug-in's own host-notifying write of it has landed in the parameter state; any other
    writer (host automation, the window, a program, a preset, a restored state) takes the parameter
    back at once; the plug-in's own writes are marked as its own where they are made, not
    recognised later by their values.

    ParameterOwner keeps who owns each parameter; the one host habit recognised by value is in
    quirks/Vst3EditEcho.h. The audio thread's side is in LearnedMoves.cpp, the message thread's
    write-back to the host in LearnWriteBack.cpp. Without a message thread (an offline render) a
    move owns its parameter until another writer comes. */
class MidiLearn : public LearnBindings, private juce::Timer
{
public:
    explicit MidiLearn (juce::AudioProcessorValueTreeState& parameters);
    ~MidiLearn() override;

    /** Audio thread: bound controllers leave the block, so the voices never see them, and set their
        targets in `values` (the parameter state's raw values), in order, a macro through its map.
        A move's value stays there in the blocks after, for as long as the move owns the parameter. */
    void process (juce::MidiBuffer& midi, ParameterValues& values) noexcept;

    /** Message thread: writes the moves made since the last call through the host-notifying path,
        so that the host records them: a parameter inside a gesture that ends once its controller has
        rested for gestureRestMs, a macro through its map as a drag of its knob writes. The timer
        calls it every applyIntervalMs. */
    void applyPendingMoves();
    static constexpr int applyIntervalMs = 10;
    static constexpr double gestureRestMs = 300.0;

    /** Where a controller last put a macro knob (0..1 on the knob's steps), and how many times. */
    float macroPosition (Macro m) const noexcept { return macros[(size_t) m].position.load(); }
    juce::uint32 macroMoves (Macro m) const noexcept { return macros[(size_t) m].moves.load(); }

    /** Restores the bindings; the state's values take every parameter back, also those they leave
        as they were, which report no write. */
    void restoreFromState (juce::ValueTree& state);

private:
    struct Move
    {
        float value = 0.0f;      // normalised, or a macro knob's position
        juce::uint32 serial = 0; // counts the moves; 0 for none
    };
    void timerCallback() override { applyPendingMoves(); }
    bool handleController (int channel, int controller, int value, ParameterValues& values) noexcept;
    void hold (int parameter, float normalised, ParameterValues& values) noexcept;
    void write (int target, Move move, double now);
    void writeParameter (size_t parameter, float value, double now);

    juce::AudioProcessorValueTreeState& parameters;
    std::array<ParameterOwner, numParameters> owners;
    std::array<std::atomic<Move>, numLearnTargets> mailbox {}; // each target's move not yet written
    std::atomic<juce::uint32> blocks { 0 };                    // for telling a host's echo of an own write
    static_assert (std::atomic<Move>::is_always_lock_free);

    juce::uint32 serial = 0; // audio thread only: the last move's serial and the values held
    ParameterValues held {};

    std::array<double, numParameters> lastMoveMs {}; // message thread only
    std::array<bool, numParameters> gestureOpen {};
    struct MacroKnob
    {
        std::atomic<float> position { 0.0f };
        std::atomic<juce::uint32> moves { 0 };
    };
    std::array<MacroKnob, numMacros> macros;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearn)
};
} // namespace gribb
