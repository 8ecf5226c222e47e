#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/GribbEngine.h"
#include "processor/EditHistory.h"
#include "processor/MidiLearn.h"
#include "model/ParameterTable.h"
#include "processor/PitchAndTuning.h"
#include "processor/SoundSettingsHolder.h"

/** The plug-in: the host's frame around the sound engine. It owns the parameters, reads them once
    per block into the engine's parameter values, runs the engine and publishes its roast value;
    and it keeps the programs, the saved state and the window. */
class GribbTazoAudioProcessor : public juce::AudioProcessor
{
public:
    GribbTazoAudioProcessor();
    ~GribbTazoAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    /** The host's choice of program (for VST3, its program-change parameter): the values reach
        the host as a program change, not as edits the user made. */
    void setCurrentProgram (int index) override;
    /** The window's choice of program: every value reaches the host as the user's own edit.
        Choosing the current program again re-applies it. */
    virtual void selectProgram (int index);
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Kept track of, so that a program chosen by the host can pass by the VST3 wrapper's controller.
    void addListener (juce::AudioProcessorListener* listener) override;
    void removeListener (juce::AudioProcessorListener* listener) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The twenty factory program names, in program order. */
    static juce::StringArray getProgramNames();
    /** A factory program's (parameter ID, plain value) list; empty for an index outside 0..19. */
    static std::map<juce::String, float> getProgramValues (int index);
    /** Writes a program's values through the host-notifying path; `currentProgram` is unchanged. */
    void applyProgram (int index);

    juce::AudioProcessorValueTreeState parameters;

    /** Controllers learned to parameters and macro knobs, saved with the state. */
    gribb::MidiLearn midiLearn { parameters };

    /** The user preset file last loaded or saved in the window (processor/UserPresets.h), which
        its selector shows; none once a factory program is chosen or a state is restored. Not part
        of the saved state. Read and set on the message thread; forgetting it is safe from any
        thread, since a host may choose a program from its audio thread. */
    juce::File getLoadedUserPreset() const
    {
        return loadedUserPresetChoice == programChoices.load() ? loadedUserPresetFile : juce::File();
    }
    void setLoadedUserPreset (const juce::File& file)
    {
        loadedUserPresetFile = file;
        loadedUserPresetChoice = programChoices.load();
        markSoundChosen();
    }
    void forgetLoadedUserPreset() noexcept { programChoices.fetch_add (1); }

    /** Puts back a program index and a loaded user preset (none: the program) that an undo
        returns to, and tells the host of the program; the values are written by the caller.
        Message thread. */
    void restoreProgramChoice (int program, const juce::File& preset);
    /** Whether the sound differs from the sound as it was when a program or user preset was last
        chosen, loaded or saved, a state restored or the instance made: some parameter is not
        where that put it. Message thread. */
    bool isSoundEdited();
    /** The parameters' plain values and the settings at that choice, and setting them back (an undo). */
    std::pair<gribb::ParameterValues, gribb::SoundSettings> chosenSound();
    void setChosenSound (const std::pair<gribb::ParameterValues, gribb::SoundSettings>& sound);

    /** What the user did in the window, to undo and redo (processor/EditHistory.h). */
    gribb::EditHistory editHistory { *this };

private:
    juce::File loadedUserPresetFile;
    int loadedUserPresetChoice = -1;
    std::atomic<int> programChoices { 0 }; // counts the programs and states that replace a preset
    /** Counts the sounds chosen, from any thread; the message thread takes the values of the
        latest (chosenValues) at the choice or, for a host's choice, when it next looks. */
    std::atomic<juce::uint32> soundChoices { 0 };
    gribb::ParameterValues chosenValues {};
    gribb::SoundSettings chosenSettings {};
    juce::uint32 chosenValuesAt = 0;
    void markSoundChosen()
    {
        chosenValuesAt = soundChoices.fetch_add (1) + 1;
        chosenValues = readRawValues();
        chosenSettings = soundSettings.get();
    }

    std::array<std::atomic<float>*, gribb::numParameters> rawValues {};

    /** The block's parameter values, each read once from the parameter state. */
    gribb::ParameterValues readRawValues() const noexcept;

    gribb::GribbEngine engine;
    std::atomic<int> currentProgram { 0 }; // the window's timer reads it; a host may set it from any thread

    int clampedProgram (int index);
    std::vector<juce::AudioProcessorListener*> listeners; // as registered; message thread only in practice
    juce::CriticalSection listenersLock;

public:
    std::atomic<float> roastLevel { 0.0f };

    /** The pitch-bend range, the MPE choice and the tuning, saved with the state. Message thread. */
    gribb::PitchAndTuning pitchAndTuning { engine };

    /** The voice mode, the glide and the LFO's tempo lock, saved with the state and in user
        presets. Message thread. */
    gribb::SoundSettingsHolder soundSettings { engine };

private:
    // Tests look at the engine's synthesiser and voices through this.
    friend struct GribbTazoAudioProcessorInspector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GribbTazoAudioProcessor)
};
