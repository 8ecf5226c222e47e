#pragma once

#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ArcadeKnobLookAndFeel.h"
#include "editor/KnobSlider.h"
#include "editor/ValueBubble.h"
#include "processor/EditHistory.h"
#include "editor/MidiLearnable.h"
#include "editor/MidiSettingsMenu.h"
#include "editor/ProgramSelector.h"
#include "editor/RoastingChicken.h"
#include "editor/UserPresetControls.h"
#include "editor/WindowMenu.h"
#include "quirks/Lv2ParentWatch.h"
#include "model/MacroMaps.h"
#include "editor/technical/TechnicalPanel.h"

class GribbTazoAudioProcessor;

/** The plug-in window. The main page holds the program selector, the page button, the CRUSH and
    WARP macro knobs (each writes several parameters through fixed linear maps) and the roasting
    chicken on a painted cabinet panel; the technical page shows the TechnicalPanel. The
    selector's menu also holds the user presets, and a preset file dropped on the window loads.
    A right click on a macro knob opens its menu (KnobMenu); a learned controller moves the knob.

    Every knob answers the hands as KnobSlider says, with the window's bubble showing its name and
    value. What the user changes here enters the processor's undo history (processor/EditHistory.h):
    Ctrl Z undoes, Ctrl Shift Z and Ctrl Y redo, and the window's menu has "Edit". Tab moves the
    keyboard focus through the shown page's controls, marked by an outline while keys are used.
    The program's name carries a trailing " *" while the sound differs from the program or preset
    chosen.

    Both pages are laid out in the window's own units; the zoom scales the whole window (a
    transform on the editor, as JUCE applies a host's scale), so the window's size and its resize
    limits on screen are the pages' sizes and limits times the zoom. A right click on the
    background opens the window's menu (WindowMenu) with "Zoom"; Ctrl + and Ctrl - step the zoom,
    Ctrl 0 goes back to 100 %, where the host lets keys through. The window's timer keeps the
    selector on the program or preset the processor has, whoever chose it. */
class GribbTazoAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::FileDragAndDropTarget,
                                      private juce::FocusChangeListener
{
public:
    explicit GribbTazoAudioProcessorEditor (GribbTazoAudioProcessor& p);
    ~GribbTazoAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Writes CRUSH's targets (bitDepth, drive, hardClip) for a knob position 0..1. */
    void applyCrush (float amount);
    /** Writes WARP's targets (lfoRate, lfoToFm, fmIndex, lfoToCutoff) for a knob position 0..1. */
    void applyWarp (float amount);
    /** Shows the technical page (true) or the main page (false) at that page's default size. */
    void showTechnicalPage (bool show);

    /** The host's scale (VST3 setContentScaleFactor, LV2 ui:scaleFactor), handed on by JUCE's
        wrappers; used where the user has chosen no zoom. */
    void setScaleFactor (float newScale) override;
    /** A zoom chosen by the user, in per cent: shown now and remembered for every window. */
    void chooseZoom (int percent);
    /** The scale the window is shown at (1.0 is 100 %). */
    double getZoom() const noexcept { return zoom; }
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;

    /** Takes back or makes again the latest edit of the user's; false where there is none. */
    bool undo();
    bool redo();
    /** The largest zoom (per cent) at which the shown page, with what its host's window adds,
        fits on the screen the window is on (the primary screen before it shows). */
    int largestFittingZoom() const;
    /** Window units that the host's window shows below the page at the window's zoom (the
        Standalone's keyboard bar and keyboard), counted when the zoom is fitted to the screen. */
    void setUnitsBelowPage (int units);
    /** Screen pixels kept free for a host window's frame and title bar when fitting the zoom. */
    static constexpr int frameAllowance = 48;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Read access for tests and for hosts' accessibility tools.
    RoastingChicken& getChicken() noexcept { return chicken; }
    KnobSlider& getCrushKnob() noexcept { return crushKnob; }
    KnobSlider& getWarpKnob() noexcept { return warpKnob; }
    ValueBubble& getBubble() noexcept { return bubble; }
    /** Whether the keyboard focus is marked now (keys were used since the last click). */
    bool isFocusMarked() const noexcept { return focusMarked; }
    juce::Label& getCrushLabel() noexcept { return crushLabel; }
    juce::Label& getWarpLabel() noexcept { return warpLabel; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    ProgramSelector& getProgramBox() noexcept { return programBox; }
    juce::TextButton& getHoodButton() noexcept { return hoodButton; }
    TechnicalPanel& getTechnicalPanel() noexcept { return technicalPanel; }
    bool isShowingTechnicalPage() const noexcept { return showingTechnical; }
    UserPresetControls& getUserPresets() noexcept { return userPresets; }
    WindowMenu& getWindowMenu() noexcept { return windowMenu; }
    /** True for the parts of the window whose right click opens the window's menu. */
    bool isBackground (const juce::Component& c) const;

private:
    void setupMacroKnob (KnobSlider& slider, juce::Label& label, const juce::String& text, gribb::Macro macro);
    /** Asks for a macro knob's position as a typed per cent. */
    void enterMacroValue (KnobSlider& knob);
    void globalFocusChanged (juce::Component* focused) override;
    void fillEditMenu (juce::PopupMenu& menu);
    /** Marks the program's name while the sound differs from what was chosen. */
    void showEditedMark();
    /** After an undo or a redo (`done`: one was made): the macro knobs, the program and the edited mark show the sound again. */
    bool followHistoryStep (bool done);
    /** Follows macro knob positions an undo put back. */
    void followUndoneMacros();

    GribbTazoAudioProcessor& processorRef;
    ArcadeKnobLookAndFeel knobLookAndFeel;
    /** Before every knob, which tells it when it goes. */
    ValueBubble bubble { *this };
    RoastingChicken chicken;
    KnobSlider crushKnob;
    KnobSlider warpKnob;
    struct MacroGesture
    {
        float position = 0.0f;
        std::vector<gribb::ValueChange> targets;
    };
    std::array<MacroGesture, gribb::numMacros> macroGestures;
    juce::uint32 macroKnobMovesShown = 0;
    bool focusMarked = false;
    juce::Label crushLabel;
    juce::Label warpLabel;
    juce::Label titleLabel;
    ProgramSelector programBox;
    juce::TextButton hoodButton { "UNDER THE HOOD" };
    TechnicalPanel technicalPanel;
    bool showingTechnical = false;
    UserPresetControls userPresets { processorRef, programBox, *this };
    /** The window menu's "MIDI" submenu: bend range, MPE set-up and tuning; its messages show
        in the user presets' message line. */
    MidiSettingsMenu midiMenu;

    /** Moves a macro knob where a learned controller put it; the processor has written its targets. */
    void followLearnedMacros();
    std::array<juce::uint32, gribb::numMacros> macroMovesShown {};
    /** Shows the program or user preset the processor has now, if it is not the one shown: a
        program chosen by the host, a restored state, a preset loaded elsewhere. */
    void followProgram();
    int programShown = -1;
    juce::File presetShown;
    /** The window's timer: what happened outside the window, shown. */
    void follow();
    juce::TimedCallback follower { [this] { follow(); } };

    void fillZoomMenu (juce::PopupMenu& menu);
    /** Works out the zoom and applies it; a change the window made itself asks its host to fit. */
    void applyZoom (bool askHostToFit);
    /** Steps through another size and back, so that JUCE's LV2 wrapper passes the window's size
        on to the host (a new transform alone, or a size the host missed, does not reach it). */
    void stepSizeForLv2Host();
    /** In the LV2 wrapper, for a while after the window opens: a holding window of the host's that
        stays smaller than the window gets the window's size again (quirks/Lv2ParentWatch.h). */
    void watchLv2Holder();
    gribb::quirks::Lv2ParentWatch lv2HolderWatch;
    juce::TimedCallback lv2HolderTimer { [this] { watchLv2Holder(); } };
    std::optional<int> chosenZoom;
    int unitsBelowPage = 0;
    float hostScale = 1.0f;
    double desktopScale = 1.0;
    double zoom = 1.0;
    WindowMenu windowMenu { *this, [this] (const juce::Component& c) { return isBackground (c); } };
    juce::Component::SafePointer<juce::AlertWindow> valuePrompt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GribbTazoAudioProcessorEditor)
};
