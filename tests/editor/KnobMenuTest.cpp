// A knob's menu: our items under the knob's name, the MIDI-learn items, and a host's items for the
// parameter under "Host", moved to IDs of their own so that they never answer for ours.
#include <gtest/gtest.h>

#include "editor/KnobMenu.h"
#include "editor/MidiLearnMenu.h"
#include "processor/GribbTazoAudioProcessor.h"

namespace
{
/** A host's menu for one parameter, as JUCE's VST3 wrapper hands it over (IComponentHandler3). */
struct HostMenu final : juce::HostProvidedContextMenu
{
    juce::PopupMenu getEquivalentPopupMenu() const override
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Show automation lane");
        menu.addItem (2, "Learn host controller");
        return menu;
    }
    void showNativeMenu (juce::Point<int>) const override {}
};

juce::StringArray itemsOf (const juce::PopupMenu& menu, juce::Array<int>* ids = nullptr)
{
    juce::StringArray titles;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
        {
            titles.add (it.getItem().text);
            if (ids != nullptr)
                ids->add (it.getItem().itemID);
        }
    return titles;
}
} // namespace

TEST (KnobMenu, OffersDefaultValueMidiLearnAndTheHostsItemsUnderIdsOfTheirOwn)
{
    GribbTazoAudioProcessor processor;

    const auto alone = itemsOf (KnobMenu::build (processor.midiLearn, gribb::cutoff, nullptr));
    EXPECT_EQ (alone[0], "Cutoff");
    EXPECT_EQ (alone[1], "Set to default");
    EXPECT_EQ (alone[2], juce::String::fromUTF8 ("Enter value\xe2\x80\xa6"));
    EXPECT_TRUE (alone.contains ("MIDI Learn"));
    EXPECT_FALSE (alone.contains ("Host"));

    HostMenu host;
    juce::Array<int> ids;
    const auto withHost = itemsOf (KnobMenu::build (processor.midiLearn, gribb::cutoff, &host), &ids);
    const auto at = withHost.indexOf ("Host");
    ASSERT_GT (at, alone.size() - 1) << withHost.joinIntoString (" | ");
    EXPECT_EQ (withHost[at + 1], "Show automation lane");
    EXPECT_EQ (ids[at + 1], KnobMenu::firstHostItemId + 1);
    EXPECT_EQ (ids[at + 2], KnobMenu::firstHostItemId + 2);
    // None of the host's IDs is one of ours.
    for (int i = at + 1; i < ids.size(); ++i)
        EXPECT_GE (ids[i], KnobMenu::firstHostItemId);
    EXPECT_EQ (ids[withHost.indexOf ("MIDI Learn")], MidiLearnMenu::learnItem);
}
