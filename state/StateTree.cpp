#include "state/StateTree.h"

#include <cmath>

#include "model/StateNames.h"
#include "state/SavedStateText.h"

namespace gribb
{
std::optional<juce::ValueTree> readStateTree (const void* data, int sizeInBytes)
{
    const auto text = readSavedStateText (data, sizeInBytes);
    if (! text.has_value())
        return std::nullopt;

    const auto xml = juce::parseXML (*text);
    if (xml == nullptr || xml->getTagName() != state::root)
        return std::nullopt;

    // Read the tree back once the way the next save will write it. Hand-made or damaged XML can
    // read one way now and another way after a save (a repeated attribute is read first-wins
    // but written last-wins); settling it here keeps a restored project identical when it is
    // saved and opened again.
    auto tree = juce::ValueTree::fromXml (juce::ValueTree::fromXml (*xml).toXmlString (juce::XmlElement::TextFormat().singleLine()));
    if (! tree.isValid())
        return std::nullopt;

    const juce::Identifier valueProperty (state::parameterValue);
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (const auto* value = tree.getChild (i).getPropertyPointer (valueProperty))
            if (std::isnan ((float) *value))
                tree.removeChild (i, nullptr);
    return tree;
}

juce::ValueTree takeElement (juce::ValueTree& state, const juce::Identifier& type)
{
    const auto element = state.getChildWithName (type);
    for (int i = state.getNumChildren(); --i >= 0;)
        if (state.getChild (i).hasType (type))
            state.removeChild (i, nullptr);
    return element;
}
} // namespace gribb
