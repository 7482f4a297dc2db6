#include "screen/user_name.h"

int user_name_length(const UserName& name) {
    int n = 0;
    while (n < UserName::MAX_LENGTH && name.text[n] != '\0') ++n;
    return n;
}

void set_user_name(UserName& name, const char* text) {
    name = UserName{};
    for (int i = 0; i < UserName::MAX_LENGTH && text[i] != '\0'; ++i) name.text[i] = text[i];
}

bool append_to_user_name(UserName& name, char c) {
    int n = user_name_length(name);
    if (n >= UserName::MAX_LENGTH) return false;
    name.text[n] = c;
    name.text[n + 1] = '\0';
    return true;
}
