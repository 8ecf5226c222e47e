#pragma once

#include <cstddef>

#include "model/ParameterTable.h"
#include "engine/VoiceParameters.h"

namespace gribb
{
/** One block's parameter values, read once at the block's start, in the parameters' own units
    (seconds, Hz, dB, cents, choice indices). A default-made set holds the parameter table's
    defaults, so the engine on its own sounds as a new instance of the plug-in does. */
struct EngineParameters
{
    VoiceParameters voice;

    float lfoRate = defaultOf (ParamIndex::lfoRate);         // Hz
    float lfoShape = defaultOf (ParamIndex::lfoShape);       // an Lfo shape index
    float lfoToCutoff = defaultOf (ParamIndex::lfoToCutoff); // 0..1
    float lfoToFm = defaultOf (ParamIndex::lfoToFm);         // 0..1

    float cutoff = defaultOf (ParamIndex::cutoff);           // Hz
    float resonance = defaultOf (ParamIndex::resonance);
    float drive = defaultOf (ParamIndex::drive);             // linear gain into the curve
    float hardClip = defaultOf (ParamIndex::hardClip);       // 0..1
    bool oversample = (int) defaultOf (ParamIndex::oversample) != 0; // drive and clip at four times the host rate

    float srReduce = defaultOf (ParamIndex::srReduce);       // 0..1
    float bitDepth = defaultOf (ParamIndex::bitDepth);       // bits
    float outputGain = defaultOf (ParamIndex::outputGain);   // dB
    float reactiveRoast = defaultOf (ParamIndex::reactiveRoast); // 0..1

    /** The engine's view of a block's values, given in the parameter table's order: the one place
        where each parameter meets the stage that uses it. */
    static EngineParameters fromValues (const ParameterValues& values) noexcept
    {
        const auto value = [&values] (ParamIndex index) { return values[(std::size_t) index]; };
        EngineParameters p;
        p.voice.oscType = (int) value (ParamIndex::oscType);
        p.voice.pulseWidth = value (ParamIndex::pulseWidth);
        p.voice.fmRatio = value (ParamIndex::fmRatio);
        p.voice.fmIndex = value (ParamIndex::fmIndex);
        p.voice.attack = value (ParamIndex::attack);
        p.voice.decay = value (ParamIndex::decay);
        p.voice.sustain = value (ParamIndex::sustain);
        p.voice.release = value (ParamIndex::release);
        p.voice.unisonDetune = value (ParamIndex::unison);
        p.lfoRate = value (ParamIndex::lfoRate);
        p.lfoShape = value (ParamIndex::lfoShape);
        p.lfoToCutoff = value (ParamIndex::lfoToCutoff);
        p.lfoToFm = value (ParamIndex::lfoToFm);
        p.cutoff = value (ParamIndex::cutoff);
        p.resonance = value (ParamIndex::resonance);
        p.drive = value (ParamIndex::drive);
        p.hardClip = value (ParamIndex::hardClip);
        // "2x" and "4x" both run the drive and clip through the same four-times oversampler, so
        // they sound alike; "2x" stays a choice of its own (and the default) so that projects and
        // automation that name it keep their meaning.
        p.oversample = (int) value (ParamIndex::oversample) != 0;
        p.srReduce = value (ParamIndex::srReduce);
        p.bitDepth = value (ParamIndex::bitDepth);
        p.outputGain = value (ParamIndex::outputGain);
        p.reactiveRoast = value (ParamIndex::reactiveRoast);
        return p;
    }
};
} // namespace gribb
