// SPDX-License-Identifier: MIT
#include "screen/user_name.h"

// Keeps the name NUL-terminated within its fixed buffer: setting clears every byte first, so a
// text cut at 15 characters still ends in NUL, and appending checks the length before it writes.
int user_name_length(const UserName& name) {
    int length = 0;
    while (length < UserName::MAX_LENGTH && name.text[length] != '\0') ++length;
    return length;
}

void set_user_name(UserName& name, const char* text) {
    name = UserName{};
    for (int i = 0; i < UserName::MAX_LENGTH && text[i] != '\0'; ++i) name.text[i] = text[i];
}

bool append_to_user_name(UserName& name, char character) {
    int length = user_name_length(name);
    if (length >= UserName::MAX_LENGTH) return false;
    name.text[length] = character;
    name.text[length + 1] = '\0';
    return true;
}
