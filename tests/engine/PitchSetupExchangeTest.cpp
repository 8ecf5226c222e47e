#include <gtest/gtest.h>

#include "engine/PitchSetupExchange.h"

namespace
{
gribb::PitchSetup withBendRange (float range)
{
    gribb::PitchSetup setup;
    setup.bendRange = range;
    setup.channelRanges = gribb::PitchSetup::filled (range);
    return setup;
}
} // namespace

// The message thread reads what it posted until the audio thread has taken it, then what the
// audio thread plays with, including what MIDI changed there; each side writes only its own.
TEST (PitchSetupExchange, TheMessageThreadReadsItsPostUntilTheAudioThreadPublishes)
{
    gribb::PitchSetupExchange exchange;
    EXPECT_TRUE (exchange.published().isDefault());

    exchange.post (withBendRange (2.0f));
    EXPECT_EQ (exchange.published(), withBendRange (2.0f)) << "a post not yet taken";

    gribb::PitchSetup playing;
    ASSERT_TRUE (exchange.take (playing));
    EXPECT_EQ (playing, withBendRange (2.0f));
    EXPECT_FALSE (exchange.take (playing)) << "a post is taken once";

    // RPN 0 on channel 3 changes what the audio thread plays with.
    playing.channelRanges[2] = 12.0f;
    exchange.publish (playing);
    EXPECT_EQ (exchange.published(), playing);

    // A newer post wins over what the audio thread published before taking it.
    exchange.post (withBendRange (7.0f));
    EXPECT_EQ (exchange.published(), withBendRange (7.0f));
    exchange.publish (playing); // a block that has not taken the new post yet
    EXPECT_EQ (exchange.published(), withBendRange (7.0f));
    ASSERT_TRUE (exchange.take (playing));
    exchange.publish (playing);
    EXPECT_EQ (exchange.published(), withBendRange (7.0f));
}
