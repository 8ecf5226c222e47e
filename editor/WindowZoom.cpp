/*
 * Maps scales to the offered zoom list, which runs upward. nearestPercent snaps a scale to the
 * nearest entry, stepFrom snaps and then moves one entry, largestFitting scans for the last size
 * that fits, and choose prefers the user's zoom, then the host's scale, then the desktop's.
 */
#include "editor/WindowZoom.h"

#include <cmath>

namespace gribb::zoom
{
int nearestPercent (double scale) noexcept
{
    // NaN or an infinite scale gives 100.
    if (! std::isfinite (scale))
        return percents.front();

    const auto wanted = scale * 100.0;
    auto best = percents.front();

    // Because the test is strict, a tie keeps the smaller entry: 1.125 (112.5) is as near 100 as
    // 125 and gives 100.
    for (const auto p : percents)
        if (std::abs ((double) p - wanted) < std::abs ((double) best - wanted))
            best = p;

    return best;
}

int stepFrom (int percent, int step) noexcept
{
    // An unlisted 130 snaps to 125 first, so a step of +1 gives 150.
    const auto current = nearestPercent (percent / 100.0);
    int index = 0;

    for (int i = 0; i < (int) percents.size(); ++i)
        if (percents[(size_t) i] == current)
            index = i;

    // At the ends the step is clamped: 300 stepped +1 stays 300.
    index = std::max (0, std::min ((int) percents.size() - 1, index + step));
    return percents[(size_t) index];
}

bool isOffered (int percent) noexcept
{
    for (const auto p : percents)
        if (p == percent)
            return true;

    return false;
}

int largestFitting (double pageWidth, double pageHeight, double availableWidth, double availableHeight) noexcept
{
    auto best = percents.front();
    // A 620 x 560 page in 1400 x 1200 fits at 200 % (1240 x 1120) but not at 250 % (1550 wide),
    // giving 200.
    for (const auto p : percents)
        if (pageWidth * p / 100.0 <= availableWidth && pageHeight * p / 100.0 <= availableHeight)
            best = p;
    return best;
}

double choose (std::optional<int> chosenPercent, float hostScale, double desktopScale) noexcept
{
    // A chosen zoom that is not in the list is ignored.
    if (chosenPercent.has_value() && isOffered (*chosenPercent))
        return *chosenPercent / 100.0;

    // The comparisons also turn NaN away.
    if (hostScale >= 0.5f && hostScale <= (float) largestHostScale && std::abs (hostScale - 1.0f) > 1.0e-3f)
        return (double) hostScale;

    return nearestPercent (desktopScale) / 100.0;
}
} // namespace gribb::zoom
