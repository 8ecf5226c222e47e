#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

#include "model/SoundSettings.h"

namespace gribb::render
{
/** The render host's options for the sound's settings beside its parameters: the voice mode, the
    glide time and the LFO's tempo lock. Like the pitch options they travel to the plug-in inside
    its saved state, so they work the same through the VST3 and the LV2; a setting not given keeps
    what the plug-in's state has (a --state file's, or a new instance's). */
struct SoundOptions
{
    std::optional<VoiceMode> voiceMode;
    std::optional<float> glideMs;
    std::optional<int> lfoSync; // an index into lfoSyncTable

    bool any() const noexcept { return voiceMode.has_value() || glideMs.has_value() || lfoSync.has_value(); }
};

/** If args[index] is one of the options above, reads it and its value (advancing index) and
    returns true; a bad or missing value gives false with handled set and a message. */
bool takeSoundOption (const juce::StringArray& args, int& index, SoundOptions& options, bool& handled, juce::String& error);

juce::String soundOptionsUsage();

/** Puts the options into the plug-in's state: false if its state holds no Gribb Tazo state. */
bool applySoundOptions (juce::AudioPluginInstance& plugin, const SoundOptions& options, juce::String& error);
} // namespace gribb::render
