#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "quirks/Vst3EditEcho.h"

namespace gribb
{
/** Who owns one parameter's sounding value: a controller's move (its serial number, set by the
    audio thread) or, at 0, the parameter state. A write that is not the plug-in's own takes it
    back: the plug-in marks its own where it makes them (writeOwn), and a VST3 host's late echo of
    one is no write of the host's. Atomics only: the listener runs on the writing thread. */
class ParameterOwner final : private juce::AudioProcessorParameter::Listener
{
public:
    juce::RangedAudioParameter* parameter = nullptr; // set by attach, never null after
    std::atomic<juce::uint32> owner { 0 };
    /** A host's echo of an older own write moved the parameter back: the latest own write sounds,
        and is written again, until the parameter holds it once more. */
    std::atomic<bool> echoed { false };
    quirks::Vst3EditEcho ownWrites;

    void attach (juce::RangedAudioParameter& p, const std::atomic<juce::uint32>& blockCount)
    {
        parameter = &p;
        blocks = &blockCount;
        p.addListener (this);
    }
    ~ParameterOwner() override { if (parameter != nullptr) parameter->removeListener (this); }

    /** Message thread: `write` sets the parameter, or its gesture, as the plug-in's own. */
    template <typename Write>
    void writeOwn (Write&& write)
    {
        writer.store (juce::Thread::getCurrentThreadId());
        write();
        writer.store (nullptr);
    }
    /** A restored state takes the value back, also where it leaves it as it was (no write). */
    void restored() noexcept { ownWrites.forget(); echoed.store (false); owner.store (0); }
    /** The move lets the parameter go, unless a later move or another writer has it already. */
    void letGo (juce::uint32 move) noexcept { owner.compare_exchange_strong (move, 0); }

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
} // namespace gribb
