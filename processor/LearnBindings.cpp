// MIDI learn's bindings: which controller each target follows, and the saved state's element.
#include "processor/MidiLearn.h"

#include <algorithm>
#include <vector>

#include "model/StateNames.h"
#include "state/LearnElement.h"
#include "state/StateTree.h"

namespace gribb
{
namespace
{
// Gives a target's saved-state id: the macro ids for CRUSH and WARP, the parameter's table id
// otherwise.
juce::String idOf (int target)
{
    return target == crushLearnTarget ? state::crushMacroId : target == warpLearnTarget ? state::warpMacroId : parameterTable[(size_t) target].id;
}
} // namespace

const juce::Identifier MidiLearn::stateType (state::midiLearn);

const char* MidiLearn::whyNotLearnable (int controller) noexcept
{
    // Refused controllers are matched before the range check. -1 and anything above 127 fall
    // through to that check, while 120 to 127 pass it but exceed highestLearnableController. So 64
    // gives the sustain pedal phrase, 21 gives nullptr and 121 is a channel mode message.
    switch (controller)
    {
        case 6: case 38:    return "data entry of RPN messages (MPE set-up, pitch-bend range)";
        case 64:            return "the sustain pedal, which holds the notes";
        case 66:            return "the sostenuto pedal, which holds the notes";
        case 70: case 102:  return "MPE pressure, which sets the notes' level and FM depth";
        case 74: case 106:  return "MPE timbre, which sets the notes' pulse width";
        case 98: case 99:
        case 100: case 101: return "it selects RPN messages (MPE set-up, pitch-bend range)";
    }
    if (controller < 0 || controller > 127)
        return "not a MIDI controller";
    return controller > highestLearnableController ? "a channel mode message (all notes off, reset)" : nullptr;
}

bool MidiLearn::bind (int target, ControllerBinding b) noexcept
{
    // Channel 0 means any channel and 1 to 16 a single one; a failed check leaves every binding
    // untouched.
    const bool bindable = isTarget (target) && whyNotLearnable (b.controller) == nullptr && b.channel >= 0 && b.channel <= 16;
    if (bindable)
        take (target, b);
    return bindable;
}

// The compare-exchange clears another target only if it still holds the value just read, so a
// concurrent change there is not overwritten. A forget, being unbound, clears nothing elsewhere.
void MidiLearn::take (int target, ControllerBinding binding) noexcept
{
    for (auto& other : bindings) // lets the controller go only where it still is
        if (auto was = other.load(); binding.isBound() && was.controller == binding.controller)
            other.compare_exchange_strong (was, {});
    bindings[(size_t) target].store (binding);
    // Every bind and forget bumps the counter, even when the binding was already the same.
    changes.fetch_add (1);
}

void MidiLearn::addToState (juce::ValueTree& state) const
{
    std::vector<SavedBinding> saved;
    // Only bound targets are saved, under the ids idOf gives.
    for (int t = 0; t < numLearnTargets; ++t)
        if (const auto b = bindingOf (t); b.isBound())
            saved.push_back ({ idOf (t), b.controller, b.channel });
    if (const auto element = learnElementOf (saved); element.isValid())
        state.appendChild (element, nullptr);
}

void MidiLearn::restoreFromState (juce::ValueTree& state)
{
    // The first element counts, and in it the first binding of a target and of a controller.
    const auto saved = savedBindingsFrom (takeElement (state, stateType));
    // Every binding is cleared first, so a target missing from the state ends unbound.
    forgetAll();
    for (const auto& s : saved)
    {
        const auto holds = [&] (auto& other) { return other.load().controller == s.controller; };
        for (int t = 0; t < numLearnTargets; ++t)
            if (s.target == idOf (t) && ! bindingOf (t).isBound() && std::none_of (bindings.begin(), bindings.end(), holds))
                bind (t, { s.controller, s.channel });
    }
    // Owners are told only after every binding is in place.
    for (auto& owner : owners)
        owner.restored();
}
} // namespace gribb
