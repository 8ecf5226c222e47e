#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace gribb
{
/** How keys take voices: every key its own voice (poly); one voice playing the newest key held,
    each new key starting the envelopes again (mono); or one voice whose envelopes go on while
    keys overlap (legato). */
enum class VoiceMode : int
{
    poly,
    mono,
    legato
};

inline constexpr std::array<const char*, 3> voiceModeNames { "poly", "mono", "legato" };
/** The window's words for the same three. */
inline constexpr std::array<const char*, 3> voiceModeLabels { "Poly", "Mono", "Legato" };

/** A note value the LFO can lock to: its name as typed and saved ("1/8d"), and its length in
    quarter notes (beats). Dotted values last 3/2 of the plain one, triplets 2/3. */
struct NoteValue
{
    const char* name;
    double beats;
};

/** Index 0 is "off" (the LFO runs at its Rate in hertz); the others, shortest first. */
// clang-format off
inline constexpr std::array<NoteValue, 25> lfoSyncTable {{
    { "off", 0.0 },
    { "1/32t", 0.125 * 2.0 / 3.0 }, { "1/32", 0.125 }, { "1/32d", 0.1875 },
    { "1/16t", 0.25 * 2.0 / 3.0 },  { "1/16", 0.25 },  { "1/16d", 0.375 },
    { "1/8t", 0.5 * 2.0 / 3.0 },    { "1/8", 0.5 },    { "1/8d", 0.75 },
    { "1/4t", 2.0 / 3.0 },          { "1/4", 1.0 },    { "1/4d", 1.5 },
    { "1/2t", 2.0 * 2.0 / 3.0 },    { "1/2", 2.0 },    { "1/2d", 3.0 },
    { "1/1t", 4.0 * 2.0 / 3.0 },    { "1/1", 4.0 },    { "1/1d", 6.0 },
    { "2/1t", 8.0 * 2.0 / 3.0 },    { "2/1", 8.0 },    { "2/1d", 12.0 },
    { "4/1t", 16.0 * 2.0 / 3.0 },   { "4/1", 16.0 },   { "4/1d", 24.0 },
}};
// clang-format on

/** The table's index of a note value's name ("off", "1/8", "1/8d", "1/8t"), or -1. */
constexpr int lfoSyncIndexOf (std::string_view name) noexcept
{
    for (std::size_t i = 0; i < lfoSyncTable.size(); ++i)
        if (name == lfoSyncTable[i].name)
            return (int) i;
    return -1;
}

/** The sound's settings beside its 22 parameters: not automatable, saved with the state and in
    user presets (each only where it differs from a new instance's), set in the window and by
    gribb-render. A new instance has every field at its default, which plays exactly as an
    instrument without these settings. */
struct SoundSettings
{
    static constexpr float maxGlideMs = 2000.0f;
    /** The tempo the LFO locks to where the host gives none. */
    static constexpr double defaultTempo = 120.0;

    VoiceMode voiceMode = VoiceMode::poly;
    /** Milliseconds the pitch takes from one note to the next in mono and legato, 0..maxGlideMs. */
    float glideMs = 0.0f;
    /** An index into lfoSyncTable; 0 (off) runs the LFO at its Rate in hertz. */
    int lfoSync = 0;

    /** The same settings with every field in its range (a mode or note value that does not exist
        is the default; a glide outside 0..2000 ms or not a number is the nearest end, or 0). */
    constexpr SoundSettings clamped() const noexcept
    {
        SoundSettings s = *this;
        const int mode = (int) voiceMode;
        s.voiceMode = mode >= 0 && mode < (int) voiceModeNames.size() ? voiceMode : VoiceMode::poly;
        s.glideMs = glideMs >= 0.0f ? (glideMs <= maxGlideMs ? glideMs : maxGlideMs) : 0.0f; // NaN gives 0
        s.lfoSync = lfoSync >= 0 && lfoSync < (int) lfoSyncTable.size() ? lfoSync : 0;
        return s;
    }

    constexpr bool isDefault() const noexcept { return *this == SoundSettings {}; }

    constexpr bool operator== (const SoundSettings& other) const noexcept
    {
        // Exactly equal (neither below the other), without a float == that the warnings flag.
        return voiceMode == other.voiceMode && ! (glideMs < other.glideMs || glideMs > other.glideMs) && lfoSync == other.lfoSync;
    }
    constexpr bool operator!= (const SoundSettings& other) const noexcept { return ! (*this == other); }
};

/** The table's index of a voice mode's name ("poly", "mono", "legato"), or -1. */
constexpr int voiceModeIndexOf (std::string_view name) noexcept
{
    for (std::size_t i = 0; i < voiceModeNames.size(); ++i)
        if (name == voiceModeNames[i])
            return (int) i;
    return -1;
}

static_assert (lfoSyncIndexOf ("off") == 0);
static_assert (lfoSyncTable[(std::size_t) lfoSyncIndexOf ("1/4")].beats > 0.999 && lfoSyncTable[(std::size_t) lfoSyncIndexOf ("1/4")].beats < 1.001);
static_assert (SoundSettings {}.isDefault());
} // namespace gribb
