// The LFO's tempo lock through the whole engine: each block's LFO value against the song position
// the host's reports give, free running at the tempo while stopped, today's LFO when the lock is
// off whatever the host reports, and no heap use while locked.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GribbEngine.h"
#include "engine/GribbVoice.h"
#include "support/NotesAndAudioChecks.h"
#include "support/RealtimeChecks.h"
#include "support/SameSamples.h"

using namespace gribb::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480; // 1/100 s: 1/50 of a beat at 120 bpm

gribb::EngineParameters lfoOnFm (int shape)
{
    gribb::EngineParameters p;
    p.lfoShape = (float) shape;
    p.lfoRate = 3.0f;
    p.lfoToFm = 1.0f;
    p.lfoToCutoff = 1.0f;
    p.voice.oscType = 2;
    p.voice.fmIndex = 2.0f;
    return p;
}

void lockTo (gribb::GribbEngine& engine, const char* noteValue)
{
    gribb::SoundSettings settings;
    settings.lfoSync = gribb::lfoSyncIndexOf (noteValue);
    ASSERT_GT (settings.lfoSync, 0) << noteValue;
    engine.setSoundSettings (settings);
}

/** The LFO value the engine handed its voices for the block (the FM offset with lfoToFm 1). */
float blocksLfoValue (gribb::GribbEngine& engine)
{
    return engine.voice (0).lfoFmAmount / 6.0f - 1.0f;
}

gribb::TransportReport report (bool playing, std::optional<double> ppq, std::optional<double> bpm)
{
    gribb::TransportReport r;
    r.fromHost = true;
    r.isPlaying = playing;
    r.ppq = ppq;
    r.bpm = bpm;
    return r;
}

double fraction (double x) { return x - std::floor (x); }
} // namespace

TEST (GribbEngineTempoLock, EachBlockPlaysThePhaseOfTheSongPositionItStartsAt)
{
    struct Block
    {
        gribb::TransportReport report;
        double expectedStartPpq;
    };
    const gribb::TransportReport nothing;
    // "1/8d" lasts 0.75 beats. A VST3-like run, a jump forward and one back, an LV2-like run (the
    // position once, then nothing or the same again), a tempo change, and a count-in before 0.
    const std::vector<Block> blocks = {
        { report (true, 0.0, 120.0), 0.0 },    { report (true, 0.02, 120.0), 0.02 },  { report (true, 0.04, 120.0), 0.04 },
        { report (true, 17.3, 120.0), 17.3 },  { report (true, 17.32, 120.0), 17.32 }, { report (true, 2.9, 120.0), 2.9 },
        { report (true, 5.0, 96.0), 5.0 },     { nothing, 5.016 },                     { nothing, 5.032 },
        { report (true, 5.0, 96.0), 5.0 },     { report (true, 5.0, 96.0), 5.016 },    { report (true, 5.0, 150.0), 5.032 },
        { nothing, 5.057 },                    { report (true, -1.1, 150.0), -1.1 },   { nothing, -1.075 },
    };
    constexpr double beats = 0.75;

    gribb::GribbEngine engine;
    engine.prepare (sampleRate, blockSize);
    lockTo (engine, "1/8d");
    const auto p = lfoOnFm (gribb::Lfo::triangleShape);
    juce::AudioBuffer<float> buffer (2, blockSize);
    engine.process (buffer, chord (48, 2), p, report (true, 40.123, 120.0)); // some earlier phase

    for (size_t i = 0; i < blocks.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "block " << i << " at " << blocks[i].expectedStartPpq);
        engine.process (buffer, {}, p, blocks[i].report);
        const auto expectedPhase = (float) fraction (blocks[i].expectedStartPpq / beats);
        EXPECT_NEAR (blocksLfoValue (engine), gribb::Lfo::valueAt (gribb::Lfo::triangleShape, expectedPhase, 0.0f), 2.0e-5f);
        ASSERT_TRUE (allFinite (buffer));
    }
}

TEST (GribbEngineTempoLock, StoppedOrWithoutAHostItRunsFreeAtTheTempoFromWhereItIs)
{
    struct Case
    {
        const char* name;
        std::optional<gribb::TransportReport> stopped; // none: no host report at all
        const char* noteValue;
        double cyclesPerBlock;
    };
    const Case cases[] = {
        { "no host: 120 bpm, a 1/4 is 0.02 cycles a block", std::nullopt, "1/4", 0.02 },
        { "stopped at 90 bpm, a 1/2 is 0.0075 cycles a block", report (false, 33.3, 90.0), "1/2", 0.0075 },
        { "stopped without a tempo: 120 bpm, a 1/16t", report (false, std::nullopt, std::nullopt), "1/16t", 0.12 },
        { "playing without a position: 150 bpm, a 1/1", report (true, std::nullopt, 150.0), "1/1", 0.00625 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        gribb::GribbEngine engine;
        engine.prepare (sampleRate, blockSize);
        const auto p = lfoOnFm (gribb::Lfo::sineShape);
        juce::AudioBuffer<float> buffer (2, blockSize);
        engine.process (buffer, {}, p); // unlocked: the phase moves at the Rate knob's 3 Hz
        lockTo (engine, c.noteValue);

        double expectedPhase = engine.lfo.phase; // it goes on from here
        for (int i = 0; i < 50; ++i)
        {
            engine.process (buffer, {}, p, c.stopped.value_or (gribb::TransportReport {}));
            expectedPhase = fraction (expectedPhase + c.cyclesPerBlock);
            EXPECT_NEAR (engine.lfo.phase, expectedPhase, 1.0e-5) << "block " << i;
        }
    }
}

TEST (GribbEngineTempoLock, OffItPlaysTodaysLfoWhateverTheHostReports)
{
    const auto p = lfoOnFm (gribb::Lfo::sineShape);
    gribb::GribbEngine withoutHost, withHost;
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
    for (auto* engine : { &withoutHost, &withHost })
        engine->prepare (sampleRate, blockSize);

    const gribb::TransportReport reports[] = { report (true, 0.0, 120.0), report (true, 9.5, 77.0), {},
                                               report (false, 3.0, 200.0), report (true, -2.0, std::nullopt) };
    for (int i = 0; i < 60; ++i)
    {
        const auto midi = i == 0 ? chord (45, 3) : juce::MidiBuffer();
        withoutHost.process (a, midi, p);
        withHost.process (b, midi, p, reports[(size_t) i % std::size (reports)]);
        ASSERT_TRUE (sameSamples (a, b)) << "block " << i;
    }
}

TEST (GribbEngineTempoLock, NoAllocationWhileLockedThroughJumpsTempoChangesAndStops)
{
    gribb::GribbEngine engine;
    engine.prepare (sampleRate, 256);
    auto p = lfoOnFm (gribb::Lfo::randomShape);
    lockTo (engine, "1/32t");
    juce::AudioBuffer<float> buffer (2, 256);
    const auto notes = chord (40, 8);
    const juce::MidiBuffer none;
    const gribb::TransportReport reports[] = { report (true, 0.0, 300.0), {}, report (true, 0.0, 300.0),
                                               report (true, 64.0, 999.0), report (false, 64.0, 60.0), {} };

    ScopedAllocationCounter counter;
    engine.process (buffer, notes, p, reports[0]);
    for (int i = 0; i < 60; ++i)
        engine.process (buffer, none, p, reports[(size_t) i % std::size (reports)]);
    expectNoHeapCallOfOurs (counter);
    EXPECT_TRUE (allFinite (buffer));
}
