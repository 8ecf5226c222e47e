/*
 * Checks the parameter table on its own. Ids and names must be unique, and parameterIndexOf must
 * map each id back to its position. Choices and floats must each carry a range and a default that
 * fit, and the readout's decimal places must follow the interval.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "OnStep.h"
#include "model/ParameterTable.h"

using namespace gribb;


TEST (ParameterTable, NamesEveryParameterOnceWithAUsableRangeAndDefault)
{
    std::set<std::string> ids, names;
    for (const auto& spec : parameterTable)
    {
        SCOPED_TRACE (spec.id);
        EXPECT_TRUE (ids.insert (spec.id).second);
        EXPECT_TRUE (names.insert (spec.name).second);
        // The pointer difference from data() is the entry's position, so the third entry gives 2,
        // which parameterIndexOf must return for its id.
        EXPECT_EQ (parameterIndexOf (spec.id), (int) (&spec - parameterTable.data()));

        if (spec.kind == ParameterSpec::Kind::choice)
        {
            EXPECT_GE (spec.numChoices(), 2);
            EXPECT_GE (spec.defaultValue, 0.0f);
            EXPECT_LT (spec.defaultValue, (float) spec.numChoices());
            // Choices carry an empty label.
            EXPECT_STREQ (spec.label, "");
        }
        else
        {
            EXPECT_LT (spec.start, spec.end);
            EXPECT_GT (spec.interval, 0.0f);
            EXPECT_GT (spec.skew, 0.0f);
            EXPECT_GE (spec.defaultValue, spec.start);
            EXPECT_LE (spec.defaultValue, spec.end);
            // The default must also sit on the interval grid, so a default in range but between
            // two steps fails.
            EXPECT_TRUE (isOnStep (spec, spec.defaultValue));
            // A knob in the window carries a caption; a parameter without a control carries none.
            EXPECT_EQ (spec.section != Section::none, std::string (spec.label).size() > 0);
        }
    }
    // The table holds exactly 22 entries, and an id not in it gives -1.
    EXPECT_EQ (parameterTable.size(), 22u);
    EXPECT_EQ (parameterIndexOf ("noSuchParameter"), -1);
}

TEST (ParameterTable, TextShowsAsManyDecimalPlacesAsTheInterval)
{
    const struct
    {
        ParamIndex parameter;
        int places;
    } cases[] = {
        { cutoff, 1 },  { unison, 1 },   { outputGain, 1 }, { fmRatio, 2 },    { bitDepth, 2 },
        { attack, 3 },  { sustain, 3 },  { lfoRate, 3 },    { oscType, 0 },    { lfoShape, 0 },
    };
    // textDecimalsOf derives the places from the spec, for example 1 for cutoff, 2 for fmRatio, 3
    // for attack, and 0 for the choices oscType and lfoShape.
    for (const auto& c : cases)
        EXPECT_EQ (textDecimalsOf (parameterTable[(size_t) c.parameter]), c.places) << parameterTable[(size_t) c.parameter].id;
}
