// SPDX-License-Identifier: MIT
// The 16 colours of the screen and the one conversion from palette indices
// to the red, green and blue every output wants: the window, the browser
// page, PNG files and the icons all show the raster through here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 16-colour palette as 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> PALETTE_RGB = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Rgb {
    std::uint8_t red, green, blue;
};

// The colour of palette index `index`; only its low four bits count, as on
// a 16-colour display.
constexpr Rgb palette_rgb(int index) {
    const std::uint32_t c = PALETTE_RGB[index & 15];
    return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
            static_cast<std::uint8_t>(c)};
}

// Writes `count` palette indices as opaque red, green, blue, alpha bytes,
// four to a pixel.
void palette_to_rgba(const std::uint8_t* indices, std::size_t count, std::uint8_t* rgba);
