// SPDX-License-Identifier: MIT
#include "message_language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Chooses Italian or English from three locale values, taken in order of precedence. The letters
// "it" must end the value or be followed by _, . or @, so "it_CH.UTF-8" is Italian and "ita" is
// not.
Language message_language(const char* lc_all, const char* lc_messages, const char* lang) {
    const char* chosen = nullptr;
    // The first non-empty value decides alone: "C" before "it_IT" gives English.
    for (const char* value : {lc_all, lc_messages, lang})
        if (!chosen && value && *value) chosen = value;
    if (!chosen || std::strncmp(chosen, "it", 2) != 0) return Language::ENGLISH;
    const char after = chosen[2];
    return after == '\0' || after == '_' || after == '.' || after == '@' ? Language::ITALIAN
                                                                         : Language::ENGLISH;
}

Language message_language_from_environment() {
    return message_language(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}
