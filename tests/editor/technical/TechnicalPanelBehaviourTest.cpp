// The technical panel's knobs and selectors: names, styles, child order and attachments that move
// controls and parameters both ways.
#include <iterator>

#include <gtest/gtest.h>

#include "processor/GribbTazoAudioProcessor.h"
#include "editor/technical/TechnicalPanel.h"
#include "support/MessagePump.h"
#include "support/ProcessorTestHelpers.h"

using gribb::test::plainValue;

// Each case checks one knob both ways. A slider change sent with a synchronous notification must
// reach the parameter at once. A host-side change reaches the slider only after the message loop
// runs, so that direction waits with pumpUntil.
TEST (TechnicalPanelTest, AttachmentsMoveControlsAndParametersBothWays)
{
    GribbTazoAudioProcessor processor;
    TechnicalPanel panel (processor);
    // The default size, the same 980 x 640 as the layout test's first case.
    panel.setSize (980, 640);

    struct Case
    {
        int knob;
        const char* id;
        double value;
    };
    // Knob indices follow the order checked in KnobsNamesStylesAndChildOrder: 0 is PW, 7 Unison, 8
    // Cutoff, 12 Bits and 17 Gain. Values are plain units, and each must differ from its
    // parameter's default, or the EXPECT_NE after the reset would fail.
    const Case cases[] = { { 0, "pulseWidth", 0.3 }, { 7, "unison", 12.5 }, { 8, "cutoff", 440.0 },
                           { 12, "bitDepth", 4.0 }, { 17, "outputGain", -12.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& slider = panel.getKnob (c.knob).slider;
        // Before any change the slider already shows the parameter's plain value, so the
        // attachment copied it when the panel was built.
        EXPECT_NEAR (slider.getValue(), plainValue (processor, c.id), 1.0e-3);

        // Control to parameter: a drag-like change of the slider.
        slider.setValue (c.value, juce::sendNotificationSync);
        EXPECT_NEAR (plainValue (processor, c.id), c.value, 1.0e-3);

        // Parameter to control: the host sets the parameter; the attachment updates asynchronously.
        auto* parameter = processor.parameters.getParameter (c.id);
        // getDefaultValue() is normalised, as setValueNotifyingHost expects, so no conversion is
        // needed between them.
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        // pumpUntil's result is not asserted here; a timeout shows up in the EXPECT_NEAR that
        // follows.
        gribb::test::pumpUntil ([&] { return std::abs (slider.getValue() - plainValue (processor, c.id)) <= 1.0e-3; },
                                "the control to follow the parameter");
        EXPECT_NEAR (slider.getValue(), plainValue (processor, c.id), 1.0e-3);
        // Shows that the slider really moved back, rather than keeping the value it was given
        // above.
        EXPECT_NE (slider.getValue(), c.value);
    }

    // Typing into a value box sets the parameter.
    auto& gain = panel.getKnob (17).slider;
    gain.setValue (-20.0, juce::sendNotificationSync);
    // The gain knob works in dB: -20 on the slider reaches outputGain unchanged, and the text
    // check only needs "-20" somewhere, whatever decimals or suffix follow.
    EXPECT_NEAR (plainValue (processor, "outputGain"), -20.0f, 1.0e-3f);
    EXPECT_TRUE (gain.getTextFromValue (gain.getValue()).contains ("-20"));

    // Selector boxes: items by choice order, both ways.
    auto& osc = *panel.boxFor (gribb::oscType);
    // Combo box IDs are one-based: ID 3 is choice index 2, which the parameter reports as the
    // plain value 2.0 and the box shows as "FM".
    osc.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (plainValue (processor, "oscType"), 2.0f);
    EXPECT_EQ (osc.getText(), "FM");

    auto& lfo = *panel.boxFor (gribb::lfoShape);
    // ID 4 of the LFO-shape box is likewise choice index 3, "Random".
    lfo.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (plainValue (processor, "lfoShape"), 3.0f);
    EXPECT_EQ (lfo.getText(), "Random");

    // The oscillator type has three choices here, index 0 Square to index 2 FM, so a normalised
    // 0.5 lands on index 1, "Triangle".
    processor.parameters.getParameter ("oscType")->setValueNotifyingHost (0.5f);
    gribb::test::pumpUntil ([&] { return osc.getText() == "Triangle"; }, "the oscillator box to follow the parameter");
    EXPECT_EQ (osc.getText(), "Triangle");
}

TEST (TechnicalPanelTest, KnobsNamesStylesAndChildOrder)
{
    GribbTazoAudioProcessor processor;
    TechnicalPanel panel (processor);

    const char* names[] = { "PW",     "Ratio", "Index", "A",    "D",    "S",     "R",    "Unison", "Cutoff",
                            "Reso",   "Drive", "Clip",  "Bits", "SR Red", "Rate", "->Cut", "->FM", "Gain" };
    const char* ids[] = { "pulseWidth", "fmRatio", "fmIndex",  "attack",   "decay",       "sustain",
                          "release",    "unison",  "cutoff",   "resonance", "drive",      "hardClip",
                          "bitDepth",   "srReduce", "lfoRate", "lfoToCutoff", "lfoToFm", "outputGain" };

    // names and ids are indexed up to numKnobs below, so a mismatch must stop the test before it
    // reads past either array.
    ASSERT_EQ (TechnicalPanel::numKnobs, (int) std::size (names)) << "a knob the lists below do not name";
    // One header, five section captions, two selector boxes, a slider and a label for each knob,
    // and the three settings controls: with 18 knobs that is 1 + 5 + 2 + 36 + 3 = 47 children.
    ASSERT_EQ (panel.getNumChildComponents(), 1 + 5 + 2 + 2 * TechnicalPanel::numKnobs + 3);
    EXPECT_EQ (panel.getChildComponent (0), &panel.getHeaderLabel());
    EXPECT_EQ (panel.getHeaderLabel().getText(), "GRIBB TAZO // UNDER THE HOOD");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (panel.getChildComponent (1 + i), &panel.getSectionLabel (i));
    EXPECT_EQ (panel.getChildComponent (6), panel.boxFor (gribb::oscType));
    EXPECT_EQ (panel.getChildComponent (7), panel.boxFor (gribb::lfoShape));

    for (int i = 0; i < TechnicalPanel::numKnobs; ++i)
    {
        SCOPED_TRACE (names[i]);
        auto& knob = panel.getKnob (i);
        // Knob pairs start at child 8, with knob i's slider at 8 + 2i and its label right after
        // it, so Rate (14) has children 36 and 37.
        EXPECT_EQ (panel.getChildComponent (8 + 2 * i), &knob.slider);
        EXPECT_EQ (panel.getChildComponent (9 + 2 * i), &knob.label);
        EXPECT_EQ (knob.label.getText(), names[i]);
        EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (knob.slider.isTextBoxEditable());
        EXPECT_EQ (knob.slider.getTextBoxWidth(), 60);
        EXPECT_EQ (knob.slider.getTextBoxHeight(), 14);
        EXPECT_NE (dynamic_cast<TechnicalLookAndFeel*> (&knob.slider.getLookAndFeel()), nullptr);

        // The knob follows its own parameter: its range is the parameter's.
        auto range = processor.parameters.getParameterRange (ids[i]);
        EXPECT_DOUBLE_EQ (knob.slider.getMinimum(), range.start);
        EXPECT_DOUBLE_EQ (knob.slider.getMaximum(), range.end);
    }

    // Then the controls of the sound's settings: the voice mode, the LFO's lock and the glide.
    auto& settings = panel.getSoundSettingsControls();
    // The settings controls follow the last knob label: 8 + 36 = 44, so they are children 44, 45
    // and 46, the last three of the 47.
    const int first = 8 + 2 * TechnicalPanel::numKnobs;
    EXPECT_EQ (panel.getChildComponent (first), &settings.voiceModeBox);
    EXPECT_EQ (panel.getChildComponent (first + 1), &settings.lfoSyncBox);
    EXPECT_EQ (panel.getChildComponent (first + 2), &settings.glideBar);
}

// Three user actions make three undo steps and the host's parameter change makes none. Undo
// replays the steps newest first, and redo brings back the last undone one.
TEST (TechnicalPanelTest, TheSoundsSettingsAndTheBoxesEnterTheUndoHistory)
{
    GribbTazoAudioProcessor processor;
    TechnicalPanel panel (processor);
    auto& history = processor.editHistory;
    auto& settings = panel.getSoundSettingsControls();

    settings.voiceModeBox.setSelectedId (3, juce::sendNotificationSync); // Legato
    ASSERT_EQ (processor.soundSettings.get().voiceMode, gribb::VoiceMode::legato);
    EXPECT_EQ (history.undoName(), "Voice mode");

    // A drag of the glide bar sends many values: one step.
    for (const auto ms : { 10.0, 40.0, 120.0 })
        settings.glideBar.setValue (ms, juce::sendNotificationSync);
    // These three values must form one step: the second undo below returns the glide to 0, not to
    // 40.
    ASSERT_FLOAT_EQ (processor.soundSettings.get().glideMs, 120.0f);

    auto& osc = *panel.boxFor (gribb::oscType);
    osc.setSelectedId (2, juce::sendNotificationSync);
    // The raw parameter value is the plain choice index, so box ID 2 is index 1.
    ASSERT_EQ (processor.parameters.getRawParameterValue ("oscType")->load(), 1.0f);
    // The host's change shows in the box and enters nothing.
    processor.parameters.getParameter ("oscType")->setValueNotifyingHost (1.0f);
    gribb::test::pumpUntil ([&] { return osc.getText() == "FM"; }, "the box to follow the host");
    // The undo name stays "Oscillator" after the host set FM, which shows that the host's change
    // was not recorded.
    EXPECT_EQ (history.undoName(), "Oscillator");

    EXPECT_TRUE (history.undo()); // the box's choice: Square again
    // The result is raw 0, the value before the box's choice, not the host's FM (index 2). Undo
    // therefore returns past the host's change.
    EXPECT_EQ (processor.parameters.getRawParameterValue ("oscType")->load(), 0.0f);
    EXPECT_TRUE (history.undo()); // the glide drag, whole
    EXPECT_FLOAT_EQ (processor.soundSettings.get().glideMs, 0.0f);
    EXPECT_TRUE (history.undo());
    EXPECT_EQ (processor.soundSettings.get().voiceMode, gribb::VoiceMode::poly);
    EXPECT_FALSE (history.canUndo());
    // The box follows the undone setting asynchronously, hence the pump. ID 1 is Poly.
    gribb::test::pumpUntil ([&] { return settings.voiceModeBox.getSelectedId() == 1; }, "the box to follow the undo");
    EXPECT_EQ (settings.voiceModeBox.getSelectedId(), 1);

    EXPECT_TRUE (history.redo());
    EXPECT_EQ (processor.soundSettings.get().voiceMode, gribb::VoiceMode::legato);
}
