// The window's MIDI menu as a piece on its own: what it offers, what it ticks, what each item does.
#include <gtest/gtest.h>

#include "editor/MidiSettingsMenu.h"
#include "processor/GribbTazoAudioProcessor.h"
#include "support/PitchCases.h"

namespace
{
// One visible menu line as the tests read it, with its full path as text and the item's ID for
// passing back to handle.
struct Line
{
    juce::String text;
    bool ticked, enabled, header;
    int id;
};

/** The menu's lines, submenus flattened, each with the path of submenus above it. */
void collect (const juce::PopupMenu& menu, const juce::String& path, std::vector<Line>& lines)
{
    // Separators are skipped, so lines hold only items that have text.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        // The path prefix makes nested items unique, e.g. "Load scale" under "Tuning" becomes
        // "Tuning > Load scale"; a submenu's own line is recorded before its children.
        lines.push_back ({ path + item.text, item.isTicked, item.isEnabled, item.isSectionHeader, item.itemID });
        if (item.subMenu != nullptr)
            collect (*item.subMenu, path + item.text + " > ", lines);
    }
}

// Builds a fresh popup on each call, so a second call after handle shows the new ticks.
std::vector<Line> linesOf (const MidiSettingsMenu& menu)
{
    juce::PopupMenu popup;
    menu.addItemsTo (popup);
    std::vector<Line> lines;
    collect (popup, {}, lines);
    return lines;
}

// Returns the first line with exactly this text, or nullptr; the pointer is only valid while the
// vector lives, which a temporary from linesOf still does until the end of the full expression.
const Line* find (const std::vector<Line>& lines, const juce::String& text)
{
    for (const auto& line : lines)
        if (line.text == text)
            return &line;
    return nullptr;
}

// Built from UTF-8 bytes so the comparisons match the menu's text whatever the source file's
// encoding.
const juce::String pm (juce::CharPointer_UTF8 ("\xc2\xb1"));
const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
} // namespace

TEST (MidiSettingsMenu, OffersTheRangesTheMpeChoiceAndTheTuning)
{
    GribbTazoAudioProcessor processor;
    MidiSettingsMenu menu (processor.pitchAndTuning);
    const auto lines = linesOf (menu);

    // A submenu is found by its own title, and its items by the title followed by " > ".
    for (const auto* text : { "Pitch-bend range", "Follow the controller's MPE set-up", "Tuning",
                              "Tuning > Standard tuning (12-TET, A4 = 440 Hz)" })
        EXPECT_NE (find (lines, text), nullptr) << text;
    EXPECT_NE (find (lines, "Tuning > Load scale (.scl)" + ellipsis), nullptr);
    EXPECT_NE (find (lines, "Tuning > Load keyboard mapping (.kbm)" + ellipsis), nullptr);

    // The default ticked: ±48, not following, standard tuning.
    const auto* mpeRange = find (lines, "Pitch-bend range > " + pm + "48 semitones (MPE controllers)");
    ASSERT_NE (mpeRange, nullptr);
    EXPECT_TRUE (mpeRange->ticked);
    const auto* wheel = find (lines, "Pitch-bend range > " + pm + "2 semitones (a keyboard's wheel)");
    ASSERT_NE (wheel, nullptr);
    EXPECT_FALSE (wheel->ticked);
    EXPECT_FALSE (find (lines, "Follow the controller's MPE set-up")->ticked);
    EXPECT_TRUE (find (lines, "Tuning > Standard tuning (12-TET, A4 = 440 Hz)")->ticked);

    // Choosing ±2 ticks it and sets every channel.
    EXPECT_TRUE (menu.handle (wheel->id));
    EXPECT_EQ (processor.pitchAndTuning.getBendRange(), 2.0f);
    EXPECT_TRUE (find (linesOf (menu), "Pitch-bend range > " + pm + "2 semitones (a keyboard's wheel)")->ticked);

    EXPECT_TRUE (menu.handle (MidiSettingsMenu::followMpeItem));
    EXPECT_TRUE (processor.pitchAndTuning.getFollowMpe());
    EXPECT_TRUE (find (linesOf (menu), "Follow the controller's MPE set-up")->ticked);

    // IDs the menu did not assign are refused with false.
    EXPECT_FALSE (menu.handle (0));
    EXPECT_FALSE (menu.handle (1));
}

TEST (MidiSettingsMenu, ShowsTheLoadedScaleAndSaysWhyAFileCannotBeUsed)
{
    GribbTazoAudioProcessor processor;
    MidiSettingsMenu menu (processor.pitchAndTuning);
    juce::StringArray messages;
    // Collects every message the menu reports, including any from successful loads.
    menu.onMessage = [&messages] (const juce::String& m) { messages.add (m); };

    juce::TemporaryFile good (".scl"), bad (".scl");
    ASSERT_TRUE (good.getFile().replaceWithText (gribb::test::justMajorScale));
    // The bad scale file has a zero denominator in its ratio.
    ASSERT_TRUE (bad.getFile().replaceWithText ("broken\n3\n1/0\n"));

    menu.loadScale (good.getFile());
    auto lines = linesOf (menu);
    EXPECT_NE (find (lines, "Tuning > Scale: Just major"), nullptr);
    EXPECT_FALSE (find (lines, "Tuning > Standard tuning (12-TET, A4 = 440 Hz)")->ticked);

    menu.loadScale (bad.getFile());
    // Two messages from two loads, so the bad file's message is the second; it must start with the
    // file's name and stay on one line.
    ASSERT_EQ (messages.size(), 2);
    EXPECT_TRUE (messages[1].startsWith (bad.getFile().getFileName() + ": ")) << messages[1];
    EXPECT_FALSE (messages[1].containsAnyOf ("\r\n"));
    EXPECT_EQ (processor.pitchAndTuning.getScaleDescription(), "Just major"); // unchanged

    // Choosing standard tuning drops the loaded scale, so its "Scale:" line goes away.
    EXPECT_TRUE (menu.handle (MidiSettingsMenu::standardTuningItem));
    EXPECT_TRUE (processor.pitchAndTuning.isStandardTuning());
    EXPECT_EQ (find (linesOf (menu), "Tuning > Scale: Just major"), nullptr);
}
