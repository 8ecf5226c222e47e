#pragma once

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "support/MessagePump.h"
#include "support/XScreen.h"

namespace gribb::test
{
/** Real input on the X display, through xdotool, for a plug-in's window in this process. The
    message loop runs while the test waits, since an LV2 or a VST3 window is driven from it; a
    busy machine may take seconds to show what a click opens, so the test waits for the window
    itself, and for it to be drawn, instead of a fixed time. */

/** Runs an xdotool command (or any shell command); returns its exit status. */
inline int runX (const juce::String& command)
{
    return std::system (command.toRawUTF8());
}

/** The windows the display shows now (mapped and viewable, at any depth), by their ids. */
inline std::set<unsigned long> visibleWindows()
{
    std::set<unsigned long> windows;
    if (auto* list = ::popen ("xdotool search --onlyvisible --name '.*' 2>/dev/null", "r"))
    {
        char line[64];
        while (std::fgets (line, sizeof (line), list) != nullptr)
            windows.insert (std::strtoul (line, nullptr, 10));
        ::pclose (list);
    }
    return windows;
}

/** How many windows the display shows now. */
inline int visibleWindowCount()
{
    return (int) visibleWindows().size();
}

/** A window shown now that was not among `before`, or 0. */
inline unsigned long newWindowSince (const std::set<unsigned long>& before)
{
    for (const auto w : visibleWindows())
        if (before.count (w) == 0)
            return w;
    return 0;
}

/** Runs the message loop until the display shows at least `count` windows and the newest of them
    (one not among `before`, when given) is drawn, for at most ten seconds each; returns whether it
    showed them. A menu takes the keys as soon as it shows: drawn, it is ready for them. */
inline bool waitForWindows (int count, const std::set<unsigned long>& before = {})
{
    if (! pumpUntil ([&] { return visibleWindowCount() >= count; }, std::to_string (count) + " windows on the display",
                     defaultDeadline, [] { return std::to_string (visibleWindowCount()) + " windows"; }))
        return false;
    if (before.empty())
        return true;
    const auto opened = newWindowSince (before);
    return pumpUntil ([&] { return showsDrawing (screenAreaOfWindow (opened)); }, "the new window to be drawn", defaultDeadline,
                      [&] { return "window " + std::to_string (opened) + " at " + screenAreaOfWindow (opened).toString().toStdString()
                                   + " shows " + std::to_string (coloursIn (grabScreen (screenAreaOfWindow (opened)))) + " colours"; });
}

/** Runs the command (a click that opens a popup menu), then waits for one more window, drawn;
    returns whether one opened. */
inline bool runXAndWaitForWindow (const juce::String& command)
{
    const auto before = visibleWindows();
    return runX (command) == 0 && waitForWindows ((int) before.size() + 1, before);
}

/** A round trip to the X server on a connection of this test's own: the server has handled what
    it got before, and sent the events that made. */
inline void xRoundTrip()
{
    static Display* const display = XOpenDisplay (nullptr);
    if (display != nullptr)
        XSync (display, False);
}

/** Runs the message loop until a pass through it, after a round trip to the X server, finds
    nothing to handle: no X event readable and no message posted. Then nothing is queued for a
    window that is about to be deleted. JUCE's XEmbedComponent (the embedding of a plug-in's X
    window, in both formats' hosts) answers a ConfigureNotify of the plug-in's window with a
    message that points at itself; handled after the component is deleted, it crashes the host.
    Call it right before deleting a hosted plug-in's editor, with nothing in between: an X event
    that arrives afterwards finds no component and is dropped. */
inline bool pumpUntilQuiet (const std::string& what)
{
    return pumpUntil ([]
                      {
                          xRoundTrip();
                          bool handledAny = false;
                          while (juce::detail::dispatchNextMessageOnSystemQueue (true))
                              handledAny = true;
                          return ! handledAny;
                      },
                      what);
}

/** Presses the keys one after another, in one xdotool call: one connection to the X server, so
    they reach the window in order, and the window handles each after the one before (a key that
    opens a submenu has opened it when the next key is handled). Then runs the message loop until
    what was posted meanwhile has been handled. */
inline bool pressKeys (const juce::StringArray& keys)
{
    // The keys are taps. The X server repeats a key that stays down longer than its auto-repeat
    // delay (660 ms), which a busy machine can make of a tap by running xdotool's release late:
    // auto-repeat is off on this test's own display.
    static const bool repeatOff = runX ("xset r off") == 0;
    if (! repeatOff)
        ADD_FAILURE() << "xset cannot turn the X server's key auto-repeat off";

    if (runX ("xdotool key " + keys.joinIntoString (" ")) != 0)
        return false;
    return pumpUntilHandled ("the key presses to be handled");
}
} // namespace gribb::test
