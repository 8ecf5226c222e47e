#include "processor/GribbTazoAudioProcessor.h"

#include "model/StateNames.h"
#include "state/StateTree.h"

namespace
{
const juce::Identifier currentProgramProperty (gribb::state::currentProgram);
} // namespace

void GribbTazoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty (currentProgramProperty, currentProgram.load(), nullptr);
    midiLearn.addToState (state);
    pitchAndTuning.addToState (state);
    soundSettings.addToState (state);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void GribbTazoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto restored = gribb::readStateTree (data, sizeInBytes);
    if (! restored.has_value())
        return;
    auto& tree = *restored;

    // No program is applied: the parameter values come from the tree, so edits made after
    // selecting the program survive. The index is clamped to the programs that exist: JUCE's VST3
    // wrapper, right after a restore, hands the host's program parameter our index and applies
    // the program that parameter lands on whenever the two differ, so an index beyond the list
    // would replace every restored value with the last program's.
    if (const auto* storedProgram = tree.getPropertyPointer (currentProgramProperty))
        currentProgram = juce::jlimit (0, getNumPrograms() - 1, (int) *storedProgram);

    forgetLoadedUserPreset();
    midiLearn.restoreFromState (tree);
    pitchAndTuning.restoreFromState (tree);
    soundSettings.restoreFromState (tree);
    parameters.replaceState (tree);
    soundChoices.fetch_add (1);
}
