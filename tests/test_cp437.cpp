// SPDX-License-Identifier: MIT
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

TEST(Cp437, DecodingAtTheEndReadsNothing) {
    // An empty token once reached decode_utf8 and read past its end.
    std::size_t i = 0;
    EXPECT_EQ(decode_utf8(std::string_view{}, i), U'\uFFFD');
    EXPECT_EQ(i, 0u);
    i = 2;
    EXPECT_EQ(decode_utf8("ab", i), U'\uFFFD');
    EXPECT_EQ(i, 2u);
}

TEST(Cp437, QuotedTextCarriesNoControlBytesOrBrokenUtf8) {
    struct Case {
        std::string_view text, shown;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"space", "\"space\""},
        {"è€", "\"è€\""},
        {"\x1b[31mred", "\"\\x1b[31mred\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\xff\xc3", "\"\\xff\\xc3\""},
        {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},  // a real U+FFFD is text
        {"\xc2\x9b", "\"\\xc2\\x9b\""},        // the C1 control CSI
        {"tab\there\x7f", "\"tab\\x09here\\x7f\""},
    };
    for (const Case& c : cases) EXPECT_EQ(quoted(c.text), c.shown) << c.text;
}
