// SPDX-License-Identifier: MIT
// What the game says beyond its own texts, in Italian as they are, and how
// one of its texts becomes a spoken line.
#pragma once

#include <string>
#include <string_view>

#include "match/board.h"

// The phrases, each with slots that are filled in: {column}, {row}
// (counted from the bottom, as a player counts), {side} and {tokens}.
struct PhraseTable {
    std::string_view over_column = "colonna {column}";
    std::string_view over_full_column = "colonna {column}, piena";
    std::string_view dropped = "{side} in colonna {column}, riga {row}";
    std::string_view column_holds = "colonna {column}: {tokens}";
    std::string_view empty_column = "colonna {column}: vuota";
    std::string_view empty_board = "scacchiera vuota";
    // Between the tokens of a column, and between the lines of a description.
    std::string_view token_separator = ", ";
    std::string_view line_separator = ". ";
    // By Player: the colours of the tokens.
    std::string_view sides[2] = {"rosso", "giallo"};

    // Texts drawn beside arrow key caps, whose words leave the keys out
    // (blanks run together).
    struct SpokenAs {
        std::string_view drawn, spoken;
    };
    SpokenAs key_caps[3] = {
        {"Pagina seguente.", "Pagina seguente: freccia destra."},
        {"Pagina precedente.", "Pagina precedente: freccia sinistra."},
        {"gettone si utilizzano i tasti e",
         "gettone si utilizzano i tasti freccia sinistra e freccia destra"},
    };
};
inline constexpr PhraseTable PHRASES{};

// The user's token over `column`, which may be full.
std::string over_column_phrase(Column column, bool full);
// A token of `side` come to rest in `column`, `row` counted from the bottom.
std::string dropped_phrase(Player side, Column column, int row_from_bottom);
// What `column` holds, its `count` tokens listed from the bottom up.
std::string column_phrase(Column column, const Player* from_bottom, int count);
// A text of the game as it is said: UTF-8, blanks run together and trimmed,
// the keys of arrow key caps named. Empty for a text of blanks.
std::string spoken_text(const char* cp437);
