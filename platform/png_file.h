// SPDX-License-Identifier: MIT
// PNG files of the screen (a 4-bit image of its 16-colour palette) and of
// any 8-bit RGBA picture. No time stamp or other varying chunk is written,
// so the same picture always gives the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster.h"

bool write_png(const std::string& path, const Pixels& pixels);

// rgba: width * height * 4 bytes, rows top to bottom.
bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba);
