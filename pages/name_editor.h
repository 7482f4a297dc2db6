// SPDX-License-Identifier: MIT
// The screen that shows the user's name and lets the user type a new one.
#pragma once

#include <array>

#include "screen/user_name.h"

// The bytes (code page 437) the name entry accepts; every other is ignored.
// 0 is the prefix of a key without a character and 13 is Enter.
inline constexpr std::array<bool, 256> NAME_CHARS = [] {
    std::array<bool, 256> accepted{};
    for (int c = 32; c <= 95; ++c) accepted[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) accepted[c] = true;
    // §, |, é, à, ç, è, ì, ò, ù, £, °
    for (int c : {0, 13, 21, 124, 130, 133, 135, 138, 141, 149, 151, 156, 248}) accepted[c] = true;
    return accepted;
}();

// Edits `name` in place; returns when the user answers N.
void edit_user_name(UserName& name);
