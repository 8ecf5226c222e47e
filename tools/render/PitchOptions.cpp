/*
 * Parses the pitch options of the command line, loads and checks the Scala files they name, and
 * writes the result into the plug-in's saved pitch set-up. takePitchOption only records values and
 * paths, readPitchFiles must run afterwards to fill scaleText and mappingText, and
 * applyPitchOptions then edits the state tree through editPluginStateTree. The scale and mapping
 * are kept as the text read, and only after the parsers accept it.
 */
#include "PitchOptions.h"

#include "model/StateNames.h"
#include "state/PitchElement.h"
#include "state/StateTree.h"
#include "StateTreeEdit.h"
#include "tuning/ScalaFile.h"

namespace gribb::render
{
namespace
{
// text is set only when both the read and the parse succeed. Otherwise the error names the file
// and carries the reader's message, or the parser's when the read worked.
bool readFile (const juce::File& file, int maxBytes, bool isScale, juce::String& text, juce::String& error)
{
    auto read = scala::readTextFile (file, maxBytes);
    juce::String problem = read.error;
    if (read.value.has_value())
    {
        problem = isScale ? scala::parseScale (*read.value).error : scala::parseMapping (*read.value).error;
        if (problem.isEmpty())
        {
            text = *read.value;
            return true;
        }
    }
    error = juce::String (isScale ? "scale file '" : "keyboard mapping file '") + file.getFullPathName() + "': " + problem;
    return false;
}
} // namespace

bool takePitchOption (const juce::StringArray& args, int& index, PitchOptions& options, bool& handled, juce::String& error)
{
    const auto& arg = args[index];
    // handled lets the caller tell an argument that is not a pitch option from a pitch option that
    // failed, since both return false.
    handled = arg == "--bend-range" || arg == "--mpe" || arg == "--scl" || arg == "--kbm";
    if (! handled)
        return false;

    // --mpe takes no value.
    if (arg == "--mpe")
    {
        options.followMpe = true;
        return true;
    }

    if (index + 1 >= args.size())
    {
        error = "option " + arg + " needs a value";
        return false;
    }
    // index moves onto the value, so the caller's loop skips it.
    const auto value = args[++index];

    if (arg == "--bend-range")
    {
        const auto t = value.trim();
        // Only digits and points pass, so negatives and exponents are refused: '12.5' is accepted,
        // while '100' fails on the bound.
        if (t.isEmpty() || ! t.containsOnly ("0123456789.") || t.getFloatValue() > 96.0f)
        {
            error = "bad value '" + value + "' for --bend-range (expected 0 .. 96 semitones)";
            return false;
        }
        options.bendRange = t.getFloatValue();
        return true;
    }

    (arg == "--scl" ? options.scaleFile : options.mappingFile) = juce::File::getCurrentWorkingDirectory().getChildFile (value);
    return true;
}

juce::String pitchOptionsUsage()
{
    return "  --bend-range N       the instrument's pitch-bend range in semitones, 0..96 (default 48)\n"
           "  --mpe                follow the controller's MPE set-up (MPE configuration messages)\n"
           "  --scl FILE           tune to a Scala scale (.scl)\n"
           "  --kbm FILE           map the keys with a Scala keyboard mapping (.kbm)\n";
}

// A default File means the option was not given; running this is what turns paths into the text
// applyPitchOptions writes.
bool readPitchFiles (PitchOptions& options, juce::String& error)
{
    if (options.scaleFile != juce::File() && ! readFile (options.scaleFile, scala::maxScaleFileBytes, true, options.scaleText, error))
        return false;
    if (options.mappingFile != juce::File() && ! readFile (options.mappingFile, scala::maxMappingFileBytes, false, options.mappingText, error))
        return false;
    return true;
}

bool applyPitchOptions (juce::AudioPluginInstance& plugin, const PitchOptions& options, juce::String& error)
{
    if (! options.any())
        return true;

    // Starts from the saved pitch element, so only the options given change it and everything else
    // in it is kept.
    const auto edit = [&options] (juce::ValueTree& tree)
    {
        auto pitch = savedPitchFrom (takeElement (tree, state::pitchSetup));
        if (options.bendRange.has_value())
        {
            pitch.setup.bendRange = *options.bendRange;
            // A bend range given on the command line also replaces every per-channel range with
            // that same value.
            pitch.setup.channelRanges = PitchSetup::filled (*options.bendRange);
        }
        // --mpe can only switch following on, and a state that already follows MPE keeps it
        // without the flag.
        pitch.setup.followMpe = pitch.setup.followMpe || options.followMpe;
        // Empty text means no file was read, so the saved scale or mapping stays.
        if (options.scaleText.isNotEmpty())
            pitch.scale = options.scaleText;
        if (options.mappingText.isNotEmpty())
            pitch.mapping = options.mappingText;
        const auto element = pitchElementOf (pitch);
        // If the element built is invalid, nothing is appended.
        if (element.isValid())
            tree.appendChild (element, nullptr);
    };
    // Any failure of the state edit is reported as the plug-in not taking the pitch options.
    if (! editPluginStateTree (plugin, edit))
    {
        error = "the plug-in " + plugin.getName() + " does not take the pitch options (--bend-range, --mpe, --scl, --kbm)";
        return false;
    }
    return true;
}
} // namespace gribb::render
