/*
 * Loads and saves user presets for the processor: a load reads the file, writes its values and
 * settings, then marks it loaded; a save checks the name, writes the file atomically and marks it
 * loaded. Both return an empty string on success, otherwise a one-line message.
 */
#include "processor/UserPresets.h"

#include "processor/GribbTazoAudioProcessor.h"
#include "model/ParameterTable.h"
#include "processor/WritePlainValue.h"

namespace gribb
{
namespace
{
/** The file's name in a one-line message. */
juce::String quoted (const juce::File& file) { return "\"" + oneLineText (file.getFileName(), 80) + "\""; }
} // namespace

void applyUserPreset (juce::AudioProcessorValueTreeState& parameters, const UserPreset& preset)
{
    // Only the values the file lists are written; the reader has already mapped their IDs to
    // parameterTable indices.
    for (const auto& [index, value] : preset.values)
        writePlainValue (parameters, parameterTable[(size_t) index].id, value);
}

juce::String loadUserPresetFile (GribbTazoAudioProcessor& processor, const juce::File& file)
{
    const auto result = readPresetFile (file);

    if (! result.preset.has_value())
        return "Could not open " + quoted (file) + ": " + result.problem + ".";

    applyUserPreset (processor.parameters, *result.preset);
    processor.soundSettings.set (result.preset->settings);
    processor.setLoadedUserPreset (file);
    return {};
}

juce::String saveUserPreset (GribbTazoAudioProcessor& processor, const juce::File& folder, const juce::String& name,
                             const FileReplacer& replace)
{
    if (const auto problem = presetNameProblem (name); problem.isNotEmpty())
        return problem;

    const auto file = presetFileFor (folder, name);
    // The name stored in the file is the file's own name, so the two match whatever name
    // presetFileFor gave the file.
    const auto shownName = file.getFileNameWithoutExtension();

    if (const auto problem = writePresetFile (file, presetText (processor.parameters, shownName, processor.soundSettings.get()), replace); problem.isNotEmpty())
        return "Could not save " + quoted (file) + ": " + problem + ".";

    processor.setLoadedUserPreset (file);
    return {};
}
} // namespace gribb
