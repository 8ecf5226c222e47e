// The sound's settings beside its parameters (voice mode, glide, the LFO's tempo lock) in the saved
// state and in user presets: written only where they differ from a new instance's, read back
// exactly, bad values read as the defaults, and states and presets without them unchanged.
#include <gtest/gtest.h>

#include "model/StateNames.h"
#include "processor/UserPresets.h"
#include "state/SavedStateText.h"
#include "state/SoundSettingsElement.h"
#include "support/ProcessorAccess.h"
#include "support/ScratchFolder.h"
#include "support/StateBlocks.h"
#include "support/StateFixtures.h"

using gribb::SoundSettings;
using gribb::VoiceMode;
using gribb::test::restoreState;
using gribb::test::stateFixture;

namespace
{
SoundSettings settingsOf (VoiceMode mode, float glideMs, const char* sync)
{
    SoundSettings s;
    s.voiceMode = mode;
    s.glideMs = glideMs;
    s.lfoSync = gribb::lfoSyncIndexOf (sync);
    return s;
}

/** The settings a state text with this element reads as, through the processor. */
SoundSettings restoredFrom (const juce::String& elementXml)
{
    GribbTazoAudioProcessor processor;
    restoreState (processor, gribb::test::makeStateBlock ("<PARAMETERS currentProgram=\"0\">" + elementXml + "</PARAMETERS>"));
    return processor.soundSettings.get();
}
} // namespace

TEST (SoundSettingsState, EachSettingTravelsThroughTheStateAndOnlyWhatDiffersIsWritten)
{
    struct Case
    {
        SoundSettings settings;
        const char* element; // the element as written, or "" for none
    };
    const Case cases[] = {
        { SoundSettings {}, "" },
        { settingsOf (VoiceMode::mono, 0.0f, "off"), "<SOUND_SETTINGS voiceMode=\"mono\"/>" },
        { settingsOf (VoiceMode::poly, 12.5f, "off"), "<SOUND_SETTINGS glideMs=\"12.5\"/>" },
        { settingsOf (VoiceMode::poly, 0.0f, "1/8d"), "<SOUND_SETTINGS lfoSync=\"1/8d\"/>" },
        { settingsOf (VoiceMode::legato, 2000.0f, "4/1t"), "<SOUND_SETTINGS voiceMode=\"legato\" glideMs=\"2000\" lfoSync=\"4/1t\"/>" },
    };
    for (const auto& c : cases)
    {
        GribbTazoAudioProcessor saved;
        saved.soundSettings.set (c.settings);
        const auto text = gribb::test::savedXmlText (saved);
        if (juce::String (c.element).isEmpty())
            EXPECT_FALSE (text.contains (gribb::state::soundSettings)) << text;
        else
            EXPECT_TRUE (text.contains (c.element)) << text;

        GribbTazoAudioProcessor restored;
        restored.soundSettings.set (settingsOf (VoiceMode::mono, 99.0f, "1/2")); // overwritten by the restore
        restoreState (restored, gribb::test::savedState (saved));
        EXPECT_EQ (restored.soundSettings.get(), c.settings) << c.element;
        EXPECT_EQ (gribb::test::savedState (restored), gribb::test::savedState (saved)) << c.element;
        // The parameter state never holds the element.
        EXPECT_FALSE (restored.parameters.copyState().getChildWithName (gribb::state::soundSettings).isValid());
    }
}

TEST (SoundSettingsState, AStateFromBeforeTheSettingsLoadsAsANewInstanceAndSavesByteForByte)
{
    const auto before = stateFixture ("state-with-midi-learn.bin");
    GribbTazoAudioProcessor processor;
    processor.soundSettings.set (settingsOf (VoiceMode::legato, 300.0f, "1/4"));
    restoreState (processor, before);
    EXPECT_TRUE (processor.soundSettings.get().isDefault());
    EXPECT_EQ (gribb::test::savedState (processor), before);
}

TEST (SoundSettingsState, ValuesThatDoNotReadAreTheDefaultsAndGlidesBeyondTheRangeTheNearestEnd)
{
    struct Case
    {
        const char* element;
        SoundSettings expected;
    };
    const Case cases[] = {
        { "<SOUND_SETTINGS voiceMode=\"drone\" glideMs=\"abc\" lfoSync=\"1/64\"/>", SoundSettings {} },
        { "<SOUND_SETTINGS voiceMode=\"MONO\" glideMs=\"-5\" lfoSync=\"1/8T\"/>", SoundSettings {} },
        { "<SOUND_SETTINGS glideMs=\"nan\"/><SOUND_SETTINGS voiceMode=\"mono\"/>", SoundSettings {} }, // the first element counts
        { "<SOUND_SETTINGS glideMs=\"1e9\"/>", SoundSettings {} },
        { "<SOUND_SETTINGS glideMs=\"99999\"/>", settingsOf (VoiceMode::poly, 2000.0f, "off") },
        { "<SOUND_SETTINGS voiceMode=\" legato \" glideMs=\" 40 \" lfoSync=\" 1/16t \"/>", settingsOf (VoiceMode::legato, 40.0f, "1/16t") },
    };
    for (const auto& c : cases)
        EXPECT_EQ (restoredFrom (c.element), c.expected) << c.element;

    // Out-of-range values handed to the processor are clamped on the way in.
    GribbTazoAudioProcessor processor;
    SoundSettings wild;
    wild.voiceMode = (VoiceMode) 7;
    wild.glideMs = std::numeric_limits<float>::infinity();
    wild.lfoSync = -3;
    processor.soundSettings.set (wild);
    EXPECT_EQ (processor.soundSettings.get(), settingsOf (VoiceMode::poly, 2000.0f, "off"));
}

TEST (SoundSettingsState, UserPresetsKeepTheSettingsAndPresetsWithoutThemLoadTheDefaults)
{
    gribb::test::ScratchFolder scratch;
    const auto legato = settingsOf (VoiceMode::legato, 150.0f, "1/8t");
    {
        GribbTazoAudioProcessor processor;
        processor.soundSettings.set (legato);
        ASSERT_EQ (gribb::saveUserPreset (processor, scratch.folder, "Line"), "");
        // A sound with the default settings is saved as every preset before them was.
        GribbTazoAudioProcessor plain;
        ASSERT_EQ (gribb::saveUserPreset (plain, scratch.folder, "Plain"), "");
    }
    const auto lineText = scratch.folder.getChildFile ("Line.gribbpreset").loadFileAsString();
    const auto plainText = scratch.folder.getChildFile ("Plain.gribbpreset").loadFileAsString();
    EXPECT_TRUE (lineText.contains ("<SOUND_SETTINGS voiceMode=\"legato\" glideMs=\"150\" lfoSync=\"1/8t\"/>")) << lineText;
    EXPECT_FALSE (plainText.contains (gribb::state::soundSettings)) << plainText;

    GribbTazoAudioProcessor processor;
    ASSERT_EQ (gribb::loadUserPresetFile (processor, scratch.folder.getChildFile ("Line.gribbpreset")), "");
    EXPECT_EQ (processor.soundSettings.get(), legato);
    ASSERT_EQ (gribb::loadUserPresetFile (processor, scratch.folder.getChildFile ("Plain.gribbpreset")), "");
    EXPECT_TRUE (processor.soundSettings.get().isDefault());

    // A preset that cannot be read changes no setting.
    processor.soundSettings.set (legato);
    const auto broken = scratch.folder.getChildFile ("Broken.gribbpreset");
    ASSERT_TRUE (broken.replaceWithText (lineText.substring (0, lineText.length() / 2)));
    EXPECT_NE (gribb::loadUserPresetFile (processor, broken), "");
    EXPECT_EQ (processor.soundSettings.get(), legato);
}

TEST (SoundSettingsState, ChoosingAFactoryProgramKeepsTheSettings)
{
    // Like the pitch set-up, the settings belong to the instance as it is played, not to a program.
    GribbTazoAudioProcessor processor;
    const auto mono = settingsOf (VoiceMode::mono, 80.0f, "1/4");
    processor.soundSettings.set (mono);
    processor.selectProgram (3);
    processor.setCurrentProgram (5);
    EXPECT_EQ (processor.soundSettings.get(), mono);
}
