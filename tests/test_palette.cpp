// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/png_file.h"
#include "platform/raster.h"

namespace {
// Red, green and blue land in their own channels, in that order.
static_assert(palette_rgb(4).red == 0xAA && palette_rgb(4).green == 0 && palette_rgb(4).blue == 0);
static_assert(palette_rgb(2).red == 0 && palette_rgb(2).green == 0xAA && palette_rgb(2).blue == 0);
static_assert(palette_rgb(1).red == 0 && palette_rgb(1).green == 0 && palette_rgb(1).blue == 0xAA);
// Only the low four bits of an index count.
static_assert(palette_rgb(16 + 6).green == palette_rgb(6).green);

// Every colour, in bands, with a stray high bit in some pixels.
Pixels all_colours() {
    Pixels p{};
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            p[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>((x / 40) | (y % 7 == 0 ? 0x30 : 0));
    return p;
}

TEST(Palette, EveryPixelBecomesItsColourAndOpaque) {
    const Pixels p = all_colours();
    std::vector<std::uint8_t> rgba(p.size() * 4);
    palette_to_rgba(p.data(), p.size(), rgba.data());
    for (std::size_t i = 0; i < p.size(); i += 97) {
        const Rgb c = palette_rgb(p[i]);
        ASSERT_EQ(rgba[4 * i], c.red) << i;
        ASSERT_EQ(rgba[4 * i + 1], c.green) << i;
        ASSERT_EQ(rgba[4 * i + 2], c.blue) << i;
        ASSERT_EQ(rgba[4 * i + 3], 255) << i;
    }
}

// Writes `p` as a screenshot file and gives back its path.
std::filesystem::path screenshot_file(const Pixels& p) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("lumbo4-test-palette-" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(write_png(path.string(), p));
    return path;
}

TEST(Palette, AScreenshotFileShowsTheColoursTheWindowShows) {
    const Pixels p = all_colours();
    std::vector<std::uint8_t> shown(p.size() * 4);
    palette_to_rgba(p.data(), p.size(), shown.data());

    const auto path = screenshot_file(p);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);  // the screen has no transparency
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) << image.message;
    std::filesystem::remove(path);
    EXPECT_EQ(image.width, static_cast<png_uint_32>(SCREEN_WIDTH));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(SCREEN_HEIGHT));
    ASSERT_EQ(read.size(), shown.size());
    auto [at, _] = std::mismatch(read.begin(), read.end(), shown.begin());
    EXPECT_EQ(at, read.end()) << "first difference at byte " << (at - read.begin());
}

// Four bits a pixel over the screen's own 16 colours, in palette order: a
// sixth of the data an RGB file holds, and the same colours.
TEST(Palette, AScreenshotFileIsAFourBitImageOfThePalette) {
    const auto path = screenshot_file(all_colours());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    // The signature, then the header chunk (length, name, width, height,
    // bit depth, colour type, ...), then the palette chunk.
    constexpr std::size_t HEADER = 8 + 8, PALETTE = HEADER + 13 + 4;
    ASSERT_GT(file.size(), PALETTE + 8 + 48);
    EXPECT_EQ(file[HEADER + 8], 4) << "bit depth";
    EXPECT_EQ(file[HEADER + 9], PNG_COLOR_TYPE_PALETTE) << "colour type";
    EXPECT_EQ(std::string(file.begin() + PALETTE + 4, file.begin() + PALETTE + 8), "PLTE");
    EXPECT_EQ(file[PALETTE + 3], 16 * 3) << "palette length";
    for (int i = 0; i < 16; ++i) {
        const Rgb c = palette_rgb(i);
        const std::uint8_t* entry = &file[PALETTE + 8 + 3 * i];
        EXPECT_TRUE(entry[0] == c.red && entry[1] == c.green && entry[2] == c.blue)
            << "colour " << i;
    }
}
}  // namespace
