/*
 * Hands the sound's settings to the engine and moves them in and out of the state tree; a restore
 * goes through set, so it is clamped and announced alike.
 */
#include "processor/SoundSettingsHolder.h"

#include "model/StateNames.h"
#include "state/SoundSettingsElement.h"
#include "state/StateTree.h"

namespace gribb
{
void SoundSettingsHolder::set (const SoundSettings& settings)
{
    const auto clamped = settings.clamped();
    // Compared after clamping, so input that clamps to the current settings sends nothing.
    if (clamped == get())
        return;
    engine.setSoundSettings (clamped);
    sendChangeMessage();
}

void SoundSettingsHolder::addToState (juce::ValueTree& state) const
{
    const auto element = soundSettingsElementOf (get());
    if (element.isValid())
        state.appendChild (element, nullptr);
}

void SoundSettingsHolder::restoreFromState (juce::ValueTree& state)
{
    // The first element counts; every one is taken out of the tree.
    set (soundSettingsFrom (takeElement (state, juce::Identifier (state::soundSettings))));
}
} // namespace gribb
