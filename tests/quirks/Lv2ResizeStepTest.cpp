// After a zoom, the editor steps through another size and back so that JUCE's LV2 wrapper, which
// resizes its host's window on a new size only, passes the zoomed size on.
#include <gtest/gtest.h>

#include "quirks/Lv2ResizeStep.h"

using gribb::quirks::PixelSize;

TEST (Lv2ResizeStep, TheStepIsAnotherSizeOfThePagesShapeInWholePixelsAtEveryZoom)
{
    // The window's pages and the zoom menu's percentages.
    const PixelSize pages[] = { { 620, 560 }, { 980, 640 } };
    const int zooms[] = { 100, 125, 150, 175, 200, 250, 300 };

    for (const auto page : pages)
    {
        for (const auto current : { page, PixelSize { page.width * 4 / 5, page.height * 4 / 5 }, PixelSize { 1, 1 } })
        {
            const auto step = gribb::quirks::lv2ResizeStep (current, page);
            EXPECT_NE (step, current) << "a step to the size it has would not reach the host";
            EXPECT_EQ (step.width * page.height, step.height * page.width) << "the page's aspect ratio";
            for (const auto zoom : zooms)
            {
                EXPECT_EQ (step.width * zoom % 100, 0) << step.width << " px at " << zoom << " %";
                EXPECT_EQ (step.height * zoom % 100, 0) << step.height << " px at " << zoom << " %";
            }
        }
    }
}
