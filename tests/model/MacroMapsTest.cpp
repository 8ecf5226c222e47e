/*
 * Drives forEachMacroTarget, which turns a macro knob position into a plain value for each
 * parameter the macro moves and hands each pair to the visitor.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/MacroMaps.h"

using namespace gribb;

TEST (MacroMaps, EveryTargetStaysInItsRangeAcrossTheKnobsTravel)
{
    // Both macros at four positions, both ends included; every plain value handed out must lie
    // within its target's start and end.
    for (const auto macro : { Macro::crush, Macro::warp })
        for (const float x : { 0.0f, 0.25f, 0.5f, 1.0f })
            forEachMacroTarget (macro, x, [&] (ParamIndex parameter, float plain)
            {
                const auto& spec = parameterTable[(size_t) parameter];
                EXPECT_GE (plain, spec.start) << spec.id << " at " << x;
                EXPECT_LE (plain, spec.end) << spec.id << " at " << x;
            });
}

TEST (MacroMaps, VisitsTheTargetsInTheMapsOrder)
{
    std::vector<ParamIndex> seen;
    // The vector comparison checks WARP's four targets element by element, so a different visiting
    // order fails even with the same set.
    forEachMacroTarget (Macro::warp, 1.0f, [&] (ParamIndex parameter, float) { seen.push_back (parameter); });
    EXPECT_EQ (seen, (std::vector<ParamIndex> { lfoRate, lfoToFm, fmIndex, lfoToCutoff }));

    float bits = 0.0f;
    forEachMacroTarget (Macro::crush, 1.0f, [&] (ParamIndex parameter, float plain) { if (parameter == bitDepth) bits = plain; });
    // CRUSH at full travel must put bitDepth at exactly 3.0; EXPECT_EQ allows no rounding error.
    EXPECT_EQ (bits, 3.0f);
}
