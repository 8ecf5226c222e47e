/*
 * Converts pitch settings to and from the saved state's element: the global and per-channel bend
 * ranges, the MPE follow flag, the lower and upper zones and the two tuning texts. pitchElementOf
 * writes only the parts that differ from a uniform or empty setup. savedPitchFrom rebuilds the
 * whole setup from defaults and takes a stored field only when its text reads cleanly, so a
 * partial or damaged element still gives a complete setup.
 */
#include "state/PitchElement.h"

#include "engine/MidiChannelSetup.h"
#include "model/StateNames.h"

namespace gribb
{
namespace
{
// Only digits and points, at most 12 characters, are read, then clamped to 0..maxBendRange. An
// empty, signed or lettered value gives the fallback.
float rangeFrom (const juce::var& value, float fallback)
{
    const auto text = value.toString().trim();
    if (text.isEmpty() || ! text.containsOnly ("0123456789.") || text.length() > 12)
        return fallback;
    return juce::jlimit (0.0f, MidiChannelSetup::maxBendRange, text.getFloatValue());
}

// Two decimals, then trailing zeros and a trailing point are removed: 48.0 gives "48.00", then
// "48", and 2.5 gives "2.5".
juce::String rangeText (float range) { return juce::String (range, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."); }

MidiChannelSetup::Zone zoneFrom (const juce::StringArray& zones, int first)
{
    MidiChannelSetup::Zone zone;
    const auto members = zones[first].trim();
    // Members must be at most two digits and are clamped to 0..15. An empty token or any other
    // text gives 0 members.
    zone.members = members.containsOnly ("0123456789") && members.length() <= 2 ? juce::jlimit (0, 15, members.getIntValue()) : 0;
    zone.memberRange = rangeFrom (zones[first + 1], MidiChannelSetup::defaultMemberBendRange);
    zone.masterRange = rangeFrom (zones[first + 2], MidiChannelSetup::defaultMasterBendRange);
    return zone;
}
} // namespace

juce::ValueTree pitchElementOf (const SavedPitch& pitch)
{
    if (pitch.isDefault())
        return {};

    const auto& setup = pitch.setup;
    juce::ValueTree element (state::pitchSetup);
    element.setProperty (state::bendRange, rangeText (setup.bendRange), nullptr);
    if (setup.followMpe)
        element.setProperty (state::followMpe, 1, nullptr);
    auto uniform = setup;
    // The setup is compared with a copy that has every channel at the global range. Per-channel
    // ranges are stored only when some channel differs.
    uniform.channelRanges = PitchSetup::filled (setup.bendRange);
    if (uniform != setup)
    {
        juce::StringArray ranges;
        for (auto range : setup.channelRanges)
            ranges.add (rangeText (range));
        element.setProperty (state::channelRanges, ranges.joinIntoString (" "), nullptr);
    }
    // Zones are written only when a zone has members, always as six tokens: lower, then upper,
    // each as members, member range and master range.
    if (setup.lower.members > 0 || setup.upper.members > 0)
    {
        juce::StringArray zones;
        for (const auto& zone : { setup.lower, setup.upper })
        {
            zones.add (juce::String (zone.members));
            zones.add (rangeText (zone.memberRange));
            zones.add (rangeText (zone.masterRange));
        }
        element.setProperty (state::zones, zones.joinIntoString (" "), nullptr);
    }
    if (pitch.scale.isNotEmpty())
        element.setProperty (state::scale, pitch.scale, nullptr);
    if (pitch.mapping.isNotEmpty())
        element.setProperty (state::mapping, pitch.mapping, nullptr);
    return element;
}

SavedPitch savedPitchFrom (const juce::ValueTree& element)
{
    SavedPitch pitch;
    auto& setup = pitch.setup;
    setup.bendRange = rangeFrom (element.getProperty (state::bendRange), MidiChannelSetup::defaultBendRange);
    setup.channelRanges = PitchSetup::filled (setup.bendRange);
    setup.followMpe = element.getProperty (state::followMpe).toString().trim() == "1";

    // The per-channel list is used only with exactly 16 tokens. Otherwise every channel keeps the
    // global range set above, and a single bad token falls back to that range.
    const auto ranges = juce::StringArray::fromTokens (element.getProperty (state::channelRanges).toString(), " ", "");
    if (ranges.size() == 16)
        for (int i = 0; i < 16; ++i)
            setup.channelRanges[(size_t) i] = rangeFrom (ranges[i], setup.bendRange);

    const auto zones = juce::StringArray::fromTokens (element.getProperty (state::zones).toString(), " ", "");
    // Zones likewise need exactly six tokens. Any other count leaves both zones at their defaults.
    if (zones.size() == 6)
    {
        setup.lower = zoneFrom (zones, 0);
        setup.upper = zoneFrom (zones, 3);
    }
    // The tuning texts are taken as they are. An absent property gives an empty string.
    pitch.scale = element.getProperty (state::scale).toString();
    pitch.mapping = element.getProperty (state::mapping).toString();
    return pitch;
}
} // namespace gribb
