/*
 * Moves the plug-in's own state block in and out of the wrapper the hosting format puts around it.
 * For VST3 the block lies base64-encoded in an IComponent element of an XML wrapper. Any other
 * format is read as LV2 state text, in which the block is the quoted StateString property.
 * readPluginState unwraps the block; restorePluginState wraps a new one into the host state, sets
 * it and then flushes parameter changes. State files are read with size and format checks and
 * written through a temporary file.
 */
#include "PluginState.h"

#include "ProgramSelection.h"
#include "state/SavedStateText.h"

namespace gribb::render
{
namespace
{
bool isVst3 (juce::AudioPluginInstance& plugin)
{
    return plugin.getPluginDescription().pluginFormatName == "VST3";
}

/** Where the plug-in's state property (its block in JUCE's base 64) lies in an LV2 state text. */
juce::Range<int> lv2StateString (const juce::String& turtle)
{
    // Finds the first key and returns the span between its quotes. The range is empty when the key
    // or the closing quote is missing. Base64 holds no quote, so the closing quote is the end of
    // the block.
    const juce::String key = ":StateString> \"";
    const int start = turtle.indexOf (key);
    if (start < 0)
        return {};
    const int end = turtle.indexOf (start + key.length(), "\"");
    return end > start ? juce::Range<int> (start + key.length(), end) : juce::Range<int>();
}
} // namespace

juce::MemoryBlock readPluginState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState, block;
    plugin.getStateInformation (hostState);

    if (isVst3 (plugin))
    {
        // Any step failing here leaves block empty, and callers get an empty block rather than an
        // error.
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                block.fromBase64Encoding (component->getAllSubText());
    }
    else
    {
        // The host state is read as text, and the block is decoded from the span between the
        // quotes.
        const auto text = hostState.toString();
        const auto range = lv2StateString (text);
        if (! range.isEmpty())
            block.fromBase64Encoding (text.substring (range.getStart(), range.getEnd()));
    }
    return block;
}

bool restorePluginState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block, juce::String& error)
{
    const auto encoded = block.toBase64Encoding();
    juce::MemoryBlock hostState;

    if (isVst3 (plugin))
    {
        juce::XmlElement wrapper ("VST3PluginState");
        wrapper.createNewChildElement ("IComponent")->addTextElement (encoded);
        juce::AudioProcessor::copyXmlToBinary (wrapper, hostState);
    }
    else
    {
        // LV2 has no wrapper to build from nothing: the current state text is fetched and only the
        // span between the quotes is swapped, leaving the rest of the text as it was.
        juce::MemoryBlock current;
        plugin.getStateInformation (current);
        auto text = current.toString();
        const auto range = lv2StateString (text);
        if (range.isEmpty())
        {
            error = "the plug-in's LV2 state has no place for a saved state";
            return false;
        }
        // Example: for text 'A:StateString> "old" B', the new encoding replaces only 'old', and
        // the quotes stay.
        text = text.substring (0, range.getStart()) + encoded + text.substring (range.getEnd());
        hostState.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // Returns true once the state is handed over; whether the plug-in took its contents is left to
    // callers that read it back, as learnControllers does.
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
    flushParameterChanges (plugin);
    return true;
}

bool readStateFile (const juce::File& file, juce::MemoryBlock& block, juce::String& error)
{
    // A saved state is a few kilobytes; anything far larger is not one.
    constexpr juce::int64 largestState = 1024 * 1024;

    if (! file.existsAsFile())
    {
        error = "cannot open state file " + file.getFullPathName();
        return false;
    }
    // The size is checked before loading, so a large file is never read into memory.
    if (file.getSize() > largestState)
    {
        error = "state file " + file.getFullPathName() + " is too large to be a saved state";
        return false;
    }
    if (! file.loadFileAsData (block))
    {
        error = "cannot read state file " + file.getFullPathName();
        return false;
    }
    // The plug-in's own checks of a saved text, so a block it would refuse is refused here.
    if (! readSavedStateText (block.getData(), (int) block.getSize()).has_value() || xmlOfPluginState (block) == nullptr)
    {
        error = file.getFullPathName() + " is not a saved state (expected the block --save-state writes)";
        return false;
    }
    return true;
}

bool writeStateFile (const juce::File& file, const juce::MemoryBlock& block, juce::String& error)
{
    // The data goes to a temporary file beside the target, which then replaces it, so a failed
    // write leaves any existing file as it was.
    juce::TemporaryFile temporary (file);
    // An empty block is refused before any file is touched.
    if (block.isEmpty() || ! temporary.getFile().replaceWithData (block.getData(), block.getSize())
        || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = block.isEmpty() ? "the plug-in gave no state to save" : "cannot write state file " + file.getFullPathName();
        return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> xmlOfPluginState (const juce::MemoryBlock& block)
{
    // Null when the block does not hold XML in the binary form copyXmlToBinary writes.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}
} // namespace gribb::render
