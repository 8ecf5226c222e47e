/*
 * Holds an engine's pitch set-up (bend range, MPE following, channel and zone ranges) and its
 * Scala tuning, kept as the scale and mapping texts. Each setter reads the engine's PitchSetup,
 * changes its part and hands the whole set-up back. The texts are parsed and size-checked before
 * they are kept, and updateTuning then rebuilds the engine's tuning from whichever of the two is
 * present. addToState writes one element only when something differs from a new instance.
 * restoreFromState removes every such element, reads the first one with strict range checks, and
 * replays its texts through the same setters.
 */
#include "processor/PitchSettings.h"

#include "processor/SavedStateText.h"
#include "model/StateNames.h"

namespace gribb
{
const juce::Identifier PitchSettings::stateType (state::pitchSetup);

namespace
{
const juce::Identifier bendRangeProperty (state::bendRange);
const juce::Identifier followMpeProperty (state::followMpe);
const juce::Identifier channelRangesProperty (state::channelRanges);
const juce::Identifier zonesProperty (state::zones);
const juce::Identifier scaleProperty (state::scale);
const juce::Identifier mappingProperty (state::mapping);

/** The most the two texts may take in the saved state (written as XML attributes, so with
    escapes), leaving the rest of the saved state's room to the parameters and the learned
    controllers. */
constexpr int maxTuningStateBytes = 48 * 1024;

// Counts the bytes each character takes once escaped in an XML attribute, so the limit holds for
// the saved form: '&' counts 5, '<' or '>' 4, a quote 6, a control character 5, anything else its
// UTF-8 length. For example, "a<b" counts 1 + 4 + 1 = 6.
int escapedSize (const juce::String& text)
{
    int size = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        size += c == '&' ? 5 : (c == '<' || c == '>') ? 4 : c == '"' ? 6 : c < 0x20 ? 5 : (int) juce::CharPointer_UTF8::getBytesRequiredFor (c);
    }
    return size;
}

// Only unsigned digits and dots, at most 12 characters after trimming, are read. Anything else
// gives the fallback, and a value that is read is clamped to 0 to maxBendRange. For example, "-2"
// and "2 st" give the fallback, and " 48 " gives 48.
float rangeFrom (const juce::var& value, float fallback)
{
    const auto text = value.toString().trim();
    if (text.isEmpty() || ! text.containsOnly ("0123456789.") || text.length() > 12)
        return fallback;
    return juce::jlimit (0.0f, MidiChannelSetup::maxBendRange, text.getFloatValue());
}

// Writes two decimals, then trims the trailing zeros and a bare dot: 2.0 becomes "2.00" and then
// "2", 2.5 becomes "2.5", and 0.0 becomes "0".
juce::String rangeText (float range) { return juce::String (range, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."); }
} // namespace

// Filling every channel with the clamped range drops any per-channel ranges held until now.
void PitchSettings::setBendRange (float semitones)
{
    auto setup = engine.getPitchSetup();
    setup.bendRange = juce::jlimit (0.0f, MidiChannelSetup::maxBendRange, semitones);
    setup.channelRanges = PitchSetup::filled (setup.bendRange);
    engine.setPitchSetup (setup);
}

void PitchSettings::setFollowMpe (bool shouldFollow)
{
    auto setup = engine.getPitchSetup();
    setup.followMpe = shouldFollow;
    engine.setPitchSetup (setup);
}

// The limit is on the sum of both texts, so a scale that would fit alone can be refused while a
// large mapping is kept.
bool PitchSettings::fitsTheState (const juce::String& newScale, const juce::String& newMapping) const
{
    // JUCE's XML parser reads an attribute named "base64:..." as a block to decode, and the saved
    // state refuses such text: a file holding it would make the whole state unreadable.
    return escapedSize (newScale) + escapedSize (newMapping) <= maxTuningStateBytes
        && ! newScale.contains ("base64:") && ! newMapping.contains ("base64:");
}

// The text is parsed before the size check, so a text that does not read reports its parse error.
// On either failure the kept text, its reading and the engine's tuning stay as they were.
bool PitchSettings::setScaleText (const juce::String& text, juce::String& message)
{
    auto parsed = scala::parseScale (text);
    if (! parsed.value.has_value())
    {
        message = parsed.error;
        return false;
    }
    if (! fitsTheState (text, mappingText))
    {
        message = "too large to keep with the project";
        return false;
    }
    scaleText = text;
    scale = std::move (parsed.value);
    updateTuning();
    return true;
}

bool PitchSettings::setMappingText (const juce::String& text, juce::String& message)
{
    auto parsed = scala::parseMapping (text);
    if (! parsed.value.has_value())
    {
        message = parsed.error;
        return false;
    }
    if (! fitsTheState (scaleText, text))
    {
        message = "too large to keep with the project";
        return false;
    }
    mappingText = text;
    mapping = std::move (parsed.value);
    updateTuning();
    return true;
}

// The message starts as the read error, and setScaleText replaces it with its own reason when the
// text was read but refused.
bool PitchSettings::loadScaleFile (const juce::File& file, juce::String& message)
{
    auto text = scala::readTextFile (file, scala::maxScaleFileBytes);
    juce::String error = text.error;
    if (text.value.has_value() && setScaleText (*text.value, error))
        return true;
    message = file.getFileName() + ": " + error;
    return false;
}

bool PitchSettings::loadMappingFile (const juce::File& file, juce::String& message)
{
    auto text = scala::readTextFile (file, scala::maxMappingFileBytes);
    juce::String error = text.error;
    if (text.value.has_value() && setMappingText (*text.value, error))
        return true;
    message = file.getFileName() + ": " + error;
    return false;
}

void PitchSettings::useStandardTuning()
{
    scaleText = {};
    mappingText = {};
    scale.reset();
    mapping.reset();
    updateTuning();
}

// With neither text, the engine gets no tuning at all. With only one, the other part is filled in
// with the standard scale or a default mapping.
void PitchSettings::updateTuning()
{
    if (isStandardTuning())
    {
        engine.setTuning (nullptr);
        return;
    }
    engine.setTuning (std::make_unique<Tuning> (scala::makeTuning (scale.has_value() ? *scale : scala::standardScale(),
                                                                   mapping.has_value() ? *mapping : KeyboardMapping {})));
}

void PitchSettings::addToState (juce::ValueTree& state) const
{
    const auto setup = engine.getPitchSetup();
    // A default set-up with standard tuning adds nothing, so a new instance's state is left
    // unchanged.
    if (setup.isDefault() && isStandardTuning())
        return;

    juce::ValueTree element (stateType);
    element.setProperty (bendRangeProperty, rangeText (setup.bendRange), nullptr);
    if (setup.followMpe)
        element.setProperty (followMpeProperty, 1, nullptr);
    // Channel ranges are written only when some channel differs from the uniform bend range.
    auto uniform = setup;
    uniform.channelRanges = PitchSetup::filled (setup.bendRange);
    if (uniform != setup)
    {
        juce::StringArray ranges;
        for (auto range : setup.channelRanges)
            ranges.add (rangeText (range));
        element.setProperty (channelRangesProperty, ranges.joinIntoString (" "), nullptr);
    }
    // The zones are written as six tokens, members, member range and master range, first for the
    // lower zone and then for the upper.
    if (setup.lower.members > 0 || setup.upper.members > 0)
    {
        juce::StringArray zones;
        for (const auto& zone : { setup.lower, setup.upper })
        {
            zones.add (juce::String (zone.members));
            zones.add (rangeText (zone.memberRange));
            zones.add (rangeText (zone.masterRange));
        }
        element.setProperty (zonesProperty, zones.joinIntoString (" "), nullptr);
    }
    if (hasScale())
        element.setProperty (scaleProperty, scaleText, nullptr);
    if (hasMapping())
        element.setProperty (mappingProperty, mappingText, nullptr);
    state.appendChild (element, nullptr);
}

void PitchSettings::restoreFromState (juce::ValueTree& state)
{
    // The first element counts; every one is taken out of the tree.
    const auto element = state.getChildWithName (stateType);
    // The loop runs backwards so that removing a child does not shift the children still to be
    // visited. `element` was taken before the loop; when there is none, every property read below
    // is empty and falls back to its default.
    for (int i = state.getNumChildren(); --i >= 0;)
        if (state.getChild (i).hasType (stateType))
            state.removeChild (i, nullptr);

    PitchSetup setup;
    setup.bendRange = rangeFrom (element.getProperty (bendRangeProperty), MidiChannelSetup::defaultBendRange);
    setup.channelRanges = PitchSetup::filled (setup.bendRange);
    setup.followMpe = element.getProperty (followMpeProperty).toString().trim() == "1";

    const auto ranges = juce::StringArray::fromTokens (element.getProperty (channelRangesProperty).toString(), " ", "");
    // Only exactly 16 tokens are used; any other count keeps the uniform fill, and a bad token
    // falls back to the bend range.
    if (ranges.size() == 16)
        for (int i = 0; i < 16; ++i)
            setup.channelRanges[(size_t) i] = rangeFrom (ranges[i], setup.bendRange);

    const auto zones = juce::StringArray::fromTokens (element.getProperty (zonesProperty).toString(), " ", "");
    if (zones.size() == 6)
    {
        auto zoneFrom = [&zones] (int first)
        {
            MidiChannelSetup::Zone zone;
            const auto members = zones[first].trim();
            // Up to two digits are read and clamped to 0..15, and anything else gives 0. For
            // example, "20" gives 15, and "123" or "x" gives 0.
            zone.members = members.containsOnly ("0123456789") && members.length() <= 2 ? juce::jlimit (0, 15, members.getIntValue()) : 0;
            zone.memberRange = rangeFrom (zones[first + 1], MidiChannelSetup::defaultMemberBendRange);
            zone.masterRange = rangeFrom (zones[first + 2], MidiChannelSetup::defaultMasterBendRange);
            return zone;
        };
        setup.lower = zoneFrom (0);
        setup.upper = zoneFrom (3);
    }
    engine.setPitchSetup (setup);

    // A text that does not read leaves that part of the tuning standard.
    juce::String ignored;
    // Everything is cleared first, so a text that is absent or refused leaves that part standard.
    // The final updateTuning also covers a state with neither text, where no setter runs.
    scaleText = {};
    mappingText = {};
    scale.reset();
    mapping.reset();
    if (const auto* text = element.getPropertyPointer (scaleProperty))
        setScaleText (text->toString(), ignored);
    if (const auto* text = element.getPropertyPointer (mappingProperty))
        setMappingText (text->toString(), ignored);
    updateTuning();
}
} // namespace gribb
