#pragma once

#include <array>
#include <cstddef>

namespace gribb
{
/** The sections of the window's technical page, top to bottom. Each parameter names the section
    its control sits in (model/ParameterTable.h); a parameter in none has no control in the
    window, only in the host. */
enum class Section : int
{
    none = -1,
    oscillator,
    envelope,
    filter,
    drive,
    degradation,
    lfo, // the LFO's controls, and the output gain at the row's end
};

/** How a section takes the page's width: a row of its own, or one half of a row that it shares
    with the next section. */
enum class SectionPlacement { wholeRow, leftHalf, rightHalf };

struct SectionSpec
{
    Section section;
    const char* caption; // nullptr: the row has none
    SectionPlacement placement;
};

inline constexpr std::array<SectionSpec, 6> windowSections {{
    { Section::oscillator,  "OSCILLATOR",                 SectionPlacement::wholeRow },
    { Section::envelope,    nullptr,                      SectionPlacement::wholeRow },
    { Section::filter,      "ZDF FILTER",                 SectionPlacement::wholeRow },
    { Section::drive,       "DRIVE / CLIP (OVERSAMPLED)", SectionPlacement::leftHalf },
    { Section::degradation, "DEGRADATION",                SectionPlacement::rightHalf },
    { Section::lfo,         "LFO MATRIX",                 SectionPlacement::wholeRow },
}};

/** How many sections carry a caption. */
constexpr int numSectionCaptions() noexcept
{
    int n = 0;
    for (const auto& s : windowSections)
        n += s.caption != nullptr ? 1 : 0;
    return n;
}

// Every section is listed once, in order, and a left half is always followed by a right half.
constexpr bool sectionsAreWellFormed() noexcept
{
    for (std::size_t i = 0; i < windowSections.size(); ++i)
    {
        if ((int) windowSections[i].section != (int) i)
            return false;
        const bool left = windowSections[i].placement == SectionPlacement::leftHalf;
        const bool nextIsRight = i + 1 < windowSections.size() && windowSections[i + 1].placement == SectionPlacement::rightHalf;
        const bool right = windowSections[i].placement == SectionPlacement::rightHalf;
        const bool previousIsLeft = i > 0 && windowSections[i - 1].placement == SectionPlacement::leftHalf;
        if (left != nextIsRight && left)
            return false;
        if (right && ! previousIsLeft)
            return false;
    }
    return true;
}
static_assert (sectionsAreWellFormed());
} // namespace gribb
