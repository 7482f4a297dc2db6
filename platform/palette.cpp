// SPDX-License-Identifier: MIT
#include "platform/palette.h"

// Expands each index into four bytes, so `rgba` must have room for 4 * count of them.
void palette_to_rgba(const std::uint8_t* indices, std::size_t count, std::uint8_t* rgba) {
    for (std::size_t i = 0; i < count; ++i) {
        const Rgb c = palette_rgb(indices[i]);
        rgba[4 * i] = c.red;
        rgba[4 * i + 1] = c.green;
        rgba[4 * i + 2] = c.blue;
        rgba[4 * i + 3] = 255;
    }
}
