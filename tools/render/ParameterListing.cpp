/*
 * Decides which of a hosted plug-in's parameters are its own, gives each a readable ID and
 * describes each as a row of ID, name, range, unit and current value. isHostAddedParameter filters
 * out the bypass parameter and, for VST3, the program-change and MIDI CC parameters; ownParameters
 * and describeParameters both rely on it. readableParameterId maps format-specific raw IDs back to
 * the IDs in the shared parameter table (VST3 converts them, LV2 prefixes them with the plug-in
 * URI), and otherwise falls back to the raw ID or the index. Values appear as choice names for
 * small discrete parameters and as trimmed numbers otherwise.
 */
#include "ParameterListing.h"

#include "model/ParameterTable.h"

#include <algorithm>

namespace gribb::render
{
namespace
{
constexpr juce::uint32 juceProgramParameterId = 0x70727374; // 'prst', JUCE's VST3 program change

// Empty for a parameter that is not a hosted one; readableParameterId then falls back to the
// parameter's index.
juce::String rawIdOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    return {};
}

// An exact name match decides whether table order and table units apply in describeParameters.
bool isGribbTazo (juce::AudioPluginInstance& plugin)
{
    return plugin.getPluginDescription().name == "Gribb Tazo";
}

// nullptr when parameterIndexOf gives a negative index, that is, when the ID is not in the table.
const ParameterSpec* gribbSpecFor (const juce::String& id)
{
    const int index = parameterIndexOf (id.toStdString());
    return index >= 0 ? &parameterTable[(size_t) index] : nullptr;
}

// Takes the numeric prefix of a display text: ' -12.5 dB' gives -12.5, and a text starting with no
// number, such as 'Off', gives 0.
float leadingNumber (const juce::String& text)
{
    return text.trim().initialSectionContainingOnly ("0123456789.-+eE").getFloatValue();
}

// Six decimals, then trailing zeros and a bare point are stripped: 2.500000 becomes 2.5 and
// 3.000000 becomes 3. A negative zero prints as 0.
juce::String numberText (float value)
{
    auto text = juce::String (value, 6);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}
} // namespace

bool isHostAddedParameter (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter)
{
    if (&parameter == plugin.getBypassParameter())
        return true;

    // For any other format, only the bypass counts as host-added.
    if (plugin.getPluginDescription().pluginFormatName != "VST3")
        return false;

    if (rawIdOf (parameter) == juce::String (juceProgramParameterId))
        return true;

    // The MIDI CC parameters are recognised by being non-automatable and having that name prefix,
    // so a parameter of the plug-in's own matching both would be hidden too.
    return ! parameter.isAutomatable() && parameter.getName (64).startsWith ("MIDI CC ");
}

std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> own;
    for (auto* parameter : plugin.getParameters())
        if (! isHostAddedParameter (plugin, *parameter))
            own.push_back (parameter);
    return own;
}

juce::String readableParameterId (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter)
{
    const auto raw = rawIdOf (parameter);
    const auto format = plugin.getPluginDescription().pluginFormatName;

    if (format == "VST3")
    {
        // Tries both values of the conversion flag for every table ID, so a raw ID made either way
        // maps back. A VST3 parameter not in the table falls through to its raw ID.
        for (const auto& spec : parameterTable)
            for (const bool studioOne : { false, true })
                if (raw == juce::String (juce::VST3ClientExtensions::convertJuceParameterId (spec.id, studioOne)))
                    return spec.id;
    }
    else if (format == "LV2")
    {
        // JUCE's LV2 parameters are named <plug-in URI>:<ID>, which the hosting may prefix further.
        const auto uri = plugin.getPluginDescription().fileOrIdentifier;
        // Example: uri 'urn:x' and raw 'urn:x:cutoff' give at 0 and end 5. raw[5] is ':', so
        // 'cutoff' is returned. A missing URI, another separator or nothing after the separator
        // falls through.
        const int at = uri.isNotEmpty() ? raw.indexOf (uri) : -1;
        const int end = at + uri.length();
        if (at >= 0 && raw.length() > end + 1 && juce::String (":#/").containsChar (raw[end]))
            return raw.substring (end + 1);
    }

    // The index fallback keeps every row's ID non-empty even for non-hosted parameters.
    return raw.isNotEmpty() ? raw : juce::String (parameter.getParameterIndex());
}

juce::StringArray choicesOf (juce::AudioProcessorParameter& parameter)
{
    juce::StringArray choices;
    const int steps = parameter.getNumSteps();

    // Only discrete parameters with 2..64 steps list choices; step i is sampled at i / (steps -
    // 1), so 3 steps read at 0, 0.5 and 1.
    if (parameter.isDiscrete() && steps > 1 && steps <= 64)
        for (int i = 0; i < steps; ++i)
            choices.add (parameter.getText ((float) i / (float) (steps - 1), 1024));

    return choices;
}

juce::String plainValueText (juce::AudioProcessorParameter& parameter, float normalised)
{
    // Choice parameters keep the plug-in's own text, units included; others lose everything after
    // the leading number.
    if (! choicesOf (parameter).isEmpty())
        return parameter.getText (normalised, 1024);

    return numberText (leadingNumber (parameter.getText (normalised, 1024)));
}

std::vector<ParameterRow> describeParameters (juce::AudioPluginInstance& plugin, bool includeHostAdded)
{
    std::vector<ParameterRow> rows;

    // Gribb Tazo's own parameters in its own order, which every format keeps apart from LV2 (whose
    // ports come sorted by URI); anything else in the plug-in's order after them.
    auto parameters = plugin.getParameters();
    if (isGribbTazo (plugin))
    {
        // The rank is the table position, or numParameters for parameters not in the table, so
        // those sort last while stable_sort keeps their plug-in order.
        auto rank = [&plugin] (juce::AudioProcessorParameter* p)
        {
            const int index = parameterIndexOf (readableParameterId (plugin, *p).toStdString());
            return index >= 0 ? index : numParameters;
        };
        std::stable_sort (parameters.begin(), parameters.end(), [&] (auto* a, auto* b) { return rank (a) < rank (b); });
    }

    for (auto* parameter : parameters)
    {
        if (! includeHostAdded && isHostAddedParameter (plugin, *parameter))
            continue;

        ParameterRow row;
        row.id = readableParameterId (plugin, *parameter);
        row.name = parameter->getName (1024);

        const auto choices = choicesOf (*parameter);
        // A continuous range is shown as the values at normalised 0 and 1, for example '0 .. 100';
        // choices are joined with '|'.
        row.range = choices.isEmpty() ? plainValueText (*parameter, 0.0f) + " .. " + plainValueText (*parameter, 1.0f)
                                      : choices.joinIntoString ("|");

        row.unit = parameter->getLabel();
        // The table's unit is used only when the plug-in reports no label and the ID is in the
        // table.
        if (row.unit.isEmpty() && isGribbTazo (plugin))
            if (const auto* spec = gribbSpecFor (row.id))
                row.unit = spec->unit;

        // The current value is read after any --program and --param steps the caller has already
        // applied.
        row.value = plainValueText (*parameter, parameter->getValue());
        rows.push_back (row);
    }

    return rows;
}
} // namespace gribb::render
