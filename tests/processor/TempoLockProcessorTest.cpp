// The processor reads the host's play head every block and the LFO's tempo lock follows it: a jump
// in song position, the two ways a steady LV2 playback reaches the plug-in (a position only when
// it changes, or the same one again), no play head or no tempo (120 bpm), and no heap use.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "support/ProcessorAccess.h"
#include "support/RealtimeChecks.h"

using Inspector = GribbTazoAudioProcessorInspector;
using gribb::test::setPlain;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480; // 1/100 s

/** A host's play head that reports, for the next block, what the test sets (or nothing). */
struct ScriptedPlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> next;
    juce::Optional<PositionInfo> getPosition() const override { return next; }
};

juce::Optional<juce::AudioPlayHead::PositionInfo> playingAt (double ppq, std::optional<double> bpm)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (true);
    info.setPpqPosition (ppq);
    if (bpm)
        info.setBpm (*bpm);
    return info;
}

struct LockedProcessor
{
    GribbTazoAudioProcessor processor;
    ScriptedPlayHead playHead;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer none;

    explicit LockedProcessor (const char* noteValue, bool withPlayHead = true)
    {
        setPlain (processor, "lfoShape", 1.0f); // triangle
        setPlain (processor, "lfoToFm", 1.0f);
        gribb::SoundSettings settings;
        settings.lfoSync = gribb::lfoSyncIndexOf (noteValue);
        processor.soundSettings.set (settings);
        if (withPlayHead)
            processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Renders a block and returns the LFO value it played (the voices' FM offset with lfoToFm 1). */
    float block()
    {
        processor.processBlock (buffer, none);
        return Inspector::voice (processor, 0).lfoFmAmount / 6.0f - 1.0f;
    }
};

float triangleAt (double ppq, double beats)
{
    const double cycles = ppq / beats;
    return gribb::Lfo::valueAt (gribb::Lfo::triangleShape, (float) (cycles - std::floor (cycles)), 0.0f);
}
} // namespace

TEST (TempoLockProcessor, TheBlockAfterAJumpStartsAtThePhaseThePositionGives)
{
    LockedProcessor p ("1/4");
    const double positions[] = { 3.1, 3.12, 3.14, 10.55, 10.57, 0.0, 0.02, 7.333 }; // jumps at 3 and 5
    for (double ppq : positions)
    {
        p.playHead.next = playingAt (ppq, 120.0);
        EXPECT_NEAR (p.block(), triangleAt (ppq, 1.0), 2.0e-5f) << "at " << ppq;
    }
}

TEST (TempoLockProcessor, SteadyPlaybackWithAStalePositionMovesOnAtTheTempo)
{
    struct Case
    {
        const char* name;
        bool repeatsThePosition; // else: a position once, then nothing (JUCE's LV2 wrapper)
    };
    const Case cases[] = { { "a position only when it changes", false }, { "the same position every block", true } };
    constexpr double start = 12.4, bpm = 137.0, beats = 0.75; // "1/8d"
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LockedProcessor p ("1/8d");
        for (int i = 0; i < 200; ++i)
        {
            p.playHead.next = i == 0 || c.repeatsThePosition ? playingAt (start, bpm) : juce::nullopt;
            const double expected = start + i * (blockSize / sampleRate) * bpm / 60.0;
            ASSERT_NEAR (p.block(), triangleAt (expected, beats), 2.0e-5f) << "block " << i;
        }
    }
}

TEST (TempoLockProcessor, WithoutATempoFromTheHostItRunsAt120Bpm)
{
    struct Case
    {
        const char* name;
        bool withPlayHead;
        juce::Optional<juce::AudioPlayHead::PositionInfo> report;
    };
    juce::AudioPlayHead::PositionInfo stoppedWithoutTempo;
    const Case cases[] = {
        { "no play head", false, juce::nullopt },
        { "a play head without a position", true, juce::nullopt },
        { "stopped, no tempo", true, stoppedWithoutTempo },
        { "playing at a position, no tempo", true, playingAt (2.5, std::nullopt) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LockedProcessor p ("1/2", c.withPlayHead); // 120 bpm: 1 s a cycle, 0.01 a block
        p.playHead.next = c.report;
        p.block();
        const float first = Inspector::lfo (p.processor).phase;
        for (int i = 0; i < 30; ++i)
            p.block();
        const float advanced = Inspector::lfo (p.processor).phase - first;
        EXPECT_NEAR (advanced, 0.30f, 1.0e-4f);
    }
}

TEST (TempoLockProcessor, NoAllocationWhileLockedToAPlayHead)
{
    LockedProcessor p ("1/16t");
    setPlain (p.processor, "lfoShape", 3.0f); // random: a draw in every cycle
    setPlain (p.processor, "lfoToCutoff", 1.0f);
    juce::MidiBuffer notes;
    for (int i = 0; i < 6; ++i)
        notes.addEvent (juce::MidiMessage::noteOn (1 + i, 50 + 3 * i, 0.9f), 0);
    const juce::Optional<juce::AudioPlayHead::PositionInfo> reports[] = { playingAt (0.0, 128.0), juce::nullopt,
                                                                           playingAt (0.0, 128.0), playingAt (33.0, 240.0) };

    gribb::test::ScopedAllocationCounter counter;
    p.processor.processBlock (p.buffer, notes);
    for (int i = 0; i < 80; ++i)
    {
        p.playHead.next = reports[(size_t) i % std::size (reports)];
        p.processor.processBlock (p.buffer, p.none);
    }
    gribb::test::expectNoHeapCallOfOurs (counter);
    EXPECT_TRUE (gribb::test::allFinite (p.buffer));
}
