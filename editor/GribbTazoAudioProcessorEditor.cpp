/*
 * Builds and runs the plug-in window: the constructor wires the macro knobs, program selector,
 * page button, technical panel and window menu to the processor, then works out the first zoom.
 * Knob moves write parameters through `gribb::applyMacro` and enter the processor's edit history
 * as one step per gesture. A timer (`follow`) compares the processor's change counters and program
 * with the values last shown, and moves knobs or the selector only when they differ, without
 * notifying, so nothing is written back. Undo and redo go through `followHistoryStep` to refresh
 * the same things at once. The zoom combines the chosen zoom, host scale and desktop scale, is
 * capped to fit the screen, and is applied as a transform; under LV2 a size change must follow it.
 */
#include "editor/GribbTazoAudioProcessorEditor.h"

#include "editor/DesktopScale.h"
#include "editor/KnobMenu.h"
#include "editor/MidiLearnMenu.h"
#include "editor/WindowSettings.h"
#include "editor/WindowZoom.h"
#include "editor/X11WindowSizes.h"
#include "quirks/Lv2ResizeStep.h"
#include "processor/GribbTazoAudioProcessor.h"
#include "processor/ApplyMacro.h"
#include "processor/UserPresets.h"
#include "model/ValueText.h"

namespace
{
// Both pages' sizes in window units: the aspect ratios, the page sizes set on switching, the LV2
// size step and the fitting zoom are all derived from these.
constexpr int mainWidth = 620, mainHeight = 560;
constexpr int technicalWidth = 980, technicalHeight = 640;
} // namespace

GribbTazoAudioProcessorEditor::GribbTazoAudioProcessorEditor (GribbTazoAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      chicken (p),
      technicalPanel (p),
      midiMenu (p.pitchAndTuning)
{
    addAndMakeVisible (chicken);

    titleLabel.setText ("GRIBB  TAZO", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setFont (juce::FontOptions (30.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (titleLabel);

    // Each setup also tells the edit history that the knob sits at 0, so this must run before the
    // counters below are snapshotted.
    setupMacroKnob (crushKnob, crushLabel, "CRUSH", gribb::Macro::crush);
    setupMacroKnob (warpKnob, warpLabel, "WARP", gribb::Macro::warp);
    // Snapshot of each macro's learn counter: `followLearnedMacros` moves a knob only when the
    // counter later differs. With 3 moves at opening, the knob stays at 0 until the count becomes
    // 4.
    for (int m = 0; m < gribb::numMacros; ++m)
        macroMovesShown[(size_t) m] = processorRef.midiLearn.macroMoves ((gribb::Macro) m);
    // Same snapshot for the history's knob counter, read by `followUndoneMacros`.
    macroKnobMovesShown = processorRef.editHistory.macroKnobMoves();
    // The window polls at three times the MIDI learn's apply interval.
    follower.startTimer (gribb::MidiLearn::applyIntervalMs * 3);

    // Program index i is item ID i + firstProgramId. Opening the window shows the current program
    // and writes nothing; every choice applies its program, the one already shown included.
    constexpr int firstProgramId = UserPresetControls::firstProgramId;
    programBox.addItemList (GribbTazoAudioProcessor::getProgramNames(), firstProgramId);
    programBox.setSelectedId (processorRef.getCurrentProgram() + firstProgramId, juce::dontSendNotification);
    // Item ID `firstProgramId + 19` selects program index 19; the history step is named after that
    // program and holds the whole sound before and after.
    programBox.onChoose = [this] (int itemId)
    {
        auto& history = processorRef.editHistory;
        const auto before = history.snapshot();
        processorRef.selectProgram (itemId - firstProgramId);
        history.recordSound (processorRef.getProgramName (itemId - firstProgramId), before, history.snapshot());
    };
    // Items beyond the program list belong to the user presets, which add them and handle their
    // choice.
    programBox.extendMenu = [this] (juce::PopupMenu& menu) { userPresets.extendMenu (menu); };
    programBox.onOtherItem = [this] (int itemId) { userPresets.itemChosen (itemId); };
    userPresets.showLoadedPreset();
    // Remembered so that `followProgram` refreshes the selector only on a change.
    programShown = processorRef.getCurrentProgram();
    presetShown = processorRef.getLoadedUserPreset();
    addAndMakeVisible (programBox);

    hoodButton.setClickingTogglesState (true);
    // The button toggles itself, so its state after the click names the page to show.
    hoodButton.onClick = [this] { showTechnicalPage (hoodButton.getToggleState()); };
    addAndMakeVisible (hoodButton);

    // The panel is added hidden; the page button stays in front of it so that it can switch back.
    addChildComponent (technicalPanel);
    // The panel was added after the button and would cover it; `false` brings the button forward
    // without moving the focus.
    hoodButton.toFront (false);

    setResizable (true, true);
    setResizeLimits (480, 430, 1600, 1050);
    // The constrainer keeps 620:560 while the user drags; `showTechnicalPage` swaps the ratio for
    // the other page.
    getConstrainer()->setFixedAspectRatio ((double) mainWidth / (double) mainHeight);
    setSize (mainWidth, mainHeight);

    windowMenu.addSubMenu ("Zoom", [this] (juce::PopupMenu& menu) { fillZoomMenu (menu); },
                           [this] (int percent) { chooseZoom (percent); });
    // The MIDI menu's item IDs are passed on as they are, so they must all lie below one submenu's
    // ID range.
    static_assert (MidiSettingsMenu::lastItemId < WindowMenu::idsPerSubMenu,
                   "the MIDI menu's item IDs do not fit in one submenu of the window menu");
    windowMenu.addSubMenu ("MIDI", [this] (juce::PopupMenu& menu) { midiMenu.addItemsTo (menu); },
                           [this] (int itemId) { midiMenu.handle (itemId); });
    midiMenu.onMessage = [this] (const juce::String& text) { userPresets.showMessage (text); };
    // Item 1 undoes and any other ID redoes, matching the two IDs `fillEditMenu` adds.
    windowMenu.addSubMenu ("Edit", [this] (juce::PopupMenu& menu) { fillEditMenu (menu); },
                           [this] (int itemId) { itemId == 1 ? undo() : redo(); });

    // The bubble lies over both pages; the keyboard's Tab stays among the window's controls.
    crushKnob.setBubble (&bubble);
    warpKnob.setBubble (&bubble);
    technicalPanel.setBubble (&bubble);
    // Tab and Shift Tab cycle only within this window's components.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // Tab's order: the selector, the page button, then the page's own controls.
    programBox.setExplicitFocusOrder (1);
    hoodButton.setExplicitFocusOrder (2);
    technicalPanel.setExplicitFocusOrder (3);
    crushKnob.setExplicitFocusOrder (4);
    warpKnob.setExplicitFocusOrder (5);
    // Any focus change repaints, so the focus outline follows; the mouse listener covers every
    // child (`true`), so a click anywhere clears the mark.
    juce::Desktop::getInstance().addFocusChangeListener (this);
    addMouseListener (this, true);
    // The saved zoom and desktop scale must be read before the first `applyZoom`; `false` because
    // the host sizes a new window itself.
    chosenZoom = gribb::windowSettings::loadChosenZoom();
    desktopScale = gribb::desktop::scaleFrom (gribb::desktop::readScaleSettings());
    applyZoom (false);

    // Only the LV2 wrapper gets the watch over the host's holding window.
    if (processorRef.wrapperType == juce::AudioProcessor::wrapperType_LV2)
        lv2HolderTimer.startTimer (gribb::quirks::lv2ParentWatchIntervalMs);
}

// The value prompt is created with `new` and held only by a SafePointer, so one still open is
// deleted here; the listeners added in the constructor are removed.
GribbTazoAudioProcessorEditor::~GribbTazoAudioProcessorEditor()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeMouseListener (this);
    if (auto* prompt = valuePrompt.getComponent())
        delete prompt;
    crushKnob.setLookAndFeel (nullptr);
    warpKnob.setLookAndFeel (nullptr);
}

// Sets up one macro knob: range 0..1 in `macroKnobInterval` steps, every value change applied to
// the macro's targets, and each drag gesture recorded as one undo step.
void GribbTazoAudioProcessorEditor::setupMacroKnob (KnobSlider& slider, juce::Label& label, const juce::String& text,
                                                    gribb::Macro macro)
{
    auto& history = processorRef.editHistory;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 1.0, gribb::macroKnobInterval);
    // The knob opens at 0 whatever the sound (it keeps no position of its own); an undo of a
    // macro move puts the knob back where that move had it.
    slider.setValue (0.0, juce::dontSendNotification);
    history.setMacroKnob (macro, 0.0f);
    slider.setDefaultValue (0.0);
    slider.setLookAndFeel (&knobLookAndFeel);
    slider.setTitle (text);
    // The description reads the knob's current value each time it is asked, for the bubble.
    slider.describe = [&slider, text] { return text + "  " + juce::String (gribb::readablePercent ((float) slider.getValue())); };
    addAndMakeVisible (slider);

    // Every change of value (drag, step, typed value, double-click default) rewrites all the
    // macro's targets from the position, and tells the history where the knob is.
    slider.onValueChange = [this, &slider, macro]
    {
        const auto position = (float) slider.getValue();
        processorRef.editHistory.setMacroKnob (macro, position);
        gribb::applyMacro (processorRef.parameters, macro, position);
    };

    // One undo step per gesture: the knob's position and its targets' values before and after.
    slider.onDragStart = [this, &slider, macro]
    {
        // One gesture record per macro, indexed by the macro's enum value.
        auto& gesture = macroGestures[(size_t) macro];
        gesture.position = (float) slider.getValue();
        gesture.targets.clear();
        // Position 0 is passed only to list the macro's targets; the mapped value is ignored and
        // each target's current host value is kept as its "before".
        gribb::forEachMacroTarget (macro, 0.0f, [this, &gesture] (gribb::ParamIndex p, float)
        {
            gesture.targets.push_back ({ p, processorRef.editHistory.hostValue (p), 0.0f });
        });
    };
    slider.onDragEnd = [this, &slider, macro]
    {
        auto& gesture = macroGestures[(size_t) macro];
        // The "after" values are read once the drag has written them, so the step holds each
        // target's start and end.
        for (auto& change : gesture.targets)
            change.after = processorRef.editHistory.hostValue (change.parameter);
        // The knob itself is handed over only when the gesture was a step (`lastGestureWasStep`).
        processorRef.editHistory.recordMacro (macro, gesture.position, (float) slider.getValue(), gesture.targets,
                                              slider.lastGestureWasStep() ? &slider : nullptr);
    };
    // The learn target follows the macro; the final callback opens the typed-value prompt for this
    // knob.
    slider.onLearnMenu = [this, &slider, macro]
    {
        KnobMenu::show (slider, processorRef.midiLearn, processorRef.editHistory,
                        macro == gribb::Macro::crush ? gribb::crushLearnTarget : gribb::warpLearnTarget, nullptr,
                        [this, &slider] { enterMacroValue (slider); });
    };

    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::FontOptions (20.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (label);
}

// Writes the targets directly, without moving the knob or entering the history.
void GribbTazoAudioProcessorEditor::applyCrush (float amount)
{
    gribb::applyMacro (processorRef.parameters, gribb::Macro::crush, amount);
}

void GribbTazoAudioProcessorEditor::applyWarp (float amount)
{
    gribb::applyMacro (processorRef.parameters, gribb::Macro::warp, amount);
}

// A knob is moved only when its macro's learn counter changed; several controller moves between
// polls show as one jump to the latest position. `dontSendNotification` keeps `onValueChange` from
// applying the macro a second time, and the history is then told the knob's position.
void GribbTazoAudioProcessorEditor::followLearnedMacros()
{
    const std::pair<gribb::Macro, juce::Slider*> knobs[] = { { gribb::Macro::crush, &crushKnob },
                                                             { gribb::Macro::warp, &warpKnob } };
    for (const auto& [macro, knob] : knobs)
    {
        const auto moves = processorRef.midiLearn.macroMoves (macro);
        if (moves == macroMovesShown[(size_t) macro])
            continue;
        macroMovesShown[(size_t) macro] = moves;
        // Shown only: the controller's move has written the targets already.
        knob->setValue (processorRef.midiLearn.macroPosition (macro), juce::dontSendNotification);
        processorRef.editHistory.setMacroKnob (macro, (float) knob->getValue());
    }
}

// Runs on each timer tick; the macro knobs are followed before the program and the edited mark.
void GribbTazoAudioProcessorEditor::follow()
{
    followLearnedMacros();
    followUndoneMacros();
    followProgram();
    processorRef.editHistory.noticeBindings();
    showEditedMark();
}

// Any change of the history's knob counter resets both knobs from the history, without
// notification, so no targets are rewritten.
void GribbTazoAudioProcessorEditor::followUndoneMacros()
{
    auto& history = processorRef.editHistory;
    if (history.macroKnobMoves() == macroKnobMovesShown)
        return;
    macroKnobMovesShown = history.macroKnobMoves();
    crushKnob.setValue (history.macroKnob (gribb::Macro::crush), juce::dontSendNotification);
    warpKnob.setValue (history.macroKnob (gribb::Macro::warp), juce::dontSendNotification);
}

void GribbTazoAudioProcessorEditor::showEditedMark()
{
    programBox.showEdited (processorRef.isSoundEdited());
}

// The window is refreshed even when there was nothing to undo; the return value only reports
// whether a step was made.
bool GribbTazoAudioProcessorEditor::undo() { return followHistoryStep (processorRef.editHistory.undo()); }

bool GribbTazoAudioProcessorEditor::redo() { return followHistoryStep (processorRef.editHistory.redo()); }

bool GribbTazoAudioProcessorEditor::followHistoryStep (bool done)
{
    followUndoneMacros();
    followProgram();
    showEditedMark();
    return done;
}

// IDs 1 and 2 match the Edit submenu's handler; an empty name leaves the bare verb, otherwise the
// name follows it after a space.
void GribbTazoAudioProcessorEditor::fillEditMenu (juce::PopupMenu& menu)
{
    const auto& history = processorRef.editHistory;
    const auto item = [&menu] (int id, const juce::String& verb, const juce::String& what, bool enabled, const char* keys)
    {
        juce::PopupMenu::Item entry (what.isEmpty() ? verb : verb + " " + what);
        entry.itemID = id;
        entry.isEnabled = enabled;
        entry.shortcutKeyDescription = keys;
        menu.addItem (entry);
    };
    item (1, "Undo", history.undoName(), history.canUndo(), "Ctrl+Z");
    item (2, "Redo", history.redoName(), history.canRedo(), "Ctrl+Shift+Z");
}

// Only one prompt exists at a time: an open one is deleted first. The prompt is a child of the
// window and is deleted by its modal state when dismissed, so the callback reaches the prompt and
// the knob only through SafePointers.
void GribbTazoAudioProcessorEditor::enterMacroValue (KnobSlider& knob)
{
    if (auto* open = valuePrompt.getComponent())
        delete open;

    auto* prompt = new juce::AlertWindow (knob.getTitle(), "Position in per cent (0 to 100):", juce::MessageBoxIconType::NoIcon);
    prompt->addTextEditor ("value", juce::String (gribb::readablePercent ((float) knob.getValue())));
    prompt->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    prompt->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    valuePrompt = prompt;
    addAndMakeVisible (prompt);
    prompt->setCentrePosition (getLocalBounds().getCentre());
    prompt->enterModalState (true, juce::ModalCallbackFunction::create (
        [safePrompt = juce::Component::SafePointer<juce::AlertWindow> (prompt), safeKnob = juce::Component::SafePointer<KnobSlider> (&knob)] (int result)
        {
            // Result 1 is the OK button or the Return key; Cancel, Escape or a vanished prompt or
            // knob change nothing.
            if (result != 1 || safePrompt == nullptr || safeKnob == nullptr)
                return;
            // Text that is no per cent leaves the knob where it is.
            if (const auto position = gribb::parsePercent (safePrompt->getTextEditorContents ("value").toStdString()))
            {
                // Wraps the set value in drag start and end callbacks, so a typed value becomes
                // one undo step like a drag.
                const juce::Slider::ScopedDragNotification gesture (*safeKnob);
                safeKnob->setValue (*position, juce::sendNotificationSync);
            }
        }), true);
    // The old value is selected so that typing replaces it.
    if (auto* editor = prompt->getTextEditor ("value"))
    {
        editor->selectAll();
        editor->grabKeyboardFocus();
    }
}

// Compares both the program index and the loaded preset file, so a preset loaded over the same
// program still refreshes the selector.
void GribbTazoAudioProcessorEditor::followProgram()
{
    const auto program = processorRef.getCurrentProgram();
    const auto preset = processorRef.getLoadedUserPreset();

    if (program == programShown && preset == presetShown)
        return;

    programShown = program;
    presetShown = preset;
    userPresets.showLoadedPreset();
}

// The host started this change, so the zoom is recomputed without asking the host to fit.
void GribbTazoAudioProcessorEditor::setScaleFactor (float newScale)
{
    hostScale = newScale;
    applyZoom (false);
}

// Percents not offered are ignored. A valid choice is saved for later windows and applied with a
// request to the host to fit.
void GribbTazoAudioProcessorEditor::chooseZoom (int percent)
{
    if (! gribb::zoom::isOffered (percent))
        return;

    chosenZoom = percent;
    gribb::windowSettings::saveChosenZoom (percent);
    applyZoom (true);
}

// The chosen zoom is kept even when capped: a choice of 150 on a screen that fits 125 shows 1.25,
// and 150 returns on a larger screen. The transform divides out what the platform scales already:
// zoom 1.5 on a display at scale 1.5 gives transform 1.0.
void GribbTazoAudioProcessorEditor::applyZoom (bool askHostToFit)
{
    // Never larger than the screen: the zoom chosen is kept, and comes back on a larger screen.
    zoom = juce::jmin (gribb::zoom::choose (chosenZoom, hostScale, desktopScale), largestFittingZoom() / 100.0);

    // Where JUCE scales the window's own desktop window already (the Standalone, on a display it
    // finds scaled), the editor's transform makes up the rest.
    auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();
    const auto platformScale = display != nullptr && display->scale > 0.0 ? display->scale : 1.0;
    const auto transformScale = (float) (zoom / platformScale);

    // An unchanged transform returns early, so neither the editor nor the LV2 host is resized
    // again.
    if (getTransform() == juce::AffineTransform::scale (transformScale))
        return;

    juce::AudioProcessorEditor::setScaleFactor (transformScale);

    // A new transform alone reaches the VST3 wrapper and the Standalone's window, but not the LV2
    // wrapper: it needs a step through another size and back.
    if (askHostToFit)
        stepSizeForLv2Host();
}

// Sets the size from `lv2ResizeStep` and then the current size again, so the window ends where it
// started.
void GribbTazoAudioProcessorEditor::stepSizeForLv2Host()
{
    const auto w = getWidth(), h = getHeight();
    const auto page = showingTechnical ? gribb::quirks::PixelSize { technicalWidth, technicalHeight }
                                       : gribb::quirks::PixelSize { mainWidth, mainHeight };
    const auto step = gribb::quirks::lv2ResizeStep ({ w, h }, page);
    setSize (step.width, step.height);
    setSize (w, h);
}

// Without a peer or while hidden the watch ticks with no sizes; its answer either steps the size
// or stops the timer.
void GribbTazoAudioProcessorEditor::watchLv2Holder()
{
    auto* peer = getPeer();
    const auto sizes = peer != nullptr && isShowing() ? gribb::x11::sizesOf (peer->getNativeHandle()) : std::nullopt;
    const auto action = sizes.has_value() ? lv2HolderWatch.tick (true, sizes->window, sizes->holder)
                                          : lv2HolderWatch.tick (false, {}, {});

    if (action == gribb::quirks::Lv2ParentAction::step)
        stepSizeForLv2Host();
    else if (action == gribb::quirks::Lv2ParentAction::stop)
        lv2HolderTimer.stopTimer();
}

// Each item's ID is its percent, handed straight to `chooseZoom`. The tick goes on the rounded
// current zoom: 1.25 ticks 125, and a zoom not among the offered percents ticks none.
void GribbTazoAudioProcessorEditor::fillZoomMenu (juce::PopupMenu& menu)
{
    const auto current = juce::roundToInt (zoom * 100.0);
    const auto largest = largestFittingZoom();

    // Only the zooms at which the page fits on this screen.
    for (const auto percent : gribb::zoom::percents)
        if (percent <= largest)
            menu.addItem (percent, juce::String (percent) + " %", true, percent == current);
}

// With no display or an empty user area, the largest offered zoom is returned. A 1920×1040 logical
// area at scale 1.0 leaves 1872×992 pixels after `frameAllowance`, into which the page plus its
// units below must fit.
int GribbTazoAudioProcessorEditor::largestFittingZoom() const
{
    auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr || display->userArea.isEmpty())
        return gribb::zoom::percents.back();

    // The display's area is in JUCE's logical pixels; a zoom counts the screen's own.
    const auto platformScale = display->scale > 0.0 ? display->scale : 1.0;
    const auto width = (display->userArea.getWidth() - frameAllowance) * platformScale;
    const auto height = (display->userArea.getHeight() - frameAllowance) * platformScale;
    const auto pageWidth = showingTechnical ? technicalWidth : mainWidth;
    const auto pageHeight = (showingTechnical ? technicalHeight : mainHeight) + unitsBelowPage;
    return gribb::zoom::largestFitting (pageWidth, pageHeight, width, height);
}

// Negative counts are treated as 0; the zoom is refitted since the page's total height changed.
void GribbTazoAudioProcessorEditor::setUnitsBelowPage (int units)
{
    unitsBelowPage = juce::jmax (0, units);
    applyZoom (true);
}

// Only keys with the command modifier are handled here; all others go on to the host.
bool GribbTazoAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (! key.getModifiers().isCommandDown())
        return false;

    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    // Alt excluded so that Ctrl Alt Z is left alone; the key is consumed whether or not a step
    // existed.
    if (letter == 'Z' && ! key.getModifiers().isAltDown())
    {
        key.getModifiers().isShiftDown() ? redo() : undo();
        return true;
    }
    if (letter == 'Y' && ! key.getModifiers().isAltDown())
    {
        redo();
        return true;
    }

    const auto current = juce::roundToInt (zoom * 100.0);
    const auto c = key.getTextCharacter();
    const auto code = key.getKeyCode();

    // Stepping up stops at the largest fitting zoom, but never below the current one: at 150 with
    // 125 fitting, + stays at 150. `=` is accepted because it shares the key with `+`.
    if (c == '+' || c == '=' || code == '+' || code == '=')
        chooseZoom (juce::jmin (gribb::zoom::stepFrom (current, 1), juce::jmax (current, largestFittingZoom())));
    else if (c == '-' || code == '-')
        chooseZoom (gribb::zoom::stepFrom (current, -1));
    else if (c == '0' || code == '0')
        chooseZoom (100);
    else
        return false;

    return true;
}

// Returns false so the key still reaches other handlers.
bool GribbTazoAudioProcessorEditor::keyStateChanged (bool isKeyDown)
{
    // A key reaches the window through the focused control and every parent: the focus mark shows
    // from the first key on, until the next click.
    if (isKeyDown && ! focusMarked)
    {
        focusMarked = true;
        repaint();
    }
    return false;
}

void GribbTazoAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    if (focusMarked)
    {
        focusMarked = false;
        repaint();
    }
}

// Any focus change, inside or outside the window, repaints so the outline moves or disappears.
void GribbTazoAudioProcessorEditor::globalFocusChanged (juce::Component*)
{
    repaint();
}

// Draws the outline only while keys have been used, the focus lies inside this window on a showing
// child, and not on the editor itself; it is drawn in window units, 2 units outside the control.
void GribbTazoAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (! focusMarked || focused == nullptr || focused == this || ! isParentOf (focused) || ! focused->isShowing())
        return;

    // A value box being typed into marks its knob.
    if (auto* slider = focused->findParentComponentOfClass<juce::Slider>())
        focused = slider;

    const auto area = getLocalArea (focused, focused->getLocalBounds()).toFloat().expanded (2.0f);
    g.setColour (juce::Colour (0xffffc83d));
    g.drawRoundedRectangle (area, 5.0f, 2.0f);
}

// The editor, the chicken, the technical panel, and labels lying directly on the editor or the
// panel count as background.
bool GribbTazoAudioProcessorEditor::isBackground (const juce::Component& c) const
{
    if (&c == this || &c == &chicken || &c == &technicalPanel)
        return true;

    const auto* parent = c.getParentComponent();
    return dynamic_cast<const juce::Label*> (&c) != nullptr && (parent == this || parent == &technicalPanel);
}

// Order matters: the old page's controls are hidden and the focus moved off them first, then the
// aspect ratio is changed before `setSize`, and the zoom is refitted last.
void GribbTazoAudioProcessorEditor::showTechnicalPage (bool show)
{
    showingTechnical = show;

    // The other page's controls are hidden, so that neither the focus nor a key reaches them; the
    // program selector stays (covered by the technical page) but takes no focus there.
    for (auto* c : std::initializer_list<juce::Component*> { &chicken, &crushKnob, &warpKnob, &crushLabel,
                                                             &warpLabel, &titleLabel })
        c->setVisible (! show);
    programBox.setWantsKeyboardFocus (! show);
    // The selector stops taking focus on this page, so a focus held there moves to the page
    // button.
    if (show && programBox.hasKeyboardFocus (true))
        hoodButton.grabKeyboardFocus();
    if (auto* control = bubble.getControl())
        bubble.hideFor (*control);

    technicalPanel.setVisible (show);

    getConstrainer()->setFixedAspectRatio (show ? (double) technicalWidth / (double) technicalHeight
                                                : (double) mainWidth / (double) mainHeight);
    setSize (show ? technicalWidth : mainWidth, show ? technicalHeight : mainHeight);
    // The other page may not fit at the zoom this one had.
    applyZoom (true);
}

// Any preset-extension path, compared case-insensitively, makes the whole drop acceptable.
bool GribbTazoAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (path.endsWithIgnoreCase (gribb::userPresetExtension))
            return true;
    return false;
}

// Other files in the drop are ignored once the first preset is loaded.
void GribbTazoAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // One sound at a time: the first preset file of the drop.
    for (const auto& path : files)
        if (path.endsWithIgnoreCase (gribb::userPresetExtension))
            return userPresets.loadPreset (juce::File (path));
}

// At 620×560 the main page leaves a 564×504 area: a 40-unit top row (selector 404 wide, button
// 160), a 46-unit title, a 150-unit knob row in columns 188 wide, and 268 units of height for the
// chicken. The middle third of the knob row stays empty.
void GribbTazoAudioProcessorEditor::resized()
{
    if (showingTechnical)
    {
        technicalPanel.setBounds (getLocalBounds());
        hoodButton.setBounds (getWidth() - 170, 14, 150, 28);
        userPresets.layOut (getLocalBounds().removeFromBottom (26));
        return;
    }

    auto area = getLocalBounds().reduced (28);

    auto top = area.removeFromTop (40);
    programBox.setBounds (top.removeFromLeft (top.getWidth() - 160).reduced (2));
    hoodButton.setBounds (top.reduced (2));

    titleLabel.setBounds (area.removeFromTop (46));

    auto knobRow = area.removeFromBottom (150);
    const auto columnWidth = area.getWidth() / 3;

    auto left = knobRow.removeFromLeft (columnWidth);
    crushLabel.setBounds (left.removeFromTop (26));
    crushKnob.setBounds (left);

    auto right = knobRow.removeFromRight (columnWidth);
    warpLabel.setBounds (right.removeFromTop (26));
    warpKnob.setBounds (right);

    chicken.setBounds (area.reduced (10));
    // A message about a preset file lies over the top of the chicken's strip while it shows.
    userPresets.layOut (chicken.getBounds().removeFromTop (24));
}

// The technical page paints only a flat fill behind its panel; the main page's inset panel is
// clamped so a tiny window gives no negative size.
void GribbTazoAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (showingTechnical)
    {
        g.fillAll (juce::Colour (0xff0d0f13));
        return;
    }

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6f6b7d), 0.0f, 0.0f,
                                             juce::Colour (0xff3a3742), 0.0f, h, false));
    g.fillAll();

    const juce::Rectangle<float> panel (14.0f, 14.0f, juce::jmax (w - 28.0f, 0.0f), juce::jmax (h - 28.0f, 0.0f));

    g.setColour (juce::Colour (0xff2b2933));
    g.fillRoundedRectangle (panel, 22.0f);

    g.setColour (juce::Colour (0x66000000));
    g.drawRoundedRectangle (panel, 22.0f, 3.0f);

    // Speaker-grille lines behind the knob row.
    g.setColour (juce::Colour (0x26000000));
    for (int i = 0; i < 6; ++i)
    {
        const auto y = panel.getBottom() - 30.0f - 7.0f * (float) i;
        g.drawLine (54.0f, y, panel.getRight() - 40.0f, y, 2.0f);
    }
}
