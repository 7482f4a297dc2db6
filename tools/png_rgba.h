// A PNG writer for 8-bit RGBA pictures of any size (the platform's writer
// knows only the 640 x 480 palette screen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgba: width * height * 4 bytes, rows top to bottom. No time stamp or other
// varying chunk is written, so the same picture always gives the same file.
bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba);
