#include "TempoMap.h"

#include <algorithm>
#include <cmath>

namespace gribb::render
{
TempoMap::TempoMap (const juce::MidiMessageSequence& sequence)
{
    changes.push_back ({ 0.0, 0.0, defaultTempo });

    for (const auto* holder : sequence)
    {
        const auto& message = holder->message;
        if (! message.isTempoMetaEvent())
            continue;

        const double bpm = 60.0 / message.getTempoSecondsPerQuarterNote();
        if (! std::isfinite (bpm) || bpm <= 0.0)
            continue;

        // The sequence is in time order; a time before 0 is taken as 0.
        const double seconds = juce::jmax (changes.back().seconds, message.getTimeStamp());
        const auto& last = changes.back();
        if (seconds > last.seconds)
            changes.push_back ({ seconds, last.ppq + (seconds - last.seconds) * last.bpm / 60.0, bpm });
        else
            changes.back().bpm = bpm; // several at one time: the last one holds
    }
}

const TempoMap::Change& TempoMap::changeAt (double seconds) const noexcept
{
    // The last change at or before the time.
    const auto after = std::upper_bound (changes.begin() + 1, changes.end(), seconds,
                                         [] (double t, const Change& c) { return t < c.seconds; });
    return *(after - 1);
}

double TempoMap::bpmAt (double seconds) const noexcept
{
    return changeAt (seconds).bpm;
}

double TempoMap::ppqAt (double seconds) const noexcept
{
    const auto& change = changeAt (seconds);
    return change.ppq + (seconds - change.seconds) * change.bpm / 60.0;
}
} // namespace gribb::render
