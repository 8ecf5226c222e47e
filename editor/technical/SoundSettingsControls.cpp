#include "editor/technical/SoundSettingsControls.h"

#include "processor/GribbTazoAudioProcessor.h"

namespace
{
using namespace gribb;

/** The lock box's words for a note value: its name, or "Free (Hz)" for none. */
juce::String lockText (int index)
{
    return index == 0 ? juce::String ("Free (Hz)") : juce::String (lfoSyncTable[(size_t) index].name);
}
} // namespace

SoundSettingsControls::SoundSettingsControls (GribbTazoAudioProcessor& processor, juce::Component& page, juce::Slider& rateKnob,
                                              std::function<void (bool)> rateAttach)
    : processorRef (processor), rate (rateKnob), attachRate (std::move (rateAttach))
{
    for (size_t i = 0; i < voiceModeLabels.size(); ++i)
        voiceModeBox.addItem (voiceModeLabels[i], (int) i + 1);
    voiceModeBox.setTooltip ("Voice mode: Poly plays a voice per key; Mono one voice, the newest key, its envelopes "
                             "starting on each key; Legato one voice whose envelopes go on while keys overlap");
    voiceModeBox.onChange = [this]
    { change ("Voice mode", voiceModeBox, [this] (SoundSettings& s) { s.voiceMode = (VoiceMode) (voiceModeBox.getSelectedId() - 1); }); };

    for (int i = 0; i < (int) lfoSyncTable.size(); ++i)
        lfoSyncBox.addItem (lockText (i), i + 1);
    lfoSyncBox.setTooltip ("LFO tempo lock: Free runs the LFO at its Rate in hertz; a note value locks it to the host's tempo and song position");
    lfoSyncBox.onChange = [this] { change ("LFO tempo lock", lfoSyncBox, [this] (SoundSettings& s) { s.lfoSync = lfoSyncBox.getSelectedId() - 1; }); };

    // Fine steps at short times, where a glide's length is heard most.
    glideBar.setSliderStyle (juce::Slider::LinearBar);
    glideBar.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 110, 22);
    glideBar.setNormalisableRange ({ 0.0, (double) SoundSettings::maxGlideMs, 1.0, 0.35 });
    glideBar.setDoubleClickReturnValue (true, 0.0);
    glideBar.textFromValueFunction = [] (double ms) { return glideBarText (ms); };
    glideBar.valueFromTextFunction = [] (const juce::String& text)
    { return (double) text.retainCharacters ("0123456789.").getFloatValue(); };
    glideBar.setTooltip ("Glide: the time the pitch takes from one note to the next in Mono and Legato");
    glideBar.onValueChange = [this] { change ("Glide", glideBar, [this] (SoundSettings& s) { s.glideMs = (float) glideBar.getValue(); }); };
    // Drawn like the boxes beside it: a dark field with a grey outline, the time as a dim cyan bar.
    glideBar.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff1b1f26));
    glideBar.setColour (juce::Slider::trackColourId, juce::Colour (0xff1d5f78));
    glideBar.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    glideBar.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff7a8290));
    glideBar.updateText();

    for (auto* c : { (juce::Component*) &voiceModeBox, (juce::Component*) &lfoSyncBox, (juce::Component*) &glideBar })
        page.addAndMakeVisible (c);

    processorRef.soundSettings.addChangeListener (this);
    showSettings();
}

SoundSettingsControls::~SoundSettingsControls()
{
    processorRef.soundSettings.removeChangeListener (this);
}

juce::String SoundSettingsControls::glideBarText (double milliseconds)
{
    const auto ms = juce::roundToInt (milliseconds);
    return ms <= 0 ? juce::String ("Glide off") : "Glide " + juce::String (ms) + " ms";
}

void SoundSettingsControls::change (const juce::String& name, const juce::Component& control,
                                    const std::function<void (SoundSettings&)>& edit)
{
    const auto before = processorRef.soundSettings.get();
    auto settings = before;
    edit (settings);
    processorRef.soundSettings.set (settings);
    // The user's change enters the undo history; an undo sets the settings back through the holder.
    if (const auto after = processorRef.soundSettings.get(); after != before)
        processorRef.editHistory.recordSetting<SoundSettings> (name, before, after,
                                                               [&holder = processorRef.soundSettings] (const SoundSettings& s) { holder.set (s); },
                                                               &control);
    // The other controls (the Rate knob above all) follow at once, not at the change message.
    showSettings();
}

void SoundSettingsControls::showSettings()
{
    const auto s = processorRef.soundSettings.get();
    voiceModeBox.setSelectedId ((int) s.voiceMode + 1, juce::dontSendNotification);
    lfoSyncBox.setSelectedId (s.lfoSync + 1, juce::dontSendNotification);
    glideBar.setValue (s.glideMs, juce::dontSendNotification);
    followLock (s.lfoSync);
}

void SoundSettingsControls::followLock (int lfoSync)
{
    const bool locked = lfoSync > 0;
    if (locked && ! rateShowsNoteValue)
    {
        // The knob leaves the rate parameter (which keeps its value for when the lock is off) and
        // steps through the note values instead.
        attachRate (false);
        rate.onValueChange = nullptr;
        rate.setNormalisableRange ({ 1.0, (double) lfoSyncTable.size() - 1.0, 1.0 });
        rate.textFromValueFunction = [] (double v) { return juce::String (lfoSyncTable[(size_t) juce::jlimit (1, (int) lfoSyncTable.size() - 1, juce::roundToInt (v))].name); };
        // Text that names no note value leaves the knob where it is.
        rate.valueFromTextFunction = [this] (const juce::String& text)
        {
            const auto index = lfoSyncIndexOf (text.trim().toLowerCase().toStdString());
            return index > 0 ? (double) index : rate.getValue();
        };
        rate.onValueChange = [this]
        { change ("LFO tempo lock", rate, [this] (SoundSettings& s) { s.lfoSync = juce::jlimit (1, (int) lfoSyncTable.size() - 1, juce::roundToInt (rate.getValue())); }); };
        rateShowsNoteValue = true;
    }
    else if (! locked && rateShowsNoteValue)
    {
        rate.onValueChange = nullptr;
        rate.textFromValueFunction = nullptr;
        rate.valueFromTextFunction = nullptr;
        rateShowsNoteValue = false;
        attachRate (true); // takes the parameter's range, text and value again
    }
    if (locked)
        rate.setValue (lfoSync, juce::dontSendNotification);
    rate.updateText();
}
