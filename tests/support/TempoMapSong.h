// A song with a tempo map for the tempo-lock tests: one held note under a list of tempo changes,
// written as a standard MIDI file, and the reference for where the song is at any time (quarter
// notes from its start), worked out from the same list on its own.
#pragma once

#include <cmath>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

namespace gribb::test
{
struct TempoChange
{
    double beat; // quarter notes from the song's start, in ticks of the file (see ticksPerQuarter)
    double bpm;  // written as whole microseconds per quarter note, as a MIDI file holds it
};

struct TempoMapSong
{
    static constexpr int ticksPerQuarter = 960;

    /** Tempo changes in order of their beats; none: the file has no tempo event (120 bpm). */
    std::vector<TempoChange> changes;
    int note = 48;
    double lengthInBeats = 16.0; // the note is held from 0 to here

    /** The tempo a change really gives once stored in whole microseconds per quarter note. */
    static double storedBpm (double bpm) { return 60.0e6 / std::round (60.0e6 / bpm); }

    /** Writes the song as a type 1 file: the tempo track and the note's track. */
    bool writeTo (const juce::File& file) const
    {
        juce::MidiMessageSequence tempoTrack, noteTrack;
        for (const auto& c : changes)
            tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::round (60.0e6 / c.bpm)),
                                 c.beat * ticksPerQuarter);
        noteTrack.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0.0);
        noteTrack.addEvent (juce::MidiMessage::noteOff (1, note), lengthInBeats * ticksPerQuarter);

        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (ticksPerQuarter);
        midi.addTrack (tempoTrack);
        midi.addTrack (noteTrack);
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && midi.writeTo (out, 1);
    }

    /** Reference: the song's position in quarter notes at a time in seconds (120 bpm until the
        first change). */
    double beatAt (double seconds) const
    {
        double beat = 0.0, at = 0.0, bpm = 120.0;
        for (const auto& c : changes)
        {
            const double reached = at + (c.beat - beat) * 60.0 / bpm; // when the change's beat comes
            if (reached > seconds)
                break;
            beat = c.beat;
            at = reached;
            bpm = storedBpm (c.bpm);
        }
        return beat + (seconds - at) * bpm / 60.0;
    }

    /** Reference: the time in seconds at which the note ends. */
    double lengthInSeconds() const
    {
        double lo = 0.0, hi = 3600.0;
        for (int i = 0; i < 200; ++i) // beatAt rises with time: halve the interval down to nothing
            (beatAt (0.5 * (lo + hi)) < lengthInBeats ? lo : hi) = 0.5 * (lo + hi);
        return hi;
    }
};
} // namespace gribb::test
