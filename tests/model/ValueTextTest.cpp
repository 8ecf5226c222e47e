// Values as the window reads them out to a musician, and typed text read back, against tables.
#include <gtest/gtest.h>

#include <cmath>

#include "model/ValueText.h"

using namespace gribb;

namespace
{
// The table entry for a parameter index.
const ParameterSpec& spec (ParamIndex p) { return parameterTable[(size_t) p]; }
} // namespace

TEST (ValueText, ReadsEachUnitAsAMusicianReadsIt)
{
    const struct
    {
        ParamIndex parameter;
        float value;
        const char* text;
    } cases[] = {
        { cutoff, 6000.0f, "6.00 kHz" },   { cutoff, 12000.0f, "12.0 kHz" }, { cutoff, 440.0f, "440 Hz" },
        { cutoff, 20.0f, "20.0 Hz" },      { cutoff, 20000.0f, "20.0 kHz" }, { lfoRate, 2.0f, "2.00 Hz" },
        { lfoRate, 0.01f, "0.010 Hz" },    { attack, 0.005f, "5 ms" },       { decay, 0.15f, "150 ms" },
        { release, 1.2f, "1.20 s" },       { attack, 4.0f, "4.00 s" },       { outputGain, -6.0f, "-6.0 dB" },
        { outputGain, 0.0f, "0.0 dB" },    { outputGain, -0.04f, "0.0 dB" }, { unison, 12.5f, "12.5 cents" },
        { bitDepth, 16.0f, "16.0 bits" },  { bitDepth, 3.0f, "3.00 bits" },  { fmIndex, 7.0f, "7.00 rad" },
        { fmRatio, 2.0f, "2.00 : 1" },     { fmRatio, 12.0f, "12.0 : 1" },   { fmRatio, 0.25f, "0.25 : 1" },
        { sustain, 0.8f, "80.0 %" },       { pulseWidth, 0.05f, "5.0 %" },   { hardClip, 0.0f, "0.0 %" },
        { hardClip, 1.0f, "100 %" },       { resonance, 0.9f, "0.90" },      { drive, 20.5f, "20.5" },
        { lfoShape, 1.0f, "Triangle" },    { oscType, 2.0f, "FM" },
    };
    // readableValue picks the unit and scale from the value and keeps three significant digits.
    // Cutoff reads 6000 as "6.00 kHz", 12000 as "12.0 kHz" and 440 as "440 Hz", and attack reads
    // 0.005 as "5 ms". A gain of -0.04 rounds to "0.0 dB" with no minus sign.
    for (const auto& c : cases)
        EXPECT_EQ (readableValue (spec (c.parameter), c.value), c.text) << spec (c.parameter).id << " at " << c.value;

    // readablePercent takes a 0 to 1 fraction: 0.5 reads "50.0 %", while 1.0 reads "100 %" because
    // three digits already fill it.
    EXPECT_EQ (readablePercent (0.5f), "50.0 %");
    EXPECT_EQ (readablePercent (0.0f), "0.0 %");
    EXPECT_EQ (readablePercent (1.0f), "100 %");
}

TEST (ValueText, TypedTextGivesThePlainValueOrNothing)
{
    const struct
    {
        ParamIndex parameter;
        const char* typed;
        std::optional<float> value;
    } cases[] = {
        // Hertz: bare, with the unit, with k or kHz, in any case and spacing.
        { cutoff, "2500", 2500.0f },        { cutoff, "2500 Hz", 2500.0f },   { cutoff, "2.5k", 2500.0f },
        { cutoff, "3 kHz", 3000.0f },       { cutoff, "3KHZ", 3000.0f },      { cutoff, " 6.00 kHz ", 6000.0f },
        { cutoff, "2,5k", 2500.0f },        { cutoff, "50 kHz", 20000.0f },   { cutoff, "5", 20.0f },
        { cutoff, "abc", std::nullopt },    { cutoff, "", std::nullopt },     { cutoff, "3 ms", std::nullopt },
        { cutoff, "2.5kk", std::nullopt },  { cutoff, "k", std::nullopt },    { cutoff, "1 2", std::nullopt },
        { cutoff, "1.2.3", std::nullopt },  { cutoff, "-", std::nullopt },    { cutoff, "3 dB", std::nullopt },
        // Seconds: bare seconds as the host's text, ms, s.
        { attack, "10 ms", 0.01f },         { attack, "5ms", 0.005f },        { attack, "0.005", 0.005f },
        { attack, "0.5 s", 0.5f },          { attack, "2 sec", 2.0f },        { attack, "10 s", 4.0f },
        { attack, "10 mm", std::nullopt },  { attack, "10 Hz", std::nullopt }, { release, "1.20 s", 1.2f },
        // Decibels, with a typographic minus too.
        { outputGain, "-6 dB", -6.0f },     { outputGain, "-6", -6.0f },      { outputGain, "\xe2\x88\x92" "12 dB", -12.0f },
        { outputGain, "+3dB", 3.0f },       { outputGain, "-6 %", std::nullopt },
        // The other units and readouts.
        { unison, "12.5 cents", 12.5f },    { bitDepth, "8 bits", 8.0f },     { fmIndex, "7 rad", 7.0f },
        { fmRatio, "2", 2.0f },             { fmRatio, "2.5 : 1", 2.5f },     { fmRatio, "3:1", 3.0f },
        { sustain, "50 %", 0.5f },          { sustain, "50%", 0.5f },         { sustain, "0.25", 0.25f },
        { sustain, "50 Hz", std::nullopt }, { resonance, "0.90", 0.9f },      { resonance, "2 Hz", std::nullopt },
        // Choices by name or number.
        { lfoShape, "triangle", 1.0f },     { lfoShape, "Random", 3.0f },     { lfoShape, "2", 1.0f },
        { lfoShape, "Saw", std::nullopt },  { lfoShape, "9", std::nullopt },
    };
    // Typed values beyond the range are clamped: "50 kHz" on cutoff gives 20000, "5" gives 20, and
    // "10 s" on attack gives 4. A comma works as the decimal point. A unit of another kind, a
    // doubled suffix, a second number or empty text gives nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (spec (c.parameter).id) + " \"" + c.typed + "\"");
        const auto value = parseValue (spec (c.parameter), c.typed);
        // ASSERT ends the case on a mismatch, so the line below never dereferences an empty
        // optional.
        ASSERT_EQ (value.has_value(), c.value.has_value());
        if (value.has_value())
        {
            // The tolerance is relative above 1 and absolute below: 0.0025 for 2500, 1e-6 for
            // 0.005.
            EXPECT_NEAR (*value, *c.value, 1.0e-6f * std::max (1.0f, std::abs (*c.value)));
        }
    }
}

TEST (ValueText, EveryReadoutReadsBackToTheValueItShows)
{
    // What the bubble shows, typed into the box, lands on the value shown (to its digits).
    for (const auto& s : parameterTable)
    {
        if (s.kind == ParameterSpec::Kind::choice)
        {
            // Each item's readout must parse back to exactly its own index.
            for (int i = 0; i < s.numChoices(); ++i)
                EXPECT_EQ (parseValue (s, readableValue (s, (float) i)), std::optional<float> ((float) i)) << s.id;
            continue;
        }
        for (const auto fraction : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            // Five points spaced linearly across the plain range, ends included: the value is
            // start + fraction × (end − start), with no skew applied.
            const auto value = s.start + fraction * (s.end - s.start);
            const auto back = parseValue (s, readableValue (s, value));
            ASSERT_TRUE (back.has_value()) << s.id << " " << readableValue (s, value);
            // Three significant digits: within half a unit of the third digit.
            EXPECT_NEAR (*back, value, std::abs (value) * 0.005f + s.interval) << s.id << " " << readableValue (s, value);
        }
    }
}

TEST (ValueText, PercentForTheMacroKnobs)
{
    const struct
    {
        const char* typed;
        std::optional<float> value;
    } cases[] = { { "50", 0.5f }, { "50 %", 0.5f }, { "12.5%", 0.125f }, { "150", 1.0f }, { "-3", 0.0f },
                  { "half", std::nullopt }, { "50 Hz", std::nullopt }, { "", std::nullopt } };
    for (const auto& c : cases)
    {
        // parsePercent accepts the number with or without the % sign and returns a fraction
        // clamped to 0..1. "150" gives 1, "-3" gives 0 and "12.5%" gives 0.125, while words, other
        // units and empty text give nothing.
        const auto value = parsePercent (c.typed);
        // ASSERT here guards the dereference below.
        ASSERT_EQ (value.has_value(), c.value.has_value()) << c.typed;
        if (value.has_value())
        {
            EXPECT_FLOAT_EQ (*value, *c.value) << c.typed;
        }
    }
}
