// The song clock: each block's position and tempo from what the host reported, as VST3 hosts
// report (a fresh position every block) and as LV2 hosts do through JUCE's wrapper (a position
// only when it changes, or the same one again), with the defaults where the host says nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/SongClock.h"

using gribb::SongClock;
using gribb::TransportReport;

namespace
{
// 48 kHz with 480-sample blocks: a block is 1/100 s, so 1/50 of a beat at 120 bpm.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

// A default-built report stands for a block in which the host said nothing.
TransportReport nothing() { return {}; }

// The tempo is optional so a report can carry a position with no tempo. Its default of 120 matches
// the clock's own default, so rows can leave expectedBpm at 120.
TransportReport playingAt (double ppq, std::optional<double> bpm = 120.0)
{
    TransportReport r;
    r.fromHost = true;
    r.isPlaying = true;
    r.bpm = bpm;
    r.ppq = ppq;
    return r;
}

// Built on playingAt, so a stopped report differs from a playing one only in isPlaying.
TransportReport stoppedAt (double ppq, double bpm = 120.0)
{
    auto r = playingAt (ppq, bpm);
    r.isPlaying = false;
    return r;
}

// One block's report and what the clock must show after processing it. The defaults let most rows
// give only the report and the expected start.
struct Block
{
    TransportReport report;
    double expectedStart;
    bool expectedToFollow = true;
    double expectedBpm = 120.0;
};

struct ClockCase
{
    const char* name;
    std::vector<Block> blocks;
};
} // namespace

TEST (SongClock, EachBlockStartsWhereTheHostsReportsPutIt)
{
    // These values feed both the position and the tempo cases, where the clock must reject them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // Worked example for the tempo row: at 180 bpm a block spans 480 / 48000 * 180 / 60 = 0.03
    // beats. The repeated 0.0 is stale, so that block starts at 0.02, the advance of the earlier
    // block at 120 bpm. In the last row, NaN, -5, 0 and infinity leave 120 bpm, giving starts 0.02
    // apart. 1.0e6 is held to 1000, so that block spans 1000 / 6000 beats. 0.001 is then raised to
    // 1 bpm.
    const ClockCase cases[] = {
        { "a fresh position every block is taken as it is",
          { { playingAt (8.0), 8.0 }, { playingAt (8.02), 8.02 }, { playingAt (3.5), 3.5 }, { playingAt (3.52), 3.52 } } },
        { "the same position again in the next block is stale: the clock moves on",
          { { playingAt (8.0), 8.0 }, { playingAt (8.0), 8.02 }, { playingAt (8.0), 8.04 }, { playingAt (8.0), 8.06 } } },
        { "blocks without a report move on from the last position",
          { { playingAt (8.0), 8.0 }, { nothing(), 8.02 }, { nothing(), 8.04 } } },
        { "a position reported again after silent blocks is a jump back (a loop)",
          { { playingAt (8.0), 8.0 }, { nothing(), 8.02 }, { nothing(), 8.04 }, { playingAt (8.0), 8.0 }, { nothing(), 8.02 } } },
        { "a new position after stale ones is taken",
          { { playingAt (8.0), 8.0 }, { playingAt (8.0), 8.02 }, { playingAt (1.0), 1.0 }, { playingAt (1.0), 1.02 } } },
        { "a tempo counts from the block it arrives in (180 bpm: 0.03 beats a block)",
          { { playingAt (0.0), 0.0 }, { playingAt (0.0, 180.0), 0.02, true, 180.0 }, { nothing(), 0.05, true, 180.0 },
            { nothing(), 0.08, true, 180.0 } } },
        { "a report without a tempo keeps the last one; none ever is 120 bpm",
          { { playingAt (0.0, std::nullopt), 0.0 }, { nothing(), 0.02 }, { playingAt (4.0, 90.0), 4.0, true, 90.0 },
            { playingAt (4.0, std::nullopt), 4.015, true, 90.0 } } },
        { "stopped, the position stays where the host put it and is not followed",
          { { stoppedAt (2.0), 2.0, false }, { stoppedAt (2.0), 2.0, false }, { nothing(), 2.0, false },
            { stoppedAt (6.0), 6.0, false }, { playingAt (6.0), 6.0 }, { playingAt (6.0), 6.02 } } },
        { "positions before the song's start (a count-in) count as any other",
          { { playingAt (-1.0), -1.0 }, { nothing(), -0.98 } } },
        { "playing without a position, or with one that is not a number, is not followed",
          { { playingAt (nan), 0.0, false }, { playingAt (inf), 0.0, false }, { playingAt (2.0e9), 0.0, false },
            { playingAt (1.0), 1.0 }, { playingAt (nan), 1.02, false } } },
        { "a tempo that is not a number or not above 0 is ignored, others are kept to 1..1000 bpm",
          { { playingAt (0.0, nan), 0.0 }, { playingAt (0.0, -5.0), 0.02 }, { playingAt (0.0, 0.0), 0.04 },
            { playingAt (0.0, inf), 0.06 }, { playingAt (0.0, 1.0e6), 0.08, true, 1000.0 },
            { playingAt (0.0, 0.001), 0.08 + 1000.0 / 6000.0, true, 1.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh clock per case keeps one case's last position and tempo out of the next.
        SongClock clock;
        clock.prepare (sampleRate);
        for (size_t i = 0; i < c.blocks.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "block " << i);
            const auto& block = c.blocks[i];
            clock.process (block.report, blockSize);
            // The 1e-9 tolerance absorbs rounding from summing block advances, such as 0.02
            // repeated.
            EXPECT_NEAR (clock.blockStart(), block.expectedStart, 1.0e-9);
            EXPECT_EQ (clock.followsSong(), block.expectedToFollow);
            EXPECT_DOUBLE_EQ (clock.bpm(), block.expectedBpm);
            // Seconds per block times beats per second: 480 / 48000 * 120 / 60 = 0.02 beats. A
            // block that does not follow the song must span zero beats.
            const double advance = clock.followsSong() ? blockSize / sampleRate * clock.bpm() / 60.0 : 0.0;
            EXPECT_NEAR (clock.blockEnd() - clock.blockStart(), advance, 1.0e-9);
        }
    }
}

// Checks drift over a long run: the one report is followed by 59,999 silent blocks that the clock
// must accumulate without error.
TEST (SongClock, ALongStretchWithoutReportsKeepsTheSongsTime)
{
    // 10 minutes at 137 bpm in blocks of 441 at 44.1 kHz from one report: 1370 beats, to well
    // within a sample's worth.
    SongClock clock;
    clock.prepare (44100.0);
    clock.process (playingAt (16.0, 137.0), 441);
    // The loop starts at 1 because the reporting block is the first of the 60000. 60000 * 441 /
    // 44100 = 600 s, and 600 s at 137 bpm is 1370 beats.
    for (int i = 1; i < 60000; ++i)
        clock.process (nothing(), 441);
    // The tolerance is one sample's worth of beats: 137 / 60 / 44100, about 5.2e-5.
    EXPECT_NEAR (clock.blockEnd(), 16.0 + 1370.0, 137.0 / 60.0 / 44100.0);
}

TEST (SongClock, OddSampleRatesAndBlocksStayFinite)
{
    // Zero, negative and NaN rates sit beside ordinary ones. Each is paired with zero, negative
    // and very large block sizes.
    const double rates[] = { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), 22050.0, 192000.0 };
    const int blocks[] = { 0, 1, -7, 333, 1 << 20 };
    for (double rate : rates)
        for (int n : blocks)
        {
            SongClock clock;
            clock.prepare (rate);
            // 1000 bpm is the top of the tempo range, so each block advances as far as it can.
            clock.process (playingAt (1.0, 1000.0), n);
            clock.process (nothing(), n);
            EXPECT_TRUE (std::isfinite (clock.blockStart()) && std::isfinite (clock.blockEnd())) << rate << " " << n;
            // Whatever the rate or block size, the end may not fall behind the reported position
            // of 1.0.
            EXPECT_GE (clock.blockEnd(), 1.0);
        }

    SongClock unprepared; // a block before prepare: 44.1 kHz, 120 bpm, stopped
    unprepared.process (nothing(), 512);
    EXPECT_FALSE (unprepared.followsSong());
    EXPECT_EQ (unprepared.bpm(), 120.0);
}
