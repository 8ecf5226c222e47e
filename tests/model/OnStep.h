#pragma once

#include <cmath>

#include "model/ParameterTable.h"

/** True when a float parameter's plain value lies on its range's grid, start plus a whole number
    of intervals, to within a hundredth of a step (the interval is a float, 0.1 is not exact). */
inline bool isOnStep (const gribb::ParameterSpec& spec, float v)
{
    const double steps = ((double) v - spec.start) / spec.interval;
    return std::abs (steps - std::round (steps)) < 0.01;
}
