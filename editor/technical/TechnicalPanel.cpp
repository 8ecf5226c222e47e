#include "editor/technical/TechnicalPanel.h"

#include "editor/MidiLearnMenu.h"
#include "processor/GribbTazoAudioProcessor.h"

namespace
{
using namespace gribb;

/** A choice parameter's choices as the parameter table names them. */
juce::StringArray choicesOf (const ParameterSpec& spec)
{
    juce::StringArray choices;
    for (const auto* choice : spec.choices)
        if (choice != nullptr)
            choices.add (choice);
    return choices;
}

constexpr int rowHeight = 96;
constexpr int captionHeight = 18;
constexpr int boxColumnWidth = 120;
constexpr int gridSpacing = 28;

/** Cuts min (n, what is left) px from the top of the area. */
juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int n)
{
    return area.removeFromTop (juce::jmin (n, area.getHeight()));
}

juce::Rectangle<int> takeLeft (juce::Rectangle<int>& area, int n)
{
    return area.removeFromLeft (juce::jmin (n, area.getWidth()));
}
} // namespace

template <typename Control>
void TechnicalPanel::offerMidiLearn (MidiLearnable<Control>& control, int target)
{
    control.onLearnMenu = [this, &control, target] { MidiLearnMenu::show (processorRef.midiLearn, target, control); };
}

TechnicalPanel::TechnicalPanel (GribbTazoAudioProcessor& p)
    : processorRef (p)
{
    headerLabel.setText ("GRIBB TAZO // UNDER THE HOOD", juce::dontSendNotification);
    headerLabel.setFont (juce::FontOptions (18.0f, juce::Font::bold));
    headerLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (headerLabel);

    size_t caption = 0;
    for (const auto& section : windowSections)
        if (section.caption != nullptr)
            styleSectionLabel (sectionLabels[caption++], section.caption);
    for (auto& label : sectionLabels)
        addAndMakeVisible (label);

    // Every parameter that the table places in a section: a box for a choice, else a knob.
    size_t box = 0, knob = 0;
    for (int parameter = 0; parameter < numParameters; ++parameter)
    {
        const auto& spec = parameterTable[(size_t) parameter];
        if (spec.section == Section::none)
            continue;
        if (spec.kind == ParameterSpec::Kind::choice)
            boxParameters[box++] = parameter;
        else
            knobParameters[knob++] = parameter;
    }

    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto& spec = parameterTable[(size_t) boxParameters[i]];
        auto& comboBox = boxes[i].comboBox;
        comboBox.addItemList (choicesOf (spec), 1);
        addAndMakeVisible (comboBox);
        boxes[i].attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
            processorRef.parameters, spec.id, comboBox);
    }

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& spec = parameterTable[(size_t) knobParameters[i]];
        setupKnob (knobs[i], spec.id, spec.label);
    }

    for (size_t i = 0; i < boxes.size(); ++i)
        offerMidiLearn (boxes[i].comboBox, boxParameters[i]);
    for (size_t i = 0; i < knobs.size(); ++i)
        offerMidiLearn (knobs[i].slider, knobParameters[i]);

    auto& rateKnob = *std::find_if (knobs.begin(), knobs.end(), [this] (const Knob& k)
                                    { return knobParameters[(size_t) (&k - knobs.data())] == ParamIndex::lfoRate; });
    soundSettingsControls = std::make_unique<SoundSettingsControls> (processorRef, *this, rateKnob.slider, [this, &rateKnob] (bool attach)
    {
        rateKnob.attachment.reset();
        if (attach)
            rateKnob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                processorRef.parameters, parameterTable[(size_t) ParamIndex::lfoRate].id, rateKnob.slider);
    });
    for (auto* control : { (juce::Component*) &soundSettingsControls->voiceModeBox, (juce::Component*) &soundSettingsControls->lfoSyncBox })
        control->setLookAndFeel (nullptr);
    soundSettingsControls->glideBar.setLookAndFeel (&lookAndFeel);
}

TechnicalPanel::~TechnicalPanel()
{
    // The settings' controls hold the rate knob; they go first.
    soundSettingsControls.reset();
}

std::vector<juce::Component*> TechnicalPanel::settingsControlsOf (Section section)
{
    if (section == Section::envelope)
        return { &soundSettingsControls->voiceModeBox, &soundSettingsControls->glideBar };
    if (section == Section::lfo)
        return { &soundSettingsControls->lfoSyncBox };
    return {};
}

juce::ComboBox* TechnicalPanel::boxFor (int parameter) noexcept
{
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxParameters[i] == parameter)
            return &boxes[i].comboBox;
    return nullptr;
}

std::vector<TechnicalPanel::Knob*> TechnicalPanel::knobsOf (Section section)
{
    std::vector<Knob*> row;
    for (size_t i = 0; i < knobs.size(); ++i)
        if (parameterTable[(size_t) knobParameters[i]].section == section)
            row.push_back (&knobs[i]);
    return row;
}

juce::ComboBox* TechnicalPanel::boxOf (Section section)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        if (parameterTable[(size_t) boxParameters[i]].section == section)
            return &boxes[i].comboBox;
    return nullptr;
}

void TechnicalPanel::setupKnob (Knob& knob, const juce::String& parameterID, const juce::String& name)
{
    knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 14);
    knob.slider.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (knob.slider);

    knob.label.setText (name, juce::dontSendNotification);
    knob.label.setJustificationType (juce::Justification::centred);
    knob.label.setFont (juce::FontOptions (11.0f, juce::Font::plain));
    addAndMakeVisible (knob.label);

    knob.attachment.reset();
    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.parameters, parameterID, knob.slider);
}

void TechnicalPanel::styleSectionLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::FontOptions (14.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, juce::Colour (0xff35d0ff));
}

void TechnicalPanel::layoutKnobRow (juce::Rectangle<int> area, const std::vector<Knob*>& row)
{
    if (row.empty())
        return;

    const auto cellWidth = area.getWidth() / (int) row.size();

    for (auto* knob : row)
    {
        auto cell = takeLeft (area, cellWidth).reduced (4);
        knob->label.setBounds (cell.removeFromTop (juce::jmin (14, cell.getHeight())));
        knob->slider.setBounds (cell);
    }
}

void TechnicalPanel::resized()
{
    auto area = getLocalBounds().reduced (16);
    const auto contentWidth = area.getWidth();

    headerLabel.setBounds (takeTop (area, 30));
    takeTop (area, 6);

    const auto columnWidth = juce::jmin (contentWidth, boxColumnWidth);
    const auto half = contentWidth / 2;

    // The sections top to bottom: a caption strip where the row has a caption, then the row. A
    // row of one section keeps a left column for its box (110 x 26, centred in the column even
    // where it is smaller); a row shared by two sections gives each half its caption and knobs.
    size_t caption = 0;
    for (size_t s = 0; s < windowSections.size(); ++s)
    {
        const auto& section = windowSections[s];

        if (section.placement == SectionPlacement::leftHalf)
        {
            const auto& right = windowSections[s + 1];
            auto captionStrip = takeTop (area, captionHeight);
            if (section.caption != nullptr)
                sectionLabels[caption++].setBounds (takeLeft (captionStrip, half));
            if (right.caption != nullptr)
                sectionLabels[caption++].setBounds (captionStrip);

            auto rowArea = takeTop (area, rowHeight);
            layoutKnobRow (takeLeft (rowArea, half), knobsOf (section.section));
            layoutKnobRow (rowArea, knobsOf (right.section));
            ++s;
            continue;
        }

        if (section.caption != nullptr)
            sectionLabels[caption++].setBounds (takeTop (area, captionHeight));

        auto rowArea = takeTop (area, rowHeight);
        // The box column: the section's box and the settings' controls under it, 110 x 26 each,
        // the stack centred in the column.
        std::vector<juce::Component*> stack;
        if (auto* box = boxOf (section.section))
            stack.push_back (box);
        for (auto* control : settingsControlsOf (section.section))
            stack.push_back (control);
        if (! stack.empty())
        {
            const auto column = takeLeft (rowArea, columnWidth);
            constexpr int controlHeight = 26, gap = 8;
            auto y = column.getCentreY() - ((int) stack.size() * (controlHeight + gap) - gap) / 2;
            for (auto* control : stack)
            {
                control->setBounds (column.withY (y).withHeight (controlHeight).withSizeKeepingCentre (110, controlHeight));
                y += controlHeight + gap;
            }
        }
        layoutKnobRow (rowArea, knobsOf (section.section));
    }
}

void TechnicalPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0d0f13));
    g.setColour (juce::Colour (0xff161a20));

    const auto w = getWidth();
    const auto h = getHeight();

    for (int x = 0; x < w; x += gridSpacing)
        g.drawVerticalLine (x, 0.0f, (float) h);
    for (int y = 0; y < h; y += gridSpacing)
        g.drawHorizontalLine (y, 0.0f, (float) w);
}
