#pragma once

#include "quirks/PixelSize.h"

namespace gribb::quirks
{
/** JUCE's LV2 wrapper resizes its host's window only when the editor's size changes: a new zoom,
    which changes the editor's transform at the same size, leaves the host's window as it was. So
    after a zoom the editor steps through another size and back. The step is the page's own size,
    or four fifths of it when the editor is at the page's size already: a size other than the
    current one that keeps the page's aspect ratio and is whole pixels at every offered zoom, so
    no rounding in the host's answer to the step leaves the window a pixel off. */
constexpr PixelSize lv2ResizeStep (PixelSize current, PixelSize page) noexcept
{
    return current == page ? PixelSize { page.width * 4 / 5, page.height * 4 / 5 } : page;
}
} // namespace gribb::quirks
