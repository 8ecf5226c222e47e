#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace gribb::render
{
/** A song's tempo and position in quarter notes at any time, from the tempo events of a sequence
    timed in seconds (a MIDI file's, as loadMidiFile reads it). Before the first tempo event, and
    throughout a sequence without one, the tempo is 120 bpm, as in a MIDI file; a tempo event that
    gives no finite tempo above 0 is passed over. Position 0 is the sequence's time 0. */
class TempoMap
{
public:
    static constexpr double defaultTempo = 120.0;

    explicit TempoMap (const juce::MidiMessageSequence& sequence);

    /** The tempo in effect at a time in seconds (times before 0 count as 0). */
    double bpmAt (double seconds) const noexcept;
    /** The position in quarter notes at a time in seconds: before 0, at the first tempo. */
    double ppqAt (double seconds) const noexcept;

private:
    struct Change
    {
        double seconds, ppq, bpm;
    };
    std::vector<Change> changes; // the tempo from each one's time on; the first at 0 s

    const Change& changeAt (double seconds) const noexcept;
};
} // namespace gribb::render
