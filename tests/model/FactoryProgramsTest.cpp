/*
 * Checks the factory program table against the parameter table. Each program name must be unique,
 * and each value a program lists must fit its parameter: a whole item index for a choice, a point
 * on the range's grid for a float. A parameter a program leaves out reads back as an empty
 * optional, and indexes past either end of the tables also give nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "OnStep.h"
#include "model/FactoryPrograms.h"

using namespace gribb;

TEST (FactoryPrograms, TwentyNamedProgramsEachListingInRangeValuesOnTheirSteps)
{
    std::set<std::string> names;
    for (int program = 0; program < numFactoryPrograms; ++program)
    {
        SCOPED_TRACE (factoryProgramNames[(size_t) program]);
        // insert returns false in .second when the name is already in the set, so a repeated
        // program name fails here.
        EXPECT_TRUE (names.insert (factoryProgramNames[(size_t) program]).second);

        int listed = 0;
        for (int p = 0; p < numParameters; ++p)
        {
            const auto& spec = parameterTable[(size_t) p];
            const auto value = factoryProgramValue (program, (ParamIndex) p);
            if (! value.has_value())
                continue;
            ++listed;
            if (spec.kind == ParameterSpec::Kind::choice)
            {
                // Choice values are item indexes held as floats, so 2.0 passes and 1.5 fails; with
                // three items only 0, 1 and 2 pass the bounds below.
                EXPECT_EQ (*value, std::round (*value)) << spec.id;
                EXPECT_GE (*value, 0.0f) << spec.id;
                EXPECT_LT (*value, (float) spec.numChoices()) << spec.id;
            }
            else
            {
                EXPECT_GE (*value, spec.start) << spec.id;
                EXPECT_LE (*value, spec.end) << spec.id;
                EXPECT_TRUE (isOnStep (spec, *value)) << spec.id << " " << *value;
            }
        }
        // A program lists between 13 and all 22 of the parameters.
        EXPECT_GE (listed, 13);
        EXPECT_LE (listed, 22);
        // No program switches the oversampling off.
        EXPECT_NE (factoryProgramValue (program, oversample).value_or (1.0f), 0.0f);
    }
}

TEST (FactoryPrograms, OutsideTheTableThereIsNothing)
{
    // A negative program, a program equal to numFactoryPrograms and a parameter index equal to
    // numParameters all give an empty optional.
    EXPECT_FALSE (factoryProgramValue (-1, cutoff).has_value());
    EXPECT_FALSE (factoryProgramValue (numFactoryPrograms, cutoff).has_value());
    EXPECT_FALSE (factoryProgramValue (0, (ParamIndex) numParameters).has_value());
    EXPECT_EQ (*factoryProgramValue (0, cutoff), 1200.0f);
    // Inside the table a parameter can still be unlisted: program 3 gives no lfoRate.
    EXPECT_FALSE (factoryProgramValue (3, lfoRate).has_value());
    EXPECT_STREQ (factoryProgramNames[19], "20. Motherboard Melt");
}
