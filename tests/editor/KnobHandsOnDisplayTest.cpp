// The window's knobs driven by real input on a virtual display (xdotool under Xvfb), in-process:
// each convention moves its parameter by the amount it should (a drag, a Shift drag, the wheel,
// Shift with the wheel, the arrow and page keys, a double, Ctrl- or Alt-click, typed values with
// units), undo and redo give back exact values, host automation never enters the history, Tab
// stays on the shown page, and the program's name marks an edited sound. The bubble and the knob
// menu are saved as screenshots/knob-bubble.png and screenshots/knob-menu.png beside this program,
// the marked program name as screenshots/edited-mark.png, a value box being typed into at 100 and
// 150 % as screenshots/value-box-*.png.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "editor/GribbTazoAudioProcessorEditor.h"
#include "editor/ValueBubble.h"
#include "processor/GribbTazoAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/PopupMenus.h"
#include "support/ScopedConfigHome.h"
#include "support/XInput.h"
#include "support/XScreen.h"

using gribb::test::pumpUntil;
using gribb::test::runX;

namespace
{
struct WindowOnDesktop
{
    WindowOnDesktop()
    {
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible (true);
        pumpUntil ([&] { return editor.isShowing(); }, "the window to show");
        // The window in front with the keyboard focus, as a click on it gives it: the window
        // manager may not give a new window the focus by itself.
        editor.toFront (true);
        click (editor.getTitleLabel());
        EXPECT_TRUE (pumpUntil ([&]
        {
            runX ("xdotool windowfocus --sync " + juce::String ((juce::pointer_sized_uint) editor.getPeer()->getNativeHandle()));
            return editor.getPeer()->isFocused();
        }, "the window to take the focus"));
    }
    ~WindowOnDesktop() { editor.removeFromDesktop(); }

    /** The control's centre as xdotool's mousemove takes it: in the window's X window, whose
        place on the screen the window manager decides. */
    juce::String centreOf (juce::Component& c) const
    {
        const auto p = editor.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat().transformedBy (editor.getTransform()).roundToInt();
        return "--window " + juce::String ((juce::pointer_sized_uint) editor.getPeer()->getNativeHandle()) + " " + juce::String (p.x) + " " + juce::String (p.y);
    }
    juce::String at (juce::Component& c) const { return centreOf (c); }
    void click (juce::Component& c) const { runX ("xdotool mousemove " + centreOf (c) + " click 1"); }
    /** The window's area on the screen, as the X server has it. */
    juce::Rectangle<int> screenArea() const { return gribb::test::screenAreaOfWindow ((unsigned long) (juce::pointer_sized_uint) editor.getPeer()->getNativeHandle()); }

    float plain (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    gribb::test::ScopedConfigHome home;
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor { processor };
};

/** A left click with Alt held on the middle of a control, through the window's peer. */
void altClick (juce::Component& window, juce::Component& part)
{
    auto* peer = window.getPeer();
    const auto at = window.getLocalPoint (&part, part.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, alt.withFlags (juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, alt, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, now + 20);
}

/** Whether an image shows white (the bubble's text). */
bool showsWhite (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240)
                return true;
    return false;
}

/** Waits until the value is where it should be (within a tenth of the knob's interval). */
bool waitForValue (juce::Slider& knob, double expected, const std::string& what)
{
    const auto tolerance = knob.getInterval() * 0.1;
    return pumpUntil ([&] { return std::abs (knob.getValue() - expected) <= tolerance; }, what, gribb::test::defaultDeadline,
                      [&] { return "the knob at " + juce::String (knob.getValue(), 6).toStdString(); });
}

/** Where a knob's value lands after a move of `proportion` of its travel, snapped to its interval. */
double movedBy (juce::Slider& knob, double from, double proportion)
{
    const auto raw = knob.proportionOfLengthToValue (juce::jlimit (0.0, 1.0, knob.valueToProportionOfLength (from) + proportion));
    return knob.getMinimum() + knob.getInterval() * std::round ((raw - knob.getMinimum()) / knob.getInterval());
}
} // namespace

TEST (KnobHandsOnDisplay, DragsWheelAndKeysMoveEveryKindOfKnobByTheirAmounts)
{
    WindowOnDesktop window;
    auto& editor = window.editor;

    struct Move
    {
        const char* what;
        juce::String input; // xdotool commands after the pointer is on the knob's centre (X Y)
        double proportion;  // of the knob's travel
    };
    const Move moves[] = {
        { "a drag 50 up", "mousedown 1 mousemove_relative -- 0 -50 mouseup 1", 50.0 / 250.0 },
        { "a Shift drag 50 up", "keydown shift mousedown 1 mousemove_relative -- 0 -50 mouseup 1 keyup shift", 5.0 / 250.0 },
        { "a drag 40 right", "mousedown 1 mousemove_relative -- 40 0 mouseup 1", 40.0 / 250.0 },
        { "a Shift drag 40 left", "keydown shift mousedown 1 mousemove_relative -- -40 0 mouseup 1 keyup shift", -4.0 / 250.0 },
        { "one wheel notch up", "click 4", 0.01 },
        { "one wheel notch down with Shift", "keydown shift click 5 keyup shift", -0.001 },
        { "the up arrow", "key Up", 0.01 },
        { "Shift and the up arrow", "key shift+Up", 0.001 },
        { "Page Down", "key Next", -0.1 },
        { "Shift and Page Up", "key shift+Prior", 0.01 },
    };

    struct Knob
    {
        const char* name;
        bool technical;
        std::function<KnobSlider&()> knob;
    };
    const Knob knobs[] = {
        { "CRUSH", false, [&]() -> KnobSlider& { return editor.getCrushKnob(); } },
        { "Cutoff", true, [&]() -> KnobSlider& { return editor.getTechnicalPanel().getKnob (8).slider; } },
        { "Attack", true, [&]() -> KnobSlider& { return editor.getTechnicalPanel().getKnob (3).slider; } },
    };

    for (const auto& k : knobs)
    {
        editor.showTechnicalPage (k.technical);
        auto& knob = k.knob();
        ASSERT_TRUE (pumpUntil ([&] { return knob.isShowing(); }, "the knob to show"));
        // Keys go to the knob once a click has given it the focus; the click moves nothing.
        const auto before = knob.getValue();
        window.click (knob);
        ASSERT_TRUE (pumpUntil ([&] { return knob.hasKeyboardFocus (false); }, "the knob to take the focus"));
        ASSERT_EQ (knob.getValue(), before);

        for (const auto& m : moves)
        {
            SCOPED_TRACE (juce::String (k.name) + ", " + m.what);
            // From the middle of the travel, so that no move meets an end.
            knob.setValue (knob.proportionOfLengthToValue (0.5), juce::sendNotificationSync);
            const auto from = knob.getValue();
            ASSERT_EQ (runX ("xdotool mousemove " + window.at (knob) + " " + m.input), 0);
            const auto expected = movedBy (knob, from, m.proportion);
            EXPECT_TRUE (waitForValue (knob, expected, m.what));
            // A technical knob's parameter follows it exactly.
            if (k.technical)
            {
                EXPECT_NEAR (window.plain (gribb::parameterTable[(size_t) (juce::String (k.name) == "Cutoff" ? gribb::cutoff : gribb::attack)].id),
                             knob.getValue(), 1.0e-4 * std::max (1.0, std::abs (knob.getValue())));
            }
        }
    }
}

TEST (KnobHandsOnDisplay, DoubleCtrlAndAltClicksSetTheDefaultAndUndoGivesTheValueBack)
{
    WindowOnDesktop window;
    auto& editor = window.editor;

    // Openbox, as many window managers, takes an Alt-click for moving the window: the Alt-click
    // goes through the window's peer as the X server's would (an empty input).
    const struct
    {
        const char* what;
        const char* input;
    } clicks[] = {
        { "a double click", "click --repeat 2 --delay 80 1" },
        { "a Ctrl-click", "keydown ctrl click 1 keyup ctrl" },
        { "an Alt-click", "" },
    };

    for (const bool technical : { false, true })
        for (const auto& c : clicks)
        {
            SCOPED_TRACE (juce::String (technical ? "Cutoff, " : "WARP, ") + c.what);
            editor.showTechnicalPage (technical);
            auto& knob = technical ? editor.getTechnicalPanel().getKnob (8).slider : editor.getWarpKnob();
            const double defaultValue = technical ? 12000.0 : 0.0;
            ASSERT_TRUE (pumpUntil ([&] { return knob.isShowing(); }, "the knob to show"));

            knob.setValue (knob.proportionOfLengthToValue (0.7), juce::sendNotificationSync);
            const auto moved = knob.getValue();
            const auto lfoRate = window.plain ("lfoRate");
            ASSERT_EQ (runX ("xdotool mousemove " + window.at (knob) + " " + c.input), 0);
            if (*c.input == '\0')
                altClick (editor, knob);
            EXPECT_TRUE (waitForValue (knob, defaultValue, "the knob at its default"));
            if (! technical)
            {
                // WARP at 0: its targets where a new instance's knob puts them.
                EXPECT_FLOAT_EQ (window.plain ("lfoRate"), 0.5f);
                EXPECT_FLOAT_EQ (window.plain ("fmIndex"), 0.0f);
            }

            // Ctrl+Z gives back the value the knob had, exactly; Ctrl+Shift+Z the default again.
            EXPECT_TRUE (gribb::test::pressKeys ({ "ctrl+z" }));
            EXPECT_TRUE (waitForValue (knob, moved, "the undo"));
            EXPECT_EQ (knob.getValue(), moved);
            if (! technical)
            {
                EXPECT_EQ (window.plain ("lfoRate"), lfoRate);
            }
            EXPECT_TRUE (gribb::test::pressKeys ({ "ctrl+shift+z" }));
            EXPECT_TRUE (waitForValue (knob, defaultValue, "the redo"));
            EXPECT_TRUE (gribb::test::pressKeys ({ "ctrl+z" }));
            EXPECT_TRUE (gribb::test::pressKeys ({ "ctrl+y" }));
            EXPECT_TRUE (waitForValue (knob, defaultValue, "the redo by Ctrl+Y"));
        }
}

TEST (KnobHandsOnDisplay, AGestureIsOneUndoStepAndHostAutomationNeverEntersTheHistory)
{
    WindowOnDesktop window;
    auto& editor = window.editor;
    auto& history = window.processor.editHistory;
    auto& crush = editor.getCrushKnob();
    const auto bitDepthBefore = window.plain ("bitDepth"), driveBefore = window.plain ("drive");

    // A drag in many small moves is one step.
    ASSERT_EQ (runX ("xdotool mousemove " + window.at (crush)
                     + " mousedown 1 mousemove_relative -- 0 -10 mousemove_relative -- 0 -10 mousemove_relative -- 0 -10 mouseup 1"), 0);
    ASSERT_TRUE (waitForValue (crush, 30.0 / 250.0, "the drag"));
    const auto bitDepthAfter = window.plain ("bitDepth");
    EXPECT_NE (bitDepthAfter, bitDepthBefore);
    EXPECT_EQ (history.undoName(), "CRUSH");

    // The host automates two parameters: nothing enters the history, and the next undo takes
    // back the drag, not the automation.
    auto* cutoff = window.processor.parameters.getParameter ("cutoff");
    cutoff->setValueNotifyingHost (0.25f);
    window.processor.parameters.getParameter ("drive")->setValueNotifyingHost (0.5f);
    const auto cutoffAutomated = window.plain ("cutoff");
    EXPECT_EQ (history.undoName(), "CRUSH");

    EXPECT_TRUE (gribb::test::pressKeys ({ "ctrl+z" }));
    EXPECT_TRUE (waitForValue (crush, 0.0, "the undo"));
    EXPECT_EQ (window.plain ("bitDepth"), bitDepthBefore);
    EXPECT_EQ (window.plain ("drive"), driveBefore);
    EXPECT_EQ (window.plain ("cutoff"), cutoffAutomated);
    EXPECT_FALSE (history.canUndo());

    EXPECT_TRUE (gribb::test::pressKeys ({ "ctrl+shift+z" }));
    EXPECT_TRUE (waitForValue (crush, 30.0 / 250.0, "the redo"));
    EXPECT_EQ (window.plain ("bitDepth"), bitDepthAfter);
}

TEST (KnobHandsOnDisplay, TypedValuesTakeUnitsAndTextThatIsNoValueChangesNothing)
{
    WindowOnDesktop window;
    auto& editor = window.editor;
    editor.showTechnicalPage (true);

    struct Typed
    {
        int knob;
        const char* id;
        const char* text;
        float expected; // the plain value afterwards
        const char* shown;
    };
    const Typed cases[] = {
        { 8, "cutoff", "2.5k", 2500.0f, "2500.0" },   { 8, "cutoff", "abc", 2500.0f, "2500.0" },
        { 8, "cutoff", "3 kHz", 3000.0f, "3000.0" },  { 8, "cutoff", "3 ms", 3000.0f, "3000.0" },
        { 8, "cutoff", "2500 Hz", 2500.0f, "2500.0" }, { 3, "attack", "10 ms", 0.01f, "0.010" },
        { 3, "attack", "5ms", 0.005f, "0.005" },      { 3, "attack", "10 Hz", 0.005f, "0.005" },
        { 17, "outputGain", "-12 dB", -12.0f, "-12.0" }, { 17, "outputGain", "loud", -12.0f, "-12.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " \"" + c.text + "\"");
        auto& knob = editor.getTechnicalPanel().getKnob (c.knob).slider;
        juce::Label* box = nullptr;
        for (auto* child : knob.getChildren())
            if ((box = dynamic_cast<juce::Label*> (child)) != nullptr)
                break;
        ASSERT_NE (box, nullptr);

        window.click (*box);
        ASSERT_TRUE (pumpUntil ([&] { return box->getCurrentTextEditor() != nullptr; }, "the value box to open for typing", gribb::test::defaultDeadline,
                                [&] { auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
                                      return std::string (under ? typeid (*under).name() : "nothing") + " under the mouse at "
                                             + juce::Desktop::getMousePosition().toString().toStdString() + ", box at " + box->getScreenBounds().toString().toStdString(); }));
        juce::StringArray keys { "ctrl+a" };
        for (auto ch : juce::String (c.text))
            keys.add (ch == ' ' ? "space" : ch == '-' ? "minus" : ch == '.' ? "period" : juce::String::charToString (ch));
        keys.add ("Return");
        EXPECT_TRUE (gribb::test::pressKeys (keys));
        ASSERT_TRUE (pumpUntil ([&] { return box->getCurrentTextEditor() == nullptr; }, "the value box to close"));

        EXPECT_NEAR (window.plain (c.id), c.expected, 1.0e-6f * std::max (1.0f, std::abs (c.expected)));
        EXPECT_EQ (box->getText(), c.shown);
    }
}

TEST (KnobHandsOnDisplay, AValueBoxShowsWholeDigitsWhileTypedIntoAtEveryZoom)
{
    WindowOnDesktop window;
    auto& editor = window.editor;
    editor.showTechnicalPage (true);
    auto& knob = editor.getTechnicalPanel().getKnob (8).slider;
    juce::Label* box = nullptr;
    for (auto* child : knob.getChildren())
        if ((box = dynamic_cast<juce::Label*> (child)) != nullptr)
            break;
    ASSERT_NE (box, nullptr);

    for (const int percent : { 100, 150 })
    {
        SCOPED_TRACE (percent);
        editor.chooseZoom (percent);
        ASSERT_TRUE (pumpUntil ([&] { return window.screenArea().getWidth() == 980 * percent / 100; }, "the window at the zoom"));
        // Opened as Return on the knob opens it (the display's focus comes and goes with the
        // window manager; the field's geometry is what is checked).
        knob.grabKeyboardFocus();
        ASSERT_TRUE (gribb::test::pressKeys ({ "Return" }));
        if (box->getCurrentTextEditor() == nullptr)
            knob.showTextBox();
        ASSERT_TRUE (pumpUntil ([&] { return box->getCurrentTextEditor() != nullptr; }, "the value box to open for typing"));
        auto* text = box->getCurrentTextEditor();
        // Digits stand on the baseline: the field shows them whole where the font's ascent, below
        // the field's border and indent, fits its height.
        const auto font = text->getFont();
        EXPECT_LE ((float) (text->getBorder().getTop() + text->getTopIndent()) + font.getAscent(), (float) text->getHeight())
            << "the field cuts the digits' bottoms off";
        const auto area = window.screenArea();
        const auto boxArea = (editor.getLocalArea (box, box->getLocalBounds()).toFloat().transformedBy (editor.getTransform()))
                                 .getSmallestIntegerContainer().expanded (6) + area.getPosition();
        EXPECT_TRUE (pumpUntil ([&] { return gribb::test::showsDrawing (boxArea); }, "the box on the screen"));
        gribb::test::screenshotFolder().createDirectory();
        juce::FileOutputStream out (gribb::test::screenshotFolder().getChildFile ("value-box-" + juce::String (percent) + ".png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (gribb::test::grabScreen (boxArea), out);
        EXPECT_TRUE (gribb::test::pressKeys ({ "Escape" }));
        ASSERT_TRUE (pumpUntil ([&] { return box->getCurrentTextEditor() == nullptr; }, "the value box to close"));
    }
}

TEST (KnobHandsOnDisplay, TabStaysOnTheShownPageAndTheFocusIsMarked)
{
    WindowOnDesktop window;
    auto& editor = window.editor;

    for (const bool technical : { true, false })
    {
        SCOPED_TRACE (technical ? "technical page" : "main page");
        editor.showTechnicalPage (technical);
        editor.getHoodButton().grabKeyboardFocus();

        // Round the page once and more: every control reached is shown, and uncovered.
        std::set<juce::Component*> reached;
        for (int i = 0; i < 30; ++i)
        {
            ASSERT_TRUE (gribb::test::pressKeys ({ "Tab" }));
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_NE (focused, nullptr);
            EXPECT_TRUE (focused->isShowing());
            auto* hit = editor.getComponentAt (editor.getLocalPoint (focused, focused->getLocalBounds().getCentre()));
            EXPECT_TRUE (hit == focused || focused->isParentOf (hit)) << "a covered control took the focus";
            // One stop per control: a knob's value box is no stop of its own.
            EXPECT_EQ (dynamic_cast<juce::TextEditor*> (focused), nullptr) << "a value box took the focus";
            reached.insert (focused);
        }
        // The shown page's controls, and only those.
        EXPECT_EQ (reached.count (&editor.getProgramBox()), technical ? 0u : 1u);
        EXPECT_EQ (reached.count (&editor.getCrushKnob()), technical ? 0u : 1u);
        EXPECT_EQ (reached.count (&editor.getTechnicalPanel().getKnob (8).slider), technical ? 1u : 0u);
        EXPECT_EQ (reached.count (&editor.getHoodButton()), 1u);
        EXPECT_TRUE (editor.isFocusMarked());
        // A click takes the mark away.
        window.click (editor.getHoodButton());
        EXPECT_TRUE (pumpUntil ([&] { return ! editor.isFocusMarked(); }, "the click to take the mark away"));
    }
}

TEST (KnobHandsOnDisplay, TheBubbleShowsNameAndValueAndTheMenuOffersDefaultValueAndMidiLearn)
{
    WindowOnDesktop window;
    auto& editor = window.editor;

    const struct
    {
        bool technical;
        std::function<KnobSlider&()> knob;
        const char* text;
        const char* picture;
    } cases[] = {
        { true, [&]() -> KnobSlider& { return editor.getTechnicalPanel().getKnob (8).slider; }, "Cutoff  12.0 kHz", "knob-bubble.png" },
        { true, [&]() -> KnobSlider& { return editor.getTechnicalPanel().getKnob (17).slider; }, "Output  -6.0 dB", nullptr },
        { true, [&]() -> KnobSlider& { return editor.getTechnicalPanel().getKnob (3).slider; }, "Attack  5 ms", nullptr },
        { true, [&]() -> KnobSlider& { return editor.getTechnicalPanel().getKnob (1).slider; }, "FM Ratio  2.00 : 1", nullptr },
        { true, [&]() -> KnobSlider& { return editor.getTechnicalPanel().getKnob (5).slider; }, "Sustain  80.0 %", nullptr },
        { false, [&]() -> KnobSlider& { return editor.getCrushKnob(); }, "CRUSH  0.0 %", "knob-bubble-crush.png" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        editor.showTechnicalPage (c.technical);
        auto& knob = c.knob();
        ASSERT_TRUE (pumpUntil ([&] { return knob.isShowing(); }, "the knob to show"));
        ASSERT_EQ (runX ("xdotool mousemove " + window.at (knob)), 0);
        auto& bubble = editor.getBubble();
        ASSERT_TRUE (pumpUntil ([&] { return bubble.isShowing() && bubble.getControl() == &knob; }, "the bubble to show"));
        EXPECT_EQ (bubble.getText(), c.text);
        // Above the knob (or below it), never over the pointer's knob centre.
        EXPECT_FALSE (bubble.getBounds().contains (editor.getLocalPoint (&knob, knob.getLocalBounds().getCentre())));
        if (c.picture != nullptr)
        {
            // On the screen: its white text shows where the page has none.
            const auto area = window.screenArea();
            EXPECT_TRUE (pumpUntil ([&] { return showsWhite (gribb::test::grabScreen (bubble.getBounds() + area.getPosition())); },
                                    "the bubble on the screen"));
            gribb::test::screenshotFolder().createDirectory();
            juce::FileOutputStream out (gribb::test::screenshotFolder().getChildFile (c.picture));
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (gribb::test::grabScreen (area), out);
        }
        // The pointer leaves: the bubble goes.
        ASSERT_EQ (runX ("xdotool mousemove " + window.at (editor.getHoodButton()) + " mousemove_relative 1 1"), 0);
        EXPECT_TRUE (pumpUntil ([&] { return ! bubble.isShowing(); }, "the bubble to go", gribb::test::defaultDeadline,
                                [&] { auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
                                      return window.at (editor.getHoodButton()).toStdString() + " mouse " + juce::Desktop::getMousePosition().toString().toStdString()
                                             + " window " + window.screenArea().toString().toStdString() + " over " + std::string (under != nullptr ? typeid (*under).name() : "nothing") + ", the bubble at "
                                             + (bubble.getControl() != nullptr ? bubble.getControl()->getTitle().toStdString() : "none"); }));
    }

    // The knob's menu, in a host that offers a menu of its own for a parameter.
    struct HostMenu final : juce::HostProvidedContextMenu
    {
        juce::PopupMenu getEquivalentPopupMenu() const override
        {
            juce::PopupMenu menu;
            menu.addItem (1, "Show automation lane");
            return menu;
        }
        void showNativeMenu (juce::Point<int>) const override {}
    };
    struct HostContext final : juce::AudioProcessorEditorHostContext
    {
        std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
        {
            asked = p;
            return std::make_unique<HostMenu>();
        }
        mutable const juce::AudioProcessorParameter* asked = nullptr;
    } host;
    editor.setHostContext (&host);
    editor.showTechnicalPage (true);
    auto& cutoff = editor.getTechnicalPanel().getKnob (8).slider;
    cutoff.setValue (5000.0, juce::sendNotificationSync);
    const auto before = editor.getChildren();
    gribb::test::rightClick (editor, cutoff);
    juce::Component* menu = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (menu = gribb::test::findMenuWindow (editor, before)) != nullptr; }, "the knob's menu"));
    const auto titles = gribb::test::lineTitles (*menu);
    for (const auto* item : { "Cutoff", "Set to default", "Enter value\xe2\x80\xa6", "MIDI Learn" })
        EXPECT_TRUE (titles.contains (juce::String::fromUTF8 (item))) << item << " in " << titles.joinIntoString (" | ");
    EXPECT_TRUE (titles.contains ("Show automation lane")) << titles.joinIntoString (" | ");
    EXPECT_EQ (host.asked, window.processor.parameters.getParameter ("cutoff"));
    gribb::test::saveScreenshot (editor, menu, "knob-menu.png");
    ASSERT_TRUE (gribb::test::chooseItem (*menu, "Set to default"));
    EXPECT_TRUE (waitForValue (cutoff, 12000.0, "the menu's default"));
    editor.setHostContext (nullptr);
}

TEST (KnobHandsOnDisplay, TheProgramNameMarksAnEditedSoundUntilAProgramIsChosen)
{
    WindowOnDesktop window;
    auto& editor = window.editor;
    auto& box = editor.getProgramBox();
    EXPECT_FALSE (box.isShowingEdited());

    auto& crush = editor.getCrushKnob();
    ASSERT_EQ (runX ("xdotool mousemove " + window.at (crush) + " click 4"), 0);
    EXPECT_TRUE (pumpUntil ([&] { return box.isShowingEdited(); }, "the mark"));
    gribb::test::saveScreenshot (editor, nullptr, "edited-mark.png");

    // Undone, the sound is the program's again.
    EXPECT_TRUE (gribb::test::pressKeys ({ "ctrl+z" }));
    EXPECT_TRUE (pumpUntil ([&] { return ! box.isShowingEdited(); }, "the mark to go with the undo", gribb::test::defaultDeadline,
                            [&] { auto& h = window.processor.editHistory;
                                  return "undo " + h.undoName().toStdString() + " redo " + h.redoName().toStdString() + ", crush at "
                                         + std::to_string (crush.getValue()) + ", bits " + std::to_string (window.plain ("bitDepth")); }));

    ASSERT_EQ (runX ("xdotool mousemove " + window.at (crush) + " click 4"), 0);
    EXPECT_TRUE (pumpUntil ([&] { return box.isShowingEdited(); }, "the mark"));
    box.menuFinished (3); // program 2 chosen in the selector's menu
    EXPECT_TRUE (pumpUntil ([&] { return ! box.isShowingEdited(); }, "the mark to go with the program"));
    EXPECT_EQ (window.processor.editHistory.undoName(), window.processor.getProgramName (2));
}
