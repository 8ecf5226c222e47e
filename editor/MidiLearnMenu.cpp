/*
 * Builds the MIDI-learn popup menu for a control target and handles the choice made from it.
 * build() reads the learner's current state: whether it is waiting for this target, the binding,
 * and the controller it last refused. handle() maps the three item IDs onto the learner. show()
 * connects the two asynchronously and, when given an edit history, records a learn start and
 * records a forget as an undo step.
 */
#include "editor/MidiLearnMenu.h"

namespace MidiLearnMenu
{
// Turns the fixed refused-controller list into one line of text.
juce::String refusedLine()
{
    // Runs of three or more neighbouring numbers are written as ranges: "98-102".
    const auto refused = gribb::MidiLearn::refusedControllers();
    juce::StringArray parts;
    for (size_t i = 0; i < refused.size();)
    {
        size_t last = i;
        // The run grows while each entry is one more than the one before it.
        while (last + 1 < refused.size() && refused[last + 1] == refused[last] + 1)
            ++last;
        // Only runs of three or more become ranges. For example, 0,1,2,5,6 gives "0–2", "5", "6".
        if (last >= i + 2)
            parts.add (juce::String (refused[i]) + juce::String::fromUTF8 ("\xe2\x80\x93") + juce::String (refused[last]));
        else
            for (size_t k = i; k <= last; ++k)
                parts.add (juce::String (refused[k]));
        i = last + 1;
    }
    return "Not learnable: CC " + parts.joinIntoString (", ") + " (pedals, MPE and RPN)";
}

juce::PopupMenu build (const gribb::MidiLearn& learn, int target)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (gribb::MidiLearn::targetName (target));

    // While this target waits for a controller, the learn item turns into the stop item.
    const bool waiting = learn.learningTarget() == target;
    if (waiting)
        menu.addItem (stopLearningItem, juce::String::fromUTF8 ("Stop learning (move a controller\xe2\x80\xa6)"));
    else
        menu.addItem (learnItem, "MIDI Learn");

    const auto binding = learn.bindingOf (target);
    if (binding.isBound())
    {
        // The binding's description is a disabled item, so it can be read but not chosen.
        menu.addItem (juce::PopupMenu::Item (gribb::MidiLearn::describe (binding)).setEnabled (false));
        menu.addItem (forgetItem, "Forget MIDI");
    }

    // The reason for a refusal is shown only while this target waits and a controller number of 0
    // or more has been refused.
    if (const int refused = learn.lastRefusedController(); waiting && refused >= 0)
        menu.addItem (juce::PopupMenu::Item ("CC " + juce::String (refused) + " refused: "
                                             + gribb::MidiLearn::whyNotLearnable (refused))
                          .setEnabled (false));

    menu.addSeparator();
    menu.addItem (juce::PopupMenu::Item (refusedLine()).setEnabled (false));
    return menu;
}

void handle (gribb::MidiLearn& learn, int target, int itemId)
{
    // Every ID other than the three items, including 0, does nothing.
    switch (itemId)
    {
        case learnItem:        learn.startLearning (target); break;
        case stopLearningItem: learn.stopLearning(); break;
        case forgetItem:       learn.forget (target); break;
        default:               break;
    }
}

void show (gribb::MidiLearn& learn, int target, juce::Component& control, gribb::EditHistory* history)
{
    auto menu = build (learn, target);
    menu.setLookAndFeel (&control.getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control),
                        [&learn, target, history, safe = juce::Component::SafePointer<juce::Component> (&control)] (int itemId)
                        {
                            // The processor outlives its window; a closed window chooses nothing.
                            if (safe == nullptr)
                                return;
                            if (history != nullptr && itemId == learnItem)
                                history->learningStarted();
                            // The bindings are snapshotted before handle() changes them, so the
                            // forget step can be undone.
                            const auto before = history != nullptr ? history->bindings() : gribb::BindingSet {};
                            handle (learn, target, itemId);
                            if (history != nullptr && itemId == forgetItem)
                                history->recordBindings ("Forget MIDI " + gribb::MidiLearn::targetName (target), before, history->bindings());
                        });
}
} // namespace MidiLearnMenu
