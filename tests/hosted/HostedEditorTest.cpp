// The plug-in's window as a VST3 host sees it: opened through the hosted instance, at its default
// size, closed again, many times over while the audio thread renders notes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>

#include "support/AudioThread.h"
#include "support/HostedPlugin.h"
#include "support/MessagePump.h"
#include "support/XInput.h"
#include "OfflineRenderer.h"
#include "PluginLoader.h"
#include "support/PluginBundles.h"
#include "support/XClientSetUp.h"
#include "support/XScreen.h"

namespace
{
juce::Array<float> parameterValues (juce::AudioPluginInstance& plugin)
{
    juce::Array<float> values;
    for (auto* p : plugin.getParameters())
        values.add (p->getValue());
    return values;
}
} // namespace

TEST (HostedEditor, OpensAtDefaultSizeAndClosesRepeatedlyWhileAudioRuns)
{
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        << "no X display: run this test under scripts/with-xvfb.sh";

    gribb::render::PluginLoader loader;
    juce::String error;
    auto plugin = loader.load (gribb::test::vst3Bundle(), 48000.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (gribb::render::setOutputChannels (*plugin, 2));
    ASSERT_TRUE (plugin->hasEditor());

    plugin->prepareToPlay (48000.0, 256);
    const auto before = parameterValues (*plugin);

    {
        gribb::test::AudioThread audio (*plugin);

        for (int round = 0; round < 6; ++round)
        {
            SCOPED_TRACE (round);
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (editor->getWidth(), 620);
            EXPECT_EQ (editor->getHeight(), 560);

            // Every other round the editor is shown in a desktop window, as a host parents it.
            std::unique_ptr<juce::Component> window;
            if (round % 2 == 0)
            {
                window = std::make_unique<juce::Component> ("host window");
                window->setSize (editor->getWidth(), editor->getHeight());
                window->addAndMakeVisible (*editor);
                window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
                window->setVisible (true);
            }

            // The window open while the audio thread renders a few dozen blocks, and on the
            // display when it has one.
            const auto blocksBefore = audio.blocksRendered();
            EXPECT_TRUE (gribb::test::pumpUntil ([&] { return audio.blocksRendered() >= blocksBefore + 40 && (window == nullptr || editor->isShowing()); },
                                                 "40 blocks rendered with the window open", gribb::test::defaultDeadline,
                                                 [&] { return std::to_string (audio.blocksRendered() - blocksBefore) + " blocks, showing "
                                                              + std::to_string (editor->isShowing()); }));
            EXPECT_EQ (editor->getWidth(), 620);
            EXPECT_EQ (editor->getHeight(), 560);
            if (window != nullptr)
            {
                EXPECT_TRUE (editor->isShowing());
            }

            EXPECT_TRUE (gribb::test::pumpUntilQuiet ("nothing left to handle before the window closes"));
            editor.reset();
            window.reset();
            EXPECT_TRUE (gribb::test::pumpUntilHandled ("the closed window's messages to be handled"));
        }

        audio.stop();
        EXPECT_GT (audio.blocksRendered(), 50);
        EXPECT_TRUE (audio.allFinite());
    }

    // Opening the window wrote no parameter.
    EXPECT_EQ (parameterValues (*plugin), before);
    plugin->releaseResources();
    EXPECT_EQ (gribb::test::xErrorCount(), 0);
}

// The window's zoom as hosts see it, in both formats: the size of the plug-in's window at each
// zoom, after a page switch clicked on the display, with a scale passed by the host, and with the
// desktop's scale (GDK_SCALE, Xft.dpi) where no zoom was chosen. The zoom the user chose is read
// from the settings file in this run's own XDG_CONFIG_HOME (see support/TestMain.cpp).
namespace
{
struct Format
{
    const char* name;
    juce::File (*bundle)();
};

const Format formats[] = { { "VST3", gribb::test::vst3Bundle }, { "LV2", gribb::test::lv2Bundle } };

juce::File settingsFile()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})).getChildFile ("Gribb Tazo/window.xml");
}

void writeChosenZoom (std::optional<int> percent)
{
    settingsFile().deleteFile();
    if (percent.has_value())
    {
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText ("<GribbTazoWindow zoom=\"" + juce::String (*percent) + "\"/>"));
    }
}

/** A host's window around a plug-in's: it takes the size the plug-in asks for. */
struct HostWindow : juce::Component
{
    void childBoundsChanged (juce::Component* child) override
    {
        if (child != nullptr)
            setSize (child->getWidth(), child->getHeight());
    }
};

/** A plug-in window opened by a host: the plug-in's editor in a desktop window of its own. */
struct OpenWindow
{
    explicit OpenWindow (const Format& format, float hostScale = 1.0f)
        : plugin (format.bundle())
    {
        EXPECT_NE (plugin.instance, nullptr) << plugin.error;
        if (plugin.instance == nullptr)
            return;

        plugin.instance->prepareToPlay (48000.0, 256);
        editor.reset (plugin.instance->createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        if (editor == nullptr)
            return;

        if (! juce::approximatelyEqual (hostScale, 1.0f))
            editor->setScaleFactor (hostScale);

        window.addAndMakeVisible (*editor);
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addToDesktop (0);
        window.setTopLeftPosition (10, 10);
        window.setVisible (true);
        // The plug-in's window on the display and drawn by the plug-in (an LV2 host shows black
        // until the plug-in draws).
        EXPECT_TRUE (gribb::test::pumpUntil ([this] { return editor->isShowing() && gribb::test::showsDrawing (editor->getScreenBounds()); },
                                             "the plug-in's window to be drawn", gribb::test::defaultDeadline,
                                             [this] { return "showing " + std::to_string (editor->isShowing()) + ", "
                                                             + std::to_string (gribb::test::coloursIn (gribb::test::grabScreen (editor->getScreenBounds())))
                                                             + " colours at " + editor->getScreenBounds().toString().toStdString(); }));
    }

    ~OpenWindow()
    {
        // JUCE's embedding of the plug-in's X window answers X events with a message that points
        // at itself: the window is hidden, and the editor deleted once nothing is left to handle.
        const auto handle = (unsigned long) (juce::pointer_sized_uint) window.getWindowHandle();
        window.setVisible (false);
        EXPECT_TRUE (gribb::test::pumpUntil ([handle] { return ! isViewable (handle); },
                                             "the host's window to be unmapped"));
        EXPECT_TRUE (gribb::test::pumpUntilQuiet ("nothing left to handle before the editor is deleted"));
        editor.reset();
        if (plugin.instance != nullptr)
            plugin.instance->releaseResources();
        EXPECT_TRUE (gribb::test::pumpUntilHandled ("the closed editor's messages to be handled"));
    }

    static bool isViewable (unsigned long window)
    {
        bool viewable = false;
        if (auto* display = XOpenDisplay (nullptr))
        {
            XWindowAttributes attributes {};
            viewable = XGetWindowAttributes (display, (::Window) window, &attributes) != 0 && attributes.map_state == IsViewable;
            XCloseDisplay (display);
        }
        return viewable;
    }

    /** The plug-in window's size, as the host has it. */
    juce::Rectangle<int> size() const { return editor != nullptr ? editor->getLocalBounds() : juce::Rectangle<int>(); }

    /** Waits for the plug-in's window to reach a size. */
    bool waitForSize (int w, int h)
    {
        return gribb::test::pumpUntil ([&] { return size() == juce::Rectangle<int> (w, h); },
                                       "the plug-in's window to be " + std::to_string (w) + " x " + std::to_string (h),
                                       gribb::test::defaultDeadline, [this] { return size().toString().toStdString(); });
    }

    /** Moves the pointer to a point of the plug-in's window, in its own units times the zoom. The
        move is done (xdotool's --sync waits for the X server to report it) before anything the
        test does next; the window gets its motion event ahead of any later event. */
    void pointAt (juce::Point<int> physical)
    {
        const auto screen = editor->getScreenPosition() + physical;
        const auto move = "xdotool mousemove --sync " + juce::String (screen.x) + " " + juce::String (screen.y);
        EXPECT_EQ (gribb::test::runX (move), 0) << move;
        EXPECT_TRUE (gribb::test::pumpUntilHandled ("the pointer's move to be handled"));
    }

    /** A click of a button (1 the left, 3 the right) at a point of the plug-in's window. */
    void clickAt (juce::Point<int> physical, int button = 1)
    {
        pointAt (physical);
        EXPECT_EQ (gribb::test::runX ("xdotool click " + juce::String (button)), 0);
        EXPECT_TRUE (gribb::test::pumpUntilHandled ("the click to be handled"));
    }

    gribb::test::HostedPlugin plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    HostWindow window;
};

juce::String sizeText (juce::Rectangle<int> r) { return juce::String (r.getWidth()) + " x " + juce::String (r.getHeight()); }

int times (int units, double zoom) { return juce::roundToInt (units * zoom); }
} // namespace

TEST (HostedEditorZoom, EachZoomGivesThePagesSizesTimesTheZoomAndAPageSwitchKeepsIt)
{
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        << "no X display: run this test under scripts/with-xvfb.sh";

    for (const auto& format : formats)
        for (const auto percent : { 100, 125, 150, 175, 200, 250, 300 })
        {
            SCOPED_TRACE (juce::String (format.name) + " at " + juce::String (percent) + " %");
            writeChosenZoom (percent);
            const auto z = percent / 100.0;

            OpenWindow open (format);
            ASSERT_NE (open.editor, nullptr);
            EXPECT_TRUE (open.waitForSize (times (620, z), times (560, z))) << sizeText (open.size());
            std::cout << format.name << " " << percent << " %: main page " << sizeText (open.size());

            // "UNDER THE HOOD" at (434, 30, 156, 36) on the main page, (W - 170, 14, 150, 28) on the
            // technical page, in the window's units.
            open.clickAt ({ times (512, z), times (48, z) });
            EXPECT_TRUE (open.waitForSize (times (980, z), times (640, z))) << sizeText (open.size());
            std::cout << ", technical page " << sizeText (open.size());

            open.clickAt ({ times (980 - 95, z), times (28, z) });
            EXPECT_TRUE (open.waitForSize (times (620, z), times (560, z))) << sizeText (open.size());
            std::cout << ", main page again " << sizeText (open.size()) << std::endl;
        }

    writeChosenZoom (std::nullopt);
}

// A zoom chosen through the window's own menu (a right click on the title, then the keyboard, as
// xdotool gives them to the plug-in's X window) is kept for the other format's next window.
TEST (HostedEditorZoom, AZoomChosenInOneFormatsMenuOpensTheOtherFormatsNextWindowAtIt)
{
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        << "no X display: run this test under scripts/with-xvfb.sh";

    struct Step
    {
        const Format& chooser;
        int from, stepsDown, to;
        const Format& opener;
    };
    // The Zoom submenu lists 100, 125, 150, 175, 200, 250 and 300 %; it opens on its first item.
    const Step steps[] = { { formats[0], 100, 4, 200, formats[1] }, { formats[1], 200, 2, 150, formats[0] } };

    writeChosenZoom (std::nullopt);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.chooser.name) + " chooses " + juce::String (step.to) + " %, then "
                      + step.opener.name + " opens");
        {
            OpenWindow open (step.chooser);
            ASSERT_NE (open.editor, nullptr);
            const auto from = step.from / 100.0;
            ASSERT_TRUE (open.waitForSize (times (620, from), times (560, from))) << sizeText (open.size());

            // The title "GRIBB  TAZO" (28, 68, 564, 46) is the window's background.
            const auto windowsBefore = gribb::test::visibleWindows();
            open.clickAt ({ times (310, from), times (91, from) }, 3);
            ASSERT_TRUE (gribb::test::waitForWindows ((int) windowsBefore.size() + 1, windowsBefore)) << "no menu opened by a right click on the title";
            // The menu opens under the pointer, at its first item, "Zoom"; whether the pointer
            // lands on the item or on the menu's edge, and so whether the item's submenu opens by
            // itself, varies. The pointer is moved to the middle of "Zoom" (the first of the
            // menu's two items): resting there, it opens the submenu (JUCE opens a submenu under
            // the pointer after 100 ms), with nothing in it highlighted, and the submenu takes the
            // keys: Down highlights its first item.
            const auto menu = gribb::test::screenAreaOfWindow (gribb::test::newWindowSince (windowsBefore));
            ASSERT_FALSE (menu.isEmpty()) << "the menu's window has gone";
            EXPECT_EQ (gribb::test::runX ("xdotool mousemove --sync " + juce::String (menu.getCentreX()) + " "
                                          + juce::String (menu.getY() + menu.getHeight() / 4)), 0);
            ASSERT_TRUE (gribb::test::waitForWindows ((int) windowsBefore.size() + 2)) << "the Zoom submenu did not open under the pointer";
            juce::StringArray keys { "Down" };
            for (int i = 0; i < step.stepsDown; ++i)
                keys.add ("Down");
            keys.add ("Return");
            ASSERT_TRUE (gribb::test::pressKeys (keys));

            const auto to = step.to / 100.0;
            EXPECT_TRUE (open.waitForSize (times (620, to), times (560, to))) << sizeText (open.size());
            EXPECT_TRUE (settingsFile().loadFileAsString().contains ("<GribbTazoWindow zoom=\"" + juce::String (step.to) + "\"/>"))
                << settingsFile().loadFileAsString();
        }

        OpenWindow next (step.opener);
        ASSERT_NE (next.editor, nullptr);
        const auto to = step.to / 100.0;
        EXPECT_TRUE (next.waitForSize (times (620, to), times (560, to))) << sizeText (next.size());
        std::cout << step.chooser.name << " chose " << step.to << " % in its menu; the next " << step.opener.name
                  << " window opened at " << sizeText (next.size()) << std::endl;
    }

    writeChosenZoom (std::nullopt);
}

TEST (HostedEditorZoom, AHostsScaleIsUsedUnlessTheUserChoseAZoom)
{
    struct Case
    {
        std::optional<int> chosen;
        float hostScale;
        double zoom;
    };
    const Case cases[] = { { std::nullopt, 2.0f, 2.0 }, { std::nullopt, 1.5f, 1.5 }, { 125, 2.0f, 1.25 } };

    for (const auto& format : formats)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (format.name) + ", host scale " + juce::String (c.hostScale));
            writeChosenZoom (c.chosen);
            OpenWindow open (format, c.hostScale);
            ASSERT_NE (open.editor, nullptr);
            // The host's window holds the plug-in's at its size on screen.
            const auto w = times (620, c.zoom), h = times (560, c.zoom);
            EXPECT_TRUE (open.waitForSize (w, h)) << sizeText (open.size());
            std::cout << format.name << ", host scale " << c.hostScale << ", zoom chosen " << c.chosen.value_or (0)
                      << ": host window " << sizeText (open.size()) << std::endl;
        }

    writeChosenZoom (std::nullopt);
}

TEST (HostedEditorZoom, TheDesktopsScaleOpensTheWindowWhereNoZoomWasChosen)
{
    struct Case
    {
        const char* what;
        const char* gdkScale;
        const char* xftDpi;
        double zoom;
    };
    const Case cases[] = {
        { "nothing set", nullptr, nullptr, 1.0 },
        { "GDK_SCALE=2", "2", nullptr, 2.0 },
        { "Xft.dpi 192", nullptr, "192", 2.0 },
        { "Xft.dpi 144", nullptr, "144", 1.5 },
        { "GDK_SCALE=1 before Xft.dpi 192", "1", "192", 1.0 },
    };

    if (std::system ("command -v xrdb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xrdb is missing (Debian: x11-xserver-utils, installed by scripts/bootstrap.sh)";

    writeChosenZoom (std::nullopt);

    for (const auto& format : formats)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (format.name) + ", " + c.what);
            c.gdkScale != nullptr ? ::setenv ("GDK_SCALE", c.gdkScale, 1) : ::unsetenv ("GDK_SCALE");
            const juce::String xrdb = c.xftDpi != nullptr ? "echo 'Xft.dpi: " + juce::String (c.xftDpi) + "' | xrdb -override -"
                                                          : juce::String ("echo 'Xft.dpi' | xrdb -remove -");
            ASSERT_EQ (std::system (xrdb.toRawUTF8()), 0) << xrdb;

            OpenWindow open (format);
            ASSERT_NE (open.editor, nullptr);
            EXPECT_TRUE (open.waitForSize (times (620, c.zoom), times (560, c.zoom))) << sizeText (open.size());
            // Nothing was written: the desktop's scale is no choice.
            EXPECT_FALSE (settingsFile().exists());
        }

    ::unsetenv ("GDK_SCALE");
    std::system ("echo 'Xft.dpi' | xrdb -remove -");
}

// The selector follows the host, in both formats: a program chosen by the host and a state
// restored by the host while the window is open show in the selector within a tick of the
// window's timer. What the selector shows is read off the display: the selector's strip of the
// open window must look exactly as in a window opened on the expected program.
namespace
{
/** The selector (30, 30, 400, 36 at 100 %) of an open window, without its arrow and edge. */
juce::Image selectorOf (OpenWindow& open)
{
    return gribb::test::grabScreen (juce::Rectangle<int> (36, 36, 300, 24) + open.editor->getScreenPosition());
}

/** Keeps a grabbed selector beside this program, in screenshots/, to look at. */
void keep (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("screenshots").getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

/** Runs the message loop until the window's selector looks like the image, for at most ten
    seconds (a busy machine draws late), and returns how many of its pixels still differ. */
int selectorDifferenceAfterWaiting (OpenWindow& open, const juce::Image& expected, const std::string& what)
{
    gribb::test::pumpUntil ([&] { return differingPixels (selectorOf (open), expected) == 0; }, "the selector to show " + what,
                            gribb::test::defaultDeadline,
                            [&] { return std::to_string (differingPixels (selectorOf (open), expected)) + " pixels differ"; });
    return differingPixels (selectorOf (open), expected);
}

/** The selector of a window opened on a state: how the selector looks showing that state's program. */
juce::Image selectorShowing (const Format& format, const juce::MemoryBlock& state)
{
    gribb::test::HostedPlugin reference (format.bundle());
    EXPECT_NE (reference.instance, nullptr) << reference.error;
    if (reference.instance == nullptr)
        return {};
    reference.instance->setStateInformation (state.getData(), (int) state.getSize());

    std::unique_ptr<juce::AudioProcessorEditor> editor (reference.instance->createEditorIfNeeded());
    juce::Component window ("reference window");
    window.addAndMakeVisible (*editor);
    window.setSize (editor->getWidth(), editor->getHeight());
    window.addToDesktop (0);
    window.setTopLeftPosition (700, 10);
    window.setVisible (true);
    // Until the plug-in has drawn its selector, with its text (more than its fill's colour).
    const auto area = [&] { return juce::Rectangle<int> (36, 36, 300, 24) + editor->getScreenPosition(); };
    EXPECT_TRUE (gribb::test::pumpUntil ([&] { return editor->isShowing() && gribb::test::coloursIn (gribb::test::grabScreen (area())) > 2; },
                                         "the reference window's selector to be drawn", gribb::test::defaultDeadline,
                                         [&] { return std::to_string (gribb::test::coloursIn (gribb::test::grabScreen (area()))) + " colours"; }));
    auto image = gribb::test::grabScreen (area());
    EXPECT_TRUE (gribb::test::pumpUntilQuiet ("nothing left to handle before the reference editor is deleted"));
    editor.reset();
    EXPECT_TRUE (gribb::test::pumpUntilHandled ("the closed reference window's messages to be handled"));
    return image;
}

/** The host's index of a program: an LV2 host numbers the presets in an order of its own. */
int hostIndexOf (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == name)
            return i;
    ADD_FAILURE() << "the host lists no program " << name;
    return 0;
}

juce::MemoryBlock stateOf (const Format& format, const juce::String& program)
{
    gribb::test::HostedPlugin source (format.bundle());
    juce::MemoryBlock state;
    if (source.instance == nullptr)
        return state;
    const auto index = hostIndexOf (*source.instance, program);
    source.instance->setCurrentProgram (index);
    EXPECT_TRUE (gribb::test::pumpUntil ([&] { return source.instance->getCurrentProgram() == index; }, "the host to have chosen " + program.toStdString()));
    source.instance->getStateInformation (state);
    return state;
}
} // namespace

TEST (HostedEditorFollows, AProgramOrStateFromTheHostShowsInTheSelector)
{
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        << "no X display: run this test under scripts/with-xvfb.sh";
    writeChosenZoom (100);

    // The selectors of windows opened on each program, drawn by the VST3 (an LV2 host draws the
    // same window through the same code).
    const juce::String first ("01. Vorlen Pakkt Wobble"), fifth ("05. Final Destination"), thirteenth ("13. Hyrule Temple");
    const auto& reference = formats[0];
    const auto atFirst = selectorShowing (reference, stateOf (reference, first));
    const auto atFifth = selectorShowing (reference, stateOf (reference, fifth));
    const auto atThirteenth = selectorShowing (reference, stateOf (reference, thirteenth));
    keep (atFirst, "selector-opened-on-1");
    keep (atFifth, "selector-opened-on-5");
    keep (atThirteenth, "selector-opened-on-13");
    ASSERT_GT (differingPixels (atFirst, atFifth), 0) << "the selector looks the same on two programs";
    ASSERT_GT (differingPixels (atFirst, atThirteenth), 0) << "the selector looks the same on two programs";

    for (const auto& format : formats)
    {
        SCOPED_TRACE (format.name);
        const juce::String prefix = juce::String ("selector-") + format.name + "-";
        std::optional<OpenWindow> opened (std::in_place, format);
        ASSERT_NE (opened->editor, nullptr);
        // Waited for until the plug-in has drawn its window (an LV2 host shows black until then).
        auto& open = *opened;
        EXPECT_EQ (selectorDifferenceAfterWaiting (open, atFirst, "program 1 as opened"), 0);
        keep (selectorOf (open), prefix + "open");

        // A program chosen from the host's list (VST3: its program parameter; LV2: a preset).
        open.plugin.instance->setCurrentProgram (hostIndexOf (*open.plugin.instance, fifth));
        const auto afterProgram = selectorDifferenceAfterWaiting (open, atFifth, "the host's program 5");
        keep (selectorOf (open), prefix + "after-host-program-5");
        std::cout << format.name << ": after the host chose program 5, " << afterProgram
                  << " pixels of the selector differ from a window opened on it" << std::endl;
        EXPECT_EQ (afterProgram, 0) << "the selector does not show the host's program";

        // A state restored by the host (a project, an undo).
        const auto state = stateOf (format, thirteenth);
        open.plugin.instance->setStateInformation (state.getData(), (int) state.getSize());
        const auto afterState = selectorDifferenceAfterWaiting (open, atThirteenth, "the restored program 13");
        keep (selectorOf (open), prefix + "after-host-state-13");
        std::cout << format.name << ": after the host restored a state at program 13, " << afterState
                  << " pixels differ" << std::endl;
        EXPECT_EQ (afterState, 0) << "the selector does not show the restored state's program";
    }

    writeChosenZoom (std::nullopt);
}

// The knobs' conventions and undo through the built VST3, driven by xdotool: a drag on CRUSH and a
// Shift drag reach the host as edits of CRUSH's targets by the amounts they should; Ctrl+Z and
// Ctrl+Shift+Z give back the values exactly (to the parameter's step); the host's automation of a parameter never enters the
// history (the next undo takes back the user's drag and leaves the automated value).
namespace
{
/** A parameter as the host lists it, by its name. */
juce::AudioProcessorParameter* hostParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace

TEST (HostedEditorHands, DragsUndoAndRedoReachTheHostAndAutomationStaysOutOfTheHistory)
{
    writeChosenZoom (100);
    OpenWindow open (formats[0]);
    ASSERT_NE (open.editor, nullptr);
    auto& plugin = *open.plugin.instance;
    auto* bitDepth = hostParameter (plugin, "Bit Depth");
    auto* cutoff = hostParameter (plugin, "Cutoff");
    ASSERT_NE (bitDepth, nullptr);
    ASSERT_NE (cutoff, nullptr);

    // CRUSH's knob on the main page (620 x 560): its centre, in the window's units.
    const juce::Point<int> crush { 122, 470 };
    const auto bitsAt = [] (double position) { return (float) ((16.0 + position * (3.0 - 16.0) - 1.0) / 15.0); };
    const auto before = bitDepth->getValue();
    ASSERT_FLOAT_EQ (before, bitsAt (0.0));

    struct Drag
    {
        const char* what;
        const char* input;
        double position; // CRUSH's position afterwards
    };
    const Drag drags[] = {
        { "a drag 50 up", "mousedown 1 mousemove_relative -- 0 -50 mouseup 1", 0.2 },
        { "a Shift drag 50 up", "keydown shift mousedown 1 mousemove_relative -- 0 -50 mouseup 1 keyup shift", 0.22 },
    };
    for (const auto& d : drags)
    {
        SCOPED_TRACE (d.what);
        open.pointAt (crush);
        ASSERT_EQ (gribb::test::runX (juce::String ("xdotool ") + d.input), 0);
        EXPECT_TRUE (gribb::test::pumpUntil ([&] { return std::abs (bitDepth->getValue() - bitsAt (d.position)) < 1.0e-4f; }, d.what,
                                             gribb::test::defaultDeadline, [&] { return std::to_string (bitDepth->getValue()); }));
    }
    const auto afterDrags = bitDepth->getValue();

    // The host automates the cutoff: no step of the user's.
    cutoff->setValueNotifyingHost (0.3f);
    const auto automated = cutoff->getValue();

    // Ctrl+Z takes back the Shift drag, then the drag, exactly; Ctrl+Shift+Z makes the drag again.
    const struct
    {
        const char* keys;
        float bits;
    } steps[] = { { "ctrl+z", bitsAt (0.2) }, { "ctrl+z", before }, { "ctrl+shift+z", bitsAt (0.2) }, { "ctrl+y", afterDrags } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.keys);
        EXPECT_TRUE (gribb::test::pressKeys ({ s.keys }));
        EXPECT_TRUE (gribb::test::pumpUntil ([&] { return std::abs (bitDepth->getValue() - s.bits) < 1.0e-5f; }, s.keys,
                                             gribb::test::defaultDeadline, [&] { return std::to_string (bitDepth->getValue()); }));
        EXPECT_EQ (cutoff->getValue(), automated) << "an undo touched the host's automation";
    }
    // The same value as the drags left: the plug-in writes back the value its parameter holds,
    // which is the host's value on the parameter's step (0.01 bits).
    EXPECT_EQ (bitDepth->getText (bitDepth->getValue(), 100), bitDepth->getText (afterDrags, 100));
    EXPECT_NEAR (bitDepth->getValue(), afterDrags, 1.0e-6f);
    writeChosenZoom (std::nullopt);
}
