#pragma once

#include <optional>

#include <juce_data_structures/juce_data_structures.h>

#include "model/SoundSettings.h"

namespace gribb
{
/** The state's <SOUND_SETTINGS> element for these settings, holding only the fields that differ
    from a new instance's; an invalid tree when none does (a default state is then byte for byte a
    state without the element). */
juce::ValueTree soundSettingsElementOf (const SoundSettings& settings);

/** The settings an element holds (an invalid tree: a new instance's). A field that is missing or
    does not read (an unknown mode or note value, a glide that is not a plain number) is the
    default; a glide beyond 0..2000 ms is the nearest end. */
SoundSettings soundSettingsFrom (const juce::ValueTree& element);

/** The words the state, the presets and gribb-render use for each setting's value. */
juce::String glideText (float milliseconds);
/** A glide in milliseconds from text such as "120" or "12.5"; nothing for other text. */
std::optional<float> glideFromText (const juce::String& text);
} // namespace gribb
