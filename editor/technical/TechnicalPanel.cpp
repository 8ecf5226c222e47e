#include "editor/technical/TechnicalPanel.h"

#include "editor/KnobMenu.h"
#include "editor/MidiLearnMenu.h"
#include "model/ValueText.h"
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
    control.onLearnMenu = [this, &control, target] { MidiLearnMenu::show (processorRef.midiLearn, target, control, &processorRef.editHistory); };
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
        setupBox (boxes[i], boxParameters[i]);

    for (size_t i = 0; i < knobs.size(); ++i)
        setupKnob (knobs[i], knobParameters[i]);

    for (size_t i = 0; i < boxes.size(); ++i)
        offerMidiLearn (boxes[i].comboBox, boxParameters[i]);

    auto& rateKnob = *std::find_if (knobs.begin(), knobs.end(), [this] (const Knob& k)
                                    { return knobParameters[(size_t) (&k - knobs.data())] == ParamIndex::lfoRate; });
    soundSettingsControls = std::make_unique<SoundSettingsControls> (processorRef, *this, rateKnob.slider, [this, &rateKnob] (bool attach)
    {
        rateKnob.attachment.reset();
        if (attach)
            attachKnob (rateKnob, ParamIndex::lfoRate);
    });
    for (auto* control : { (juce::Component*) &soundSettingsControls->voiceModeBox, (juce::Component*) &soundSettingsControls->lfoSyncBox })
        control->setLookAndFeel (nullptr);
    soundSettingsControls->glideBar.setLookAndFeel (&lookAndFeel);
    // The glide bar is one Tab stop, as a knob is: its text field opens by a click, not by Tab.
    soundSettingsControls->glideBar.setWantsKeyboardFocus (true);
    for (auto* child : soundSettingsControls->glideBar.getChildren())
        if (auto* field = dynamic_cast<juce::Label*> (child))
            field->setWantsKeyboardFocus (false);

    // Tab goes through the sections top to bottom, each section's box column (its box, then the
    // settings' controls under it) before its knobs.
    int order = 1;
    for (const auto& section : windowSections)
    {
        if (auto* sectionBox = boxOf (section.section))
            sectionBox->setExplicitFocusOrder (order++);
        for (auto* control : settingsControlsOf (section.section))
            control->setExplicitFocusOrder (order++);
        for (auto* sectionKnob : knobsOf (section.section))
            sectionKnob->slider.setExplicitFocusOrder (order++);
    }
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

void TechnicalPanel::setupBox (Box& box, int parameter)
{
    const auto& spec = parameterTable[(size_t) parameter];
    auto& comboBox = box.comboBox;
    comboBox.addItemList (choicesOf (spec), 1);
    addAndMakeVisible (comboBox);

    // The box shows the parameter without telling anyone (a host's change is no edit of the
    // user's); a choice made in the box is the user's: written as a gesture and recorded.
    auto* rangedParameter = processorRef.parameters.getParameter (spec.id);
    box.attachment = std::make_unique<juce::ParameterAttachment> (*rangedParameter, [&comboBox] (float plain)
    {
        comboBox.setSelectedItemIndex (juce::roundToInt (plain), juce::dontSendNotification);
    });
    comboBox.onChange = [this, &box, parameter, name = juce::String (spec.name)]
    {
        auto& history = processorRef.editHistory;
        const auto index = box.comboBox.getSelectedItemIndex();
        const auto before = history.hostValue (parameter);
        if (index < 0)
            return;
        box.attachment->setValueAsCompleteGesture ((float) index);
        history.recordValues (name, { { parameter, before, history.hostValue (parameter) } });
    };
    box.attachment->sendInitialUpdate();
}

void TechnicalPanel::setBubble (ValueBubble* bubble)
{
    for (auto& knob : knobs)
        knob.slider.setBubble (bubble);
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

void TechnicalPanel::setupKnob (Knob& knob, int parameter)
{
    const auto& spec = parameterTable[(size_t) parameter];
    const juce::String name (spec.label);
    knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 14);
    knob.slider.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (knob.slider);

    knob.label.setText (name, juce::dontSendNotification);
    knob.label.setJustificationType (juce::Justification::centred);
    knob.label.setFont (juce::FontOptions (11.0f, juce::Font::plain));
    addAndMakeVisible (knob.label);

    attachKnob (knob, parameter);

    // While the LFO is locked to the tempo, the Rate knob shows its note value (SoundSettingsControls).
    auto& slider = knob.slider;
    slider.describe = [this, &spec, &slider, parameter]
    {
        const bool showsNote = parameter == ParamIndex::lfoRate && processorRef.soundSettings.get().lfoSync > 0;
        return juce::String (spec.name) + "  "
               + (showsNote ? slider.getTextFromValue (slider.getValue()) : juce::String (gribb::readableValue (spec, (float) slider.getValue())));
    };
    slider.setTitle (spec.name);

    // One undo step per gesture: a drag, a typed value, a reset; wheel and key steps in a run.
    auto& history = processorRef.editHistory;
    slider.onDragStart = [this, &history, parameter] { valueBeforeGesture[(size_t) parameter] = history.hostValue (parameter); };
    slider.onDragEnd = [this, &history, &slider, parameter, &spec]
    {
        history.recordValues (spec.name, { { parameter, valueBeforeGesture[(size_t) parameter], history.hostValue (parameter) } },
                              slider.lastGestureWasStep() ? &slider : nullptr);
    };
    slider.onLearnMenu = [this, &slider, parameter]
    {
        KnobMenu::show (slider, processorRef.midiLearn, processorRef.editHistory, parameter,
                        processorRef.parameters.getParameter (parameterTable[(size_t) parameter].id),
                        [&slider] { slider.showTextBox(); });
    };
}

void TechnicalPanel::attachKnob (Knob& knob, int parameter)
{
    const auto& spec = parameterTable[(size_t) parameter];
    knob.attachment.reset();
    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processorRef.parameters, spec.id, knob.slider);

    // After the attachment, which sets its own: the value box keeps the host's text, takes the
    // forms a musician types ("2.5k", "5 ms", "-6 dB") and keeps its value for any other text.
    auto& slider = knob.slider;
    slider.valueFromTextFunction = [&spec, &slider] (const juce::String& text)
    {
        const auto value = gribb::parseValue (spec, text.toStdString());
        return value.has_value() ? (double) *value : slider.getValue();
    };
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
