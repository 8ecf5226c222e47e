#include "model/ValueText.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace gribb
{
namespace
{
/** The number with exactly `decimals` places and a '.' point, whatever the process's locale
    (a host may have set one that writes a comma); never "-0.0". */
std::string fixed (double value, int decimals)
{
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;

    const auto scaled = (long long) std::llround (std::abs (value) * scale);
    const auto whole = (long long) (scaled / (long long) scale);
    auto text = std::to_string (whole);

    if (decimals > 0)
    {
        auto fraction = std::to_string (scaled - whole * (long long) scale);
        fraction.insert (0, (size_t) decimals - fraction.size(), '0');
        text += "." + fraction;
    }

    return (value < 0.0 && scaled != 0 ? "-" : "") + text;
}

/** Three significant digits, at most maxDecimals places (at least none). */
std::string significant (double value, int maxDecimals)
{
    const auto magnitude = std::abs (value);
    int decimals = magnitude > 0.0 ? 2 - (int) std::floor (std::log10 (magnitude)) : 1;
    decimals = std::max (0, std::min (decimals, maxDecimals));
    return fixed (value, decimals);
}

/** The places a value in the parameter's unit, multiplied by a power of ten (factorExponent),
    can truthfully show: the interval's places less that exponent. */
int placesIn (const ParameterSpec& spec, int factorExponent)
{
    return std::max (0, textDecimalsOf (spec) - factorExponent);
}

bool is (const char* unit, const char* name) { return std::strcmp (unit, name) == 0; }

char lower (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; }

/** The text with its letters in lower case, a typographic minus as '-', a comma as '.'. */
std::string normalised (std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text.substr (i, 3) == "\xe2\x88\x92") // U+2212 MINUS SIGN
        {
            out += '-';
            i += 2;
            continue;
        }
        out += text[i] == ',' ? '.' : lower (text[i]);
    }
    return out;
}

bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/** A number at the start of the text (after spaces): an optional sign, digits with at most one
    point, at least one digit. Sets `rest` to what follows it with every space taken out. */
std::optional<double> leadingNumber (const std::string& text, std::string& rest)
{
    size_t i = 0;
    while (i < text.size() && isSpace (text[i]))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';

    double value = 0.0, scale = 1.0;
    bool point = false, digits = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
        {
            digits = true;
            if (point)
                value += (scale /= 10.0) * (c - '0');
            else
                value = value * 10.0 + (c - '0');
        }
        else if (c == '.' && ! point)
            point = true;
        else
            break;
    }

    if (! digits || ! std::isfinite (value))
        return std::nullopt;

    rest.clear();
    for (; i < text.size(); ++i)
        if (! isSpace (text[i]))
            rest += text[i];

    return negative ? -value : value;
}

struct Suffix
{
    const char* text;
    double factor;
};

/** The suffixes a value in the parameter's unit and readout may carry, each with what it
    multiplies the number by to give the plain value. The bare number is the plain value. */
std::vector<Suffix> suffixesOf (const ParameterSpec& spec)
{
    std::vector<Suffix> suffixes { { "", 1.0 } };
    const auto* unit = spec.unit;

    if (spec.readout == ParameterSpec::Readout::percent)
        suffixes.push_back ({ "%", 0.01 });
    else if (spec.readout == ParameterSpec::Readout::ratio)
        suffixes.insert (suffixes.end(), { { ":1", 1.0 }, { "x", 1.0 } });
    else if (is (unit, "Hz"))
        suffixes.insert (suffixes.end(), { { "hz", 1.0 }, { "k", 1000.0 }, { "khz", 1000.0 } });
    else if (is (unit, "s"))
        suffixes.insert (suffixes.end(), { { "s", 1.0 }, { "sec", 1.0 }, { "ms", 0.001 }, { "msec", 0.001 } });
    else if (is (unit, "dB"))
        suffixes.push_back ({ "db", 1.0 });
    else if (is (unit, "cents"))
        suffixes.insert (suffixes.end(), { { "cents", 1.0 }, { "cent", 1.0 }, { "ct", 1.0 } });
    else if (is (unit, "bits"))
        suffixes.insert (suffixes.end(), { { "bits", 1.0 }, { "bit", 1.0 } });
    else if (*unit != '\0')
        suffixes.push_back ({ unit, 1.0 });

    return suffixes;
}

std::optional<float> parseChoice (const ParameterSpec& spec, const std::string& text)
{
    auto begin = text.find_first_not_of (" \t\r\n");
    auto end = text.find_last_not_of (" \t\r\n");
    const auto name = begin == std::string::npos ? std::string() : text.substr (begin, end - begin + 1);

    for (int i = 0; i < spec.numChoices(); ++i)
        if (name == normalised (spec.choices[(size_t) i]))
            return (float) i;

    std::string rest;
    if (const auto number = leadingNumber (text, rest); number.has_value() && rest.empty())
        if (*number == std::floor (*number) && *number >= 1.0 && *number <= (double) spec.numChoices())
            return (float) (*number - 1.0);

    return std::nullopt;
}
} // namespace

std::string readableValue (const ParameterSpec& spec, float plainValue)
{
    const double v = plainValue;

    if (spec.kind == ParameterSpec::Kind::choice)
    {
        const auto index = (int) std::lround (v);
        return index >= 0 && index < spec.numChoices() ? spec.choices[(size_t) index] : "";
    }

    if (spec.readout == ParameterSpec::Readout::percent)
        return significant (v * 100.0, placesIn (spec, 2)) + " %";
    if (spec.readout == ParameterSpec::Readout::ratio)
        return significant (v, placesIn (spec, 0)) + " : 1";

    const auto* unit = spec.unit;
    if (is (unit, "Hz") && std::abs (v) >= 1000.0)
        return significant (v / 1000.0, placesIn (spec, -3)) + " kHz";
    if (is (unit, "s") && std::abs (v) < 1.0)
        return significant (v * 1000.0, placesIn (spec, 3)) + " ms";

    const auto number = significant (v, placesIn (spec, 0));
    return *unit == '\0' ? number : number + " " + unit;
}

std::string readablePercent (float fraction)
{
    // A knob's step is a thousandth: one decimal place of a per cent.
    return significant ((double) fraction * 100.0, 1) + " %";
}

std::optional<float> parseValue (const ParameterSpec& spec, std::string_view typed)
{
    const auto text = normalised (typed);

    if (spec.kind == ParameterSpec::Kind::choice)
        return parseChoice (spec, text);

    std::string rest;
    const auto number = leadingNumber (text, rest);
    if (! number.has_value())
        return std::nullopt;

    for (const auto& suffix : suffixesOf (spec))
        if (rest == normalised (suffix.text))
        {
            const auto plain = *number * suffix.factor;
            return (float) std::max ((double) spec.start, std::min ((double) spec.end, plain));
        }

    return std::nullopt;
}

std::optional<float> parsePercent (std::string_view typed)
{
    std::string rest;
    const auto number = leadingNumber (normalised (typed), rest);
    if (! number.has_value() || ! (rest.empty() || rest == "%"))
        return std::nullopt;
    return (float) std::max (0.0, std::min (1.0, *number / 100.0));
}
} // namespace gribb
