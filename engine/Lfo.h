#pragma once

#include <juce_core/juce_core.h>

#include "engine/Clamp.h"

namespace gribb
{
/** The global block-rate LFO. It is evaluated once per block at the phase where the block starts
    and then advanced by the block's duration, so all samples of a block share one value. It runs
    at its Rate in hertz (step), at a rate given by the song's tempo (stepAtRate), or with its
    phase taken from the song's position (stepLocked). */
struct Lfo
{
    static constexpr int sineShape = 0, triangleShape = 1, squareShape = 2, randomShape = 3;

    double sampleRate = 44100.0;
    float rate = 2.0f;         // Hz, 0.01..40
    float phase = 0.0f;        // cycles, 0 <= phase < 1
    float heldRandom = 0.0f;   // value of the stepped random shape, -1 <= value < 1
    int shape = sineShape;          // any other value gives 0
    juce::Random random;       // default-constructed, hence randomly seeded

    /** Starts again at phase 0 with a fresh random value; rate and shape wait for the next step. */
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        phase = 0.0f;
        heldCycle = 0.0;
        drawRandom();
    }

    /** The output at phase p for the given shape; the random shape plays `held`. */
    static float valueAt (int shapeIndex, float p, float held) noexcept
    {
        switch (shapeIndex)
        {
            case sineShape:     return std::sin (p * 6.2831855f);
            case triangleShape: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
            case squareShape:   return p < 0.5f ? 1.0f : -1.0f;
            case randomShape:   return held;
            default:       return 0.0f;
        }
    }

    /** One block: takes the rate and shape (plain parameter values), returns the block's LFO value
        and advances the phase by numSamples. Every completed cycle draws a new random value. */
    float step (float rateParameter, float shapeParameter, int numSamples) noexcept
    {
        rate = clampTo (rateParameter, 0.01f, 40.0f);
        shape = (int) shapeParameter;

        // A rate of 0 (never prepared by a host that reports one) would give Inf; such a host gets
        // a still LFO instead.
        const auto hostRate = (float) sampleRate;
        const float increment = hostRate > 0.0f ? (rate / hostRate) * (float) juce::jmax (0, numSamples) : 0.0f;

        const float value = valueAt (shape, phase, heldRandom);
        advance (increment);
        return value;
    }

    /** One block at a rate given in cycles per second (a note value at the song's tempo, free of
        the Rate knob's range): as step(), from where the phase is. */
    float stepAtRate (double cyclesPerSecond, float shapeParameter, int numSamples) noexcept
    {
        shape = (int) shapeParameter;
        const double increment = sampleRate > 0.0 && std::isfinite (cyclesPerSecond) && cyclesPerSecond > 0.0
                                     ? cyclesPerSecond / sampleRate * (double) juce::jmax (0, numSamples)
                                     : 0.0;
        const float value = valueAt (shape, phase, heldRandom);
        advance (increment < 1.0e9 ? (float) increment : 1.0e9f);
        return value;
    }

    /** One block locked to the song: `startCycles` and `endCycles` are the song's position at the
        block's start and end counted in LFO cycles from the song's start. Plays the value at the
        start's phase (its fraction) and leaves the phase at the end's, where a block at a rate
        goes on from. The random shape draws a new value whenever the position is in a cycle other
        than the one its value was drawn for: after a jump, and when a cycle is entered. */
    float stepLocked (float shapeParameter, double startCycles, double endCycles) noexcept
    {
        shape = (int) shapeParameter;
        enterCycle (startCycles);
        phase = phaseOf (startCycles);
        const float value = valueAt (shape, phase, heldRandom);
        enterCycle (endCycles);
        phase = phaseOf (endCycles);
        return value;
    }

    /** Far beyond any real block (40 Hz for a block of over half an hour at 44.1 kHz). */
    static constexpr int maxDrawsPerBlock = 1 << 16;

    void drawRandom() noexcept { heldRandom = 2.0f * random.nextFloat() - 1.0f; }

    /** The fraction of a position in cycles, 0 <= phase < 1 (also for positions before the song's
        start); a position that is not finite gives 0. */
    static float phaseOf (double cycles) noexcept
    {
        if (! std::isfinite (cycles))
            return 0.0f;
        const auto p = (float) (cycles - std::floor (cycles));
        return p < 1.0f ? p : 0.0f; // a fraction just below 1 may round up to 1 as a float
    }

private:
    /** The whole cycle of the song the held random value was drawn for (while locked). */
    double heldCycle = 0.0;

    /** Moves the phase on by `increment` cycles; every completed cycle draws a new random value. */
    void advance (float increment) noexcept
    {
        phase = increment + phase;
        if (phase >= 1.0f)
        {
            // Taking off the whole cycles at once equals subtracting 1 per cycle (each subtraction
            // is exact), but cannot hang on an increment so large that phase - 1 == phase.
            const float wholeCycles = std::floor (phase);
            phase -= wholeCycles;
            const int draws = wholeCycles < (float) maxDrawsPerBlock ? (int) wholeCycles : maxDrawsPerBlock;
            for (int i = 0; i < draws; ++i)
                drawRandom();
        }
    }

    void enterCycle (double cycles) noexcept
    {
        const double whole = std::isfinite (cycles) ? std::floor (cycles) : 0.0;
        if (whole < heldCycle || whole > heldCycle)
        {
            drawRandom();
            heldCycle = whole;
        }
    }
};

/** The voices' FM-index offset: the LFO made unipolar and scaled so lfoToFm 1 adds up to 12. */
inline float lfoFmOffset (float lfoValue, float lfoToFm) noexcept
{
    return (0.5f * lfoValue + 0.5f) * (12.0f * lfoToFm);
}
} // namespace gribb
