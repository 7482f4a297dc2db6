#include <gtest/gtest.h>

#include <string_view>

#include "platform/cp437.h"

// Literals become their code page 437 bytes while compiling.
static_assert(std::string_view("è à ò ù ì é ç £ ° §"_cp437) ==
              "\x8A \x85 \x95 \x97 \x8D \x82 \x87 \x9C \xF8\x20\x15");

TEST(Cp437, EveryByteButTheKeyboardsControlBytesSurvivesARoundTrip) {
    std::string bytes;
    for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    std::string back = utf8_to_cp437(cp437_to_utf8(bytes));
    // Control bytes never come from typed symbols; everything else survives.
    for (int b : {8, 9, 10, 13, 27}) bytes.erase(bytes.find(static_cast<char>(b)), 1);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(utf8_to_cp437("€a"), "a");  // no byte for the euro sign: dropped
}
