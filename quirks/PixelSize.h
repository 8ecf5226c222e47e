#pragma once

namespace gribb::quirks
{
/** A window's or an editor's size in whole pixels. */
struct PixelSize
{
    int width = 0, height = 0;

    constexpr bool isEmpty() const noexcept { return width <= 0 || height <= 0; }
    constexpr bool operator== (const PixelSize& other) const noexcept { return width == other.width && height == other.height; }
    constexpr bool operator!= (const PixelSize& other) const noexcept { return ! (*this == other); }
};
} // namespace gribb::quirks
