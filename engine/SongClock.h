#pragma once

#include <cmath>
#include <optional>

#include "model/SoundSettings.h"

namespace gribb
{
/** What the host said about its transport for one block. A host without a play head, or one that
    said nothing new for the block (JUCE's LV2 wrapper reports a position only in the blocks the
    host sent one in), leaves `fromHost` false; a field the host left out is empty. */
struct TransportReport
{
    bool fromHost = false;
    bool isPlaying = false;
    std::optional<double> bpm; // quarter notes per minute
    std::optional<double> ppq; // the song position at the block's start, in quarter notes
};

/** The song's position and tempo at each block, from the host's reports. It keeps the tempo and
    the play state last reported (120 bpm and stopped until a host says otherwise), takes every
    new position as it is, and moves the position on by each block while playing: through blocks
    the host says nothing in, and through blocks that repeat the position of the block just
    before (a host that keeps reporting where playback started). A tempo counts from the block it
    arrives in. No allocation; any report, sample rate or block length gives finite positions. */
class SongClock
{
public:
    static constexpr double minTempo = 1.0, maxTempo = 1000.0;
    /** Positions further from the song's start (about 15 years at 120 bpm) are not taken. */
    static constexpr double maxPosition = 1.0e9;

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        reset();
    }

    /** Forgets everything the host said: 120 bpm, stopped, no position. */
    void reset() noexcept
    {
        tempo = SoundSettings::defaultTempo;
        playing = false;
        start = end = 0.0;
        positionKnown = false;
        lastReported.reset();
    }

    /** One block of numSamples: takes the host's report for it, then sets the block's start and
        end positions. */
    void process (const TransportReport& report, int numSamples) noexcept
    {
        if (report.fromHost)
            take (report);
        else
            lastReported.reset(); // a position reported again after a silence is a jump back

        start = end;
        if (playing && positionKnown && numSamples > 0 && sampleRate > 0.0)
            end = start + (double) numSamples / sampleRate * tempo / 60.0;
    }

    double bpm() const noexcept { return tempo; }
    bool isPlaying() const noexcept { return playing; }
    /** True while the host plays and a song position is known: the block's positions follow it. */
    bool followsSong() const noexcept { return playing && positionKnown; }
    /** The song position at the block's start and where it ends, in quarter notes. */
    double blockStart() const noexcept { return start; }
    double blockEnd() const noexcept { return end; }

private:
    double sampleRate = 44100.0;
    double tempo = SoundSettings::defaultTempo;
    bool playing = false;
    bool positionKnown = false;
    double start = 0.0, end = 0.0; // `end` is where the next block starts unless the host says otherwise
    std::optional<double> lastReported; // the position the block before reported, if it did

    static bool same (double a, double b) noexcept { return ! (a < b || a > b); }

    void take (const TransportReport& report) noexcept
    {
        playing = report.isPlaying;

        if (report.bpm && std::isfinite (*report.bpm) && *report.bpm > 0.0)
            tempo = *report.bpm < minTempo ? minTempo : (*report.bpm > maxTempo ? maxTempo : *report.bpm);

        if (! report.ppq || ! std::isfinite (*report.ppq) || std::abs (*report.ppq) > maxPosition)
        {
            // Playing without a position: nothing to follow until the host gives one.
            positionKnown = false;
            lastReported.reset();
            return;
        }

        const double ppq = *report.ppq;
        if (! (positionKnown && lastReported && same (*lastReported, ppq)))
            end = ppq; // a new position, taken as it is (the block starts there)
        positionKnown = true;
        lastReported = ppq;
    }
};
} // namespace gribb
