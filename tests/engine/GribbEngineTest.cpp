// The whole engine, block by block, through GribbEngine and EngineParameters alone: no heap use
// while it plays, every block size and rate, mono, the meter, the idle skip, what a stop of
// playback clears, and the voice modes' settings reaching both synthesisers.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/GribbEngine.h"
#include "engine/GribbVoice.h"
#include "support/NotesAndAudioChecks.h"
#include "support/PitchCases.h"
#include "support/RealtimeChecks.h"

using namespace gribb::test;

namespace
{
/** Every stage doing something: FM voices with unison, the LFO on cutoff and FM, drive and clip
    oversampled, rate reduction and bit crushing; the rest at the parameter table's defaults. */
gribb::EngineParameters everyStageActive()
{
    gribb::EngineParameters p;
    p.voice.oscType = 2;
    p.voice.fmIndex = 6.0f;
    p.voice.unisonDetune = 15.0f;
    p.lfoRate = 7.0f;
    p.lfoShape = 3.0f;
    p.lfoToCutoff = 1.0f;
    p.lfoToFm = 1.0f;
    p.drive = 20.0f;
    p.hardClip = 0.5f;
    p.oversample = true;
    p.bitDepth = 4.5f;
    p.srReduce = 0.6f;
    p.resonance = 5.0f;
    p.outputGain = 0.0f;
    return p;
}

/** Plays `firstBlockMidi` in the first of `numBlocks` blocks of the buffer's size and returns the
    peak of channel 0 over all of them; false in `finite` when any block held NaN or Inf. */
float peakOverBlocks (gribb::GribbEngine& engine, const gribb::EngineParameters& p, juce::AudioBuffer<float>& buffer,
                      int numBlocks, const juce::MidiBuffer& firstBlockMidi, bool& finite)
{
    float peak = 0.0f;
    finite = true;
    const juce::MidiBuffer none;
    for (int block = 0; block < numBlocks; ++block)
    {
        engine.process (buffer, block == 0 ? firstBlockMidi : none, p);
        finite = finite && allFinite (buffer);
        peak = juce::jmax (peak, buffer.getMagnitude (0, 0, buffer.getNumSamples()));
    }
    return peak;
}

int numActiveVoices (gribb::GribbEngine& engine)
{
    int n = 0;
    for (int i = 0; i < engine.synth.getNumVoices(); ++i)
        n += engine.synth.getVoice (i)->isActive() ? 1 : 0;
    return n;
}

/** True when the engine would skip the chain for an empty block, whatever the oversampling
    choice: no voice sounds and the filter and oversampler states are exactly zero. */
bool chainIsIdle (const gribb::GribbEngine& engine)
{
    return engine.isSilentBeforeDegradation (juce::MidiBuffer(), true);
}
} // namespace

TEST (GribbEngine, NoAllocationWhileNotesPlayWithEveryStageActive)
{
    gribb::GribbEngine engine;
    const auto p = everyStageActive();
    engine.prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);

    // Every MIDI buffer is built before counting starts.
    auto notes = chord (40, 16, 13);
    juce::MidiBuffer expression, offs, none;
    for (int ch = 1; ch <= 16; ++ch)
    {
        expression.addEvent (juce::MidiMessage::pitchWheel (ch, 12000), 5);
        expression.addEvent (juce::MidiMessage::channelPressureChange (ch, 100), 77);
        expression.addEvent (juce::MidiMessage::controllerEvent (ch, 74, 20), 200);
        offs.addEvent (juce::MidiMessage::noteOff (ch, 40 + 5 * (ch - 1)), 100);
    }
    auto stolen = chord (43, 4, 31); // four more notes: voices are stolen

    ScopedAllocationCounter counter;
    engine.process (buffer, notes, p);
    for (int i = 0; i < 10; ++i)
        engine.process (buffer, none, p);
    engine.process (buffer, expression, p);
    engine.process (buffer, stolen, p);
    engine.process (buffer, none, p);
    engine.process (buffer, offs, p);
    for (int i = 0; i < 30; ++i)
        engine.process (buffer, none, p);
    expectNoHeapCallOfOurs (counter);
}

TEST (GribbEngine, BlockSizesZeroOneOddAndLongerThanPrepared)
{
    gribb::GribbEngine engine;
    auto p = everyStageActive();
    p.outputGain = -30.0f;
    engine.prepare (44100.0, 64);

    const int sizes[] = { 0, 1, 7, 63, 64, 65, 333, 4096, 1, 0 };
    bool first = true;
    for (int n : sizes)
    {
        SCOPED_TRACE (n);
        juce::AudioBuffer<float> buffer (2, n);
        auto midi = first ? chord (48, 6) : juce::MidiBuffer();
        first = first && n == 0;
        engine.process (buffer, midi, p);
        ASSERT_TRUE (allFinite (buffer, n));
    }

    // A block of 0 samples lets the smoothed level fall by 2 %; quietly played, the roast value
    // is three times that level.
    juce::AudioBuffer<float> some (2, 256), empty (2, 0);
    juce::MidiBuffer none;
    const float before = engine.process (some, none, p);
    ASSERT_GT (before, 0.0f);
    ASSERT_LT (before, 1.0f);
    EXPECT_FLOAT_EQ (engine.process (empty, none, p), before * 0.98f);
}

TEST (GribbEngine, EverySampleRateFrom22050To192000)
{
    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        gribb::GribbEngine engine;
        auto p = everyStageActive();
        p.cutoff = 20000.0f;
        engine.prepare (rate, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        bool finite = false;
        const float peak = peakOverBlocks (engine, p, buffer, 20, chord (60, 3), finite);
        ASSERT_TRUE (finite);
        EXPECT_GT (peak, 0.01f);
    }
}

TEST (GribbEngine, MonoOutputRunsTheChainOnOneChannel)
{
    gribb::GribbEngine engine;
    engine.prepare (48000.0, 128);
    juce::AudioBuffer<float> buffer (1, 128);
    bool finite = false;
    const float peak = peakOverBlocks (engine, everyStageActive(), buffer, 10, chord (60, 2), finite);
    ASSERT_TRUE (finite);
    EXPECT_GT (peak, 0.01f);
}

TEST (GribbEngine, NonReactiveRoastPublishesExactlyPointOneFive)
{
    gribb::GribbEngine engine;
    auto p = everyStageActive();
    p.reactiveRoast = 0.0f;
    engine.prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int block = 0; block < 5; ++block)
    {
        auto midi = block == 0 ? chord (60, 8) : juce::MidiBuffer();
        EXPECT_EQ (engine.process (buffer, midi, p), 0.15f);
    }
}

TEST (GribbEngine, OutputGainScalesTheSoundAndTheMeter)
{
    auto render = [] (float gainDb)
    {
        gribb::GribbEngine engine;
        gribb::EngineParameters p; // the parameter table's defaults
        p.lfoShape = 0.0f;
        p.outputGain = gainDb;
        engine.prepare (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        const float roast = engine.process (buffer, chord (57, 1), p);
        return std::make_pair (buffer, roast);
    };
    const auto [loud, loudRoast] = render (0.0f);
    const auto [quiet, quietRoast] = render (-6.0f);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (quiet.getSample (0, i), loud.getSample (0, i) * 0.50118723f, 1.0e-6f);
    ASSERT_GT (loudRoast, 0.0f);
    EXPECT_NEAR (quietRoast / loudRoast, 0.501f, 0.001f);
}

TEST (GribbEngine, NoAllocationIntoAndOutOfIdleAndWhileOversamplingChanges)
{
    gribb::GribbEngine engine;
    auto p = everyStageActive();
    p.voice.release = 0.05f;
    engine.prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);

    auto notes = chord (40, 6, 13);
    juce::MidiBuffer offs, none;
    for (int ch = 1; ch <= 6; ++ch)
        offs.addEvent (juce::MidiMessage::noteOff (ch, 40 + 5 * (ch - 1)), 100);

    std::size_t allocations = 0;
    const auto run = [&] (juce::MidiBuffer& midi, int blocks)
    {
        ScopedAllocationCounter counter;
        for (int i = 0; i < blocks; ++i)
            engine.process (buffer, i == 0 ? midi : none, p);
        expectNoHeapCallOfOurs (counter);
        allocations += counter.count();
    };

    run (notes, 20);
    run (offs, 400); // release, ring and flush: the chain goes idle
    EXPECT_TRUE (chainIsIdle (engine));
    for (const bool oversample : { false, true, true, false }) // "Off", "2x", "4x", "Off"
    {
        p.oversample = oversample;
        run (none, 5);     // idle with this setting
        run (notes, 10);   // out of idle
        run (offs, 400);   // and back into it
    }
    EXPECT_TRUE (chainIsIdle (engine));
    EXPECT_EQ (allocations, 0u);
}

// A stop of playback forgets the oversampler's state only: the lowpass still rings and the LFO
// keeps its place, so a block right after it continues the sound.
TEST (GribbEngine, AStopOfPlaybackLeavesTheLowpassAndTheLfoAsTheyAre)
{
    gribb::GribbEngine engine;
    engine.prepare (48000.0, 256);
    auto p = everyStageActive();
    juce::AudioBuffer<float> buffer (2, 256);
    p.voice.release = gribb::parameterTable[gribb::release].start; // the shortest release the parameter allows
    p.cutoff = 300.0f;
    p.lfoToCutoff = 0.0f;
    engine.process (buffer, chord (48, 4), p);
    juce::MidiBuffer offs;
    for (int i = 0; i < 4; ++i)
        offs.addEvent (juce::MidiMessage::noteOff (1 + i, 48 + 5 * i), 0);
    engine.process (buffer, offs, p);
    juce::MidiBuffer none;
    ASSERT_EQ (numActiveVoices (engine), 0);

    ASSERT_FALSE (engine.isSilentBeforeDegradation (none, false)) << "the resonant lowpass should still ring";
    const float phase = engine.lfo.phase;
    engine.stopPlayback();
    EXPECT_EQ (engine.lfo.phase, phase);
    EXPECT_FALSE (engine.isSilentBeforeDegradation (none, false)) << "the lowpass state was cleared";
}

namespace
{
gribb::SoundSettings voiceMode (gribb::VoiceMode mode, float glideMs = 0.0f)
{
    gribb::SoundSettings s;
    s.voiceMode = mode;
    s.glideMs = glideMs;
    return s;
}

int numActiveZoneVoices (gribb::GribbEngine& engine)
{
    int n = 0;
    for (int i = 0; i < gribb::polyphony; ++i)
        n += engine.zoneVoice (i).isActive() ? 1 : 0;
    return n;
}
} // namespace

TEST (GribbEngine, PlaysPolyUntilTheSoundSettingsSayOtherwise)
{
    gribb::GribbEngine engine;
    engine.prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    const auto p = everyStageActive();
    engine.process (buffer, chord (48, 3), p);
    EXPECT_EQ (numActiveVoices (engine), 3);

    engine.setSoundSettings (voiceMode (gribb::VoiceMode::mono));
    engine.process (buffer, chord (60, 3), p);
    int holding = 0;
    for (int i = 0; i < gribb::polyphony; ++i)
        holding += engine.voice (i).isActive() && ! engine.voice (i).envelope.isReleasing() ? 1 : 0;
    EXPECT_EQ (holding, 1) << "the chord's notes release; the new ones share one voice";
}

TEST (GribbEngine, NoAllocationInMonoAndLegatoWithGlideAndChangesOfMode)
{
    gribb::GribbEngine engine;
    auto p = everyStageActive();
    engine.prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);

    // Overlapping keys on several channels, returns to held keys, the pedal, bends and pressure.
    juce::MidiBuffer phrase, rest, none;
    for (int i = 0; i < 6; ++i)
        phrase.addEvent (juce::MidiMessage::noteOn (1 + i % 3, 48 + 3 * i, (juce::uint8) (60 + 10 * i)), 20 * i);
    phrase.addEvent (juce::MidiMessage::pitchWheel (3, 9000), 130);
    phrase.addEvent (juce::MidiMessage::channelPressureChange (3, 90), 140);
    phrase.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 150);
    phrase.addEvent (juce::MidiMessage::noteOff (3, 48 + 3 * 5), 160);
    phrase.addEvent (juce::MidiMessage::noteOff (2, 48 + 3 * 4), 170);
    for (int i = 0; i < 4; ++i)
        rest.addEvent (juce::MidiMessage::noteOff (1 + i % 3, 48 + 3 * i), 30 * i);
    rest.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 200);

    const std::pair<gribb::VoiceMode, float> settings[] = {
        { gribb::VoiceMode::mono, 80.0f }, { gribb::VoiceMode::legato, 300.0f }, { gribb::VoiceMode::mono, 0.0f },
        { gribb::VoiceMode::poly, 0.0f },  { gribb::VoiceMode::legato, 2000.0f },
    };

    ScopedAllocationCounter counter;
    for (const auto& [mode, glide] : settings)
    {
        engine.setSoundSettings (voiceMode (mode, glide));
        engine.process (buffer, phrase, p);
        for (int i = 0; i < 8; ++i)
            engine.process (buffer, none, p);
        // A change of mode while the phrase still sounds.
        engine.setSoundSettings (voiceMode (mode == gribb::VoiceMode::poly ? gribb::VoiceMode::mono : gribb::VoiceMode::poly, glide));
        engine.process (buffer, none, p);
        engine.setSoundSettings (voiceMode (mode, glide));
        engine.process (buffer, phrase, p);
        engine.process (buffer, rest, p);
        for (int i = 0; i < 8; ++i)
            engine.process (buffer, none, p);
    }
    expectNoHeapCallOfOurs (counter);
}

TEST (GribbEngine, MonoGlidesInBlocksOfEverySize)
{
    for (const auto mode : { gribb::VoiceMode::mono, gribb::VoiceMode::legato })
    {
        gribb::GribbEngine engine;
        auto p = everyStageActive();
        p.outputGain = -30.0f;
        engine.prepare (44100.0, 64);
        engine.setSoundSettings (voiceMode (mode, 30.0f));

        const int sizes[] = { 0, 1, 7, 63, 64, 65, 333, 4096, 1, 0, 8192 };
        int note = 40;
        float peak = 0.0f;
        for (const int n : sizes)
        {
            SCOPED_TRACE (n);
            juce::AudioBuffer<float> buffer (2, n);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1 + note % 2, note, (juce::uint8) 100), 0);
            if (note > 40)
                midi.addEvent (juce::MidiMessage::noteOff (1 + (note - 7) % 2, note - 7), n / 2);
            note += 7;
            engine.process (buffer, midi, p);
            ASSERT_TRUE (allFinite (buffer, n));
            if (n > 0)
                peak = juce::jmax (peak, buffer.getMagnitude (0, 0, n));
            EXPECT_LE (numActiveVoices (engine), 1);
        }
        EXPECT_GT (peak, 0.0f);
    }
}

TEST (GribbEngine, TheZonePlayerFollowsTheVoiceModeToo)
{
    // A lower zone of 15 members announced by the controller, followed by the player: notes on
    // member channels 2 and 3 share one of the zone player's voices, and the sounding note's
    // channel bends it (by the zone's member range, 48 semitones).
    gribb::GribbEngine engine;
    engine.prepare (48000.0, 256);
    gribb::PitchSetup setup;
    setup.followMpe = true;
    engine.setPitchSetup (setup);
    engine.setSoundSettings (voiceMode (gribb::VoiceMode::legato, 0.0f));
    auto p = everyStageActive();
    p.voice.oscType = 1;
    juce::AudioBuffer<float> buffer (2, 256);

    juce::MidiBuffer midi;
    for (const auto& m : mcm (1, 15))
        midi.addEvent (m, 0);
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 1);
    midi.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100), 2);
    midi.addEvent (juce::MidiMessage::pitchWheel (3, 8192 + 1024), 3);
    engine.process (buffer, midi, p);

    EXPECT_EQ (numActiveVoices (engine), 0);
    ASSERT_EQ (numActiveZoneVoices (engine), 1);
    gribb::GribbVoice* line = nullptr;
    for (int i = 0; i < gribb::polyphony; ++i)
        if (engine.zoneVoice (i).isActive())
            line = &engine.zoneVoice (i);
    const double bend = 48.0 * 1024.0 / 8191.0;
    EXPECT_NEAR (line->mainOscillator.frequency, 440.0 * std::exp2 ((64.0 + bend - 69.0) / 12.0), 1.0e-2);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (3, 64), 0);
    engine.process (buffer, off, p);
    EXPECT_EQ (numActiveZoneVoices (engine), 1);
    EXPECT_EQ (line->getCurrentlyPlayingNote().initialNote, 60);
    EXPECT_NEAR (line->mainOscillator.frequency, 261.6256, 1.0e-3) << "channel 2 is not bent";
}

TEST (GribbEngine, NoNoteOutlivesItsKeysInAnyVoiceMode)
{
    // Random keys on four channels, the sustain pedal, bends and pressure, changes of voice mode
    // and glide time and blocks of 0 to 2048 samples, in both players (every tenth episode
    // follows a lower zone). Every block is finite and bounded; at the end of each episode every
    // key and pedal goes up, and after the release no voice of either player may sound.
    juce::Random random (7);
    for (int episode = 0; episode < 40; ++episode)
    {
        SCOPED_TRACE (episode);
        gribb::GribbEngine engine;
        auto p = everyStageActive();
        p.voice.release = 0.02f;
        p.outputGain = 0.0f;
        engine.prepare (48000.0, 512);
        const bool zones = episode % 10 == 9;
        gribb::PitchSetup setup;
        setup.followMpe = zones;
        engine.setPitchSetup (setup);

        juce::MidiBuffer midi;
        if (zones)
            for (const auto& m : mcm (1, 15))
                midi.addEvent (m, 0);

        for (int block = 0; block < 60; ++block)
        {
            if (random.nextInt (8) == 0)
                engine.setSoundSettings (voiceMode ((gribb::VoiceMode) random.nextInt (3), (float) random.nextInt (3) * 150.0f));

            const int n = random.nextInt (5) == 0 ? random.nextInt (8) : 1 + random.nextInt (2048);
            for (int e = random.nextInt (6); --e >= 0;)
            {
                const int at = n > 0 ? random.nextInt (n) : 0;
                const int channel = 2 + random.nextInt (4);
                const int key = 48 + random.nextInt (12);
                switch (random.nextInt (7))
                {
                    case 0:
                    case 1:
                    case 2: midi.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) (1 + random.nextInt (127))), at); break;
                    case 3:
                    case 4: midi.addEvent (juce::MidiMessage::noteOff (channel, key), at); break;
                    case 5: midi.addEvent (juce::MidiMessage::controllerEvent (zones ? 1 : channel, 64, random.nextBool() ? 127 : 0), at); break;
                    default: midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), at); break;
                }
            }

            juce::AudioBuffer<float> buffer (2, n);
            engine.process (buffer, midi, p);
            midi.clear();
            ASSERT_TRUE (allFinite (buffer)) << "block " << block;
            ASSERT_LE (buffer.getMagnitude (0, n), 4.3f) << "block " << block;
        }

        for (int channel = 1; channel <= 16; ++channel)
        {
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);
            for (int key = 48; key < 60; ++key)
                midi.addEvent (juce::MidiMessage::noteOff (channel, key), 0);
        }
        juce::AudioBuffer<float> buffer (2, 512);
        engine.process (buffer, midi, p);
        for (int i = 0; i < 10; ++i)
            engine.process (buffer, juce::MidiBuffer(), p);
        EXPECT_EQ (numActiveVoices (engine), 0);
        EXPECT_EQ (numActiveZoneVoices (engine), 0);
    }
}
