#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/PitchSetup.h"

namespace gribb
{
/** The pitch settings as the saved state keeps them: the bend ranges and MPE zones, and the
    tuning as the Scala files' text (so a project opens with its tuning on any machine). */
struct SavedPitch
{
    PitchSetup setup;
    juce::String scale, mapping;

    bool isDefault() const noexcept { return setup.isDefault() && scale.isEmpty() && mapping.isEmpty(); }
};

/** The state's <PITCH_SETUP> element for these settings, or an invalid tree when they are a new
    instance's (a default state is then byte for byte a state without pitch settings). */
juce::ValueTree pitchElementOf (const SavedPitch& pitch);

/** The settings an element holds (an invalid tree: a new instance's). Ranges that do not read as
    a number of semitones from 0 to 96 fall back to their defaults; the texts are not checked
    here (the Scala reader does that). */
SavedPitch savedPitchFrom (const juce::ValueTree& element);
} // namespace gribb
