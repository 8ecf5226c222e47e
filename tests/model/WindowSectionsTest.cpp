/*
 * Checks how the parameter table lays out in the window. Each section holds one to four knobs, and
 * only a whole-row section may add one choice box. In all the window shows 18 knobs, 2 boxes and 5
 * section captions, while oversample and reactiveRoast have no control.
 */
#include <gtest/gtest.h>

#include "model/ParameterTable.h"

using namespace gribb;

TEST (WindowSections, EverySectionHoldsControlsAndOnlyAWholeRowHoldsABox)
{
    for (const auto& section : windowSections)
    {
        int knobs = 0, boxes = 0;
        for (const auto& spec : parameterTable)
            if (spec.section == section.section)
                (spec.kind == ParameterSpec::Kind::choice ? boxes : knobs) += 1;

        SCOPED_TRACE ((int) section.section);
        EXPECT_GE (knobs, 1);
        EXPECT_LE (knobs, 4);
        // A section placed any way other than wholeRow may hold no box at all.
        EXPECT_LE (boxes, section.placement == SectionPlacement::wholeRow ? 1 : 0);
    }
}

TEST (WindowSections, TheWindowShowsTwentyParametersOnEighteenKnobsAndTwoBoxes)
{
    EXPECT_EQ (numWindowControls (ParameterSpec::Kind::floating), 18);
    EXPECT_EQ (numWindowControls (ParameterSpec::Kind::choice), 2);
    EXPECT_EQ (numSectionCaptions(), 5);
    EXPECT_EQ (parameterTable[(size_t) oversample].section, Section::none);
    EXPECT_EQ (parameterTable[(size_t) reactiveRoast].section, Section::none);
}
