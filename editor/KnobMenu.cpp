/*
 * Builds and runs a knob's right-click menu. It takes the MIDI-learn menu from MidiLearnMenu and
 * adds the knob's own items under its first section header. It then appends the host's items for
 * the parameter, if the host offers any, with their IDs shifted above firstHostItemId. show()
 * builds the menu, opens it asynchronously and, once a choice is made, passes our IDs to handle(),
 * which also records learning and forgetting in the edit history.
 */
#include "editor/KnobMenu.h"

#include "editor/KnobSlider.h"
#include "editor/MidiLearnMenu.h"

namespace KnobMenu
{
juce::PopupMenu build (const gribb::MidiLearn& learn, int target, const juce::HostProvidedContextMenu* hostMenu)
{
    // MidiLearnMenu's menu starts with the knob's name; ours go right under it.
    auto learnMenu = MidiLearnMenu::build (learn, target);
    // The items are copied one by one because ours must be inserted in the middle of the learn
    // menu, not appended to its end.
    juce::PopupMenu menu;
    bool headerDone = false;

    for (juce::PopupMenu::MenuItemIterator it (learnMenu); it.next();)
    {
        menu.addItem (it.getItem());
        // headerDone makes the insertion happen once, after the first section header only; any
        // later header is copied as it is.
        if (! headerDone && it.getItem().isSectionHeader)
        {
            headerDone = true;
            menu.addItem (defaultItem, "Set to default");
            menu.addItem (enterValueItem, juce::String::fromUTF8 ("Enter value\xe2\x80\xa6"));
            menu.addSeparator();
        }
    }

    if (hostMenu != nullptr)
    {
        auto hostItems = hostMenu->getEquivalentPopupMenu();
        // The second argument makes the iterator walk submenus too, so nested host items are
        // shifted as well. The reference edits each ID in place, so a host item 3 becomes 100003,
        // and 0 stays 0.
        for (juce::PopupMenu::MenuItemIterator it (hostItems, true); it.next();)
            if (auto& id = it.getItem().itemID; id != 0)
                id += firstHostItemId;
        // When the host sends an empty menu, no separator or "Host" header is added.
        if (hostItems.getNumItems() > 0)
        {
            menu.addSeparator();
            menu.addSectionHeader ("Host");
            for (juce::PopupMenu::MenuItemIterator it (hostItems); it.next();)
                menu.addItem (it.getItem());
        }
    }
    return menu;
}

// A choice of 0 matches no branch, so nothing happens.
void handle (KnobSlider& knob, gribb::MidiLearn& learn, gribb::EditHistory& history, int target, int itemId,
             const std::function<void()>& enterValue)
{
    if (itemId == defaultItem)
        knob.resetToDefault();
    else if (itemId == enterValueItem && enterValue != nullptr)
        enterValue();
    else if (itemId == MidiLearnMenu::learnItem)
    {
        // The history is told before learning starts, so the binding that learning later makes can
        // be tied to this start.
        history.learningStarted();
        MidiLearnMenu::handle (learn, target, itemId);
    }
    else if (itemId > 0 && itemId < defaultItem)
    {
        // The remaining MIDI-learn IDs, 1 to 100 except learnItem, go to MidiLearnMenu. The
        // bindings are snapshotted before and after, and the pair becomes one undo step.
        const auto before = history.bindings();
        MidiLearnMenu::handle (learn, target, itemId);
        history.recordBindings ("Forget MIDI " + gribb::MidiLearn::targetName (target), before, history.bindings());
    }
}

void show (KnobSlider& knob, gribb::MidiLearn& learn, gribb::EditHistory& history, int target,
           const juce::AudioProcessorParameter* parameter, std::function<void()> enterValue)
{
    // hostMenu stays empty for a macro knob (a null parameter), outside an editor, or when the
    // host gives no context.
    std::unique_ptr<juce::HostProvidedContextMenu> hostMenu;
    if (parameter != nullptr)
        if (auto* editor = knob.findParentComponentOfClass<juce::AudioProcessorEditor>())
            if (auto* context = editor->getHostContext())
                hostMenu = context->getContextMenuForParameter (parameter);

    auto menu = build (learn, target, hostMenu.get());
    menu.setLookAndFeel (&knob.getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&knob),
                        [&learn, &history, target, enterValue = std::move (enterValue),
                         safe = juce::Component::SafePointer<KnobSlider> (&knob)] (int itemId)
                        {
                            // A closed window chooses nothing; a host item has acted already.
                            if (safe != nullptr && itemId < firstHostItemId)
                                handle (*safe, learn, history, target, itemId, enterValue);
                        });
}
} // namespace KnobMenu
