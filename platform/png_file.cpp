// SPDX-License-Identifier: MIT
#include "png_file.h"

#include <png.h>

#include <cstdio>

#include "platform/palette.h"

namespace {
// `rgba` holds four bytes a pixel; without `alpha` the fourth is left out of the file.
bool write_image(const std::string& path, int width, int height, bool alpha,
                 const std::uint8_t* rgba) {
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
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}
}  // namespace

bool write_png(const std::string& path, const Pixels& pixels) {
    std::vector<std::uint8_t> rgba(pixels.size() * 4);
    palette_to_rgba(pixels.data(), pixels.size(), rgba.data());
    // The screen has no transparency: an RGB file, as small as the picture allows.
    return write_image(path, SCREEN_WIDTH, SCREEN_HEIGHT, false, rgba.data());
}

bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    return write_image(path, width, height, true, rgba.data());
}
