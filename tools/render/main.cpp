// gribb-render: plays a MIDI file (or a built-in demo phrase) through an instrument plug-in
// offline and writes the result to a WAV file.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "DefaultPlugin.h"
#include "DemoPhrase.h"
#include "LearnedControllers.h"
#include "MidiFileLoader.h"
#include "OfflineRenderer.h"
#include "ParameterListing.h"
#include "ParameterSetter.h"
#include "PitchOptions.h"
#include "PluginLoader.h"
#include "PluginState.h"
#include "ProgramSelection.h"
#include "RenderOptions.h"
#include "WavFileWriter.h"

#include <iostream>

namespace
{
// One exit code per kind of failure, so a script can tell a bad command line (1) from an
// unloadable plug-in (2) or a failed write (5).
enum ExitCode { done = 0, badCommandLine = 1, pluginNotLoadable = 2, midiUnreadable = 3, badParameter = 4, outputFailed = 5, tuningUnreadable = 6 };
constexpr ExitCode stateUnreadable = midiUnreadable; // a state file is an input, as a MIDI file is

// Prints the message to stderr with the tool's prefix and hands the code back, so each failure is
// a single `return fail (...)`.
int fail (ExitCode code, const juce::String& message)
{
    std::cerr << "gribb-render: error: " << message << std::endl;
    return code;
}

// Silence has no finite decibel value and prints as -inf; a gain of 0.5 prints about -6.02 dBFS.
juce::String decibels (float gain)
{
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain), 2) + " dBFS" : "-inf dBFS";
}

// Runs the tool and returns its exit code. The order is parse, find the plug-in, read tunings,
// check paths and inputs, load, restore a state, set channels, list programs, choose the program
// and parameters, apply pitch and sound options, learn controllers, save the state, resolve
// automation, then list parameters or render. Every check that needs no plug-in comes before
// loading it.
int run (const juce::StringArray& args)
{
    using namespace gribb::render;

    RenderOptions options;
    juce::String error;

    if (! parseRenderOptions (args, options, error))
        return fail (badCommandLine, error + "\n" + renderUsage());

    if (options.showHelp)
    {
        std::cout << renderUsage();
        return done;
    }

    // Without --plugin, the default bundle is searched for next to the running program and under
    // the home directory; on failure every place searched is named.
    if (options.plugin == juce::File())
    {
        const auto program = runningProgram();
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        options.plugin = findDefaultPlugin (program, GRIBB_BUILT_PLUGIN_RELATIVE, home);

        if (options.plugin == juce::File())
        {
            juce::StringArray places;
            for (const auto& candidate : defaultPluginCandidates (program, GRIBB_BUILT_PLUGIN_RELATIVE, home))
                places.add (candidate.getFullPathName());
            return fail (pluginNotLoadable, "plug-in not found: no Gribb Tazo.vst3 in " + places.joinIntoString (", ")
                                                + " (name one with --plugin PATH)");
        }
    }

    // A bad scale or mapping stops the render before anything is loaded or written.
    if (! readPitchFiles (options.pitch, error))
        return fail (tuningUnreadable, error);

    // The WAV path is checked before anything is loaded. The check is skipped when lists are
    // printed or a state is saved, since no WAV is written then.
    if (! options.onlyLists() && ! checkOutputFile (options.output, options.makeFolders, error))
        return fail (outputFailed, error);

    juce::MidiMessageSequence sequence;
    // Without a MIDI file, the built-in demo phrase is rendered.
    if (options.midiFile != juce::File())
    {
        if (! loadMidiFile (options.midiFile, sequence, error))
            return fail (midiUnreadable, error);
    }
    else
    {
        sequence = makeDemoPhrase();
    }

    juce::MemoryBlock savedState;
    if (options.stateFile != juce::File() && ! readStateFile (options.stateFile, savedState, error))
        return fail (stateUnreadable, error);
    // The --save-state path is checked this early, before the plug-in loads.
    if (options.saveStateFile != juce::File() && ! checkOutputFile (options.saveStateFile, options.makeFolders, error))
        return fail (outputFailed, error);

    PluginLoader loader;
    auto plugin = loader.load (options.plugin, options.sampleRate, options.blockSize, error);
    if (plugin == nullptr)
        return fail (pluginNotLoadable, error);

    // --state: restored before the program and the parameters, which go on top of it.
    if (! savedState.isEmpty())
    {
        // A state whose root tag differs from a fresh instance's state is refused before it
        // reaches the plug-in.
        const auto own = xmlOfPluginState (readPluginState (*plugin));
        const auto saved = xmlOfPluginState (savedState);
        if (own == nullptr || saved == nullptr || saved->getTagName() != own->getTagName())
            return fail (stateUnreadable, options.stateFile.getFullPathName() + " is not a state of " + plugin->getName());

        // The restore runs with the plug-in prepared at the render's rate and block size, and
        // resources are released again whether or not it succeeded.
        plugin->prepareToPlay (options.sampleRate, options.blockSize);
        const bool restored = restorePluginState (*plugin, savedState, error);
        plugin->releaseResources();
        if (! restored)
            return fail (stateUnreadable, error);
    }

    // The message says mono for one channel and stereo for any other count.
    if (! setOutputChannels (*plugin, options.channels))
        return fail (pluginNotLoadable, "the plug-in refuses a " + juce::String (options.channels == 1 ? "mono" : "stereo") + " output");

    const auto programs = listPrograms (*plugin);

    if (options.listPrograms)
    {
        std::cout << "# " << programs.size() << " programs of " << plugin->getName() << ": " << programs.rule << "\n";
        for (int i = 0; i < programs.size(); ++i)
            std::cout << i << "\t" << programs.names[i] << "\n";
        // With --list-params as well, the run carries on through the program, parameters, options
        // and learning, so the parameter list shows the values they set.
        if (! options.listParameters)
            return done;
    }

    // -1 means no program was asked for; the summary prints a program only when this is 0 or more.
    int chosenProgram = -1;
    if (options.program.has_value())
    {
        chosenProgram = findProgram (programs, *options.program, error);
        if (chosenProgram < 0)
            return fail (badParameter, error);
    }

    // The program and parameters go on top of any restored state.
    if (! setUpForRender (*plugin, programs, chosenProgram, options.parameters, options.sampleRate, options.blockSize, error))
        return fail (badParameter, error);

    if (! applyPitchOptions (*plugin, options.pitch, error))
        return fail (badParameter, error);
    if (! applySoundOptions (*plugin, options.sound, error))
        return fail (badParameter, error);

    // --learn after the parameters, then --save-state; --automate's parameters.
    if (! options.learned.empty())
    {
        std::vector<LearnRequest> requests;
        for (const auto& [controller, target] : options.learned)
            requests.push_back ({ controller, target });

        // Learning also runs with the plug-in prepared, and its resources are released before the
        // result is checked.
        plugin->prepareToPlay (options.sampleRate, options.blockSize);
        const bool learned = learnControllers (*plugin, requests, error);
        plugin->releaseResources();
        if (! learned)
            return fail (badParameter, error);
    }

    // The state is written after the program, parameters, options and learned controllers, so it
    // holds all of them.
    if (options.saveStateFile != juce::File())
    {
        if (! writeStateFile (options.saveStateFile, readPluginState (*plugin), error))
            return fail (outputFailed, error);
        std::cout << "saved state: " << options.saveStateFile.getFullPathName() << "\n";
    }

    // Automation targets are resolved even with --save-state, so an unknown name still exits with
    // code 4 after the state file has been written.
    std::vector<std::pair<int, juce::AudioProcessorParameter*>> automatedControllers;
    for (const auto& [controller, idOrName] : options.automated)
    {
        auto* parameter = findParameter (*plugin, idOrName);
        if (parameter == nullptr)
            return fail (badParameter, "unknown parameter '" + idOrName + "' for --automate (try --list-params)");
        automatedControllers.emplace_back (controller, parameter);
    }

    if (options.listParameters)
    {
        std::cout << "ID\tname\trange\tunit\tvalue\n";
        for (const auto& row : describeParameters (*plugin, options.listHostParameters))
            std::cout << row.id << "\t" << row.name << "\t" << row.range << "\t" << row.unit << "\t" << row.value << "\n";
        return done;
    }

    // With --save-state, nothing is rendered.
    if (options.saveStateFile != juce::File())
        return done;

    RenderSettings settings;
    settings.sampleRate = options.sampleRate;
    settings.blockSize = options.blockSize;
    settings.numChannels = options.channels;
    settings.tailSeconds = options.tailSeconds;
    settings.automatedControllers = automatedControllers;

    const auto result = renderSequence (*plugin, sequence, settings);

    if (! writeWavFile (options.output, result.audio, options.sampleRate, error))
        return fail (outputFailed, error);

    // The mixdown note appears only when one channel was asked for and the plug-in still has two
    // outputs.
    std::cout << "plug-in:  " << plugin->getName() << " (" << options.plugin.getFullPathName() << ")\n"
              << "wrote:    " << options.output.getFullPathName() << "\n"
              << "length:   " << juce::String (result.secondsRendered, 3) << " s at "
              << juce::String (options.sampleRate, 0) << " Hz, " << options.channels << " channel(s), block "
              << options.blockSize
              << (options.channels == 1 && plugin->getTotalNumOutputChannels() == 2 ? " (mixed down from the plug-in's fixed stereo output)" : "")
              << "\n";

    if (chosenProgram >= 0)
        std::cout << "program:  " << chosenProgram << " \"" << programs.names[chosenProgram] << "\" (" << programs.rule << ")\n";

    // Peak and RMS are measured over every sample rendered, tail included.
    for (int ch = 0; ch < result.audio.getNumChannels(); ++ch)
        std::cout << "channel " << ch << ": peak " << decibels (result.audio.getMagnitude (ch, 0, result.audio.getNumSamples()))
                  << ", RMS " << decibels (result.audio.getRMSLevel (ch, 0, result.audio.getNumSamples())) << "\n";

    std::cout << "speed:    " << juce::String (result.realtimeFactor(), 1) << "x realtime\n";
    return done;
}
} // namespace

// The JUCE initialiser lives for the whole run. Arguments are decoded as UTF-8 without the program
// name, and DeletedAtShutdown singletons are freed before the initialiser goes out of scope.
int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const int code = run (args);
    juce::DeletedAtShutdown::deleteAll();
    return code;
}
