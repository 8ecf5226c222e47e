#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "TempoMap.h"

namespace gribb::render
{
/** The render's transport as the plug-in's play head: playing from the song's start, with the
    tempo and position of a tempo map at the start of the block being rendered. */
class SongPlayHead final : public juce::AudioPlayHead
{
public:
    SongPlayHead (const TempoMap& map, double sampleRate) : tempoMap (map), rate (sampleRate) {}

    /** The block about to be rendered starts at this sample of the song. */
    void setBlockStart (juce::int64 sample) noexcept { blockStart = sample; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        const double seconds = (double) blockStart / rate;
        PositionInfo info;
        info.setIsPlaying (true);
        info.setTimeInSamples (blockStart);
        info.setTimeInSeconds (seconds);
        info.setBpm (tempoMap.bpmAt (seconds));
        info.setPpqPosition (tempoMap.ppqAt (seconds));
        return info;
    }

private:
    const TempoMap& tempoMap;
    double rate;
    juce::int64 blockStart = 0;
};
} // namespace gribb::render
