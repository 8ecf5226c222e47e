#pragma once

#include <array>

#include "engine/MidiChannelSetup.h"

#include <juce_core/juce_core.h>

namespace gribb
{
/** The player's pitch settings and what the controller has set up: the bend range chosen for
    every channel, whether MPE configuration messages are followed, each channel's range in
    effect (RPN 0 may have changed it) and the MPE zones. */
struct PitchSetup
{
    float bendRange = MidiChannelSetup::defaultBendRange;
    bool followMpe = false;
    std::array<float, 16> channelRanges = filled (MidiChannelSetup::defaultBendRange);
    MidiChannelSetup::Zone lower, upper;

    static std::array<float, 16> filled (float range) noexcept
    {
        std::array<float, 16> ranges {};
        ranges.fill (range);
        return ranges;
    }

    /** The setup of a new instance: nothing chosen, nothing received. */
    bool isDefault() const noexcept { return *this == PitchSetup {}; }

    bool operator== (const PitchSetup& other) const noexcept
    {
        if (! juce::exactlyEqual (bendRange, other.bendRange) || followMpe != other.followMpe || ! (lower == other.lower) || ! (upper == other.upper))
            return false;
        for (size_t i = 0; i < channelRanges.size(); ++i)
            if (! juce::exactlyEqual (channelRanges[i], other.channelRanges[i]))
                return false;
        return true;
    }
    bool operator!= (const PitchSetup& other) const noexcept { return ! (*this == other); }
};

} // namespace gribb
