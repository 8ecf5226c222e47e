/*
 * Reworks ComboBox's popup so that every choice made in the menu is reported through onChoose, the
 * shown item included, while keyboard and wheel changes still come through onChange. showPopup
 * copies the box's menu, ticks the shown item, lets extendMenu append extra items and opens the
 * menu asynchronously. menuFinished then sorts the result: a dismissal does nothing, an ID the box
 * does not hold goes to onOtherItem, and any other ID is selected silently and reported.
 * showEdited and paintOverChildren draw the edited mark after the label's text without changing
 * that text.
 */
#include "editor/ProgramSelector.h"

ProgramSelector::ProgramSelector()
{
    // Changes that do not come from the menu: the arrow keys and the mouse wheel.
    onChange = [this]
    {
        // An ID of 0 means no item is shown, and that is not reported.
        if (onChoose != nullptr && getSelectedId() != 0)
            onChoose (getSelectedId());
    };
}

void ProgramSelector::showPopup()
{
    // ComboBox's own menu, with the shown item ticked; only the way its result is taken differs.
    auto menu = *getRootMenu();
    const auto shown = getSelectedId();

    // Searching submenus too; separators and headers carry ID 0 and are left as they are.
    for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
        if (item.getItem().itemID != 0)
            item.getItem().isTicked = item.getItem().itemID == shown;

    if (extendMenu != nullptr)
        extendMenu (menu);

    juce::Label* text = nullptr;
    // The first Label child is the box's text; without one, the menu is simply aimed at the box.
    for (auto* child : getChildren())
        if ((text = dynamic_cast<juce::Label*> (child)) != nullptr)
            break;

    auto& look = getLookAndFeel();
    const auto options = text != nullptr ? look.getOptionsForComboBoxPopupMenu (*this, *text)
                                         : juce::PopupMenu::Options().withTargetComponent (this);

    menu.setLookAndFeel (&look);
    // If the selector is deleted while the menu is open, the result is dropped.
    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<ProgramSelector> (this)] (int result)
    {
        if (safe != nullptr)
            safe->menuFinished (result);
    });
}

void ProgramSelector::menuFinished (int result)
{
    hidePopup();

    if (result == 0)
        return;

    // An ID outside the box's own items came from extendMenu, so the shown item stays as it is.
    if (indexOfItemId (result) < 0)
    {
        if (onOtherItem != nullptr)
            onOtherItem (result);
        return;
    }

    // Without a notification, onChange stays silent and onChoose runs exactly once, even when the
    // result equals the shown ID.
    setSelectedId (result, juce::dontSendNotification);

    if (onChoose != nullptr)
        onChoose (result);
}

void ProgramSelector::showEdited (bool isEdited)
{
    if (edited != isEdited)
    {
        edited = isEdited;
        repaint();
    }
}

void ProgramSelector::paintOverChildren (juce::Graphics& g)
{
    if (! edited)
        return;

    juce::Label* text = nullptr;
    for (auto* child : getChildren())
        if ((text = dynamic_cast<juce::Label*> (child)) != nullptr)
            break;
    // With no label or an empty name there is nothing to mark.
    if (text == nullptr || text->getText().isEmpty())
        return;

    // Right after the name as the label draws it, kept inside the label where the name is long.
    const auto font = getLookAndFeel().getLabelFont (*text);
    const auto area = text->getBounds().reduced (text->getBorderSize().getLeft(), 0);
    const auto nameWidth = juce::GlyphArrangement::getStringWidthInt (font, text->getText());
    const auto markWidth = juce::GlyphArrangement::getStringWidthInt (font, editedMark) + 2;
    // For an area from 3 to 100 and a mark 12 wide: a name 60 wide puts the mark at 63, while a
    // name 120 wide puts it at 88, over the name's end.
    const auto x = juce::jmin (area.getX() + nameWidth, area.getRight() - markWidth);
    g.setFont (font);
    g.setColour (text->findColour (juce::Label::textColourId));
    g.drawText (editedMark, x, area.getY(), markWidth, area.getHeight(), juce::Justification::centredLeft, false);
}
