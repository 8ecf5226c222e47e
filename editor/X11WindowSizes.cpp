// JUCE's X11 declarations (its display connection and its table of Xlib's functions), in this one
// file only: X11's headers define names such as None, Bool and Status as macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/X11WindowSizes.h"

std::optional<gribb::x11::WindowAndHolder> gribb::x11::sizesOf (void* nativeHandle)
{
   #if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = (::Window) (juce::pointer_sized_uint) nativeHandle;

    if (display == nullptr || window == 0)
        return std::nullopt;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock xLock;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    if (x->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return std::nullopt;
    if (children != nullptr)
        x->xFree (children);

    XWindowAttributes own {}, holder {};
    if (parent == 0 || x->xGetWindowAttributes (display, window, &own) == 0 || own.map_state != IsViewable
        || x->xGetWindowAttributes (display, parent, &holder) == 0)
        return std::nullopt;

    return WindowAndHolder { { own.width, own.height }, { holder.width, holder.height } };
   #else
    juce::ignoreUnused (nativeHandle);
    return std::nullopt;
   #endif
}
