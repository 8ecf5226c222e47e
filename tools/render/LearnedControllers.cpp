/*
 * Binds MIDI controllers to parameters or macros of a hosted plug-in by editing its saved state.
 * learnControllers reads the state block, parses it into a tree, merges the requested bindings
 * into the ones already saved, appends the rebuilt learn element and restores the block into the
 * plug-in. It then reads the state back, because the plug-in can skip a binding without reporting
 * it. Each request that no later request overrides must then appear in what the plug-in kept.
 * targetId turns command-line targets into the IDs the saved bindings use, through the parameter
 * listing helpers.
 */
#include "LearnedControllers.h"

#include <algorithm>

#include "ParameterListing.h"
#include "ParameterSetter.h"
#include "PluginState.h"
#include "model/StateNames.h"
#include "state/LearnElement.h"
#include "state/StateTree.h"

namespace gribb::render
{
namespace
{
/** The target's ID as the plug-in's saved bindings name it, or empty. */
juce::String targetId (juce::AudioPluginInstance& plugin, const juce::String& target)
{
    // The two macro names match ignoring case and surrounding spaces, and they are checked before
    // any parameter, so a parameter named crush or warp is reached as the macro instead.
    if (target.trim().equalsIgnoreCase ("crush"))
        return state::crushMacroId;
    if (target.trim().equalsIgnoreCase ("warp"))
        return state::warpMacroId;

    auto* parameter = findParameter (plugin, target);
    // A host-added parameter, such as the bypass, gives an empty ID just like an unknown target,
    // so it cannot be learned.
    if (parameter == nullptr || isHostAddedParameter (plugin, *parameter))
        return {};
    return readableParameterId (plugin, *parameter);
}

/** The plug-in's saved state as its own state code reads it. */
std::optional<juce::ValueTree> stateTreeOf (juce::AudioPluginInstance& plugin)
{
    // readStateTree's empty optional for a block it cannot read is what learnControllers turns
    // into its 'cannot be read' error.
    const auto block = readPluginState (plugin);
    return readStateTree (block.getData(), (int) block.getSize());
}

// True only for the exact pair; the same target saved on another controller counts as unbound.
bool isBound (const std::vector<SavedBinding>& bindings, const juce::String& id, int controller)
{
    for (const auto& binding : bindings)
        if (binding.target == id && binding.controller == controller)
            return true;
    return false;
}
} // namespace

bool learnControllers (juce::AudioPluginInstance& plugin, const std::vector<LearnRequest>& requests, juce::String& error)
{
    // With no requests, the state is neither read nor restored.
    if (requests.empty())
        return true;

    auto tree = stateTreeOf (plugin);
    if (! tree.has_value())
    {
        error = "the plug-in's saved state cannot be read, so --learn cannot bind controllers in it";
        return false;
    }

    // The saved bindings are the starting point, so --learn adds to what a restored state already
    // holds rather than replacing it.
    auto bindings = savedBindingsFrom (takeElement (*tree, state::midiLearn));
    std::vector<juce::String> ids;
    for (const auto& request : requests)
    {
        const auto id = targetId (plugin, request.target);
        if (id.isEmpty())
        {
            error = "unknown --learn target '" + request.target + "' (a parameter's ID or name, crush or warp; try --list-params)";
            return false;
        }
        // ids stays index-aligned with requests for the check after restoring.
        ids.push_back (id);

        // A target has one controller, and a controller one target: the later request wins.
        bindings.erase (std::remove_if (bindings.begin(), bindings.end(), [&] (const SavedBinding& b)
                                        { return b.target == id || b.controller == request.controller; }),
                        bindings.end());
        // Example: saved {cutoff, 74} and a request 74=reso remove the old binding because the
        // controller is the same, and leave {reso, 74}.
        bindings.push_back ({ id, request.controller, 0 });
    }
    tree->appendChild (learnElementOf (bindings), nullptr);

    juce::MemoryBlock block;
    if (const auto xml = tree->createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    // restorePluginState sets error itself when it fails, for example for an LV2 state with no
    // place for the block.
    if (! restorePluginState (plugin, block, error))
        return false;

    // The plug-in skips a binding it refuses; the state it gives back says which it took.
    const auto restored = stateTreeOf (plugin);
    // If the state cannot be read back, no binding counts as taken, so every request that is not
    // overridden fails below.
    const auto taken = restored.has_value() ? savedBindingsFrom (restored->getChildWithName (state::midiLearn)) : std::vector<SavedBinding>();
    for (size_t i = 0; i < requests.size(); ++i)
    {
        // A request overridden by a later one, on the same controller or the same target, was
        // removed on purpose and is not expected. For example, with 74=cutoff then 74=reso, only
        // the second is checked.
        bool laterTakesIt = false;
        for (size_t j = i + 1; j < requests.size(); ++j)
            laterTakesIt = laterTakesIt || requests[j].controller == requests[i].controller || ids[j] == ids[i];

        if (! laterTakesIt && ! isBound (taken, ids[i], requests[i].controller))
        {
            error = "the plug-in refuses to learn controller " + juce::String (requests[i].controller) + " (to "
                  + requests[i].target + "): it keeps the controllers its voices read (see the manual's MIDI learn)";
            return false;
        }
    }
    return true;
}
} // namespace gribb::render
