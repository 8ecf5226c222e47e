// A VST3 host's late echo of the edits the plug-in reported: an echo of the latest or of an older
// edit within 32 blocks is told apart from the host's own write, by the value as reported or as the
// parameter read it back on its step; later, or with any other value, it is the host's own write.
#include <gtest/gtest.h>

#include "quirks/Vst3EditEcho.h"

using gribb::quirks::Vst3EditEcho;
using Write = Vst3EditEcho::Write;

TEST (Vst3EditEcho, NothingReportedMeansEveryWriteIsTheHostsOwn)
{
    Vst3EditEcho echo;
    EXPECT_EQ (echo.classify (0.0f, 0), Write::hostsOwn);
    EXPECT_EQ (echo.classify (0.5f, 7), Write::hostsOwn);
}

TEST (Vst3EditEcho, AnEchoWithinThirtyTwoBlocksIsOfTheLatestOrOfAnOlderEdit)
{
    Vst3EditEcho echo;
    echo.reported (0.1f, 0.125f, 10);
    echo.reported (0.2f, 0.25f, 11);
    echo.reported (0.3f, 0.375f, 12);

    EXPECT_EQ (echo.classify (0.3f, 12), Write::echoOfLatest);
    EXPECT_EQ (echo.classify (0.375f, 20), Write::echoOfLatest) << "the value on the parameter's step";
    EXPECT_EQ (echo.classify (0.2f, 20), Write::echoOfOlder);
    EXPECT_EQ (echo.classify (0.125f, 42), Write::echoOfOlder) << "32 blocks after the edit";
    EXPECT_EQ (echo.classify (0.1f, 43), Write::hostsOwn) << "33 blocks after the edit";
    EXPECT_EQ (echo.classify (0.3f, 45), Write::hostsOwn);
    EXPECT_EQ (echo.classify (0.15f, 12), Write::hostsOwn) << "a value never reported";
    EXPECT_FLOAT_EQ (echo.latest(), 0.3f);
}

TEST (Vst3EditEcho, TheLastSixteenEditsAreRememberedAndForgetForgetsThemAll)
{
    Vst3EditEcho echo;
    for (int i = 0; i < 20; ++i)
        echo.reported ((float) i / 100.0f, (float) i / 100.0f, (std::uint32_t) i);

    EXPECT_EQ (echo.classify (0.04f, 20), Write::echoOfOlder) << "the 16th edit back";
    EXPECT_EQ (echo.classify (0.03f, 20), Write::hostsOwn) << "the 17th edit back";
    EXPECT_EQ (echo.classify (0.19f, 20), Write::echoOfLatest);
    EXPECT_FLOAT_EQ (echo.latest(), 0.19f);

    echo.forget();
    EXPECT_EQ (echo.classify (0.19f, 20), Write::hostsOwn);
}

TEST (Vst3EditEcho, TheBlockCountMayWrapAround)
{
    Vst3EditEcho echo;
    echo.reported (0.5f, 0.5f, 0xfffffff0u);
    EXPECT_EQ (echo.classify (0.5f, 0x00000008u), Write::echoOfLatest) << "24 blocks later, past the wrap";
    EXPECT_EQ (echo.classify (0.5f, 0x00000020u), Write::hostsOwn) << "48 blocks later";
}
