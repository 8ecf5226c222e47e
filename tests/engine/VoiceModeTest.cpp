// The synthesiser's voice modes and glide: which key the one voice of mono and legato plays as keys
// go down and up, when its envelopes start again, where its pitch is during and after a glide
// (standard tuning, a tuning, bends, large blocks, the phase bank's company), and that a change of
// note neither resets the phases nor steps the level.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GribbSynthesiser.h"
#include "engine/GribbVoice.h"
#include "support/NotesAndAudioChecks.h"
#include "support/PitchMeasure.h"

using gribb::GribbVoice;
using gribb::VoiceMode;

namespace
{
constexpr double rate = 48000.0;

double hzOfNote (double semitones) { return 440.0 * std::exp2 ((semitones - 69.0) / 12.0); }

/** A synthesiser with sixteen triangle voices as the engine sets them up, in a voice mode. */
struct LineRig
{
    gribb::GribbSynthesiser synth;
    std::vector<GribbVoice*> voices;

    explicit LineRig (VoiceMode mode, float glideMs = 0.0f, gribb::Envelope::Parameters envelope = { 0.002f, 0.05f, 0.6f, 0.5f })
    {
        for (int i = 0; i < gribb::polyphony; ++i)
        {
            auto* voice = new GribbVoice();
            voice->notePitch = &synth.notePitch;
            voice->params.oscType = 1; // triangle: its zero crossings give the pitch
            voice->params.attack = envelope.attack;
            voice->params.decay = envelope.decay;
            voice->params.sustain = envelope.sustain;
            voice->params.release = envelope.release;
            voice->setEnvelopeParameters (envelope);
            voices.push_back (voice);
            synth.addVoice (voice);
        }
        gribb::setUpSynthesiser (synth);
        synth.setCurrentPlaybackSampleRate (rate);
        synth.setVoiceMode (mode, glideMs);
    }

    /** Renders `samples` in blocks with the MIDI at its places; returns channel 0. With no samples
        the MIDI is only handled. */
    juce::AudioBuffer<float> play (const juce::MidiBuffer& midi, int samples, int blockSize = 64)
    {
        if (samples == 0)
            for (const auto m : midi)
                synth.handleMidiEvent (m.getMessage());

        juce::AudioBuffer<float> out (1, samples), block (2, blockSize);
        for (int done = 0; done < samples; done += blockSize)
        {
            const int n = juce::jmin (blockSize, samples - done);
            juce::MidiBuffer part;
            part.addEvents (midi, done, n, -done);
            block.clear();
            synth.renderNextBlock (block, part, 0, n);
            out.copyFrom (0, done, block, 0, 0, n);
        }
        return out;
    }

    juce::AudioBuffer<float> send (const juce::MidiMessage& message, int samples = 64)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        return play (midi, samples);
    }

    juce::AudioBuffer<float> on (int note, int channel = 1, int velocity = 100, int samples = 64)
    {
        return send (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), samples);
    }
    juce::AudioBuffer<float> off (int note, int channel = 1, int samples = 64) { return send (juce::MidiMessage::noteOff (channel, note), samples); }
    juce::AudioBuffer<float> pedal (bool down) { return send (juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0)); }

    int activeVoices() const
    {
        int n = 0;
        for (auto* v : voices)
            n += v->isActive() ? 1 : 0;
        return n;
    }

    /** The one voice that holds a note (its key or the pedal holds it), or nullptr. */
    GribbVoice* holding() const
    {
        GribbVoice* found = nullptr;
        for (auto* v : voices)
            if (v->isActive() && v->getCurrentlyPlayingNote().keyState != juce::MPENote::off)
            {
                EXPECT_EQ (found, nullptr) << "two voices hold notes";
                found = v;
            }
        return found;
    }

    /** The one sounding voice. */
    GribbVoice& line() const
    {
        for (auto* v : voices)
            if (v->isActive())
                return *v;
        ADD_FAILURE() << "no voice sounds";
        return *voices.front();
    }
};

/** The next 64 values of a voice's envelope, without moving it. */
std::vector<float> nextEnvelopeValues (const GribbVoice& voice)
{
    auto copy = voice.envelope;
    std::vector<float> values (64);
    copy.render (values.data(), 64);
    return values;
}

/** True when the envelope rises over its next 64 samples: an attack (started again). */
bool isAttacking (const GribbVoice& voice)
{
    const auto v = nextEnvelopeValues (voice);
    return v.back() > v.front();
}
} // namespace

// -------------------------------------------------------------------------------------------------
// Which key sounds

TEST (VoiceMode, MonoAndLegatoPlayTheNewestKeyHeld)
{
    // Steps: "+60" presses key 60 (on channel 1; "+60/2" on channel 2), "-60" lets it go, "P+" and
    // "P-" the sustain pedal. After each step, the key the line plays (held by its key or by the
    // pedal), or "rel" when the line is in its release.
    struct Case { const char* steps; const char* expected; };
    const Case cases[] = {
        { "+60 +64 +67 -67 -60 -64",           "60 64 67 64 64 rel" },
        { "+60 +64 -60 -64",                   "60 64 64 rel" },
        { "+60 +64 +67 -64 -67 -60",           "60 64 67 67 60 rel" },
        { "+60 -60 +64 -64",                   "60 rel 64 rel" },
        { "+60 +64 -64 +67 -67 -60",           "60 64 60 67 60 rel" },
        { "+60 +64 +64 -64 -60",               "60 64 64 60 rel" },       // 64 again: JUCE ends the first 64
        { "+60/1 +60/2 -60/2 -60/1",           "60 60 60 rel" },          // the same key on two channels
        { "+60 +62 +64 +65 -62 -65 -64 -60",   "60 62 64 65 65 64 60 rel" },
        // The pedal keeps the last note when no key is held, but never brings back a key that is up.
        { "P+ +60 -60 +64 -64 P-",             "- 60 60 64 64 rel" },
        { "+60 P+ +64 -64 -60 P-",             "60 60 64 60 60 rel" },
        { "P+ +60 +64 -60 -64 P-",             "- 60 64 64 64 rel" },
        { "+60 +64 P+ -64 P- -60",             "60 64 64 60 60 rel" },
    };

    for (const auto mode : { VoiceMode::mono, VoiceMode::legato })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (mode == VoiceMode::mono ? "mono: " : "legato: ") + c.steps);
            LineRig rig (mode);
            std::istringstream steps (c.steps), expected (c.expected);
            std::string step, want;
            while (steps >> step && expected >> want)
            {
                SCOPED_TRACE (step);
                if (step == "P+" || step == "P-")
                    rig.pedal (step == "P+");
                else
                {
                    const auto slash = step.find ('/');
                    const int note = std::stoi (step.substr (1, slash));
                    const int channel = slash == std::string::npos ? 1 : std::stoi (step.substr (slash + 1));
                    if (step[0] == '+')
                        rig.on (note, channel);
                    else
                        rig.off (note, channel);
                }

                ASSERT_LE (rig.activeVoices(), 1) << "one voice plays the line";
                auto* holding = rig.holding();
                if (want == "-")
                    EXPECT_EQ (rig.activeVoices(), 0);
                else if (want == "rel")
                {
                    EXPECT_EQ (holding, nullptr);
                    ASSERT_EQ (rig.activeVoices(), 1);
                    EXPECT_TRUE (rig.line().envelope.isReleasing());
                }
                else
                {
                    ASSERT_NE (holding, nullptr);
                    EXPECT_EQ (holding->getCurrentlyPlayingNote().initialNote, std::stoi (want));
                    EXPECT_NEAR (holding->mainOscillator.frequency, hzOfNote (std::stoi (want)), 1.0e-3);
                }
            }
        }
}

TEST (VoiceMode, PolyPlaysEveryKeyOnAVoiceOfItsOwn)
{
    LineRig rig (VoiceMode::poly);
    rig.on (60);
    rig.on (64);
    rig.on (67);
    EXPECT_EQ (rig.activeVoices(), 3);
    rig.off (67);
    EXPECT_EQ (rig.activeVoices(), 3); // its release
    int releasing = 0;
    for (auto* v : rig.voices)
        releasing += v->isActive() && v->envelope.isReleasing() ? 1 : 0;
    EXPECT_EQ (releasing, 1);
}

// -------------------------------------------------------------------------------------------------
// Envelopes: started again or not

TEST (VoiceMode, MonoStartsTheEnvelopesAtEveryKeyLegatoOnlyAfterAGap)
{
    // Each script brings the line to its sustain (or into its release), then one last step; the
    // envelope then attacks again (from where it was) or goes on.
    struct Case { const char* what; VoiceMode mode; const char* steps; bool restarts; };
    const Case cases[] = {
        { "mono, keys overlapping",           VoiceMode::mono,   "+60 +64",        true },
        { "legato, keys overlapping",         VoiceMode::legato, "+60 +64",        false },
        { "mono, after a gap",                VoiceMode::mono,   "+60 -60 +64",    true },
        { "legato, after a gap",              VoiceMode::legato, "+60 -60 +64",    true },
        { "mono, back to a held key",         VoiceMode::mono,   "+60 +64 -64",    true },
        { "legato, back to a held key",       VoiceMode::legato, "+60 +64 -64",    false },
        { "legato, the pedal holds the line", VoiceMode::legato, "P+ +60 -60 +64", false },
        { "mono, the pedal holds the line",   VoiceMode::mono,   "P+ +60 -60 +64", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LineRig rig (c.mode);
        std::istringstream steps (c.steps);
        std::vector<std::string> all;
        for (std::string s; steps >> s;)
            all.push_back (s);

        for (size_t i = 0; i < all.size(); ++i)
        {
            const auto& step = all[i];
            const bool last = i + 1 == all.size();
            float levelBefore = 0.0f;
            if (last)
            {
                ASSERT_FALSE (isAttacking (rig.line())) << "the line should have settled";
                levelBefore = nextEnvelopeValues (rig.line()).front();
            }

            juce::MidiBuffer midi;
            if (step == "P+")
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
            else if (step[0] == '+')
                midi.addEvent (juce::MidiMessage::noteOn (1, std::stoi (step.substr (1)), (juce::uint8) 100), 0);
            else
                midi.addEvent (juce::MidiMessage::noteOff (1, std::stoi (step.substr (1))), 0);
            // Settle into the sustain (0.2 s), or 20 ms into the release before a new key; the
            // last step is only handled.
            rig.play (midi, last ? 0 : (step[0] == '-' && all[i + 1][0] == '+' ? 960 : 9600));

            if (last)
            {
                ASSERT_EQ (rig.activeVoices(), 1);
                EXPECT_EQ (isAttacking (rig.line()), c.restarts);
                // Started again or not, the level goes on from where it was: no click.
                EXPECT_NEAR (nextEnvelopeValues (rig.line()).front(), levelBefore, 0.03f);
            }
        }
    }
}

TEST (VoiceMode, AChangeOfKeyKeepsThePhasesAndSpreadsTheChangeOfLevel)
{
    // A low triangle, caught where it is near its peak (a step in level would show most there):
    // mono with a quieter key (new velocity, envelopes started again), legato onto a channel
    // without pressure (new pressure), mono back to a held key. No sample may jump.
    struct Case { const char* what; VoiceMode mode; };
    for (const Case c : { Case { "mono", VoiceMode::mono }, Case { "legato", VoiceMode::legato } })
    {
        SCOPED_TRACE (c.what);
        LineRig rig (c.mode, 0.0f, { 0.0f, 0.0f, 1.0f, 0.5f });
        juce::MidiBuffer first;
        first.addEvent (juce::MidiMessage::channelPressureChange (1, 127), 0);
        first.addEvent (juce::MidiMessage::noteOn (1, 24, (juce::uint8) 127), 0);
        rig.play (first, 4800);

        // The largest step a steady triangle at this pitch and full level takes.
        const float steady = 4.0f * (float) hzOfNote (25) / (float) rate;

        for (const auto& change : { juce::MidiMessage::noteOn (2, 25, (juce::uint8) 13), juce::MidiMessage::noteOff (2, 25) })
        {
            // Wait for a peak of the triangle (phase 0 is its trough).
            auto& voice = rig.line();
            juce::AudioBuffer<float> before;
            for (int tries = 0; tries < 200; ++tries)
            {
                before = rig.play ({}, 64);
                const float p = voice.mainOscillator.phase;
                if (p < 0.03f || p > 0.97f || std::abs (p - 0.5f) < 0.03f)
                    break;
            }
            const float phase = voice.mainOscillator.phase;

            juce::MidiBuffer midi;
            midi.addEvent (change, 0);
            const auto after = rig.play (midi, 0);
            EXPECT_EQ (&rig.line(), &voice);
            EXPECT_EQ (voice.mainOscillator.phase, phase) << "the phase runs on";
            const auto next = rig.play ({}, 128);

            float largestStep = std::abs (next.getSample (0, 0) - before.getSample (0, 63));
            for (int i = 1; i < 128; ++i)
                largestStep = std::max (largestStep, std::abs (next.getSample (0, i) - next.getSample (0, i - 1)));
            EXPECT_LT (largestStep, steady + 0.025f);
            EXPECT_GT (next.getMagnitude (0, 64, 64), 0.02f);
        }
    }
}

// -------------------------------------------------------------------------------------------------
// Glide

namespace
{
/** Where a glide of `glideSamples` from `from` to `to` (semitones) is after `samples`, with the
    pitch taken every 64 samples. */
double glidePitch (double from, double to, int glideSamples, int samples)
{
    const int steps = juce::jmin (samples, glideSamples) / 64 * 64;
    return to + (from - to) * (1.0 - (double) (samples >= glideSamples ? glideSamples : steps) / glideSamples);
}
} // namespace

TEST (VoiceMode, AGlideIsLinearInSemitonesOverItsTime)
{
    for (const float glideMs : { 100.0f, 400.0f })
        for (const auto mode : { VoiceMode::mono, VoiceMode::legato })
        {
            SCOPED_TRACE (glideMs);
            const int total = (int) std::lround (glideMs * 0.001 * rate);
            LineRig rig (mode, glideMs, { 0.0f, 0.0f, 1.0f, 0.5f });
            rig.on (57, 1, 100, 4800);
            EXPECT_NEAR (rig.line().mainOscillator.frequency, 220.0, 1.0e-3) << "the first note does not glide";

            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
            rig.play (midi, 0);
            auto& voice = rig.line();
            EXPECT_NEAR (voice.mainOscillator.frequency, 220.0, 1.0e-3) << "the glide starts where the pitch was";
            EXPECT_TRUE (voice.isGliding());

            for (int done = 0; done < total + 640; done += 64)
            {
                EXPECT_NEAR (voice.mainOscillator.frequency, hzOfNote (glidePitch (57, 69, total, done)), 2.0e-3) << done << " samples in";
                rig.play ({}, 64);
            }
            EXPECT_FALSE (voice.isGliding());
            EXPECT_EQ (voice.mainOscillator.frequency, 440.0f) << "after the glide, exactly the note";
        }
}

TEST (VoiceMode, TheRenderedPitchFollowsTheGlideCurve)
{
    // The tone's mean frequency between its rising zero crossings around the glide's start, a
    // quarter, the middle and after it, in blocks of 512 and 4096 (a glide stepped once a block
    // would sit at its start for the whole first block), against the log-linear curve. The pitch
    // is taken at the start of every chunk of 64 samples, so the curve it follows is half a
    // chunk late.
    for (const int blockSize : { 512, 4096 })
        for (const float glideMs : { 100.0f, 400.0f })
        {
            SCOPED_TRACE (std::to_string (blockSize) + " sample blocks, " + std::to_string (glideMs) + " ms");
            const int total = (int) std::lround (glideMs * 0.001 * rate);
            constexpr int noteAt = 4800;
            LineRig rig (VoiceMode::legato, glideMs, { 0.0f, 0.0f, 1.0f, 0.5f });
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), noteAt);
            const auto out = rig.play (midi, noteAt + total + 9600, blockSize);
            const float* samples = out.getReadPointer (0);

            const auto curveHz = [&] (double sample)
            {
                const double t = juce::jlimit (0.0, 1.0, (sample - noteAt - 32.0) / total);
                return sample < noteAt ? 220.0 : hzOfNote (69.0 - 12.0 * (1.0 - t));
            };

            for (const int at : { noteAt - 700, noteAt + total / 4, noteAt + total / 2, noteAt + total + 2000 })
            {
                SCOPED_TRACE (at - noteAt);
                // The rising zero crossings in 25 ms around `at`.
                std::vector<double> crossings;
                for (int i = at - 600; i < at + 600; ++i)
                    if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
                        crossings.push_back ((i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));
                ASSERT_GE (crossings.size(), 3u);
                const double first = crossings.front(), last = crossings.back();
                const double measured = rate * (double) (crossings.size() - 1) / (last - first);

                double expected = 0.0;
                for (double t = first; t < last; t += 0.25)
                    expected += curveHz (t) * 0.25;
                expected /= (last - first);
                EXPECT_NEAR (gribb::test::centsBetween (measured, expected), 0.0, 2.0);
            }
        }
}

TEST (VoiceMode, ANewKeyMidGlideGlidesOnFromWhereThePitchIs)
{
    constexpr int total = 4800; // 100 ms
    LineRig rig (VoiceMode::mono, 100.0f, { 0.0f, 0.0f, 1.0f, 0.5f });
    rig.on (57, 1, 100, 4800);
    rig.on (69, 1, 100, 2368);
    auto& voice = rig.line();
    const double there = glidePitch (57, 69, total, 2368);
    EXPECT_NEAR (voice.mainOscillator.frequency, hzOfNote (there), 2.0e-3);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 0);
    rig.play (midi, 0);
    EXPECT_NEAR (voice.mainOscillator.frequency, hzOfNote (there), 2.0e-3) << "no jump at the new key";
    rig.play ({}, 2368);
    EXPECT_NEAR (voice.mainOscillator.frequency, hzOfNote (glidePitch (there, 45, total, 2368)), 2.0e-3);
    rig.play ({}, 2432);
    EXPECT_NEAR (voice.mainOscillator.frequency, 110.0, 1.0e-4);
}

TEST (VoiceMode, WhenTheLineGlides)
{
    // Mono glides from the line's last pitch even after a gap (its release over, even), legato
    // only between overlapping keys; a return to a held key glides in both.
    struct Case { const char* what; VoiceMode mode; bool gap; bool silence; bool glides; };
    const Case cases[] = {
        { "mono, overlapping",          VoiceMode::mono,   false, false, true },
        { "legato, overlapping",        VoiceMode::legato, false, false, true },
        { "mono, in the release",       VoiceMode::mono,   true,  false, true },
        { "legato, in the release",     VoiceMode::legato, true,  false, false },
        { "mono, after silence",        VoiceMode::mono,   true,  true,  true },
        { "legato, after silence",      VoiceMode::legato, true,  true,  false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LineRig rig (c.mode, 50.0f, { 0.0f, 0.0f, 1.0f, 0.05f });
        rig.on (57, 1, 100, 4800);
        if (c.gap)
            rig.off (57, 1, c.silence ? 4800 : 480);
        ASSERT_EQ (rig.activeVoices(), c.silence ? 0 : 1);
        rig.on (69, 1, 100, 0);
        EXPECT_EQ (rig.line().isGliding(), c.glides);
        EXPECT_NEAR (rig.line().mainOscillator.frequency, c.glides ? 220.0 : 440.0, 1.0e-3);

        // Back to the held key.
        if (! c.gap)
        {
            rig.play ({}, 4800);
            rig.off (69, 1, 0);
            EXPECT_TRUE (rig.line().isGliding());
            EXPECT_NEAR (rig.line().mainOscillator.frequency, 440.0, 1.0e-3);
            rig.play ({}, 2400);
            EXPECT_NEAR (rig.line().mainOscillator.frequency, 220.0, 1.0e-4);
        }
    }
}

TEST (VoiceMode, ANewGlideTimeAppliesFromTheNextKey)
{
    LineRig rig (VoiceMode::legato, 100.0f, { 0.0f, 0.0f, 1.0f, 0.5f });
    rig.on (57, 1, 100, 4800);
    rig.on (69, 1, 100, 64);
    rig.synth.setVoiceMode (VoiceMode::legato, 1000.0f);
    rig.play ({}, 4800 - 64);
    EXPECT_NEAR (rig.line().mainOscillator.frequency, 440.0, 1.0e-4) << "the glide under way kept its 100 ms";
    rig.on (57, 1, 100, 24000);
    EXPECT_NEAR (rig.line().mainOscillator.frequency, hzOfNote (glidePitch (69, 57, 48000, 24000)), 2.0e-3);
}

TEST (VoiceMode, ANewSampleRateForgetsTheLine)
{
    LineRig rig (VoiceMode::mono, 100.0f);
    rig.on (57);
    rig.synth.setCurrentPlaybackSampleRate (rate); // as the engine's prepare does
    EXPECT_EQ (rig.activeVoices(), 0);
    rig.on (69, 1, 100, 0);
    EXPECT_FALSE (rig.line().isGliding());
    EXPECT_NEAR (rig.line().mainOscillator.frequency, 440.0, 1.0e-4);
}

TEST (VoiceMode, AGlideInZeroTimeJumps)
{
    LineRig rig (VoiceMode::mono, 0.0f);
    rig.on (57);
    rig.on (69, 1, 100, 0);
    EXPECT_FALSE (rig.line().isGliding());
    EXPECT_NEAR (rig.line().mainOscillator.frequency, 440.0, 1.0e-4);
}

TEST (VoiceMode, AGlidingVoiceStepsItsPitchEvenBesideTheBanksVoices)
{
    // Three poly notes ring on in their long releases after the switch to mono, so four voices
    // sound: the bank's company. The line still glides chunk by chunk through a 4096-sample block.
    LineRig rig (VoiceMode::poly, 100.0f, { 0.0f, 0.0f, 1.0f, 5.0f });
    rig.play (gribb::test::chord (40, 3), 64);
    rig.synth.setVoiceMode (VoiceMode::mono, 100.0f);
    EXPECT_EQ (rig.activeVoices(), 3);
    rig.on (57, 1, 100, 64);
    rig.on (69, 1, 100, 0);
    GribbVoice* line = nullptr;
    for (auto* v : rig.voices)
        if (v->isActive() && ! v->envelope.isReleasing())
            line = v;
    ASSERT_NE (line, nullptr);
    EXPECT_EQ (rig.activeVoices(), 4);

    rig.play ({}, 4096, 4096);
    EXPECT_NEAR (line->mainOscillator.frequency, hzOfNote (glidePitch (57, 69, 4800, 4096)), 2.0e-3);
}

TEST (VoiceMode, WithATuningTheGlideGoesBetweenTheTunedFrequencies)
{
    // Keys 60 and 64 at a just major third from 250 Hz, the others anywhere.
    gribb::Tuning tuning;
    for (int k = 0; k < gribb::Tuning::numKeys; ++k)
    {
        tuning.frequencies[(size_t) k] = 250.0 * std::exp2 ((k - 60) / 19.0);
        tuning.mapped[(size_t) k] = true;
    }
    tuning.frequencies[64] = 250.0 * 1.25;

    for (const auto mode : { VoiceMode::mono, VoiceMode::legato })
    {
        LineRig rig (mode, 100.0f, { 0.0f, 0.0f, 1.0f, 0.5f });
        rig.synth.notePitch.tuning = &tuning;
        rig.on (60, 1, 100, 4800);
        EXPECT_NEAR (rig.line().mainOscillator.frequency, 250.0, 1.0e-3);
        rig.on (64, 1, 100, 0);
        EXPECT_NEAR (rig.line().mainOscillator.frequency, 250.0, 1.0e-3);
        rig.play ({}, 2368);
        EXPECT_NEAR (rig.line().mainOscillator.frequency, 250.0 * std::pow (1.25, 2368.0 / 4800.0), 2.0e-3);
        rig.play ({}, 4800);
        EXPECT_NEAR (rig.line().mainOscillator.frequency, 312.5, 1.0e-4);
        rig.off (64, 1, 4800);
        EXPECT_NEAR (rig.line().mainOscillator.frequency, 250.0, 1.0e-4) << "back to the held key's tuned pitch";
    }
}

// -------------------------------------------------------------------------------------------------
// Bend, pressure and timbre

TEST (VoiceMode, TheSoundingKeysChannelBendsAndPressesTheLine)
{
    for (const auto mode : { VoiceMode::mono, VoiceMode::legato })
    {
        LineRig rig (mode);
        const auto bendOf = [] (int value) { return 48.0 * (value - 8192) / 8191.0; };
        rig.send (juce::MidiMessage::pitchWheel (1, 9000));
        rig.send (juce::MidiMessage::channelPressureChange (1, 30));
        rig.on (60, 1);
        rig.on (64, 2);
        auto& voice = rig.line();
        EXPECT_NEAR (voice.mainOscillator.frequency, hzOfNote (64), 1.0e-3) << "channel 2 is not bent";
        EXPECT_EQ (voice.pressure, 0.0f);

        rig.send (juce::MidiMessage::pitchWheel (2, 8600));
        EXPECT_NEAR (voice.mainOscillator.frequency, hzOfNote (64 + bendOf (8600)), 1.0e-2);
        rig.send (juce::MidiMessage::pitchWheel (1, 10000));
        EXPECT_NEAR (voice.mainOscillator.frequency, hzOfNote (64 + bendOf (8600)), 1.0e-2) << "channel 1's key is not sounding";

        rig.send (juce::MidiMessage::channelPressureChange (2, 100));
        EXPECT_NEAR (voice.pressure, juce::MPEValue::from7BitInt (100).asUnsignedFloat(), 1.0e-6f);
        rig.send (juce::MidiMessage::channelPressureChange (1, 50));
        EXPECT_NEAR (voice.pressure, juce::MPEValue::from7BitInt (100).asUnsignedFloat(), 1.0e-6f);

        rig.send (juce::MidiMessage::controllerEvent (2, 74, 127));
        EXPECT_NEAR (voice.mainOscillator.pulseWidth, 0.95f, 1.0e-3f);

        // Back to channel 1's key: its bend and pressure as they are now.
        rig.off (64, 2);
        EXPECT_EQ (&rig.line(), &voice);
        EXPECT_NEAR (voice.mainOscillator.frequency, hzOfNote (60 + bendOf (10000)), 1.0e-2);
        EXPECT_NEAR (voice.pressure, juce::MPEValue::from7BitInt (50).asUnsignedFloat(), 1.0e-6f);
        rig.send (juce::MidiMessage::pitchWheel (1, 8192));
        EXPECT_NEAR (voice.mainOscillator.frequency, hzOfNote (60), 1.0e-3);
    }
}

TEST (VoiceMode, AGlideStartsFromTheBentPitchAndTheBendGoesOnOnTop)
{
    // On one channel the bend stays through the change of key: the glide runs under it.
    LineRig rig (VoiceMode::legato, 100.0f, { 0.0f, 0.0f, 1.0f, 0.5f });
    const double bend = 48.0 * (8533 - 8192) / 8191.0;
    rig.send (juce::MidiMessage::pitchWheel (1, 8533));
    rig.on (57, 1, 100, 4800);
    EXPECT_NEAR (rig.line().mainOscillator.frequency, hzOfNote (57 + bend), 1.0e-2);
    rig.on (69, 1, 100, 2368);
    EXPECT_NEAR (rig.line().mainOscillator.frequency, hzOfNote (glidePitch (57, 69, 4800, 2368) + bend), 1.0e-2);
    rig.send (juce::MidiMessage::pitchWheel (1, 8192), 0);
    EXPECT_NEAR (rig.line().mainOscillator.frequency, hzOfNote (glidePitch (57, 69, 4800, 2368)), 1.0e-2);
    rig.play ({}, 4800);
    EXPECT_NEAR (rig.line().mainOscillator.frequency, 440.0, 1.0e-4);
}

// -------------------------------------------------------------------------------------------------
// A change of mode

TEST (VoiceMode, AChangeBetweenPolyAndALineReleasesWhatSounds)
{
    {
        SCOPED_TRACE ("poly to mono");
        LineRig rig (VoiceMode::poly);
        rig.play (gribb::test::chord (48, 4), 4800);
        rig.synth.setVoiceMode (VoiceMode::mono, 0.0f);
        EXPECT_EQ (rig.activeVoices(), 4);
        EXPECT_EQ (rig.holding(), nullptr) << "every note in its release";
        rig.off (48); // a key of the chord going up: nothing left to do
        rig.on (60);
        rig.on (64);
        ASSERT_NE (rig.holding(), nullptr);
        EXPECT_EQ (rig.holding()->getCurrentlyPlayingNote().initialNote, 64);
        rig.off (64);
        EXPECT_EQ (rig.holding()->getCurrentlyPlayingNote().initialNote, 60);
    }
    {
        SCOPED_TRACE ("mono to poly");
        LineRig rig (VoiceMode::mono, 50.0f);
        rig.on (60);
        rig.on (64, 1, 100, 960);
        rig.synth.setVoiceMode (VoiceMode::poly, 50.0f);
        EXPECT_EQ (rig.holding(), nullptr);
        EXPECT_EQ (rig.activeVoices(), 1);
        rig.off (64);
        rig.off (60);
        EXPECT_EQ (rig.holding(), nullptr) << "a key held through the change stays silent";
        rig.on (67);
        rig.on (72);
        int holding = 0;
        for (auto* v : rig.voices)
            if (v->isActive() && v->getCurrentlyPlayingNote().keyState != juce::MPENote::off)
            {
                ++holding;
                EXPECT_FALSE (v->isGliding());
            }
        EXPECT_EQ (holding, 2);
    }
}

TEST (VoiceMode, BetweenMonoAndLegatoTheLinePlaysOn)
{
    LineRig rig (VoiceMode::mono);
    rig.on (60);
    rig.on (64, 1, 100, 9600);
    auto& voice = rig.line();
    rig.synth.setVoiceMode (VoiceMode::legato, 0.0f);
    ASSERT_EQ (rig.holding(), &voice);
    EXPECT_EQ (voice.getCurrentlyPlayingNote().initialNote, 64);
    rig.off (64);
    EXPECT_EQ (rig.holding(), &voice);
    EXPECT_EQ (voice.getCurrentlyPlayingNote().initialNote, 60);
    EXPECT_FALSE (isAttacking (voice)) << "legato now: no new attack";
}
