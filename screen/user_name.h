// SPDX-License-Identifier: MIT
// The user's name: at most 15 code page 437 characters, kept only in memory.
#pragma once

#include <cstdint>

struct UserName {
    static constexpr int MAX_LENGTH = 15;
    char text[MAX_LENGTH + 1] = {};  // NUL-terminated
};

void set_user_name(UserName& name, const char* text);
// Appends one character; false (and no change) when the name is already full.
bool append_to_user_name(UserName& name, char character);
int user_name_length(const UserName& name);
