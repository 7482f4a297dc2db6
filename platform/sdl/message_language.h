// SPDX-License-Identifier: MIT
// The language of the program's own messages (options, settings, pictures):
// the game's screens stay Italian, as the original's; what the program says
// around them follows the locale, as its two manual pages do.
#pragma once

enum class Language { ENGLISH, ITALIAN };

// As the C library picks the locale of messages: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty. Italian for "it" and
// "it_..." (any territory, encoding or modifier), English for anything else.
Language message_language(const char* lc_all, const char* lc_messages, const char* lang);
Language message_language_from_environment();

// One text in the two languages.
struct Text {
    const char* english;
    const char* italian;
    const char* in(Language language) const {
        return language == Language::ITALIAN ? italian : english;
    }
};
