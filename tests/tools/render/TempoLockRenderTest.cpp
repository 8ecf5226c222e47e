// The LFO locked to the song through gribb-render and both formats: a held note under a square
// LFO on the cutoff, rendered from MIDI files with tempo maps. Block by block the note must be
// bright exactly where the song's position is in the first half of an LFO cycle (a cycle lasting
// the note value, starting at every multiple of it from the song's start): that holds the LFO's
// period at each tempo, after a tempo change and without a tempo event, and its phase to the song.
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/RenderHostRun.h"
#include "support/ScratchFolder.h"
#include "support/TempoMapSong.h"

namespace
{
constexpr int blockSize = 256;
constexpr double sampleRate = 48000.0;

struct LockCase
{
    const char* name;
    gribb::test::TempoMapSong song;
    const char* noteValue;
    double beats; // the note value's length in quarter notes
};

/** Per render block: the energy of the first difference over the signal's, a measure of how much
    of the block's sound lies high in the spectrum. */
std::vector<double> brightnessPerBlock (const juce::File& wav)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wav));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio (1, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);

    std::vector<double> brightness;
    const auto* s = audio.getReadPointer (0);
    for (int start = 0; start + blockSize <= audio.getNumSamples(); start += blockSize)
    {
        double energy = 0.0, difference = 0.0;
        for (int i = start + 1; i < start + blockSize; ++i)
        {
            energy += (double) s[i] * s[i];
            difference += (double) (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
        }
        brightness.push_back (difference / juce::jmax (energy, 1.0e-12));
    }
    return brightness;
}
} // namespace

TEST (TempoLockRender, TheLfoFollowsTheSongsTempoMapInBothFormats)
{
    using gribb::test::TempoMapSong;
    const LockCase cases[] = {
        { "90 bpm, quarter notes", { { { 0.0, 90.0 } }, 48, 12.0 }, "1/4", 1.0 },
        { "150 bpm, dotted eighths", { { { 0.0, 150.0 } }, 48, 16.0 }, "1/8d", 0.75 },
        { "100 bpm, then 160 from beat 7.5, quarter notes", { { { 0.0, 100.0 }, { 7.5, 160.0 } }, 48, 16.0 }, "1/4", 1.0 },
        { "no tempo event (120 bpm), half-note triplets", { {}, 48, 12.0 }, "1/2t", 4.0 / 3.0 },
    };

    gribb::test::ScratchFolder scratch;
    for (const auto& c : cases)
    {
        const auto midi = scratch.folder.getChildFile ("song.mid");
        ASSERT_TRUE (c.song.writeTo (midi));

        // Bright in the first half of each cycle: the cycle's phase at the block's start.
        const double seconds = c.song.lengthInSeconds();
        std::vector<bool> expectedBright;
        for (int start = 0; start + blockSize <= (int) (seconds * sampleRate); start += blockSize)
        {
            const double cycles = c.song.beatAt (start / sampleRate) / c.beats;
            expectedBright.push_back (cycles - std::floor (cycles) < 0.5);
        }

        for (const auto* plugin : { GRIBB_VST3_PATH, GRIBB_LV2_PATH })
        {
            SCOPED_TRACE (testing::Message() << c.name << " through " << plugin);
            const auto wav = scratch.folder.getChildFile ("lock.wav");
            const auto run = gribb::test::runRenderHost (
                { "--plugin", plugin, "--midi", midi.getFullPathName(), "--out", wav.getFullPathName(), "--lfo-sync",
                  c.noteValue, "--rate", "48000", "--block", juce::String (blockSize), "--channels", "1", "--tail", "0",
                  "--param", "oscType=Square", "--param", "cutoff=1000", "--param", "resonance=0.7", "--param",
                  "lfoShape=Square", "--param", "lfoRate=7", "--param", "lfoToCutoff=1", "--param", "sustain=1",
                  "--param", "outputGain=0" });
            ASSERT_EQ (run.exitCode, 0) << run.output;

            const auto brightness = brightnessPerBlock (wav);
            ASSERT_GE (brightness.size() + 1, expectedBright.size());
            const size_t first = 8; // past the note's start
            const auto [lo, hi] = std::minmax_element (brightness.begin() + (long) first, brightness.end());
            ASSERT_GT (*hi / *lo, 2.0) << "the cutoff does not swing";
            const double threshold = std::sqrt (*hi * *lo);

            int mismatches = 0, changes = 0;
            for (size_t i = first; i + 1 < expectedBright.size(); ++i)
            {
                // The lowpass moves within the block a change falls in; judge the blocks after.
                if (expectedBright[i] != expectedBright[i - 1] || expectedBright[i - 1] != expectedBright[i - 2])
                {
                    changes += expectedBright[i] != expectedBright[i - 1] ? 1 : 0;
                    continue;
                }
                const bool bright = brightness[i] > threshold;
                if (bright != expectedBright[i] && ++mismatches <= 5)
                    ADD_FAILURE() << "block " << i << " at " << i * blockSize / sampleRate << " s is "
                                  << (bright ? "bright" : "dark") << ", expected otherwise";
            }
            EXPECT_EQ (mismatches, 0);
            EXPECT_GE (changes, 15) << "too few LFO half cycles to judge";
        }
    }
}
