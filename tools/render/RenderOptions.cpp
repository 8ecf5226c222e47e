/*
 * Turns the gribb-render command line into a RenderOptions value and supplies the usage text.
 * parseRenderOptions walks the arguments once, left to right, with helpers that consume the next
 * argument as a value and check numbers against inclusive ranges. State, learn and automate
 * options go through parseStateOption, and any argument left is offered to the pitch and then the
 * sound option parsers before it is rejected. Parsing stops at the first bad argument, with a
 * message in error. A repeated scalar option overwrites the earlier value, while --param, --learn
 * and --automate accumulate in order. Paths are resolved against the working directory at parse
 * time.
 */
#include "RenderOptions.h"

namespace gribb::render
{
namespace
{
// This checks characters only. With fractions, any mix of digits, '.', 'e', 'E', '+' and '-' that
// holds a digit passes (for example '4.8e4'), leaving the actual value to getDoubleValue and the
// range check. Without fractions, only plain digits pass, so a sign is refused.
bool isNumber (const juce::String& s, bool allowFraction)
{
    const auto t = s.trim();
    if (t.isEmpty())
        return false;
    return allowFraction ? t.containsOnly ("0123456789.eE+-") && t.containsAnyOf ("0123456789")
                         : t.containsOnly ("0123456789") ;
}
/** --state FILE, --save-state FILE, --learn CC=TARGET and --automate CC=ID. */
bool parseStateOption (const juce::String& arg, int& i, const juce::StringArray& args, RenderOptions& options, juce::String& error)
{
    // Every option handled here takes a value, so a missing one is checked once, before the option
    // is told apart.
    if (i + 1 >= args.size())
    {
        error = "option " + arg + " needs a value";
        return false;
    }
    // i is advanced past the value, so the caller's loop continues after it.
    const auto value = args[++i];
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (arg == "--state" || arg == "--save-state")
    {
        // A whitespace-only path is refused rather than resolved to the working directory itself.
        if (value.trim().isEmpty())
        {
            error = "bad value '' for " + arg + " (expected a file)";
            return false;
        }
        (arg == "--state" ? options.stateFile : options.saveStateFile) = cwd.getChildFile (value);
        return true;
    }

    // Splits at the first '=': '74=a=b' gives controller 74 and target 'a=b'.
    const auto controller = value.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto target = value.fromFirstOccurrenceOf ("=", false, false).trim();
    // At most three digits and at most 127: '74' and '074' pass, while '128', '0001', '-1' and
    // '74' with no '=' fail.
    if (! value.containsChar ('=') || ! isNumber (controller, false) || controller.length() > 3
        || controller.getIntValue() > 127 || target.isEmpty())
    {
        error = "bad value '" + value + "' for " + arg + " (expected CC=" + (arg == "--learn" ? "TARGET" : "ID")
              + ", CC a controller number 0..127)";
        return false;
    }
    (arg == "--learn" ? options.learned : options.automated).emplace_back (controller.getIntValue(), target);
    return true;
}
} // namespace

// The pitch and sound usage lines come from their own modules, so each option's help stays next to
// its parser.
juce::String renderUsage()
{
    return juce::String ("usage: gribb-render [options]\n"
           "  --plugin PATH        VST3 or LV2 bundle to load (default: Gribb Tazo.vst3 installed with\n"
           "                       this program in <prefix>/lib/vst3, else ~/.vst3's, else the system's)\n"
           "  --midi FILE          standard MIDI file to play (default: a built-in demo phrase)\n"
           "  --out FILE           WAV file to write (default: gribb-render.wav); its folder must exist\n"
           "  --mkdir              create the output file's folder if it is missing\n"
           "  --rate HZ            sample rate, 8000..384000 (default 48000)\n"
           "  --block N            block size in samples, 1..65536 (default 512)\n"
           "  --channels N         1 (mono) or 2 (stereo, default)\n"
           "  --tail SECONDS       time rendered after the last MIDI event, 0..600 (default 2)\n"
           "  --program P          select a program before rendering: its number N (from 0, in the\n"
           "                       order --list-programs prints), its whole name, or the number its\n"
           "                       name starts with (\"05\" or \"05.\")\n"
           "  --param ID=VALUE     set a parameter (ID or name, any case) to a plain value or a\n"
           "                       choice's name; repeatable; applied after --program\n"
           "  --state FILE         restore a state the plug-in saved (with its learned controllers)\n"
           "                       before --program, --param and --learn\n"
           "  --learn CC=TARGET    learn controller CC (0..119) to TARGET (a parameter's ID or name,\n"
           "                       or crush or warp) on any MIDI channel; repeatable; after --param\n"
           "  --automate CC=ID     play controller CC of the MIDI as the parameter's automation\n"
           "                       (CC value / 127 of its range, set before the block the controller\n"
           "                       falls in) instead of sending it; repeatable (an LV2 host\n"
           "                       sees each port's range as linear)\n"
           "  --save-state FILE    write the state after --state, --program, --param and --learn to\n"
           "                       FILE and exit without rendering\n")
         + pitchOptionsUsage()
         + soundOptionsUsage()
         + "  --list-programs      print the plug-in's programs and exit\n"
           "  --list-params        print the plug-in's parameters (ID, name, range, unit, value, after\n"
           "                       --program and --param) and exit\n"
           "  --list-all-params    the same, with the parameters a host adds of its own\n"
           "  --help               print this text\n"
           "exit codes: 0 done, 1 bad command line, 2 plug-in not loadable, 3 MIDI file or state file\n"
           "            unreadable, 4 unknown program, parameter or --learn target, or bad value,\n"
           "            5 output not writable, 6 scale or keyboard mapping file unreadable or invalid\n";
}

bool parseRenderOptions (const juce::StringArray& args, RenderOptions& options, juce::String& error)
{
    // i can also advance inside the helpers and the option parsers when they consume a value.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Returns false with error set when the option is the last argument; otherwise it consumes
        // the next one.
        auto value = [&] (juce::String& out) -> bool
        {
            if (i + 1 >= args.size())
            {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };

        // Bounds are inclusive: --block 0 and --channels 3 fail, and --rate 8e3 passes because
        // exponents are allowed when fractions are.
        auto number = [&] (double lo, double hi, bool fraction, double& out) -> bool
        {
            juce::String v;
            if (! value (v))
                return false;
            if (! isNumber (v, fraction) || v.getDoubleValue() < lo || v.getDoubleValue() > hi)
            {
                error = "bad value '" + v + "' for " + arg + " (expected " + juce::String (lo) + " .. "
                      + juce::String (hi) + ")";
                return false;
            }
            out = v.getDoubleValue();
            return true;
        };

        double d = 0.0;
        juce::String s;
        // Set by takePitchOption and takeSoundOption when they claim the argument, even when they
        // then fail.
        bool pitchOption = false, soundOption = false;

        // --list-all-params sets both listing flags, so it lists the ordinary parameters as well.
        if (arg == "--help" || arg == "-h")                { options.showHelp = true; }
        else if (arg == "--list-params")                   { options.listParameters = true; }
        else if (arg == "--list-all-params")               { options.listParameters = options.listHostParameters = true; }
        else if (arg == "--list-programs")                 { options.listPrograms = true; }
        else if (arg == "--mkdir")                         { options.makeFolders = true; }
        else if (arg == "--plugin")                        { if (! value (s)) return false; options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (s); }
        else if (arg == "--midi")                          { if (! value (s)) return false; options.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (s); }
        else if (arg == "--out")                           { if (! value (s)) return false; options.output = juce::File::getCurrentWorkingDirectory().getChildFile (s); }
        else if (arg == "--rate")                          { if (! number (8000, 384000, true, d)) return false; options.sampleRate = d; }
        else if (arg == "--block")                         { if (! number (1, 65536, false, d)) return false; options.blockSize = (int) d; }
        else if (arg == "--channels")                      { if (! number (1, 2, false, d)) return false; options.channels = (int) d; }
        else if (arg == "--tail")                          { if (! number (0, 600, true, d)) return false; options.tailSeconds = d; }
        else if (arg == "--program")
        {
            if (! value (s))
                return false;
            if (s.trim().isEmpty())
            {
                error = "bad value '' for --program (expected a program's number or name)";
                return false;
            }
            // Stored trimmed; it is matched as a number, a whole name or a leading number when
            // applied.
            options.program = s.trim();
        }
        else if (arg == "--param")
        {
            if (! value (s))
                return false;
            // Both sides must be non-empty after trimming, so 'a=' and '=5' are refused.
            if (! s.containsChar ('=') || s.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty()
                || s.fromFirstOccurrenceOf ("=", false, false).trim().isEmpty())
            {
                error = "bad value '" + s + "' for --param (expected ID=VALUE)";
                return false;
            }
            // Only the first '=' splits, so a value may itself contain '='.
            options.parameters.emplace_back (s.upToFirstOccurrenceOf ("=", false, false).trim(),
                                             s.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--state" || arg == "--save-state" || arg == "--learn" || arg == "--automate")
        {
            // parseStateOption consumes the value itself and sets error on failure.
            if (! parseStateOption (arg, i, args, options, error))
                return false;
        }
        else if (takePitchOption (args, i, options.pitch, pitchOption, error) || pitchOption)
        {
            // Reached when the pitch parser claimed the argument, whether it worked or not; a
            // non-empty error is how a claimed failure is told apart.
            if (error.isNotEmpty())
                return false;
        }
        else if (takeSoundOption (args, i, options.sound, soundOption, error) || soundOption)
        {
            // The same check for the sound options, which are tried only when the pitch parser did
            // not claim the argument.
            if (error.isNotEmpty())
                return false;
        }
        else
        {
            // Anything no parser claims is an error, so a misspelt option is never skipped
            // silently.
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Parsing succeeds even with no arguments; the defaults then apply.
    return true;
}
} // namespace gribb::render
