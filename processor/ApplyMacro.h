#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "model/MacroMaps.h"

namespace gribb
{
/** Writes a macro's targets for position x through the host-notifying path, without a change
    gesture, in the map's order. A target the parameter state does not hold is skipped. Message
    thread. */
void applyMacro (juce::AudioProcessorValueTreeState& parameters, Macro macro, float x);
} // namespace gribb
