// The undo history's records: values, a program choice, bindings and any other setting go back and
// forth exactly; the host's writes never enter it; the edited mark follows the sound.
#include <gtest/gtest.h>

#include "processor/GribbTazoAudioProcessor.h"

namespace
{
// The parameter's normalised 0 to 1 value, as the host reads it.
float hostValue (GribbTazoAudioProcessor& p, const char* id) { return p.parameters.getParameter (id)->getValue(); }
} // namespace

TEST (EditHistory, EveryKindOfRecordUndoesAndRedoesExactly)
{
    GribbTazoAudioProcessor processor;
    auto& history = processor.editHistory;
    EXPECT_FALSE (history.canUndo());

    // A value edit, made by the window and then recorded.
    auto* cutoff = processor.parameters.getParameter ("cutoff");
    const auto cutoffBefore = cutoff->getValue();
    // The change is made first and recorded after with its before and after values, so undo and
    // redo must land on exactly these normalised numbers.
    cutoff->setValueNotifyingHost (0.123456f);
    const auto cutoffAfter = cutoff->getValue();
    history.recordValues ("Cutoff", { { gribb::cutoff, cutoffBefore, cutoffAfter } });

    // A program choice.
    const auto soundBefore = history.snapshot();
    // Whole snapshots taken either side of the program change let undo restore every value and
    // program 0 at once.
    processor.selectProgram (4);
    history.recordSound ("Program 5", soundBefore, history.snapshot());
    const auto programValues = history.snapshot().values;

    // A binding forgotten, and a setting of another kind through the general hook.
    ASSERT_TRUE (processor.midiLearn.bind (gribb::cutoff, { 21, 0 }));
    // Bindings captured while CC 21 on channel 0 is bound and again after forget, so undo must
    // bring {21, 0} back.
    const auto bound = history.bindings();
    processor.midiLearn.forget (gribb::cutoff);
    history.recordBindings ("Forget MIDI Cutoff", bound, history.bindings());
    float glide = 0.0f;
    glide = 250.0f;
    // The lambda captures glide by reference; undo calls it with 0 and redo with 250, so glide
    // must outlive the record.
    history.recordSetting<float> ("Glide", 0.0f, 250.0f, [&glide] (const float& ms) { glide = ms; });

    // The host's automation enters nothing.
    processor.parameters.getParameter ("drive")->setValueNotifyingHost (0.7f);
    // The host's write to drive after the Glide record adds nothing, so Glide is still the latest
    // undo name, and redo is empty because nothing has been undone.
    EXPECT_EQ (history.undoName(), "Glide");
    EXPECT_EQ (history.redoName(), "");

    // Undo walks back in reverse recording order (glide, binding, program, cutoff), and redo
    // replays the same four in recording order.
    EXPECT_TRUE (history.undo());
    EXPECT_EQ (glide, 0.0f);
    EXPECT_TRUE (history.undo());
    EXPECT_EQ (processor.midiLearn.bindingOf (gribb::cutoff), (gribb::ControllerBinding { 21, 0 }));
    EXPECT_TRUE (history.undo());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (history.snapshot().values, soundBefore.values);
    EXPECT_TRUE (history.undo());
    EXPECT_EQ (cutoff->getValue(), cutoffBefore);
    EXPECT_FALSE (history.canUndo());

    EXPECT_TRUE (history.redo());
    EXPECT_EQ (cutoff->getValue(), cutoffAfter);
    EXPECT_TRUE (history.redo());
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_EQ (history.snapshot().values, programValues);
    EXPECT_TRUE (history.redo());
    EXPECT_FALSE (processor.midiLearn.bindingOf (gribb::cutoff).isBound());
    EXPECT_TRUE (history.redo());
    EXPECT_EQ (glide, 250.0f);
    EXPECT_FALSE (history.canRedo());
}

TEST (EditHistory, StepsOnOneKnobWithinASecondAreOneStepAndNoChangeIsNoStep)
{
    GribbTazoAudioProcessor processor;
    auto& history = processor.editHistory;
    auto* gain = processor.parameters.getParameter ("outputGain");
    // Only the addresses of knob and otherKnob matter: they are two distinct objects, so they name
    // two controls though both hold 0.
    const int knob = 0, otherKnob = 0;
    const auto start = gain->getValue();

    float value = start;
    for (int i = 0; i < 3; ++i)
    {
        const auto before = value;
        gain->setValueNotifyingHost (value += 0.01f);
        // Three steps from the same knob address merge into one undo step, running from start to
        // start plus about 0.03.
        history.recordValues ("Output", { { gribb::outputGain, before, gain->getValue() } }, &knob);
    }
    // Before equals after, so this record adds no step even though it comes from another knob; one
    // undo then empties the history.
    history.recordValues ("Output", { { gribb::outputGain, gain->getValue(), gain->getValue() } }, &otherKnob);

    // The host automates another parameter meanwhile: the undo leaves it.
    processor.parameters.getParameter ("drive")->setValueNotifyingHost (0.7f);
    const auto automated = hostValue (processor, "drive");
    // Undo restores only the gain; drive keeps the host's value, written after the records.
    EXPECT_TRUE (history.undo());
    EXPECT_EQ (gain->getValue(), start);
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (hostValue (processor, "drive"), automated);
}

TEST (EditHistory, TheSoundIsEditedUntilAProgramIsChosenAndAHostsProgramIsAChoiceToo)
{
    GribbTazoAudioProcessor processor;
    EXPECT_FALSE (processor.isSoundEdited()) << "a new instance";

    // Any parameter write marks the sound edited; selectProgram and the host's setCurrentProgram
    // both clear the mark.
    processor.parameters.getParameter ("cutoff")->setValueNotifyingHost (0.2f);
    EXPECT_TRUE (processor.isSoundEdited());
    processor.selectProgram (3);
    EXPECT_FALSE (processor.isSoundEdited());
    processor.parameters.getParameter ("resonance")->setValueNotifyingHost (0.9f);
    EXPECT_TRUE (processor.isSoundEdited());
    processor.setCurrentProgram (5); // the host's choice
    EXPECT_FALSE (processor.isSoundEdited());
}
