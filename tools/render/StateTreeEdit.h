#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

namespace gribb::render
{
/** A change to Gribb Tazo's saved state as a tree (its root is the parameter state's). */
using StateTreeEdit = std::function<void (juce::ValueTree& tree)>;

/** Reads the plug-in's state through its format's host state (the VST3 host's XML envelope, the LV2
    host's Turtle text), edits Gribb Tazo's own tree with the plug-in's own state code, and restores
    the result. False, with nothing changed, when the host state holds no Gribb Tazo state. */
bool editPluginStateTree (juce::AudioPluginInstance& plugin, const StateTreeEdit& edit);
} // namespace gribb::render
