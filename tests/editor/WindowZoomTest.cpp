// The window's zoom: where it comes from (a chosen zoom, the host's scale, the desktop's scale),
// the settings file that remembers a chosen zoom, and what the zoom does to the window: sizes and
// limits on screen are the pages' own times the zoom, on both pages. No display needed.
#include <gtest/gtest.h>

#include "editor/DesktopScale.h"
#include "editor/GribbTazoAudioProcessorEditor.h"
#include "editor/WindowSettings.h"
#include "editor/WindowZoom.h"
#include "processor/GribbTazoAudioProcessor.h"
#include "support/ScopedConfigHome.h"

using gribb::test::ScopedConfigHome;

namespace
{
// One input for `scaleFrom`: the GDK_SCALE text, the resource database text, the screen's DPI if
// known, and the scale expected from these three.
struct DesktopCase
{
    const char* what;
    const char* gdkScale;
    const char* resources;
    std::optional<double> screenDpi;
    // Going by the cases, a DPI gives the DPI over 96: 192 gives 2.0, 144 gives 1.5 and 120 gives
    // 1.25.
    double scale;
};

// The first setting that is set decides: GDK_SCALE, then Xft.dpi, then the screen's DPI.
const DesktopCase desktopCases[] = {
    { "nothing set", "", "", std::nullopt, 1.0 },
    { "GDK_SCALE", "2", "", 96.0, 2.0 },
    { "GDK_SCALE before Xft.dpi", "1", "Xft.dpi:\t192\n", 192.0, 1.0 },
    { "Xft.dpi", "", "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 96.0, 2.0 },
    { "Xft.dpi at 144", "", "Xft.dpi: 144", std::nullopt, 1.5 },
    { "Xft.dpi before the screen", "", "Xft.dpi:\t96\n", 192.0, 1.0 },
    { "the screen's DPI", "", "", 192.0, 2.0 },
    { "a GDK_SCALE that is no whole number", "1.5", "Xft.dpi:\t120\n", std::nullopt, 1.25 },
    { "GDK_SCALE 0", "0", "", 144.0, 1.5 },
    { "an unreadable Xft.dpi", "", "Xft.dpi:\tbig\n", 96.0, 1.0 },
    { "an impossible Xft.dpi", "", "Xft.dpi:\t0\n", 192.0, 2.0 },
    { "another resource", "", "Xft.dpiX:\t192\n", std::nullopt, 1.0 },
    { "an impossible screen", "", "", 5000.0, 1.0 },
};

// One input for `zoom::choose`: the saved percent if any, the host's scale and the desktop's
// scale, with the zoom expected as a factor.
struct ChoiceCase
{
    std::optional<int> chosen;
    float host;
    double desktop;
    double zoom;
};

// A host scale of exactly 1.0 counts as none passed. A host scale that is NaN or out of range (40)
// falls back to the desktop, while a host scale of 1.33 is used unrounded. The desktop scale is
// taken to the nearest offered zoom and clamped: 1.4 gives 1.5, 7.0 gives 3.0 and 0.5 gives 1.0.
const ChoiceCase choiceCases[] = {
    { std::nullopt, 1.0f, 1.0, 1.0 },   // nothing anywhere
    { std::nullopt, 1.0f, 2.0, 2.0 },   // the desktop's scale
    { std::nullopt, 1.0f, 1.4, 1.5 },   // taken to the nearest offered zoom
    { std::nullopt, 1.0f, 7.0, 3.0 },
    { std::nullopt, 1.0f, 0.5, 1.0 },
    { std::nullopt, 2.0f, 1.0, 2.0 },   // the host's scale, where it passes one
    { std::nullopt, 1.33f, 2.0, 1.33 }, // as the host passes it
    { std::nullopt, 2.0f, 1.5, 2.0 },
    { std::nullopt, std::numeric_limits<float>::quiet_NaN(), 1.5, 1.5 },
    { std::nullopt, 40.0f, 1.25, 1.25 },
    { 150, 2.0f, 2.0, 1.5 },            // a chosen zoom wins
    { 100, 1.0f, 2.0, 1.0 },
    { 137, 1.0f, 2.0, 2.0 },            // not an offered zoom: no choice
};

// The editor's transform is a pure scale, so its first matrix entry is the zoom.
double scaleOf (const juce::Component& c) { return (double) c.getTransform().mat00; }

// The bounds in the parent are the local bounds passed through the transform, so they are the size
// the screen sees.
juce::Rectangle<int> onScreen (const juce::Component& c) { return c.getBoundsInParent(); }

/** The zoom of a window with nothing chosen and no host scale: the desktop's (1.0 without a display). */
double defaultZoom() { return gribb::zoom::choose ({}, 1.0f, gribb::desktop::scaleFrom (gribb::desktop::readScaleSettings())); }
} // namespace

// Invalid values fall through to the next source. GDK_SCALE "0" leads to a screen of 144 giving
// 1.5, and GDK_SCALE "1.5" leads to Xft.dpi 120 giving 1.25. An unreadable or zero Xft.dpi also
// falls through, but a screen at 5000 DPI yields 1.0.
TEST (WindowZoom, DesktopScaleTakesTheFirstSettingThatIsSet)
{
    for (const auto& c : desktopCases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_DOUBLE_EQ (gribb::desktop::scaleFrom ({ c.gdkScale, c.resources, c.screenDpi }), c.scale);
    }
}

TEST (WindowZoom, TheResourceDatabasesBytesAreReadAsLatin1WhateverTheyAre)
{
    // Bytes that are not UTF-8 (a lone continuation byte, a cut sequence, 0xff), a NUL and a
    // Latin-1 letter around the one setting that counts.
    const char bytes[] = "Xcursor.theme:\tAdwaita\n! caf\xe9 \x80\xc3\n\xff\xfe\x00\nXft.dpi:\t192\nXft.rgba: rgb";
    // The length is passed explicitly, so the embedded NUL does not end the text. `sizeof - 1`
    // drops only the literal's closing terminator.
    const auto text = gribb::desktop::resourceText (bytes, sizeof (bytes) - 1);

    EXPECT_TRUE (text.contains (juce::String::charToString ((juce::juce_wchar) 0xe9)));
    EXPECT_TRUE (text.endsWith ("Xft.rgba: rgb")) << "nothing is cut at a bad byte or a NUL";
    EXPECT_EQ (gribb::desktop::xftDpiIn (text), 192.0);
    // A length of zero reads nothing, even with the bytes still at hand.
    EXPECT_TRUE (gribb::desktop::resourceText (bytes, 0).isEmpty());
}

TEST (WindowZoom, ChosenZoomWinsThenTheHostThenTheDesktop)
{
    for (const auto& c : choiceCases)
    {
        SCOPED_TRACE (juce::String (c.chosen.value_or (0)) + " " + juce::String (c.host) + " " + juce::String (c.desktop));
        EXPECT_NEAR (gribb::zoom::choose (c.chosen, c.host, c.desktop), c.zoom, 1.0e-6);
    }
}

TEST (WindowZoom, StepsWalkTheOfferedZoomsAndStopAtTheEnds)
{
    EXPECT_EQ (gribb::zoom::stepFrom (100, 1), 125);
    EXPECT_EQ (gribb::zoom::stepFrom (200, 1), 250);
    EXPECT_EQ (gribb::zoom::stepFrom (300, 1), 300);
    EXPECT_EQ (gribb::zoom::stepFrom (100, -1), 100);
    EXPECT_EQ (gribb::zoom::stepFrom (175, -1), 150);
    // 133 is not offered. Its nearest offered zoom is 125 (8 away, against 17 for 150), so one
    // step up gives 150.
    EXPECT_EQ (gribb::zoom::stepFrom (133, 1), 150); // from the nearest offered zoom
}

// The result is the largest offered percent whose scaled page fits within both screen sizes. At
// 175 % the technical page is 1715 x 1120, which fits 1872 x 1152, while at 200 % it is 1960 x
// 1280, which does not. A fit may be exact, and 100 % is returned even when the page does not fit.
TEST (WindowZoom, TheLargestFittingZoomKeepsThePageOnTheScreen)
{
    const struct
    {
        const char* what;
        int pageWidth, pageHeight, screenWidth, screenHeight, percent;
    } cases[] = {
        { "the technical page on 1920 x 1200 (175 % would be 1120 high, less the frame allowance)", 980, 640, 1872, 1152, 175 },
        { "the technical page with the app's keyboard on 1920 x 1200 (768 x 1.5 = 1152)", 980, 640 + 128, 1872, 1152, 150 },
        { "the same on a screen a pixel lower", 980, 640 + 128, 1872, 1151, 125 },
        { "the main page on 1600 x 1200", 620, 560, 1552, 1152, 200 },
        { "the main page on a 4K screen", 620, 560, 3792, 2112, 300 },
        { "exactly the screen's size fits", 980, 640, 1960, 1280, 200 },
        { "a pixel short does not", 980, 640, 1959, 1280, 175 },
        { "a screen smaller than the page at 100 %", 980, 640, 800, 600, 100 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (gribb::zoom::largestFitting (c.pageWidth, c.pageHeight, c.screenWidth, c.screenHeight), c.percent) << c.what;
}

TEST (WindowSettings, AChosenZoomIsRememberedInTheUsersConfigurationFolder)
{
    ScopedConfigHome home;
    // The settings file lies under the temporary configuration home, so this test never touches
    // the user's real settings.
    EXPECT_EQ (gribb::windowSettings::file(), home.settingsFile());
    EXPECT_FALSE (gribb::windowSettings::loadChosenZoom().has_value());

    for (const auto percent : gribb::zoom::percents)
    {
        // Each offered percent round-trips through the file, and the last one written is 300.
        ASSERT_TRUE (gribb::windowSettings::saveChosenZoom (percent));
        EXPECT_EQ (gribb::windowSettings::loadChosenZoom(), percent);
    }

    // Nothing else is left in the folder: the write went through a file that was renamed.
    EXPECT_EQ (home.settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                                | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counting again with hidden files included shows that no hidden temporary file remains
    // either.
    EXPECT_EQ (home.settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    // A percent that is not offered is refused and leaves the earlier 300 in the file.
    EXPECT_FALSE (gribb::windowSettings::saveChosenZoom (137));
    EXPECT_EQ (gribb::windowSettings::loadChosenZoom(), 300);
}

TEST (WindowSettings, ABadFileIsNoChoiceAndTheNextWriteReplacesIt)
{
    struct BadFile
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    };

    const BadFile badFiles[] = {
        { "empty", [] (const juce::File& f) { f.replaceWithText ({}); } },
        { "binary", [] (const juce::File& f) { const char bytes[] = { 0, 1, 2, '\xff', '\xfe', 0x7f, '<', 0 };
                                                f.replaceWithData (bytes, sizeof (bytes)); } },
        { "half an element", [] (const juce::File& f) { f.replaceWithText ("<GribbTazoWindow zoom=\"15"); } },
        { "another file's root", [] (const juce::File& f) { f.replaceWithText ("<PARAMETERS zoom=\"150\"/>"); } },
        { "a zoom not offered", [] (const juce::File& f) { f.replaceWithText ("<GribbTazoWindow zoom=\"1000\"/>"); } },
        { "a zoom that is no number", [] (const juce::File& f) { f.replaceWithText ("<GribbTazoWindow zoom=\"150%\"/>"); } },
        { "far too large", [] (const juce::File& f) { f.replaceWithText ("<GribbTazoWindow zoom=\"150\"/>" + juce::String::repeatedString (" ", 100000)); } },
    };

    // Each bad file gets a fresh configuration home. It reads as no choice, a new editor falls
    // back to the desktop's zoom, and a save then overwrites it with a readable 175.
    for (const auto& bad : badFiles)
    {
        SCOPED_TRACE (bad.what);
        ScopedConfigHome home;
        home.settingsFile().getParentDirectory().createDirectory();
        bad.make (home.settingsFile());

        EXPECT_FALSE (gribb::windowSettings::loadChosenZoom().has_value());
        {
            GribbTazoAudioProcessor processor;
            GribbTazoAudioProcessorEditor editor (processor);
            EXPECT_DOUBLE_EQ (editor.getZoom(), defaultZoom());
        }

        EXPECT_TRUE (gribb::windowSettings::saveChosenZoom (175));
        EXPECT_EQ (gribb::windowSettings::loadChosenZoom(), 175);
    }
}

TEST (WindowSettings, AFolderInTheFilesPlaceOrNoWayToWriteChangesNothing)
{
    {
        SCOPED_TRACE ("a folder where the file belongs");
        ScopedConfigHome home;
        home.settingsFile().createDirectory();
        EXPECT_FALSE (gribb::windowSettings::loadChosenZoom().has_value());

        GribbTazoAudioProcessor processor;
        GribbTazoAudioProcessorEditor editor (processor);
        EXPECT_DOUBLE_EQ (editor.getZoom(), defaultZoom());
        // The zoom is applied even though saving fails, so the editor and the file disagree from
        // here on.
        editor.chooseZoom (200); // shown, but it cannot be kept
        EXPECT_DOUBLE_EQ (editor.getZoom(), 2.0);
        EXPECT_TRUE (home.settingsFile().isDirectory());
        EXPECT_FALSE (gribb::windowSettings::loadChosenZoom().has_value());
    }
    {
        SCOPED_TRACE ("a file where the folder belongs");
        ScopedConfigHome home;
        // A plain file named after the plug-in's settings folder blocks the save, and that file's
        // contents are left as they were.
        home.folder.getChildFile ("Gribb Tazo").replaceWithText ("not a folder");
        EXPECT_FALSE (gribb::windowSettings::loadChosenZoom().has_value());
        EXPECT_FALSE (gribb::windowSettings::saveChosenZoom (150));
        EXPECT_EQ (home.folder.getChildFile ("Gribb Tazo").loadFileAsString(), "not a folder");
    }
    {
        SCOPED_TRACE ("a configuration folder that cannot be written");
        ScopedConfigHome home;
        const auto locked = home.folder.getChildFile ("locked");
        locked.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", locked.getFullPathName().toRawUTF8(), 1);
        locked.setReadOnly (true);

        GribbTazoAudioProcessor processor;
        GribbTazoAudioProcessorEditor editor (processor);
        editor.chooseZoom (250);
        EXPECT_DOUBLE_EQ (editor.getZoom(), 2.5);
        // Root writes anyway; anyone else finds nothing written.
        if (! locked.hasWriteAccess())
        {
            EXPECT_FALSE (locked.getChildFile ("Gribb Tazo").exists());
        }
        // Write access is restored so that the temporary home can be removed afterwards.
        locked.setReadOnly (false);
    }
}

TEST (WindowZoom, EachZoomScalesBothPagesAndTheirLimitsAndAPageSwitchKeepsIt)
{
    ScopedConfigHome home;

    // A fresh processor and editor are made for each percent, with all of them sharing the one
    // configuration home.
    for (const auto percent : gribb::zoom::percents)
    {
        SCOPED_TRACE (juce::String (percent) + " %");
        const auto z = percent / 100.0;
        // For example, at 125 % the main page's 620 x 560 appears on screen as 775 x 700.
        const auto scaled = [z] (int units) { return juce::roundToInt (units * z); };

        GribbTazoAudioProcessor processor;
        GribbTazoAudioProcessorEditor editor (processor);
        editor.chooseZoom (percent);

        EXPECT_DOUBLE_EQ (editor.getZoom(), z);
        EXPECT_NEAR (scaleOf (editor), z, 1.0e-6);
        // The pages keep their own units; the screen sees them times the zoom.
        EXPECT_EQ (editor.getLocalBounds(), juce::Rectangle<int> (620, 560));
        EXPECT_EQ (onScreen (editor), juce::Rectangle<int> (scaled (620), scaled (560)));

        editor.showTechnicalPage (true);
        EXPECT_NEAR (scaleOf (editor), z, 1.0e-6);
        EXPECT_EQ (onScreen (editor), juce::Rectangle<int> (scaled (980), scaled (640)));

        editor.showTechnicalPage (false);
        EXPECT_EQ (onScreen (editor), juce::Rectangle<int> (scaled (620), scaled (560)));

        // The limits in the window's units, which the host sees through the same transform.
        auto* limits = editor.getConstrainer();
        ASSERT_NE (limits, nullptr);
        // The limits stay the same at every zoom because they are in page units. The host sees
        // them scaled by the same transform as the window.
        EXPECT_EQ (limits->getMinimumWidth(), 480);
        EXPECT_EQ (limits->getMinimumHeight(), 430);
        EXPECT_EQ (limits->getMaximumWidth(), 1600);
        EXPECT_EQ (limits->getMaximumHeight(), 1050);
    }
}

TEST (WindowZoom, TheHostsScaleIsUsedUntilTheUserChoosesAndAChoiceReachesTheNextWindow)
{
    ScopedConfigHome home;
    GribbTazoAudioProcessor processor;

    {
        GribbTazoAudioProcessorEditor editor (processor);
        editor.setScaleFactor (1.0f); // what JUCE's wrappers hand over when the host passes nothing
        EXPECT_DOUBLE_EQ (editor.getZoom(), defaultZoom());

        // With nothing chosen, the host's scale sets the zoom directly, and the window's transform
        // follows it.
        editor.setScaleFactor (2.0f);
        EXPECT_DOUBLE_EQ (editor.getZoom(), 2.0);
        EXPECT_NEAR (scaleOf (editor), 2.0, 1.0e-6);

        editor.chooseZoom (125);
        EXPECT_DOUBLE_EQ (editor.getZoom(), 1.25);
        // Once a zoom has been chosen, later host scales are ignored.
        editor.setScaleFactor (1.5f); // the host's scale no longer decides
        EXPECT_DOUBLE_EQ (editor.getZoom(), 1.25);
    }

    // The choice was saved when it was made, and a second editor reads it at construction,
    // ignoring the host's 2.0 just as the first editor did.
    EXPECT_EQ (gribb::windowSettings::loadChosenZoom(), 125);
    GribbTazoAudioProcessor another;
    GribbTazoAudioProcessorEditor next (another);
    EXPECT_DOUBLE_EQ (next.getZoom(), 1.25);
    next.setScaleFactor (2.0f);
    EXPECT_DOUBLE_EQ (next.getZoom(), 1.25);
}

TEST (WindowZoom, ZoomKeysStepThroughTheOfferedZooms)
{
    ScopedConfigHome home;
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);
    editor.chooseZoom (100);

    struct KeyCase
    {
        juce::KeyPress key;
        bool handled;
        double zoom;
    };
    const auto ctrl = juce::ModifierKeys::commandModifier;
    // Each row depends on the zoom the previous row left behind. At 100 %, Ctrl+- is still handled
    // but leaves the zoom unchanged, and Ctrl+0 goes straight back to 100 % from any step.
    const KeyCase keys[] = {
        { juce::KeyPress ('=', ctrl, '='), true, 1.25 },
        { juce::KeyPress ('+', ctrl | juce::ModifierKeys::shiftModifier, '+'), true, 1.5 },
        { juce::KeyPress ('=', 0, '='), false, 1.5 }, // without Ctrl the key is not the window's
        { juce::KeyPress ('-', ctrl, '-'), true, 1.25 },
        { juce::KeyPress ('0', ctrl, '0'), true, 1.0 },
        { juce::KeyPress ('-', ctrl, '-'), true, 1.0 },
        { juce::KeyPress ('a', ctrl, 'a'), false, 1.0 },
    };

    for (const auto& k : keys)
    {
        SCOPED_TRACE (k.key.getTextDescription());
        EXPECT_EQ (editor.keyPressed (k.key), k.handled);
        EXPECT_DOUBLE_EQ (editor.getZoom(), k.zoom);
    }
    // The keys end at 100 %, the same value chooseZoom saved at the start.
    EXPECT_EQ (gribb::windowSettings::loadChosenZoom(), 100);
}
