#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/SongClock.h"

namespace gribb
{
/** The block's transport as the host's play head gives it: nothing when there is no play head or
    it has no position for the block (JUCE's LV2 wrapper has one only in the blocks the host sent a
    position in). Reads the position once, without allocating. */
inline TransportReport readTransport (juce::AudioPlayHead* playHead) noexcept
{
    TransportReport report;
    if (playHead == nullptr)
        return report;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return report;

    report.fromHost = true;
    report.isPlaying = position->getIsPlaying();
    if (const auto bpm = position->getBpm())
        report.bpm = *bpm;
    if (const auto ppq = position->getPpqPosition())
        report.ppq = *ppq;
    return report;
}
} // namespace gribb
