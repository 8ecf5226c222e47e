// The render's tempo map from a sequence timed in seconds: 120 bpm without tempo events, the
// position summed over tempo changes, several changes at one time (the last holds), and tempo
// events that give no usable tempo passed over.
#include <gtest/gtest.h>

#include "TempoMap.h"

namespace
{
juce::MidiMessage tempoAt (double bpm, double seconds)
{
    auto m = juce::MidiMessage::tempoMetaEvent ((int) std::round (60.0e6 / bpm));
    m.setTimeStamp (seconds);
    return m;
}
} // namespace

TEST (TempoMap, PositionAndTempoAtAnyTime)
{
    struct Probe
    {
        double seconds, expectedPpq, expectedBpm;
    };
    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessage> events;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        { "no tempo event: 120 bpm from the start", { juce::MidiMessage::noteOn (1, 60, 0.5f) },
          { { 0.0, 0.0, 120.0 }, { 1.5, 3.0, 120.0 }, { -0.5, -1.0, 120.0 } } },
        { "120 until 1 s, then 60, then 240 at 3 s", { tempoAt (60.0, 1.0), tempoAt (240.0, 3.0) },
          { { 0.5, 1.0, 120.0 }, { 1.0, 2.0, 60.0 }, { 2.0, 3.0, 60.0 }, { 3.0, 4.0, 240.0 }, { 3.25, 5.0, 240.0 } } },
        { "two changes at one time: the last holds", { tempoAt (90.0, 0.0), tempoAt (150.0, 0.0) },
          { { 0.0, 0.0, 150.0 }, { 2.0, 5.0, 150.0 } } },
        { "a change before 0 counts from 0", { tempoAt (60.0, -2.0) }, { { 1.0, 1.0, 60.0 } } },
        { "a tempo of zero microseconds is passed over", { tempoAt (100.0, 0.0), juce::MidiMessage::tempoMetaEvent (0) },
          { { 0.6, 1.0, 100.0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MidiMessageSequence sequence;
        for (const auto& e : c.events)
            sequence.addEvent (e);
        const gribb::render::TempoMap map (sequence);
        for (const auto& p : c.probes)
        {
            EXPECT_NEAR (map.ppqAt (p.seconds), p.expectedPpq, 1.0e-9) << "at " << p.seconds << " s";
            EXPECT_NEAR (map.bpmAt (p.seconds), p.expectedBpm, 1.0e-9) << "at " << p.seconds << " s";
        }
    }
}
