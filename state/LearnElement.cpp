/*
 * Converts learned MIDI controller bindings to and from the saved state's tree. learnElementOf
 * writes one child per binding under a single element, and savedBindingsFrom reads those children
 * back in order. On reading, a child is skipped when its controller or channel text is not a short
 * run of decimal digits. A controller of 0..999 and a channel of 0..99, written as integers, read
 * back unchanged.
 */
#include "state/LearnElement.h"

#include "model/StateNames.h"

namespace gribb
{
namespace
{
// True only for 1 to maxDigits decimal digits, with no sign, point or space: "", "-1" and "1.5"
// all fail. The cap keeps getIntValue small: three digits give at most 999.
bool isNumber (const juce::String& text, int maxDigits)
{
    return text.isNotEmpty() && text.length() <= maxDigits && text.containsOnly ("0123456789");
}
} // namespace

juce::ValueTree learnElementOf (const std::vector<SavedBinding>& bindings)
{
    // With no bindings the element is an invalid tree, so the caller can leave it out of the
    // state.
    if (bindings.empty())
        return {};

    juce::ValueTree element (state::midiLearn);
    for (const auto& binding : bindings)
    {
        juce::ValueTree child (state::binding);
        child.setProperty (state::bindingTarget, binding.target, nullptr);
        child.setProperty (state::bindingController, binding.controller, nullptr);
        child.setProperty (state::bindingChannel, binding.channel, nullptr);
        element.appendChild (child, nullptr);
    }
    return element;
}

std::vector<SavedBinding> savedBindingsFrom (const juce::ValueTree& element)
{
    std::vector<SavedBinding> bindings;
    for (const auto& child : element)
    {
        if (! child.hasType (state::binding))
            continue;

        const auto* controller = child.getPropertyPointer (state::bindingController);
        const auto* channel = child.getPropertyPointer (state::bindingChannel);
        // A child without a controller is dropped. A missing channel reads as "0" just below.
        if (controller == nullptr)
            continue;

        const auto controllerText = controller->toString().trim();
        const auto channelText = channel != nullptr ? channel->toString().trim() : juce::String ("0");
        // Example: a controller of " 74 " trims to "74" and passes. "1000" (four digits), "7a" or
        // a channel of "16.0" skips the binding.
        if (! isNumber (controllerText, 3) || ! isNumber (channelText, 2))
            continue;

        // The target is copied as text, unchecked. It is "" when the property is absent.
        bindings.push_back ({ child.getProperty (state::bindingTarget).toString(), controllerText.getIntValue(), channelText.getIntValue() });
    }
    return bindings;
}
} // namespace gribb
