#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "model/WindowSections.h"

namespace gribb
{
/** How one host-automatable parameter is declared. Plain values are in the parameter's own unit
    (seconds, Hz, dB, cents, choice index); only the host interface sees normalised values. */
struct ParameterSpec
{
    enum class Kind { floating, choice };
    /** How the window reads a value out to a musician (model/ValueText.h): as a number in the
        unit (hertz and seconds take kHz and ms where those read better), as a per cent of 0..1,
        or as a ratio "2.00 : 1". The host's text for the value is not affected. */
    enum class Readout { unit, percent, ratio };

    const char* id;
    const char* name;
    Kind kind;
    float start, end, interval, skew;   // float parameters only
    float defaultValue;                 // plain value; a choice's default index
    std::array<const char*, 4> choices; // choice parameters only, unused slots are nullptr
    const char* unit = "";              // the plain value's unit, for tools and documents; hosts
                                        // see no unit label
    Section section = Section::none;    // where its control sits in the window (none: host only)
    const char* label = "";             // the control's caption there (a box has none)
    Readout readout = Readout::unit;    // how the window's bubble shows and reads its value

    constexpr int numChoices() const noexcept
    {
        int n = 0;
        for (auto* c : choices)
            n += (c != nullptr) ? 1 : 0;
        return n;
    }
};

/** Index of each parameter in the table below, which is also the index the host sees. */
enum ParamIndex : int
{
    oscType, pulseWidth, fmRatio, fmIndex, attack, decay, sustain, release, unison,
    cutoff, resonance, drive, hardClip, oversample, bitDepth, srReduce,
    lfoRate, lfoShape, lfoToCutoff, lfoToFm, outputGain, reactiveRoast,
    numParameters
};

inline constexpr ParameterSpec floatParam (const char* id, const char* name, float start, float end,
                                           float interval, float skew, float def, const char* unit,
                                           Section section, const char* label,
                                           ParameterSpec::Readout readout = ParameterSpec::Readout::unit)
{
    return { id, name, ParameterSpec::Kind::floating, start, end, interval, skew, def,
             { nullptr, nullptr, nullptr, nullptr }, unit, section, label, readout };
}

inline constexpr ParameterSpec choiceParam (const char* id, const char* name,
                                            std::array<const char*, 4> choices, int def, Section section)
{
    return { id, name, ParameterSpec::Kind::choice, 0.0f, 0.0f, 1.0f, 1.0f, (float) def, choices, "", section, "",
             ParameterSpec::Readout::unit };
}

inline constexpr auto percent = ParameterSpec::Readout::percent;
inline constexpr auto ratio = ParameterSpec::Readout::ratio;

/** The single source of truth for the 22 parameters, in host order. A section's controls sit in
    the window in this order, left to right; a choice parameter of a section is its selector box. */
// clang-format off
inline constexpr std::array<ParameterSpec, numParameters> parameterTable {{
    //           ID               name               start   end       interval skew   default    unit     section               label          readout
    choiceParam ("oscType",       "Oscillator",      { "Square", "Triangle", "FM", nullptr }, 0,                Section::oscillator),
    floatParam  ("pulseWidth",    "Pulse Width",     0.05f,  0.95f,    0.001f, 1.0f,  0.5f,      "",      Section::oscillator,  "PW", percent),
    floatParam  ("fmRatio",       "FM Ratio",        0.25f,  12.0f,    0.01f,  1.0f,  2.0f,      "",      Section::oscillator,  "Ratio", ratio),
    floatParam  ("fmIndex",       "FM Index",        0.0f,   24.0f,    0.01f,  1.0f,  0.0f,      "rad",   Section::oscillator,  "Index"),
    floatParam  ("attack",        "Attack",          0.001f, 4.0f,     0.001f, 0.4f,  0.005f,    "s",     Section::envelope,    "A"),
    floatParam  ("decay",         "Decay",           0.001f, 4.0f,     0.001f, 0.4f,  0.15f,     "s",     Section::envelope,    "D"),
    floatParam  ("sustain",       "Sustain",         0.0f,   1.0f,     0.001f, 1.0f,  0.8f,      "",      Section::envelope,    "S", percent),
    floatParam  ("release",       "Release",         0.001f, 6.0f,     0.001f, 0.4f,  0.25f,     "s",     Section::envelope,    "R"),
    floatParam  ("unison",        "Unison Detune",   0.0f,   50.0f,    0.1f,   1.0f,  0.0f,      "cents", Section::oscillator,  "Unison"),
    floatParam  ("cutoff",        "Cutoff",          20.0f,  20000.0f, 0.1f,   0.25f, 12000.0f,  "Hz",    Section::filter,      "Cutoff"),
    floatParam  ("resonance",     "Resonance",       0.1f,   10.0f,    0.01f,  1.0f,  0.9f,      "",      Section::filter,      "Reso"),
    floatParam  ("drive",         "Analog Drive",    1.0f,   50.0f,    0.01f,  0.4f,  1.0f,      "",      Section::drive,       "Drive"),
    floatParam  ("hardClip",      "Hard Clip",       0.0f,   1.0f,     0.001f, 1.0f,  0.0f,      "",      Section::drive,       "Clip", percent),
    choiceParam ("oversample",    "Oversampling",    { "Off", "2x", "4x", nullptr }, 1,                         Section::none),
    floatParam  ("bitDepth",      "Bit Depth",       1.0f,   16.0f,    0.01f,  1.0f,  16.0f,     "bits",  Section::degradation, "Bits"),
    floatParam  ("srReduce",      "SR Reduction",    0.0f,   1.0f,     0.001f, 1.0f,  0.0f,      "",      Section::degradation, "SR Red", percent),
    floatParam  ("lfoRate",       "LFO Rate",        0.01f,  40.0f,    0.001f, 0.35f, 2.0f,      "Hz",    Section::lfo,         "Rate"),
    choiceParam ("lfoShape",      "LFO Shape",       { "Sine", "Triangle", "Square", "Random" }, 0,             Section::lfo),
    floatParam  ("lfoToCutoff",   "LFO -> Cutoff",   0.0f,   1.0f,     0.001f, 1.0f,  0.0f,      "",      Section::lfo,         "->Cut", percent),
    floatParam  ("lfoToFm",       "LFO -> FM Index", 0.0f,   1.0f,     0.001f, 1.0f,  0.0f,      "",      Section::lfo,         "->FM", percent),
    floatParam  ("outputGain",    "Output",          -48.0f, 6.0f,     0.1f,   1.0f,  -6.0f,     "dB",    Section::lfo,         "Gain"),
    floatParam  ("reactiveRoast", "Reactive Roast",  0.0f,   1.0f,     0.001f, 1.0f,  1.0f,      "",      Section::none,        "", percent),
}};
// clang-format on

/** The block's plain parameter values, in the table's order. */
using ParameterValues = std::array<float, numParameters>;

/** A parameter's default plain value (a choice's default index), for code that names its fields
    as the parameters are named (the engine's parameter values): ParamIndex::cutoff and the like. */
constexpr float defaultOf (ParamIndex index) noexcept { return parameterTable[(std::size_t) index].defaultValue; }

/** The table's index of a parameter ID, or -1 when no parameter has that ID. */
constexpr int parameterIndexOf (std::string_view id) noexcept
{
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
        if (id == parameterTable[i].id)
            return (int) i;
    return -1;
}

/** How many decimal places a float parameter's value shows as text: as many as its interval
    has (JUCE's default text for a ranged parameter, which hosts show); 0 for a choice. */
constexpr int textDecimalsOf (const ParameterSpec& spec) noexcept
{
    if (spec.kind == ParameterSpec::Kind::choice)
        return 0;
    // The interval in units of 10^-7, rounded; its trailing zeros are places it does not use.
    auto v = (long long) (spec.interval * 1.0e7f + 0.5f);
    int places = 7;
    while (places > 0 && v % 10 == 0)
    {
        --places;
        v /= 10;
    }
    return places;
}

/** How many knobs (float parameters) and boxes (choice parameters) the window shows. */
constexpr int numWindowControls (ParameterSpec::Kind kind) noexcept
{
    int n = 0;
    for (const auto& spec : parameterTable)
        n += (spec.section != Section::none && spec.kind == kind) ? 1 : 0;
    return n;
}

// The enum above and the table must name the parameters in the same order.
static_assert (parameterIndexOf ("oscType") == oscType);
static_assert (parameterIndexOf ("unison") == unison);
static_assert (parameterIndexOf ("cutoff") == cutoff);
static_assert (parameterIndexOf ("oversample") == oversample);
static_assert (parameterIndexOf ("lfoShape") == lfoShape);
static_assert (parameterIndexOf ("reactiveRoast") == reactiveRoast);
} // namespace gribb
