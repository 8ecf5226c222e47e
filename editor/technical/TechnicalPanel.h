#pragma once

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/KnobSlider.h"
#include "editor/MidiLearnable.h"
#include "editor/technical/SoundSettingsControls.h"
#include "editor/technical/TechnicalLookAndFeel.h"
#include "model/ParameterTable.h"

class GribbTazoAudioProcessor;
class ValueBubble;

/** The "UNDER THE HOOD" page: a knob for each float parameter and a selector box for each choice
    parameter that the parameter table places in a section of the window, bound to the processor's
    parameters through attachments, under the sections' captions on a dark grid, with the controls
    of the sound's settings (voice mode, glide, the LFO's tempo lock) in the box column of the
    envelope's and the LFO's rows. A right click on a knob opens its menu (KnobMenu), on a box its
    MIDI-learn menu. A value box under a knob takes typed values in the forms of model/ValueText.h
    and refuses other text. What the user changes here (a knob's gesture, a box's choice, a
    setting) enters the processor's undo history. */
class TechnicalPanel : public juce::Component
{
public:
    explicit TechnicalPanel (GribbTazoAudioProcessor& p);
    ~TechnicalPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    struct Knob
    {
        KnobSlider slider;
        juce::Label label;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    struct Box
    {
        LearnableComboBox comboBox;
        std::unique_ptr<juce::ParameterAttachment> attachment;
    };

    static constexpr int numKnobs = gribb::numWindowControls (gribb::ParameterSpec::Kind::floating);
    static constexpr int numBoxes = gribb::numWindowControls (gribb::ParameterSpec::Kind::choice);
    static constexpr int numSectionLabels = gribb::numSectionCaptions();

    /** The knobs in the parameter table's order. */
    Knob& getKnob (int index) noexcept { return knobs[(size_t) index]; }
    /** The selector box of a choice parameter (by its table index), or nullptr where it has none. */
    juce::ComboBox* boxFor (int parameter) noexcept;
    juce::Label& getHeaderLabel() noexcept { return headerLabel; }
    /** Shows every knob's name and value in the window's bubble. */
    void setBubble (ValueBubble* bubble);
    /** The captions of the sections that have one, top to bottom, left to right. */
    juce::Label& getSectionLabel (int index) noexcept { return sectionLabels[(size_t) index]; }
    /** The voice mode, glide and LFO lock controls. */
    SoundSettingsControls& getSoundSettingsControls() noexcept { return *soundSettingsControls; }

private:
    void setupKnob (Knob& knob, int parameter);
    /** Binds a knob to its parameter, with the value box's typed forms (model/ValueText.h). */
    void attachKnob (Knob& knob, int parameter);
    void setupBox (Box& box, int parameter);
    /** The parameter's value (0..1) before the knob's gesture, per parameter. */
    std::array<float, gribb::numParameters> valueBeforeGesture {};
    template <typename Control>
    void offerMidiLearn (MidiLearnable<Control>& control, int parameterIndex);
    static void styleSectionLabel (juce::Label& label, const juce::String& text);
    static void layoutKnobRow (juce::Rectangle<int> area, const std::vector<Knob*>& row);
    /** The knobs of a section, left to right, and its box (or nullptr). */
    std::vector<Knob*> knobsOf (gribb::Section section);
    juce::ComboBox* boxOf (gribb::Section section);

    GribbTazoAudioProcessor& processorRef;
    TechnicalLookAndFeel lookAndFeel;
    std::array<Box, numBoxes> boxes;
    std::array<Knob, numKnobs> knobs;
    std::array<int, numBoxes> boxParameters {};   // each box's parameter
    std::array<int, numKnobs> knobParameters {};  // each knob's parameter
    juce::Label headerLabel;
    std::array<juce::Label, numSectionLabels> sectionLabels;
    std::unique_ptr<SoundSettingsControls> soundSettingsControls;
    /** The controls of the sound's settings that sit in a section's box column, under its box. */
    std::vector<juce::Component*> settingsControlsOf (gribb::Section section);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TechnicalPanel)
};
