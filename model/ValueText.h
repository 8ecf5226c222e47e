#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/ParameterTable.h"

namespace gribb
{
/** A parameter's value as a musician reads it, in the unit of the parameter table and the
    readout it names: "6.00 kHz", "440 Hz", "5 ms", "1.20 s", "-6.0 dB", "12.5 cents", "50.0 %",
    "2.00 : 1", "Triangle". Three significant digits, never more decimals than the parameter's
    interval has in the unit shown. A choice shows its name. */
std::string readableValue (const ParameterSpec& spec, float plainValue);

/** A knob position 0..1 read as a per cent ("50.0 %"), as the macro knobs show theirs. */
std::string readablePercent (float fraction);

/** The plain value that typed text names, in any form readableValue writes and in the plain
    number the host's text shows: for Cutoff "2500", "2500 Hz", "2.5k", "2.5 kHz"; for Attack
    "0.005", "5 ms", "5ms", "0.005 s"; for Output "-6", "-6 dB"; "50 %" for a per cent readout;
    "2", "2:1" for a ratio; a choice's name or its number (from 1). Letter case and spaces do not
    matter; a comma may stand for the decimal point. A value beyond the range is taken to the
    nearest end. Text that is no value, or carries a unit that is not the parameter's, gives
    nothing: a typing mistake never lands anywhere. */
std::optional<float> parseValue (const ParameterSpec& spec, std::string_view text);

/** A macro knob's position (0..1) from typed text in per cent, as the knob shows it: "50",
    "50 %", "50%". A value beyond 0..100 is taken to the nearest end; other text gives nothing. */
std::optional<float> parsePercent (std::string_view text);
} // namespace gribb
