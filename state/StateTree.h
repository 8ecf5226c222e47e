#pragma once

#include <optional>

#include <juce_data_structures/juce_data_structures.h>

namespace gribb
{
/** The plug-in's saved state as a tree, read from a block that its getStateInformation wrote
    (JUCE's binary XML): the text passes readSavedStateText's checks, the root is the parameter
    state's (PARAMETERS), and the tree reads as the next save will write it. Nothing for a block
    that holds no such state. Parameter values that do not read as numbers ("nan") are dropped:
    restoring them would put NaN into the audio, and a missing value restores the default. */
std::optional<juce::ValueTree> readStateTree (const void* data, int sizeInBytes);

/** Takes every child of the given type out of `state` and returns the first one (an invalid
    tree when there is none): an element of the plug-in's own, kept apart from the parameters. */
juce::ValueTree takeElement (juce::ValueTree& state, const juce::Identifier& type);
} // namespace gribb
