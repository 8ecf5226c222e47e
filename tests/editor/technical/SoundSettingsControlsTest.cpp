// The technical page's controls of the sound's settings: the voice-mode box, the glide bar and the
// LFO's lock box set the processor's settings and follow them when something else changes them,
// and the LFO Rate knob shows and sets the note value while the LFO is locked, leaving the rate
// parameter alone, and is the rate parameter's knob again when the lock is off.
#include <gtest/gtest.h>

#include "editor/technical/TechnicalPanel.h"
#include "processor/GribbTazoAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ProcessorTestHelpers.h"

using gribb::SoundSettings;
using gribb::test::plainValue;
using gribb::test::pumpUntil;

namespace
{
constexpr int rateKnob = 14; // the LFO Rate knob, in the panel's knob order

int syncIndex (const char* name) { return gribb::lfoSyncIndexOf (name); }
} // namespace

TEST (SoundSettingsControls, TheBoxesAndTheBarSetTheSettingsAndFollowThem)
{
    GribbTazoAudioProcessor processor;
    TechnicalPanel panel (processor);
    auto& controls = panel.getSoundSettingsControls();

    EXPECT_EQ (controls.voiceModeBox.getText(), "Poly");
    EXPECT_EQ (controls.glideBar.getTextFromValue (controls.glideBar.getValue()), "Glide off");
    EXPECT_EQ (controls.lfoSyncBox.getText(), "Free (Hz)");

    controls.voiceModeBox.setSelectedId (3, juce::sendNotificationSync);
    controls.glideBar.setValue (120.0, juce::sendNotificationSync);
    controls.lfoSyncBox.setSelectedId (syncIndex ("1/8d") + 1, juce::sendNotificationSync);
    const auto set = processor.soundSettings.get();
    EXPECT_EQ (set.voiceMode, gribb::VoiceMode::legato);
    EXPECT_EQ (set.glideMs, 120.0f);
    EXPECT_EQ (set.lfoSync, syncIndex ("1/8d"));
    EXPECT_EQ (controls.glideBar.getTextFromValue (controls.glideBar.getValue()), "Glide 120 ms");

    // Settings changed elsewhere (a preset, a restored state) reach the controls.
    SoundSettings other;
    other.voiceMode = gribb::VoiceMode::mono;
    other.glideMs = 35.0f;
    other.lfoSync = syncIndex ("1/16t");
    processor.soundSettings.set (other);
    ASSERT_TRUE (pumpUntil ([&] { return controls.voiceModeBox.getText() == "Mono"; }, "the box to show Mono"));
    EXPECT_EQ (controls.glideBar.getValue(), 35.0);
    EXPECT_EQ (controls.lfoSyncBox.getText(), "1/16t");
    EXPECT_EQ (processor.soundSettings.get(), other); // showing them changed nothing
}

TEST (SoundSettingsControls, TheRateKnobSetsTheNoteValueWhileLockedAndTheRateOtherwise)
{
    GribbTazoAudioProcessor processor;
    TechnicalPanel panel (processor);
    auto& controls = panel.getSoundSettingsControls();
    auto& rate = panel.getKnob (rateKnob).slider;
    ASSERT_EQ (panel.getKnob (rateKnob).label.getText(), "Rate");

    rate.setValue (5.0, juce::sendNotificationSync);
    ASSERT_NEAR (plainValue (processor, "lfoRate"), 5.0f, 1.0e-3);

    controls.lfoSyncBox.setSelectedId (syncIndex ("1/4") + 1, juce::sendNotificationSync);
    EXPECT_EQ (rate.getTextFromValue (rate.getValue()), "1/4");
    EXPECT_EQ (rate.getValue(), (double) syncIndex ("1/4"));

    // A drag one step up is the next longer note value; typed note values land; other text does not.
    rate.setValue (rate.getValue() + 1.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.soundSettings.get().lfoSync, syncIndex ("1/4d"));
    EXPECT_EQ (controls.lfoSyncBox.getText(), "1/4d");
    rate.setValue (rate.getValueFromText ("1/16T"), juce::sendNotificationSync);
    EXPECT_EQ (processor.soundSettings.get().lfoSync, syncIndex ("1/16t"));
    rate.setValue (rate.getValueFromText ("fast"), juce::sendNotificationSync);
    EXPECT_EQ (processor.soundSettings.get().lfoSync, syncIndex ("1/16t"));
    // The knob never reaches "off" by itself: its lowest step is the shortest note value.
    rate.setValue (-10.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.soundSettings.get().lfoSync, 1);

    // The rate parameter kept its value throughout, and comes back with the knob.
    EXPECT_NEAR (plainValue (processor, "lfoRate"), 5.0f, 1.0e-3);
    controls.lfoSyncBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.soundSettings.get().lfoSync, 0);
    EXPECT_NEAR (rate.getValue(), 5.0, 1.0e-3);
    EXPECT_EQ (rate.getMaximum(), 40.0);
    EXPECT_EQ (rate.getTextFromValue (rate.getValue()), "5.000");
    rate.setValue (7.5, juce::sendNotificationSync);
    EXPECT_NEAR (plainValue (processor, "lfoRate"), 7.5f, 1.0e-3);
    EXPECT_EQ (processor.soundSettings.get().lfoSync, 0);
}
