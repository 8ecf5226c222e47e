// In the LV2 wrapper the editor gives its size again to a host whose holding window stays smaller
// than the plug-in's (JUCE's LV2 host can keep it at 1 x 1 pixels on a busy machine), a few times
// at most, and leaves a host that holds the window at its size alone.
#include <gtest/gtest.h>

#include "quirks/Lv2ParentWatch.h"

using gribb::quirks::Lv2ParentAction;
using gribb::quirks::Lv2ParentWatch;
using gribb::quirks::PixelSize;

namespace
{
constexpr PixelSize window { 620, 560 };
} // namespace

TEST (Lv2ParentWatch, AHolderAsLargeAsTheWindowEndsTheWatchAtOnce)
{
    for (const auto holder : { window, PixelSize { 700, 600 } })
    {
        Lv2ParentWatch watch;
        EXPECT_EQ (watch.tick (true, window, holder), Lv2ParentAction::stop);
        EXPECT_EQ (watch.steps, 0);
    }
}

TEST (Lv2ParentWatch, AHolderThatStaysSmallerGetsAStepOnlyAfterTheHostHadItsTime)
{
    for (const auto holder : { PixelSize { 1, 1 }, PixelSize { 620, 1 }, PixelSize { 1, 560 }, PixelSize { 619, 560 } })
    {
        Lv2ParentWatch watch;
        for (int i = 1; i < gribb::quirks::lv2ParentClippedTicksBeforeStep; ++i)
            EXPECT_EQ (watch.tick (true, window, holder), Lv2ParentAction::keepWatching) << i;
        EXPECT_EQ (watch.tick (true, window, holder), Lv2ParentAction::step);
        EXPECT_EQ (watch.steps, 1);

        // The host then follows: the watch ends.
        EXPECT_EQ (watch.tick (true, window, window), Lv2ParentAction::stop);
    }
}

TEST (Lv2ParentWatch, AHolderThatCatchesUpInTimeGetsNoStep)
{
    Lv2ParentWatch watch;
    for (int i = 1; i < gribb::quirks::lv2ParentClippedTicksBeforeStep; ++i)
        EXPECT_EQ (watch.tick (true, window, { 1, 1 }), Lv2ParentAction::keepWatching);
    EXPECT_EQ (watch.tick (true, window, window), Lv2ParentAction::stop);
    EXPECT_EQ (watch.steps, 0);
}

TEST (Lv2ParentWatch, AWindowNotOnScreenIsWaitedFor)
{
    Lv2ParentWatch watch;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (watch.tick (false, {}, {}), Lv2ParentAction::keepWatching) << i;
    EXPECT_EQ (watch.tick (true, window, window), Lv2ParentAction::stop);
}

TEST (Lv2ParentWatch, AHostThatNeverFollowsGetsAFewStepsAndTheWatchEnds)
{
    Lv2ParentWatch watch;
    int steps = 0, ticks = 0;
    for (; ticks < 10 * gribb::quirks::lv2ParentWatchTicks; ++ticks)
    {
        const auto action = watch.tick (true, window, { 1, 1 });
        if (action == Lv2ParentAction::stop)
            break;
        steps += action == Lv2ParentAction::step ? 1 : 0;
    }
    EXPECT_EQ (steps, gribb::quirks::lv2ParentMaxSteps);
    EXPECT_LE (ticks, gribb::quirks::lv2ParentWatchTicks);
}

TEST (Lv2ParentWatch, TheWatchEndsAfterItsTicksWhateverItSees)
{
    Lv2ParentWatch watch;
    for (int i = 0; i < gribb::quirks::lv2ParentWatchTicks; ++i)
        EXPECT_NE (watch.tick (false, {}, {}), Lv2ParentAction::stop) << i;
    EXPECT_EQ (watch.tick (true, window, { 1, 1 }), Lv2ParentAction::stop);
}
