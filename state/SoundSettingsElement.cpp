/*
 * Converts the voice mode, the glide time and the LFO sync choice to and from the saved state's
 * element. Each field is written only when it differs from a default SoundSettings and read back
 * only when its text is recognised. Both directions pass through clamped(), so values are limited
 * before they are written and again after they are read.
 */
#include "state/SoundSettingsElement.h"

#include "model/StateNames.h"

namespace gribb
{
juce::String glideText (float milliseconds)
{
    // Three decimals, then trailing zeros and a trailing point are removed: 120.0 gives "120" and
    // 12.5 gives "12.5".
    return juce::String (milliseconds, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

std::optional<float> glideFromText (const juce::String& text)
{
    const auto t = text.trim();
    // Digits and at most one point: no sign, exponent, "inf" or "nan".
    if (t.isEmpty() || t.length() > 12 || ! t.containsOnly ("0123456789.") || t.indexOfChar ('.') != t.lastIndexOfChar ('.')
        || ! t.containsAnyOf ("0123456789"))
        return std::nullopt;
    // After the checks, getFloatValue sees a plain decimal: "." alone fails the last check. A
    // value above maxGlideMs becomes maxGlideMs.
    return juce::jlimit (0.0f, SoundSettings::maxGlideMs, t.getFloatValue());
}

juce::ValueTree soundSettingsElementOf (const SoundSettings& settings)
{
    const auto s = settings.clamped();
    if (s.isDefault())
        return {};

    const SoundSettings defaults;
    juce::ValueTree element (state::soundSettings);
    if (s.voiceMode != defaults.voiceMode)
        element.setProperty (state::voiceMode, voiceModeNames[(size_t) s.voiceMode], nullptr);
    if (s.glideMs > defaults.glideMs || s.glideMs < defaults.glideMs)
        element.setProperty (state::glideMs, glideText (s.glideMs), nullptr);
    if (s.lfoSync != defaults.lfoSync)
        element.setProperty (state::lfoSync, lfoSyncTable[(size_t) s.lfoSync].name, nullptr);
    return element;
}

SoundSettings soundSettingsFrom (const juce::ValueTree& element)
{
    SoundSettings s;
    if (! element.isValid())
        return s;

    // An unknown or empty name gives a negative index, and the default mode stays.
    const auto mode = voiceModeIndexOf (element.getProperty (state::voiceMode).toString().trim().toStdString());
    if (mode >= 0)
        s.voiceMode = (VoiceMode) mode;
    // A glide that fails glideFromText leaves the default glide in place.
    if (const auto glide = glideFromText (element.getProperty (state::glideMs).toString()))
        s.glideMs = *glide;
    const auto sync = lfoSyncIndexOf (element.getProperty (state::lfoSync).toString().trim().toStdString());
    if (sync >= 0)
        s.lfoSync = sync;
    // The result passes through clamped() just as the settings written by soundSettingsElementOf
    // do.
    return s.clamped();
}
} // namespace gribb
