#include "processor/LearnBindings.h"

#include "model/StateNames.h"

namespace gribb
{
namespace
{
const juce::Identifier bindingType (state::binding), targetKey (state::bindingTarget),
    controllerKey (state::bindingController), channelKey (state::bindingChannel);

juce::var idOf (int target)
{
    return target == crushLearnTarget ? state::crushMacroId : target == warpLearnTarget ? state::warpMacroId : parameterTable[(size_t) target].id;
}

int numberIn (const juce::var* text, int digits) // a saved number of at most `digits` digits, or -1
{
    const auto s = text != nullptr ? text->toString().trim() : juce::String();
    return s.isNotEmpty() && s.length() <= digits && s.containsOnly ("0123456789") ? s.getIntValue() : -1;
}
} // namespace

const juce::Identifier LearnBindings::stateType (state::midiLearn);

const char* LearnBindings::whyNotLearnable (int controller) noexcept
{
    switch (controller)
    {
        case 6: case 38:    return "data entry of RPN messages (MPE set-up, pitch-bend range)";
        case 64:            return "the sustain pedal, which holds the notes";
        case 66:            return "the sostenuto pedal, which holds the notes";
        case 70: case 102:  return "MPE pressure, which sets the notes' level and FM depth";
        case 74: case 106:  return "MPE timbre, which sets the notes' pulse width";
        case 98: case 99:
        case 100: case 101: return "it selects RPN messages (MPE set-up, pitch-bend range)";
        default:            break;
    }
    if (controller < 0 || controller > 127)
        return "not a MIDI controller";
    return controller > highestLearnableController ? "a channel mode message (all notes off, reset)" : nullptr;
}

juce::String LearnBindings::describe (ControllerBinding b)
{
    return b.isBound() ? "CC " + juce::String (b.controller) + " (ch " + (b.channel == 0 ? juce::String ("any") : juce::String (b.channel)) + ")" : juce::String();
}

juce::String LearnBindings::targetName (int target)
{
    return target == crushLearnTarget ? "CRUSH" : target == warpLearnTarget ? "WARP" : isTarget (target) ? parameterTable[(size_t) target].name : "";
}

void LearnBindings::offer (int controller) noexcept
{
    if (learning.load() < 0 || controller > highestLearnableController)
        return;
    if (whyNotLearnable (controller) != nullptr)
        refused.store (controller);
    else if (const int target = learning.exchange (-1); target >= 0)
    {
        take (target, { controller, 0 });
        refused.store (-1);
    }
}

void LearnBindings::take (int target, ControllerBinding binding) noexcept
{
    for (auto& other : bindings) // lets the controller go only where it still is
        if (auto held = other.load(); binding.isBound() && held.controller == binding.controller)
            other.compare_exchange_strong (held, {});
    bindings[(size_t) target].store (binding);
    changes.fetch_add (1);
}

void LearnBindings::addToState (juce::ValueTree& state) const
{
    juce::ValueTree element (stateType);
    for (int t = 0; t < numLearnTargets; ++t)
        if (const auto b = bindingOf (t); b.isBound())
            element.appendChild ({ bindingType, { { targetKey, idOf (t) }, { controllerKey, b.controller }, { channelKey, b.channel } } }, nullptr);
    if (element.getNumChildren() > 0)
        state.appendChild (element, nullptr);
}

void LearnBindings::restoreFromState (juce::ValueTree& state)
{
    const auto element = state.getChildWithName (stateType);
    for (int i = state.getNumChildren(); --i >= 0;)
        if (state.getChild (i).hasType (stateType))
            state.removeChild (i, nullptr);

    std::array<ControllerBinding, numLearnTargets> restored {};
    std::array<bool, 128> taken {};
    for (const auto& child : element)
    {
        int target = numLearnTargets - 1;
        while (target >= 0 && (! child.hasType (bindingType) || child[targetKey] != idOf (target)))
            --target;
        const auto* channel = child.getPropertyPointer (channelKey);
        const ControllerBinding b { numberIn (child.getPropertyPointer (controllerKey), 3), channel != nullptr ? numberIn (channel, 2) : 0 };
        if (target < 0 || restored[(size_t) target].isBound() || whyNotLearnable (b.controller) != nullptr
            || b.channel < 0 || b.channel > 16 || taken[(size_t) b.controller])
            continue;
        restored[(size_t) target] = b;
        taken[(size_t) b.controller] = true;
    }
    for (int target = 0; target < numLearnTargets; ++target)
        bindings[(size_t) target].store (restored[(size_t) target]);
    changes.fetch_add (1);
}
} // namespace gribb
