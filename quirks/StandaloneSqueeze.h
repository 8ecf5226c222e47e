#pragma once

#include <cmath>

#include "quirks/PixelSize.h"

namespace gribb::quirks
{
/** How far the aspect ratio may drift, relative, for the rounding of a squeezed size to whole
    pixels (about 0.5 % for the smallest size the editor takes). */
inline constexpr double squeezeRatioTolerance = 0.02;

/** Tells a squeezed editor from a resized one in the Standalone. A window manager may answer a
    new window size late, first with an older or smaller size; JUCE's Standalone window then fits
    the editor, at its fixed aspect ratio, into that size and keeps it there. Such a squeeze
    leaves the editor smaller in both directions at the same aspect ratio (the window undoes it);
    a page switch changes the aspect ratio, and a larger size is no squeeze.

    Whether `size` is `kept` made smaller, in both directions, at the same aspect ratio. */
inline bool isStandaloneSqueeze (PixelSize size, PixelSize kept) noexcept
{
    if (kept.isEmpty() || size.isEmpty() || size.width >= kept.width || size.height >= kept.height)
        return false;

    const auto keptRatio = (double) kept.width / kept.height;
    const auto ratio = (double) size.width / size.height;
    return std::abs (ratio - keptRatio) <= squeezeRatioTolerance * keptRatio;
}
} // namespace gribb::quirks
