/*
 * Reads the three sound options from the command line and puts them into the plug-in's saved
 * state. The command-line parser calls takeSoundOption with the current index. A false return with
 * handled unset means the argument belongs to another option, and a false return with handled set
 * is an error. Later, applySoundOptions rebuilds the sound-settings element of the plug-in's state
 * tree through editPluginStateTree, and any setting left unset keeps its saved value.
 */
#include "SoundOptions.h"

#include "model/StateNames.h"
#include "state/SoundSettingsElement.h"
#include "state/StateTree.h"
#include "StateTreeEdit.h"

namespace gribb::render
{
bool takeSoundOption (const juce::StringArray& args, int& index, SoundOptions& options, bool& handled, juce::String& error)
{
    const auto& arg = args[index];
    handled = arg == "--voice-mode" || arg == "--glide-ms" || arg == "--lfo-sync";
    if (! handled)
        return false;

    // The value is the next argument, and index moves past it only when it exists, so an option
    // given as the last argument fails and index stays on it.
    if (index + 1 >= args.size())
    {
        error = "option " + arg + " needs a value";
        return false;
    }
    const auto value = args[++index];
    const auto text = value.trim().toStdString();

    if (arg == "--voice-mode")
    {
        const int mode = voiceModeIndexOf (text);
        if (mode < 0)
        {
            error = "bad value '" + value + "' for --voice-mode (expected poly, mono or legato)";
            return false;
        }
        options.voiceMode = (VoiceMode) mode;
        return true;
    }

    if (arg == "--glide-ms")
    {
        const auto t = value.trim();
        const auto glide = glideFromText (t);
        // The range check reads the trimmed text as a number, so 2500 fails here even if
        // glideFromText accepts it; anything glideFromText rejects fails first.
        if (! glide.has_value() || t.getDoubleValue() > (double) SoundSettings::maxGlideMs)
        {
            error = "bad value '" + value + "' for --glide-ms (expected 0 .. 2000 milliseconds)";
            return false;
        }
        options.glideMs = *glide;
        return true;
    }

    // Only --lfo-sync gets this far; it is stored as the index lfoSyncIndexOf returns, not as
    // text.
    const int sync = lfoSyncIndexOf (text);
    if (sync < 0)
    {
        error = "bad value '" + value + "' for --lfo-sync (expected off or a note value from 1/32 to 4/1, such as 1/4, 1/8d or 1/16t)";
        return false;
    }
    options.lfoSync = sync;
    return true;
}

juce::String soundOptionsUsage()
{
    return "  --voice-mode MODE    poly (default), mono or legato\n"
           "  --glide-ms N         glide time in mono and legato, 0..2000 ms (default 0)\n"
           "  --lfo-sync VALUE     lock the LFO to the MIDI file's tempo: off (default), 1/32, 1/16, 1/8,\n"
           "                       1/4, 1/2, 1/1, 2/1 or 4/1, each with a d (dotted) or t (triplet) suffix\n";
}

bool applySoundOptions (juce::AudioPluginInstance& plugin, const SoundOptions& options, juce::String& error)
{
    // With no sound option given, the state is never read or rewritten, so a plug-in without this
    // state still renders.
    if (! options.any())
        return true;

    const auto edit = [&options] (juce::ValueTree& tree)
    {
        // The current settings come from the state's sound-settings element; each given option
        // overrides its field, the others keep the saved value, and the rebuilt element is
        // appended only when it is valid.
        auto settings = soundSettingsFrom (takeElement (tree, juce::Identifier (state::soundSettings)));
        settings.voiceMode = options.voiceMode.value_or (settings.voiceMode);
        settings.glideMs = options.glideMs.value_or (settings.glideMs);
        settings.lfoSync = options.lfoSync.value_or (settings.lfoSync);
        if (const auto element = soundSettingsElementOf (settings); element.isValid())
            tree.appendChild (element, nullptr);
    };
    if (! editPluginStateTree (plugin, edit))
    {
        error = "the plug-in " + plugin.getName() + " does not take the sound's settings (--voice-mode, --glide-ms, --lfo-sync)";
        return false;
    }
    return true;
}
} // namespace gribb::render
