/*
 * Writes pictures as 8-bit PNG files through libpng. One entry point turns the palette raster into
 * RGB bytes, the other takes ready RGBA bytes once their size matches; both hand over to the same
 * row writer and report failure as false.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>

namespace {
bool write_image(const std::string& path, int width, int height, bool alpha,
                 const std::uint8_t* data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here. png must be tested before png_jmpbuf uses it,
    // and png, info and f must not change after setjmp, or the cleanup would see indeterminate
    // values.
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
    const std::size_t stride = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y) png_write_row(png, data + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may be written only now, so a full disk can show up here.
    return std::fclose(f) == 0;
}
}  // namespace

bool write_png(const std::string& path, const Pixels& pixels) {
    std::vector<std::uint8_t> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t c = PALETTE_RGB[pixels[i] & 15];
        rgb[i * 3] = static_cast<std::uint8_t>(c >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(c);
    }
    return write_image(path, SCREEN_WIDTH, SCREEN_HEIGHT, false, rgb.data());
}

bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba) {
    // The product is taken in size_t so that it cannot overflow int. A 2 by 3 picture needs 24
    // bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return false;
    return write_image(path, width, height, true, rgba.data());
}
