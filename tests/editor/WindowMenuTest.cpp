// The window's own menu: what a right click on the background offers ("Zoom" and any submenu
// another part of the window adds), what its items do, and which parts of the window count as
// the background. No display needed: the menu is built and answered as it would be when open.
#include <gtest/gtest.h>

#include "editor/GribbTazoAudioProcessorEditor.h"
#include "editor/WindowSettings.h"
#include "processor/GribbTazoAudioProcessor.h"
#include "support/ScopedConfigHome.h"

namespace
{
// One line of a menu as the tests compare it: its text, the ID that `handle` is given for it, and
// whether it is ticked.
struct ShownItem
{
    juce::String text;
    int id;
    bool ticked;
};

// Walks only the menu's top level, since the iterator is not told to search recursively, so a
// submenu shows up as one line with its own text.
std::vector<ShownItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<ShownItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back ({ it.getItem().text, it.getItem().itemID, it.getItem().isTicked });
    return items;
}

// Returns the first top-level line with this text, or null when no line has it. The pointer points
// into `menu`, so the built menu must outlive it.
const juce::PopupMenu* subMenuNamed (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}
} // namespace

TEST (WindowMenu, ZoomOffersEveryZoomWithTheShownOneTickedAndAChoiceApplies)
{
    gribb::test::ScopedConfigHome home;
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);
    // The zoom is chosen before the menu is built because the ticks are set while building, from
    // the zoom shown at that moment.
    editor.chooseZoom (150);

    auto menu = editor.getWindowMenu().build();
    const auto* zoom = subMenuNamed (menu, "Zoom");
    ASSERT_NE (zoom, nullptr);

    const auto items = itemsOf (*zoom);
    const juce::StringArray texts { "100 %", "125 %", "150 %", "175 %", "200 %", "250 %", "300 %" };
    ASSERT_EQ (items.size(), (size_t) texts.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].text, texts[(int) i]);
        EXPECT_EQ (items[i].ticked, items[i].text == "150 %") << items[i].text;
    }

    // In the offered list, index 4 is "200 %". Handling its ID applies a zoom of 2.0 and also
    // saves 200 as the chosen zoom.
    editor.getWindowMenu().handle (items[4].id);
    EXPECT_DOUBLE_EQ (editor.getZoom(), 2.0);
    EXPECT_EQ (gribb::windowSettings::loadChosenZoom(), 200);

    // An ID of 0 leaves both the zoom and the saved choice as they were.
    editor.getWindowMenu().handle (0); // closed without a choice
    EXPECT_DOUBLE_EQ (editor.getZoom(), 2.0);
}

TEST (WindowMenu, TheMidiSubMenuSetsTheBendRangeAndTheMpeChoiceOfTheProcessor)
{
    gribb::test::ScopedConfigHome home;
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);

    auto menu = editor.getWindowMenu().build();
    const auto* midi = subMenuNamed (menu, "MIDI");
    ASSERT_NE (midi, nullptr);

    // Choose "±2" from the bend ranges and the MPE item, through the window menu's own IDs.
    int twoSemitones = 0, followMpe = 0;
    // The search is recursive because the bend ranges sit one level deeper, in the "Pitch-bend
    // range" submenu under "MIDI".
    for (juce::PopupMenu::MenuItemIterator it (*midi, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.text == MidiSettingsMenu::describeRange (2.0f))
            twoSemitones = item.itemID;
        if (item.text == "Follow the controller's MPE set-up")
            followMpe = item.itemID;
    }
    // Both IDs start at 0, which is also the ID of a menu closed without a choice, so 0 here means
    // the line was not found.
    ASSERT_NE (twoSemitones, 0);
    ASSERT_NE (followMpe, 0);

    const auto zoomBefore = editor.getZoom();
    // The processor starts with a bend range of 48. Choosing the ±2 line brings it to 2 without
    // turning on MPE following.
    EXPECT_FLOAT_EQ (processor.pitchAndTuning.getBendRange(), 48.0f);
    editor.getWindowMenu().handle (twoSemitones);
    EXPECT_FLOAT_EQ (processor.pitchAndTuning.getBendRange(), 2.0f);
    EXPECT_FALSE (processor.pitchAndTuning.getFollowMpe());
    editor.getWindowMenu().handle (followMpe);
    EXPECT_TRUE (processor.pitchAndTuning.getFollowMpe());
    EXPECT_DOUBLE_EQ (editor.getZoom(), zoomBefore); // the zoom hears none of it
}

TEST (WindowMenu, AnotherSubMenuIsAddedWithOneCallAndHearsOnlyItsOwnItems)
{
    gribb::test::ScopedConfigHome home;
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);

    juce::Array<int> heard;
    int fills = 0;
    bool actionRan = false;
    // The fill callback receives an empty submenu and uses its own IDs, 1 and 2. The listener is
    // given those same IDs back, not the numbers the window menu shows.
    editor.getWindowMenu().addSubMenu ("Another", [&] (juce::PopupMenu& menu)
    {
        ++fills;
        menu.addItem (1, "One");
        juce::PopupMenu nested;
        nested.addItem (2, "Two");
        menu.addSubMenu ("More", nested);
        menu.addItem ("With its own action", [&] { actionRan = true; });
    },
    [&] (int itemId) { heard.add (itemId); });

    auto menu = editor.getWindowMenu().build();
    // Exactly one build calls the fill exactly once.
    EXPECT_EQ (fills, 1);
    ASSERT_NE (subMenuNamed (menu, "Zoom"), nullptr);
    const auto* another = subMenuNamed (menu, "Another");
    ASSERT_NE (another, nullptr);

    std::vector<int> ids;
    // Only lines with a nonzero ID are kept. "One" and "Two" qualify, but the "More" header and
    // the item with its own action have ID 0, so there are two in all.
    for (juce::PopupMenu::MenuItemIterator it (*another, true); it.next();)
        if (it.getItem().itemID != 0)
            ids.push_back (it.getItem().itemID);
    ASSERT_EQ (ids.size(), 2u);

    const auto zoomBefore = editor.getZoom();
    for (const auto id : ids)
        editor.getWindowMenu().handle (id);
    // The window menu gave these lines IDs of its own, and `handle` turned them back into 1 and 2
    // in order.
    EXPECT_EQ (heard, juce::Array<int> ({ 1, 2 }));
    EXPECT_DOUBLE_EQ (editor.getZoom(), zoomBefore);

    // A zoom item is not heard by the other submenu.
    editor.getWindowMenu().handle (itemsOf (*subMenuNamed (menu, "Zoom"))[1].id);
    EXPECT_EQ (heard.size(), 2);
    EXPECT_DOUBLE_EQ (editor.getZoom(), 1.25);

    // Items with an action of their own keep it.
    for (juce::PopupMenu::MenuItemIterator it (*another, true); it.next();)
        if (it.getItem().action != nullptr)
            it.getItem().action();
    EXPECT_TRUE (actionRan);
}

TEST (WindowMenu, TheBackgroundIsWhatHasNoMenuOfItsOwn)
{
    gribb::test::ScopedConfigHome home;
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);

    // Each part is paired with whether a right click on it opens the window menu. The knobs, the
    // program box and the button answer false.
    const std::pair<juce::Component*, bool> parts[] = {
        { &editor, true },
        { &editor.getChicken(), true },
        { &editor.getTitleLabel(), true },
        { &editor.getCrushLabel(), true },
        { &editor.getTechnicalPanel(), true },
        { &editor.getCrushKnob(), false },
        { &editor.getWarpKnob(), false },
        { &editor.getProgramBox(), false },
        { &editor.getHoodButton(), false },
        { &editor.getTechnicalPanel().getKnob (0).slider, false },
    };

    for (const auto& [part, background] : parts)
        EXPECT_EQ (editor.isBackground (*part), background) << part->getName() << " " << typeid (*part).name();
}

TEST (WindowMenu, TheEditSubMenuNamesTheStepsAndUndoesAndRedoesThem)
{
    gribb::test::ScopedConfigHome home;
    GribbTazoAudioProcessor processor;
    GribbTazoAudioProcessorEditor editor (processor);
    auto& menu = editor.getWindowMenu();

    // The menu is rebuilt on every call so that the names reflect the current undo history. When
    // no line matches, the lambda returns an empty item with ID 0.
    auto edit = [&] (const char* which) -> ShownItem
    {
        const auto built = menu.build();
        const auto* sub = subMenuNamed (built, "Edit");
        EXPECT_NE (sub, nullptr);
        for (const auto& item : itemsOf (*sub))
            if (item.text.startsWith (which))
                return item;
        return {};
    };
    auto enabled = [&] (const char* which)
    {
        const auto built = menu.build();
        for (juce::PopupMenu::MenuItemIterator it (*subMenuNamed (built, "Edit")); it.next();)
            if (it.getItem().text.startsWith (which))
                return it.getItem().isEnabled;
        return false;
    };

    EXPECT_EQ (edit ("Undo").text, "Undo");
    EXPECT_FALSE (enabled ("Undo"));
    EXPECT_FALSE (enabled ("Redo"));

    // A double click on the Cutoff knob sets it to its default: one step, named for the knob.
    auto& cutoff = editor.getTechnicalPanel().getKnob (8).slider;
    cutoff.setValue (5000.0, juce::sendNotificationSync);
    cutoff.resetToDefault();
    EXPECT_EQ (edit ("Undo").text, "Undo Cutoff");
    EXPECT_TRUE (enabled ("Undo"));

    // Undoing the reset brings back 5000. Redoing it returns the knob to its default, which is
    // 12000 as the check below shows.
    menu.handle (edit ("Undo").id);
    EXPECT_DOUBLE_EQ (cutoff.getValue(), 5000.0);
    EXPECT_EQ (edit ("Redo").text, "Redo Cutoff");
    menu.handle (edit ("Redo").id);
    EXPECT_DOUBLE_EQ (cutoff.getValue(), 12000.0);
}
