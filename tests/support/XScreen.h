#pragma once

// What the X server shows, read back by a test: the pixels of a screen area, and whether a window
// has been drawn.

#include <set>

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gribb::test
{
/** The pixels of a screen area, read from the X server. */
inline juce::Image grabScreen (juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::RGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true);
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return image;

    // The part of the area on the screen (the server answers nothing for an area that leaves it);
    // the rest stays black.
    const auto screen = juce::Rectangle<int> (DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)));
    const auto shown = area.getIntersection (screen);
    if (! shown.isEmpty())
        if (auto* x = XGetImage (display, DefaultRootWindow (display), shown.getX(), shown.getY(), (unsigned) shown.getWidth(),
                                 (unsigned) shown.getHeight(), AllPlanes, ZPixmap))
        {
            for (int y = 0; y < shown.getHeight(); ++y)
                for (int px = 0; px < shown.getWidth(); ++px)
                {
                    const auto pixel = XGetPixel (x, px, y);
                    image.setPixelAt (shown.getX() - area.getX() + px, shown.getY() - area.getY() + y,
                                      juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff)));
                }
            XDestroyImage (x);
        }
    XCloseDisplay (display);
    return image;
}

/** How many colours an image shows, up to `enough`. */
inline int coloursIn (const juce::Image& image, int enough = 16)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight() && (int) colours.size() < enough; y += 2)
        for (int x = 0; x < image.getWidth() && (int) colours.size() < enough; x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

/** The screen area of an X window (by its id), or an empty one if the server does not know it. */
inline juce::Rectangle<int> screenAreaOfWindow (unsigned long window)
{
    juce::Rectangle<int> area;
    if (auto* display = XOpenDisplay (nullptr))
    {
        XWindowAttributes attributes {};
        ::Window child = 0;
        int x = 0, y = 0;
        if (XGetWindowAttributes (display, (::Window) window, &attributes) != 0
            && XTranslateCoordinates (display, (::Window) window, DefaultRootWindow (display), 0, 0, &x, &y, &child) != 0)
            area = { x, y, attributes.width, attributes.height };
        XCloseDisplay (display);
    }
    return area;
}

/** Whether a screen area shows a drawing: more than one colour (a window that is mapped but not
    painted yet shows one, its background or black). */
inline bool showsDrawing (juce::Rectangle<int> area)
{
    return ! area.isEmpty() && coloursIn (grabScreen (area)) > 1;
}
} // namespace gribb::test
