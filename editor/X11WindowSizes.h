#pragma once

#include <optional>

#include "quirks/PixelSize.h"

namespace gribb::x11
{
/** A window's size and the size of the window that holds it, in the display's pixels. */
struct WindowAndHolder
{
    quirks::PixelSize window, holder;
};

/** The sizes of the X window `nativeHandle` (a ComponentPeer's native handle on Linux) and of its
    parent window, asked of the X server; nothing when the window is not viewable, without X11, or
    when the server does not answer. Call it on the message thread. */
std::optional<WindowAndHolder> sizesOf (void* nativeHandle);
} // namespace gribb::x11
