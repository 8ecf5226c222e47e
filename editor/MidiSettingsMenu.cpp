/*
 * Fills a window menu with pitch-bend range, MPE-follow and tuning items taken from a
 * PitchAndTuning object, and applies the chosen item back to it. Bend-range IDs are worked out as
 * firstBendRangeItem plus an index into bendRangeChoices. Scale and mapping loads go through a
 * member FileChooser, asynchronously, and report their outcome through onMessage.
 */
#include "editor/MidiSettingsMenu.h"

#include <cmath>
#include <iterator>

namespace
{
constexpr int numBendRangeChoices = (int) std::size (gribb::PitchAndTuning::bendRangeChoices);
// The comparison is strict, so the extra item at firstBendRangeItem plus the number of choices,
// used for a range the menu does not offer, also stays below followMpeItem.
static_assert (MidiSettingsMenu::firstBendRangeItem + numBendRangeChoices < MidiSettingsMenu::followMpeItem,
               "the bend-range choices' item IDs run into the other items'");
} // namespace

juce::String MidiSettingsMenu::describeRange (float semitones)
{
    // Whole numbers show no decimals, so 48 gives "48" and 0.5 gives "0.50".
    const auto amount = juce::exactlyEqual (semitones, std::round (semitones)) ? juce::String ((int) semitones) : juce::String (semitones, 2);
    // The singular "semitone" is used only for exactly 1.
    auto text = juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + amount + (juce::exactlyEqual (semitones, 1.0f) ? " semitone" : " semitones");
    if (juce::exactlyEqual (semitones, 48.0f))
        text << " (MPE controllers)";
    else if (juce::exactlyEqual (semitones, 2.0f))
        text << " (a keyboard's wheel)";
    return text;
}

void MidiSettingsMenu::addItemsTo (juce::PopupMenu& menu) const
{
    juce::PopupMenu ranges;
    const auto current = settings.getBendRange();
    bool offered = false;
    for (int i = 0; i < numBendRangeChoices; ++i)
    {
        const auto range = gribb::PitchAndTuning::bendRangeChoices[i];
        // The tick depends on exact equality with the current range.
        const bool ticked = juce::exactlyEqual (range, current);
        offered = offered || ticked;
        ranges.addItem (firstBendRangeItem + i, describeRange (range), true, ticked);
    }
    // A range that a saved state or the render host chose, and the menu does not offer.
    if (! offered)
        ranges.addItem (firstBendRangeItem + numBendRangeChoices, describeRange (current), false, true);
    menu.addSubMenu ("Pitch-bend range", ranges);

    menu.addItem (followMpeItem, "Follow the controller's MPE set-up", true, settings.getFollowMpe());

    juce::PopupMenu tuning;
    tuning.addItem (loadScaleItem, juce::String (juce::CharPointer_UTF8 ("Load scale (.scl)\xe2\x80\xa6")));
    tuning.addItem (loadMappingItem, juce::String (juce::CharPointer_UTF8 ("Load keyboard mapping (.kbm)\xe2\x80\xa6")));
    tuning.addItem (standardTuningItem, "Standard tuning (12-TET, A4 = 440 Hz)", true, settings.isStandardTuning());
    // The scale and mapping headers appear only when the tuning is not standard; a mapping without
    // a scale shows only its own header.
    if (! settings.isStandardTuning())
    {
        tuning.addSeparator();
        if (settings.hasScale())
        {
            const auto description = settings.getScaleDescription().trim();
            tuning.addSectionHeader ("Scale: " + (description.isNotEmpty() ? description : juce::String ("(no description)")));
        }
        if (settings.hasMapping())
            tuning.addSectionHeader ("Keyboard mapping loaded");
    }
    menu.addSubMenu ("Tuning", tuning);
}

bool MidiSettingsMenu::handle (int itemId)
{
    // The ID minus firstBendRangeItem indexes the choices, so ID 102 picks the third range.
    if (itemId >= firstBendRangeItem && itemId < firstBendRangeItem + numBendRangeChoices)
    {
        settings.setBendRange (gribb::PitchAndTuning::bendRangeChoices[itemId - firstBendRangeItem]);
        return true;
    }
    switch (itemId)
    {
        case followMpeItem:
            settings.setFollowMpe (! settings.getFollowMpe());
            return true;
        case loadScaleItem:
            // The function returns true as soon as the chooser opens; loading and its message come
            // later.
            chooseFile (true);
            return true;
        case loadMappingItem:
            chooseFile (false);
            return true;
        case standardTuningItem:
            settings.useStandardTuning();
            tell ("Standard tuning (12-TET, A4 = 440 Hz)");
            return true;
        default:
            return false;
    }
}

void MidiSettingsMenu::chooseFile (bool scale)
{
    // The chooser is kept in a member so it outlives this call while the async dialog is open; a
    // new call replaces it.
    chooser = std::make_unique<juce::FileChooser> (scale ? "Load a Scala scale" : "Load a Scala keyboard mapping",
                                                   juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                   scale ? "*.scl" : "*.kbm");
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, scale] (const juce::FileChooser& c)
                          {
                              const auto file = c.getResult();
                              // A cancelled dialog returns an empty File, which is ignored.
                              if (file == juce::File())
                                  return;
                              if (scale)
                                  loadScale (file);
                              else
                                  loadMapping (file);
                          });
}

void MidiSettingsMenu::loadScale (const juce::File& file)
{
    juce::String message;
    // On failure the settings fill in the message, and that message is what is reported.
    if (settings.loadScaleFile (file, message))
        tell ("Scale: " + settings.getScaleDescription().trim() + " (" + file.getFileName() + ")");
    else
        tell (message);
}

void MidiSettingsMenu::loadMapping (const juce::File& file)
{
    juce::String message;
    if (settings.loadMappingFile (file, message))
        tell ("Keyboard mapping: " + file.getFileName());
    else
        tell (message);
}
