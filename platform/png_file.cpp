// SPDX-License-Identifier: MIT
#include "png_file.h"

#include <png.h>

#include <array>
#include <cstdio>

#include "platform/palette.h"

namespace {
// How the rows of a file are laid out (the header's bit depth and colour
// type, and for a palette image its colours) and how hard zlib works on them.
struct Layout {
    int bit_depth;
    int color_type;
    int compression_level;
    const png_color* palette = nullptr;
    int palette_size = 0;
};

// `rows` holds `height` rows of `stride` bytes each, packed as `layout` says.
bool write_image(const std::string& path, int width, int height, const Layout& layout,
                 const std::uint8_t* rows, std::size_t stride) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, layout.bit_depth, layout.color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.palette) png_set_PLTE(png, info, layout.palette, layout.palette_size);
    png_set_compression_level(png, layout.compression_level);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

constexpr std::array<png_color, 16> screen_palette() {
    std::array<png_color, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = palette_rgb(i);
        colours[i] = {c.red, c.green, c.blue};
    }
    return colours;
}
constexpr std::array<png_color, 16> SCREEN_PALETTE = screen_palette();

// Two pixels to a byte, the left one in the high half.
constexpr int SCREEN_STRIDE = SCREEN_WIDTH / 2;
static_assert(SCREEN_WIDTH % 2 == 0);
}  // namespace

bool write_png(const std::string& path, const Pixels& pixels) {
    // The screen's own 16 colours and indices, four bits a pixel: every
    // decoder gives the RGB of the palette, from a sixth of the data. zlib's
    // default level: level 9 makes the file an eighth smaller and takes six
    // times as long, and the tests and tools take many shots.
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(SCREEN_STRIDE) * SCREEN_HEIGHT);
    for (std::size_t i = 0; i < packed.size(); ++i)
        packed[i] = static_cast<std::uint8_t>((pixels[2 * i] & 15) << 4 | (pixels[2 * i + 1] & 15));
    const Layout layout{.bit_depth = 4,
                        .color_type = PNG_COLOR_TYPE_PALETTE,
                        .compression_level = 6,
                        .palette = SCREEN_PALETTE.data(),
                        .palette_size = SCREEN_PALETTE.size()};
    return write_image(path, SCREEN_WIDTH, SCREEN_HEIGHT, layout, packed.data(), SCREEN_STRIDE);
}

bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    const Layout layout{.bit_depth = 8, .color_type = PNG_COLOR_TYPE_RGBA, .compression_level = 9};
    return write_image(path, width, height, layout, rgba.data(),
                       static_cast<std::size_t>(width) * 4);
}
