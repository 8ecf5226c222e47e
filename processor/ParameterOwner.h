#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "quirks/Vst3EditEcho.h"

namespace gribb
{
/** Who owns one parameter's sounding value: a controller's move (its serial number, set by the
    audio thread) or, at 0, the parameter state. Any write that is not the plug-in's own takes the
    value back; the plug-in marks its own where it makes them (writeOwn), and a VST3 host's late
    echo of one is no write of the host's. Atomics only: the listener runs on whichever thread
    writes, a host's audio thread too. */
class ParameterOwner final : private juce::AudioProcessorParameter::Listener
{
public:
    void attach (juce::RangedAudioParameter* p, const std::atomic<juce::uint32>& blockCount)
    {
        parameter = p;
        blocks = &blockCount;
        if (p != nullptr)
            p->addListener (this);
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
    void takeBack() noexcept { owner.store (0); echoed.store (false); }
    /** The move lets the parameter go, unless a later move or another writer has taken it. */
    void letGo (juce::uint32 move) noexcept { owner.compare_exchange_strong (move, 0); }

    juce::RangedAudioParameter* parameter = nullptr;
    std::atomic<juce::uint32> owner { 0 };
    /** A host's echo of an older own write has moved the parameter back: the latest own write
        sounds, and is written again, until the parameter holds it once more. */
    std::atomic<bool> echoed { false };
    quirks::Vst3EditEcho ownWrites;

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
