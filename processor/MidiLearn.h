#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "model/MacroMaps.h"
#include "quirks/Vst3EditEcho.h"

namespace gribb
{
/** What a controller can be learned to: the parameters (their table indices), then CRUSH and WARP. */
inline constexpr int crushLearnTarget = numParameters, warpLearnTarget = numParameters + 1;
inline constexpr int numLearnTargets = numParameters + numMacros;

/** A controller (0..119) on a MIDI channel (1..16, or 0 for any), or nothing (controller -1). */
struct ControllerBinding
{
    int controller = -1, channel = 0;
    bool isBound() const noexcept { return controller >= 0; }
    bool operator== (const ControllerBinding& o) const noexcept { return controller == o.controller && channel == o.channel; }
};

/** Who owns one parameter's sounding value: a controller's move (its serial number, set by the
    audio thread) or, at 0, the parameter state. A write that is not the plug-in's own takes it
    back: the plug-in marks its own where it makes them (writeOwn), and a VST3 host's late echo of
    one is no write of the host's. Atomics only: the listener runs on the writing thread. */
class ParameterOwner final : private juce::AudioProcessorParameter::Listener
{
public:
    juce::RangedAudioParameter* parameter = nullptr; // never null once attached
    std::atomic<juce::uint32> owner { 0 };
    std::atomic<bool> echoed { false }; // an echo moved it back: the latest own write sounds and is written again
    quirks::Vst3EditEcho ownWrites;
    void attach (juce::RangedAudioParameter& p, const std::atomic<juce::uint32>& blockCount) { parameter = &p; blocks = &blockCount; p.addListener (this); }
    ~ParameterOwner() override { if (parameter != nullptr) parameter->removeListener (this); }
    template <typename Write>
    void writeOwn (Write&& write) // message thread: `write` sets the parameter or its gesture as the plug-in's own
    {
        writer.store (juce::Thread::getCurrentThreadId());
        write();
        writer.store (nullptr);
    }
    void letGo (juce::uint32 move) noexcept { owner.compare_exchange_strong (move, 0); } // unless it has gone on
    void restored() noexcept { ownWrites.forget(); echoed.store (false); owner.store (0); } // also values left as they were

private:
    void parameterGestureChanged (int, bool) override {}
    void parameterValueChanged (int, float value) override
    {
        using Write = quirks::Vst3EditEcho::Write;
        const bool own = writer.load() == juce::Thread::getCurrentThreadId();
        if (own)
            ownWrites.reported (value, parameter->getValue(), blocks->load());
        const auto write = own ? Write::echoOfLatest : ownWrites.classify (value, blocks->load());
        echoed.store (write == Write::echoOfOlder);
        if (write == Write::hostsOwn)
            owner.store (0);
    }
    const std::atomic<juce::uint32>* blocks = nullptr;
    std::atomic<juce::Thread::ThreadID> writer { nullptr };
};

/** MIDI learn binds controllers to parameters and macro knobs, and keeps one rule: a controller's
    move sounds in its block and owns its parameter until the plug-in's own host-notifying write of
    it has landed; any other writer (host automation, the window, a program, a preset, a restored
    state) takes the parameter back at once; the plug-in's own writes are marked as its own where
    they are made (ParameterOwner), not recognised later by their values. */
class MidiLearn : private juce::Timer
{
public:
    explicit MidiLearn (juce::AudioProcessorValueTreeState& state) : parameters (state)
    {
        for (size_t i = 0; i < owners.size(); ++i)
            owners[i].attach (*parameters.getParameter (parameterTable[i].id), blocks);
        startTimer (applyIntervalMs);
    }
    ~MidiLearn() override { stopTimer(); } // first: an open gesture is left, a plug-in going away reports no more

    // The bindings, any thread (LearnBindings.cpp); refused: the controllers the voices or MPE read.
    static constexpr int highestLearnableController = 119;
    static const char* whyNotLearnable (int controller) noexcept; // a short phrase; nullptr when learnable
    static std::array<int, 12> refusedControllers() noexcept // those whyNotLearnable refuses, in order
    {
        std::array<int, 12> refused {};
        for (int c = 0, n = 0; c <= highestLearnableController && n < (int) refused.size(); ++c)
            if (whyNotLearnable (c) != nullptr) refused[(size_t) n++] = c;
        return refused;
    }
    static juce::String describe (ControllerBinding b) // "CC 21 (ch any)", "CC 7 (ch 3)"; empty for none
        { return b.isBound() ? "CC " + juce::String (b.controller) + " (ch " + (b.channel != 0 ? juce::String (b.channel) : "any") + ")" : ""; }
    static juce::String targetName (int target) // the parameter's name, "CRUSH" or "WARP"
        { return target == crushLearnTarget ? "CRUSH" : target == warpLearnTarget ? "WARP" : isTarget (target) ? parameterTable[(size_t) target].name : ""; }
    void startLearning (int target) noexcept { if (isTarget (target)) { refused.store (-1); learning.store (target); } }
    void stopLearning() noexcept { learning.store (-1); }
    int learningTarget() const noexcept { return learning.load(); }        // -1 for none
    int lastRefusedController() const noexcept { return refused.load(); } // while learning; -1 for none
    ControllerBinding bindingOf (int target) const noexcept { return isTarget (target) ? bindings[(size_t) target].load() : ControllerBinding {}; }
    /** Takes a learnable controller from any other target; false, and no change, where none can be bound. */
    bool bind (int target, ControllerBinding binding) noexcept;
    void forget (int target) noexcept { if (isTarget (target)) take (target, {}); }
    void forgetAll() noexcept { for (int target = 0; target < numLearnTargets; ++target) forget (target); }
    juce::uint32 bindingChanges() const noexcept { return changes.load(); } // for a window to notice them

    /** <MIDI_LEARN> of <BINDING target= controller= channel=/>, saved only when something is bound. */
    static const juce::Identifier stateType;
    void addToState (juce::ValueTree& state) const;
    /** Takes the element out of a restored tree and binds as it says, a target's and a controller's
        first binding counting; the state's values take every parameter back, also unchanged ones. */
    void restoreFromState (juce::ValueTree& state);

    /** Audio thread (LearnedMoves.cpp): bound controllers leave the block and set their targets in
        `values` (raw), in order, a macro through its map; the value holds while the move owns it. */
    void process (juce::MidiBuffer& midi, ParameterValues& values) noexcept;
    /** Message thread (LearnWriteBack.cpp): writes the moves made since the last call to the host: a
        parameter in a gesture until its controller rests, a macro through its map as its knob does. */
    void applyPendingMoves();
    static constexpr int applyIntervalMs = 10;
    static constexpr double gestureRestMs = 300.0;
    /** Where a controller last put a macro knob (0..1 on the knob's steps), and how many times. */
    float macroPosition (Macro m) const noexcept { return macroPositions[(size_t) m].load(); }
    juce::uint32 macroMoves (Macro m) const noexcept { return macroMoveCounts[(size_t) m].load(); }

private:
    struct Move { float value = 0.0f; juce::uint32 serial = 0; }; // normalised, a knob's position; 0: none
    static_assert (std::atomic<Move>::is_always_lock_free && std::atomic<ControllerBinding>::is_always_lock_free);
    static bool isTarget (int target) noexcept { return target >= 0 && target < numLearnTargets; }
    void take (int target, ControllerBinding binding) noexcept;
    bool handleController (int channel, int controller, int value, ParameterValues& values) noexcept;
    void timerCallback() override { applyPendingMoves(); }
    void write (int target, Move move, double now);
    void writeParameter (size_t parameter, float value, double now);

    juce::AudioProcessorValueTreeState& parameters;
    std::array<std::atomic<ControllerBinding>, numLearnTargets> bindings {};
    std::atomic<int> learning { -1 }, refused { -1 };
    std::atomic<juce::uint32> changes { 0 };
    std::array<ParameterOwner, numParameters> owners;
    std::array<std::atomic<Move>, numLearnTargets> mailbox {}; // each target's move not written yet
    std::atomic<juce::uint32> blocks { 0 };                    // to tell a host's echo of an own write
    juce::uint32 serial = 0;                                    // the audio thread's: the last move's
    ParameterValues held {};                                    // and the values its moves hold
    std::array<double, numParameters> lastMoveMs {};            // the message thread's
    std::array<bool, numParameters> gestureOpen {};
    std::array<std::atomic<float>, numMacros> macroPositions {};
    std::array<std::atomic<juce::uint32>, numMacros> macroMoveCounts {};
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearn)
};
} // namespace gribb
