// SPDX-License-Identifier: MIT
// The one parser of scripted random numbers, used by the replay tool's
// --random and the page's ?random=.
#include <gtest/gtest.h>

#include "platform/random.h"

namespace {
TEST(RandomList, GoodListsGiveTheirValuesInOrder) {
    std::vector<double> values;
    std::string error;
    ASSERT_TRUE(parse_random_list("0.3,0,0.999,.5", values, error)) << error;
    EXPECT_EQ(values, (std::vector<double>{0.3, 0.0, 0.999, 0.5}));
}

TEST(RandomList, ALongValueIsReadWhole) {
    // A first value far longer than any buffer a reader might cut it to.
    const std::string long_value = "0.7" + std::string(300, '0') + "1";
    std::vector<double> values;
    std::string error;
    ASSERT_TRUE(parse_random_list(long_value + ",0.9", values, error)) << error;
    EXPECT_EQ(values, (std::vector<double>{0.7, 0.9}));
}

TEST(RandomList, AnyBadValueRefusesTheWholeList) {
    struct Case {
        std::string_view list;
        const char* why;
    };
    const Case cases[] = {
        {"", "value 1 is empty"},
        {"0.5,", "value 2 is empty"},
        {",0.5", "value 1 is empty"},
        {"0.1,,0.2", "value 2 is empty"},
        {"1", "value 1 \"1\" is not a number in [0, 1)"},
        {"0.2,-0.1", "value 2 \"-0.1\" is not a number in [0, 1)"},
        {"0.5x", "value 1 \"0.5x\" is not a number in [0, 1)"},
        {"nan", "value 1 \"nan\" is not a number in [0, 1)"},
        {" 0.5", "value 1 \" 0.5\" is not a number in [0, 1)"},
        {"0.5\x1b", "value 1 \"0.5\\x1b\" is not a number in [0, 1)"},
        {"0x0.8", "value 1 \"0x0.8\" is not a number in [0, 1)"},
        {"0.1,0X.8", "value 2 \"0X.8\" is not a number in [0, 1)"},
        {"5e-1", "value 1 \"5e-1\" is not a number in [0, 1)"},
        {"0.5.1", "value 1 \"0.5.1\" is not a number in [0, 1)"},
        {".", "value 1 \".\" is not a number in [0, 1)"},
        {"+0.5", "value 1 \"+0.5\" is not a number in [0, 1)"},
        // A NUL does not end the list early: what follows it is read too.
        {std::string_view("0.7\0,0.9", 7), "value 1 \"0.7\\x00\" is not a number in [0, 1)"},
        {std::string_view("0.7,0.9\0x", 9), "value 2 \"0.9\\x00x\" is not a number in [0, 1)"},
    };
    for (const Case& c : cases) {
        std::vector<double> values{0.25};
        std::string error;
        EXPECT_FALSE(parse_random_list(c.list, values, error)) << c.list;
        EXPECT_EQ(error, c.why) << c.list;
        EXPECT_EQ(values, std::vector<double>{0.25}) << "left as it was: " << c.list;
    }
}
}  // namespace
