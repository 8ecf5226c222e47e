#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/SoundSettings.h"

class GribbTazoAudioProcessor;

/** The technical page's controls of the sound's settings beside its parameters: a box for the
    voice mode and a bar for the glide time (under the oscillator's box, beside the envelope), a box
    for the LFO's tempo lock (under the LFO's shape box), and the LFO's Rate knob, which shows and
    sets the note value while the LFO is locked and its rate in hertz otherwise. They follow the
    processor's settings, whoever changes them (a preset, a restored state). */
class SoundSettingsControls : private juce::ChangeListener
{
public:
    /** rateKnob: the page's LFO Rate knob; rateAttach makes (or, with false, drops) its attachment
        to the rate parameter. */
    SoundSettingsControls (GribbTazoAudioProcessor& processor, juce::Component& page, juce::Slider& rateKnob,
                           std::function<void (bool attach)> rateAttach);
    ~SoundSettingsControls() override;

    juce::ComboBox voiceModeBox, lfoSyncBox;
    juce::Slider glideBar;

    /** The glide bar's text for a time in milliseconds ("Glide off", "Glide 120 ms"). */
    static juce::String glideBarText (double milliseconds);

private:
    GribbTazoAudioProcessor& processorRef;
    juce::Slider& rate;
    std::function<void (bool)> attachRate;
    bool rateShowsNoteValue = false;

    void changeListenerCallback (juce::ChangeBroadcaster*) override { showSettings(); }
    /** Shows the processor's settings in every control, without sending a change back. */
    void showSettings();
    /** Changes the settings as the user did with a control (named for the undo history). */
    void change (const juce::String& name, const juce::Component& control, const std::function<void (gribb::SoundSettings&)>& edit);
    void followLock (int lfoSync);
};
