// The processor's programs: the twenty factory programs (model/FactoryPrograms.h), chosen
// by the host or in the window.
//
// A program chosen by the host is written so that a VST3 host does not take its values for the
// user's edits (quirks/Vst3ProgramResync.h).

#include "processor/GribbTazoAudioProcessor.h"

#include "model/FactoryPrograms.h"
#include "processor/WritePlainValue.h"
#include "quirks/Vst3ProgramResync.h"

#include <algorithm>
#include <tuple>

juce::StringArray GribbTazoAudioProcessor::getProgramNames()
{
    juce::StringArray names;

    for (const auto* name : gribb::factoryProgramNames)
        names.add (juce::String::fromUTF8 (name));

    return names;
}

std::map<juce::String, float> GribbTazoAudioProcessor::getProgramValues (int index)
{
    std::map<juce::String, float> values;

    for (int p = 0; p < gribb::numParameters; ++p)
        if (const auto value = gribb::factoryProgramValue (index, static_cast<gribb::ParamIndex> (p)))
            values.emplace (gribb::parameterTable[(size_t) p].id, *value);

    return values;
}

void GribbTazoAudioProcessor::applyProgram (int index)
{
    // The map walks its IDs in ascending order; each write goes through the host-notifying path so
    // that the host, the window's attachments and the engine all follow.
    for (const auto& [id, value] : getProgramValues (index))
        gribb::writePlainValue (parameters, id.toRawUTF8(), value);
}

// Answered from the name list itself, without building a StringArray, so that asking is cheap.
int GribbTazoAudioProcessor::getNumPrograms() { return (int) gribb::factoryProgramNames.size(); }

int GribbTazoAudioProcessor::getCurrentProgram() { return currentProgram; }

int GribbTazoAudioProcessor::clampedProgram (int index)
{
    return index < 0 ? 0 : std::min (getNumPrograms() - 1, index);
}

void GribbTazoAudioProcessor::selectProgram (int index)
{
    currentProgram = clampedProgram (index);
    forgetLoadedUserPreset();
    applyProgram (currentProgram);
    markSoundChosen();

    // A program chosen in the plug-in's own window must show in the host's program display too.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

const juce::String GribbTazoAudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};

    return juce::String::fromUTF8 (gribb::factoryProgramNames[(size_t) index]);
}

void GribbTazoAudioProcessor::changeProgramName (int, const juce::String&)
{
    // Factory program names are fixed.
}

void GribbTazoAudioProcessor::addListener (juce::AudioProcessorListener* listener)
{
    juce::AudioProcessor::addListener (listener);

    const juce::ScopedLock lock (listenersLock);
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void GribbTazoAudioProcessor::removeListener (juce::AudioProcessorListener* listener)
{
    juce::AudioProcessor::removeListener (listener);

    const juce::ScopedLock lock (listenersLock);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void GribbTazoAudioProcessor::setCurrentProgram (int index)
{
    currentProgram = clampedProgram (index);
    forgetLoadedUserPreset();

    std::vector<juce::AudioProcessorListener*> registered;
    {
        const juce::ScopedLock lock (listenersLock);
        registered = listeners;
    }
    gribb::quirks::writeHostChosenProgram (*this, registered, [this] { applyProgram (currentProgram); });
    soundChoices.fetch_add (1);

    // Other listeners (hosts of the other formats) hear of the program as before.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void GribbTazoAudioProcessor::restoreProgramChoice (int program, const juce::File& preset)
{
    currentProgram = clampedProgram (program);
    if (preset != juce::File())
        setLoadedUserPreset (preset);
    else
        forgetLoadedUserPreset();
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

bool GribbTazoAudioProcessor::isSoundEdited()
{
    const auto now = readRawValues();
    if (chosenValuesAt != soundChoices.load())
    {
        // A program the host chose or a state it restored: that sound, as it is now, is the one chosen.
        chosenValuesAt = soundChoices.load();
        chosenValues = now;
        chosenSettings = soundSettings.get();
        return false;
    }
    if (soundSettings.get() != chosenSettings)
        return true;

    for (int p = 0; p < gribb::numParameters; ++p)
    {
        // Compared where the host sees them, 0..1, as the parameters keep them.
        const auto& range = parameters.getParameterRange (gribb::parameterTable[(size_t) p].id);
        if (std::abs (range.convertTo0to1 (now[(size_t) p]) - range.convertTo0to1 (chosenValues[(size_t) p])) > 1.0e-6f)
            return true;
    }
    return false;
}

std::pair<gribb::ParameterValues, gribb::SoundSettings> GribbTazoAudioProcessor::chosenSound()
{
    isSoundEdited(); // takes a host's choice in first
    return { chosenValues, chosenSettings };
}

void GribbTazoAudioProcessor::setChosenSound (const std::pair<gribb::ParameterValues, gribb::SoundSettings>& sound)
{
    std::tie (chosenValues, chosenSettings) = sound;
    chosenValuesAt = soundChoices.load();
}
