#pragma once

#include "quirks/PixelSize.h"

namespace gribb::quirks
{
/** JUCE's LV2 host on Linux holds the plug-in's X window in an X window of its own (its XEmbed
    host window), created 1 x 1 pixels. That window takes its size from a component of the host's,
    which learns the size of its own X window only when that window's peer happens to handle an
    event after the host has resized it: the ConfigureNotify that would tell it goes to the host's
    outer XEmbed component, which keeps it. On a busy machine the events come in another order and
    the host's window stays 1 x 1 pixels: the plug-in's window, drawn in full, is clipped to
    nothing, and the host shows black, for good. The host does follow a size change of the
    plug-in's window that it sees once it has found that window (its XEmbed code reads the
    window's size then).

    So, in the LV2 wrapper, the editor watches the X window that holds its own for a while after
    it opens: when that window has stayed smaller than the plug-in's window for
    `lv2ParentClippedTicksBeforeStep` ticks in a row (time for a host to size its window as it
    should), the editor steps through another size and back (lv2ResizeStep), which the host then
    sees. It stops when the holding window is as large as the plug-in's, after
    `lv2ParentMaxSteps` steps, or after `lv2ParentWatchTicks` ticks. */
inline constexpr int lv2ParentWatchIntervalMs = 100;
inline constexpr int lv2ParentWatchTicks = 100;
inline constexpr int lv2ParentClippedTicksBeforeStep = 5;
inline constexpr int lv2ParentMaxSteps = 3;

/** Whether the holding window (`parent`) is smaller than the plug-in's window in either
    direction, so that it hides part of it. */
constexpr bool lv2ParentClips (PixelSize window, PixelSize parent) noexcept
{
    return ! window.isEmpty() && (parent.width < window.width || parent.height < window.height);
}

/** What the editor does on one tick of the watch. */
enum class Lv2ParentAction
{
    keepWatching, ///< nothing yet (the window is not on screen, or the host may still size its window)
    step,         ///< step through another size and back, so that the host sees the window's size
    stop          ///< the host holds the window at its size, or the watch has ended
};

/** The watch's state: its ticks, the ticks in a row with the window clipped, the steps taken. */
struct Lv2ParentWatch
{
    int ticks = 0, clippedTicks = 0, steps = 0;

    /** One tick: `onScreen` tells whether the window and its holder were measured (an unmapped or
        unknown window is not); returns what to do, and counts. */
    constexpr Lv2ParentAction tick (bool onScreen, PixelSize window, PixelSize parent) noexcept
    {
        if (++ticks > lv2ParentWatchTicks || steps >= lv2ParentMaxSteps)
            return Lv2ParentAction::stop;
        if (! onScreen)
            return Lv2ParentAction::keepWatching;
        if (! lv2ParentClips (window, parent))
            return Lv2ParentAction::stop;
        if (++clippedTicks < lv2ParentClippedTicksBeforeStep)
            return Lv2ParentAction::keepWatching;
        clippedTicks = 0;
        ++steps;
        return Lv2ParentAction::step;
    }
};
} // namespace gribb::quirks
