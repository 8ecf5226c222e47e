#pragma once

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/KnobSlider.h"
#include "editor/MidiLearnable.h"
#include "editor/technical/TechnicalLookAndFeel.h"
#include "model/ParameterTable.h"

class GribbTazoAudioProcessor;
class ValueBubble;

/** The "UNDER THE HOOD" page: a knob for each float parameter and a selector box for each choice
    parameter that the parameter table places in a section of the window, bound to the processor's
    parameters through attachments, under the sections' captions on a dark grid. A right click on
    a knob opens its menu (KnobMenu), on a box its MIDI-learn menu. A value box under a knob takes
    typed values in the forms of model/ValueText.h and refuses other text. What the user changes
    here (a knob's gesture, a box's choice) enters the processor's undo history. */
class TechnicalPanel : public juce::Component
{
public:
    explicit TechnicalPanel (GribbTazoAudioProcessor& p);
    ~TechnicalPanel() override = default;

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

private:
    void setupKnob (Knob& knob, int parameter);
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TechnicalPanel)
};
