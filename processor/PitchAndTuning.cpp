#include "processor/PitchAndTuning.h"

#include "model/StateNames.h"
#include "state/PitchElement.h"
#include "state/StateTree.h"

namespace gribb
{
const juce::Identifier PitchAndTuning::stateType (state::pitchSetup);

namespace
{
/** The most the two texts may take in the saved state (written as XML attributes, so with
    escapes), leaving the rest of the saved state's room to the parameters and the learned
    controllers. */
constexpr int maxTuningStateBytes = 48 * 1024;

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

} // namespace

void PitchAndTuning::setBendRange (float semitones)
{
    auto setup = engine.getPitchSetup();
    setup.bendRange = juce::jlimit (0.0f, MidiChannelSetup::maxBendRange, semitones);
    setup.channelRanges = PitchSetup::filled (setup.bendRange);
    engine.setPitchSetup (setup);
}

void PitchAndTuning::setFollowMpe (bool shouldFollow)
{
    auto setup = engine.getPitchSetup();
    setup.followMpe = shouldFollow;
    engine.setPitchSetup (setup);
}

bool PitchAndTuning::fitsTheState (const juce::String& newScale, const juce::String& newMapping) const
{
    // JUCE's XML parser reads an attribute named "base64:..." as a block to decode, and the saved
    // state refuses such text: a file holding it would make the whole state unreadable.
    return escapedSize (newScale) + escapedSize (newMapping) <= maxTuningStateBytes
        && ! newScale.contains ("base64:") && ! newMapping.contains ("base64:");
}

template <typename Parsed>
bool PitchAndTuning::takeText (const juce::String& text, scala::Result<Parsed> parsed, bool fits, juce::String& storedText,
                               std::optional<Parsed>& stored, juce::String& message)
{
    if (! parsed.value.has_value())
    {
        message = parsed.error;
        return false;
    }
    if (! fits)
    {
        message = "too large to keep with the project";
        return false;
    }
    storedText = text;
    stored = std::move (parsed.value);
    updateTuning();
    return true;
}

bool PitchAndTuning::setScaleText (const juce::String& text, juce::String& message)
{
    return takeText (text, scala::parseScale (text), fitsTheState (text, mappingText), scaleText, scale, message);
}

bool PitchAndTuning::setMappingText (const juce::String& text, juce::String& message)
{
    return takeText (text, scala::parseMapping (text), fitsTheState (scaleText, text), mappingText, mapping, message);
}

bool PitchAndTuning::loadFile (const juce::File& file, int maxBytes, bool isScale, juce::String& message)
{
    auto text = scala::readTextFile (file, maxBytes);
    juce::String error = text.error;
    if (text.value.has_value() && (isScale ? setScaleText (*text.value, error) : setMappingText (*text.value, error)))
        return true;
    message = file.getFileName() + ": " + error;
    return false;
}

bool PitchAndTuning::loadScaleFile (const juce::File& file, juce::String& message)
{
    return loadFile (file, scala::maxScaleFileBytes, true, message);
}

bool PitchAndTuning::loadMappingFile (const juce::File& file, juce::String& message)
{
    return loadFile (file, scala::maxMappingFileBytes, false, message);
}

void PitchAndTuning::useStandardTuning()
{
    scaleText = {};
    mappingText = {};
    scale.reset();
    mapping.reset();
    updateTuning();
}

void PitchAndTuning::updateTuning()
{
    if (isStandardTuning())
    {
        engine.setTuning (nullptr);
        return;
    }
    engine.setTuning (std::make_unique<Tuning> (scala::makeTuning (scale.has_value() ? *scale : scala::standardScale(),
                                                                   mapping.has_value() ? *mapping : KeyboardMapping {})));
}

void PitchAndTuning::addToState (juce::ValueTree& state) const
{
    const auto element = pitchElementOf ({ engine.getPitchSetup(), scaleText, mappingText });
    if (element.isValid())
        state.appendChild (element, nullptr);
}

void PitchAndTuning::restoreFromState (juce::ValueTree& state)
{
    // The first element counts; every one is taken out of the tree.
    const auto saved = savedPitchFrom (takeElement (state, stateType));
    engine.setPitchSetup (saved.setup);

    // A text that does not read leaves that part of the tuning standard.
    juce::String ignored;
    scaleText = {};
    mappingText = {};
    scale.reset();
    mapping.reset();
    if (saved.scale.isNotEmpty())
        setScaleText (saved.scale, ignored);
    if (saved.mapping.isNotEmpty())
        setMappingText (saved.mapping, ignored);
    updateTuning();
}
} // namespace gribb
