// The render host's options for the sound's settings (--voice-mode, --glide-ms, --lfo-sync),
// through the built VST3 and LV2: they reach the plug-in's saved state, combine with a --state
// file's, and bad values stop the run with a message before anything is written.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/RenderHostRun.h"
#include "support/ScratchFolder.h"

namespace
{
using gribb::test::runRenderHost;

/** The SOUND_SETTINGS element of a state file that --save-state wrote, as XML text ("" without one). */
juce::String settingsElementOf (const juce::File& stateFile)
{
    juce::MemoryBlock block;
    if (! stateFile.loadFileAsData (block))
        return "(no file)";
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return "(not a state)";
    const auto* element = xml->getChildByName ("SOUND_SETTINGS");
    return element != nullptr ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
}
} // namespace

TEST (RenderSoundSettings, TheOptionsReachTheStateThroughBothFormatsAndAddToAStateFile)
{
    gribb::test::ScratchFolder scratch;
    for (const auto* plugin : { GRIBB_VST3_PATH, GRIBB_LV2_PATH })
    {
        const auto first = scratch.folder.getChildFile ("first.state"), second = scratch.folder.getChildFile ("second.state");
        auto run = runRenderHost ({ "--plugin", plugin, "--voice-mode", "legato", "--glide-ms", "120", "--lfo-sync", "1/8d",
                                    "--save-state", first.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << plugin << "\n" << run.output;
        EXPECT_EQ (settingsElementOf (first), "<SOUND_SETTINGS voiceMode=\"legato\" glideMs=\"120\" lfoSync=\"1/8d\"/>") << plugin;

        // A setting given on the command line replaces the state file's; the others stay.
        run = runRenderHost ({ "--plugin", plugin, "--state", first.getFullPathName(), "--voice-mode", "poly",
                               "--save-state", second.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << plugin << "\n" << run.output;
        EXPECT_EQ (settingsElementOf (second), "<SOUND_SETTINGS glideMs=\"120\" lfoSync=\"1/8d\"/>") << plugin;

        // Settings at their defaults leave no element.
        run = runRenderHost ({ "--plugin", plugin, "--voice-mode", "poly", "--glide-ms", "0", "--lfo-sync", "off",
                               "--save-state", second.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << plugin << "\n" << run.output;
        EXPECT_EQ (settingsElementOf (second), "") << plugin;
    }
}

TEST (RenderSoundSettings, BadValuesStopTheRunWithAMessageAndWriteNothing)
{
    gribb::test::ScratchFolder scratch;
    const auto wav = scratch.folder.getChildFile ("out.wav");
    const std::pair<const char*, const char*> cases[] = {
        { "--voice-mode", "drone" }, { "--voice-mode", "Mono" },  { "--glide-ms", "2000.5" }, { "--glide-ms", "-1" },
        { "--glide-ms", "1e3" },     { "--glide-ms", "fast" },    { "--lfo-sync", "1/64" },   { "--lfo-sync", "1/8x" },
        { "--lfo-sync", "3/1" },
    };
    for (const auto& [option, value] : cases)
    {
        const auto run = runRenderHost ({ "--out", wav.getFullPathName(), "--tail", "0", option, value });
        EXPECT_EQ (run.exitCode, 1) << option << " " << value << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (juce::String ("bad value '") + value + "' for " + option)) << run.output;
        EXPECT_FALSE (wav.exists()) << option << " " << value;
    }
    const auto missing = runRenderHost ({ "--out", wav.getFullPathName(), "--lfo-sync" });
    EXPECT_EQ (missing.exitCode, 1) << missing.output;
    EXPECT_TRUE (missing.output.contains ("option --lfo-sync needs a value")) << missing.output;
}
