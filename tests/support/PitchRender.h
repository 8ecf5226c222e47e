/*
 * Plays one pitch case through a new processor and returns channel 0. The processor uses the
 * triangle oscillator and takes the case's bend range, MPE following, scale and mapping. It then
 * renders 512-sample blocks with the case's earlier messages and its note-on at sample 0 of the
 * first block.
 */
#pragma once

#include "processor/GribbTazoAudioProcessor.h"
#include "support/PitchCases.h"
#include "support/PitchMeasure.h"
#include "support/ProcessorTestHelpers.h"

namespace gribb::test
{
/** Plays a pitch case through a processor (the triangle oscillator, everything else at its
    default) for `seconds` and returns channel 0. */
inline juce::AudioBuffer<float> renderPitchCase (const PitchCase& c, double sampleRate = 48000.0, double seconds = 1.0)
{
    GribbTazoAudioProcessor processor;
    setPlain (processor, "oscType", 1.0f);
    // A bend range of 0 or less keeps the processor's own range.
    if (c.bendRange > 0.0f)
        processor.pitchAndTuning.setBendRange (c.bendRange);
    processor.pitchAndTuning.setFollowMpe (c.followMpe);
    juce::String error;
    // A text that is rejected fails the test with its error, and rendering goes on.
    if (c.scale != nullptr)
        EXPECT_TRUE (processor.pitchAndTuning.setScaleText (c.scale, error)) << error;
    if (c.mapping != nullptr)
        EXPECT_TRUE (processor.pitchAndTuning.setMappingText (c.mapping, error)) << error;

    constexpr int blockSize = 512;
    processor.prepareToPlay (sampleRate, blockSize);
    // At 48 kHz for 1 s this is 48000 samples: 93 full blocks and a last one of which only 384
    // samples are copied (the jmin below).
    const int total = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> out (1, total);
    out.clear();
    juce::AudioBuffer<float> block (2, blockSize);

    for (int done = 0; done < total; done += blockSize)
    {
        juce::MidiBuffer midi;
        if (done == 0)
        {
            for (const auto& m : c.before)
                midi.addEvent (m, 0);
            midi.addEvent (juce::MidiMessage::noteOn (c.channel, c.note, (juce::uint8) 100), 0);
        }
        block.clear();
        processor.processBlock (block, midi);
        out.copyFrom (0, done, block, 0, 0, juce::jmin (blockSize, total - done));
    }
    return out;
}
} // namespace gribb::test
