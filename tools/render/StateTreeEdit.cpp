#include "StateTreeEdit.h"

#include "state/StateTree.h"

namespace gribb::render
{
namespace
{
constexpr juce::uint32 xmlBlockMagic = 0x21324356; // "VC2!", the start of a state the plug-in writes
constexpr int xmlBlockHeaderBytes = 8;

/** Length of the plug-in's own state block at the start of `data` (header, text and its ending
    zero, as copyXmlToBinary writes it), or 0 if it does not start there. */
size_t pluginBlockLength (const juce::MemoryBlock& data)
{
    if (data.getSize() <= (size_t) xmlBlockHeaderBytes || juce::ByteOrder::littleEndianInt (data.getData()) != xmlBlockMagic)
        return 0;
    const auto stored = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data.getData(), 4));
    return juce::jmin (data.getSize(), stored + xmlBlockHeaderBytes + 1);
}

/** The plug-in's state block edited, read and written by the plug-in's own state code. */
bool rewritePluginBlock (juce::MemoryBlock& data, const StateTreeEdit& edit)
{
    const auto length = pluginBlockLength (data);
    if (length == 0)
        return false;

    // The VST3 host wraps states in the same envelope: only Gribb Tazo's own tree is ours.
    auto tree = readStateTree (data.getData(), (int) length);
    if (! tree.has_value())
        return false;

    edit (*tree);

    const auto xml = tree->createXml();
    if (xml == nullptr)
        return false;
    juce::MemoryBlock rewritten;
    juce::AudioProcessor::copyXmlToBinary (*xml, rewritten);
    rewritten.append (juce::addBytesToPointer (data.getData(), length), data.getSize() - length);
    data = rewritten;
    return true;
}

/** A host's state holds the plug-in's block in base64 (JUCE's own encoding): the VST3 host in
    an XML element's text, the LV2 host as a quoted string of its Turtle text. */
bool rewriteBase64 (juce::String& encoded, const StateTreeEdit& edit)
{
    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (encoded) || ! rewritePluginBlock (block, edit))
        return false;
    encoded = block.toBase64Encoding();
    return true;
}

bool rewriteHostState (juce::MemoryBlock& state, const StateTreeEdit& edit)
{
    if (rewritePluginBlock (state, edit))
        return true;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
    {
        for (auto* child : xml->getChildIterator())
        {
            auto text = child->getAllSubText().trim();
            if (rewriteBase64 (text, edit))
            {
                child->deleteAllTextElements();
                child->addTextElement (text);
                state.reset();
                juce::AudioProcessor::copyXmlToBinary (*xml, state);
                return true;
            }
        }
        return false;
    }

    auto text = state.toString();
    for (int start = text.indexOfChar ('"'); start >= 0; start = text.indexOfChar (start + 1, '"'))
    {
        const int end = text.indexOfChar (start + 1, '"');
        if (end < 0)
            break;
        auto encoded = text.substring (start + 1, end);
        if (rewriteBase64 (encoded, edit))
        {
            text = text.substring (0, start + 1) + encoded + text.substring (end);
            state.reset();
            state.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
            return true;
        }
        start = end;
    }
    return false;
}

} // namespace

bool editPluginStateTree (juce::AudioPluginInstance& plugin, const StateTreeEdit& edit)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    if (! rewriteHostState (state, edit))
        return false;
    plugin.setStateInformation (state.getData(), (int) state.getSize());
    return true;
}
} // namespace gribb::render
