#pragma once

#include <juce_events/juce_events.h>
#include <juce_data_structures/juce_data_structures.h>

#include "engine/GribbEngine.h"
#include "model/SoundSettings.h"

namespace gribb
{
/** The sound's settings beside its parameters (voice mode, glide, the LFO's tempo lock), on the
    message thread: it hands them to the engine, tells the window when they change, and keeps them
    in the saved state as one element of their own, written only where a setting differs from a
    new instance's, so a default state is unchanged. */
class SoundSettingsHolder : public juce::ChangeBroadcaster
{
public:
    explicit SoundSettingsHolder (GribbEngine& engineToUse) : engine (engineToUse) {}

    /** Takes the settings (clamped to their ranges); listeners hear of a change. */
    void set (const SoundSettings& settings);
    SoundSettings get() const noexcept { return engine.getSoundSettings(); }

    void addToState (juce::ValueTree& state) const;
    /** Takes the element out of the tree and applies it; without one, a new instance's settings. */
    void restoreFromState (juce::ValueTree& state);

private:
    GribbEngine& engine;
};
} // namespace gribb
