// SPDX-License-Identifier: MIT
#include "speech/phrases.h"

#include "platform/cp437.h"

namespace {
// Builds spoken Italian lines from the templates in PHRASES and turns drawn CP437 texts into
// speech. The phrase builders pair slot names with values and hand both to one substitution
// routine. A slot only views its text, so the strings behind it must live until that routine
// returns.
struct Slot {
    std::string_view name;
    std::string_view value;
};

// The phrase with each "{name}" of its slots replaced by the slot's value.
template <std::size_t N>
std::string filled(std::string_view phrase, const Slot (&slots)[N]) {
    std::string out;
    for (std::size_t i = 0; i < phrase.size();) {
        bool replaced = false;
        for (const Slot& slot : slots) {
            const std::size_t length = slot.name.size() + 2;
            // Near the end compare takes just the characters left, so a short tail fails to match.
            if (phrase.compare(i, length, "{" + std::string(slot.name) + "}") == 0) {
                out += slot.value;
                // Jumps past the slot in the template; the inserted value is not itself searched
                // for slots.
                i += length;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += phrase[i++];
    }
    return out;
}

std::string number(int n) { return std::to_string(n); }
}  // namespace

std::string over_column_phrase(Column column, bool full) {
    return filled(full ? PHRASES.over_full_column : PHRASES.over_column,
                  {Slot{"column", number(column)}});
}

std::string dropped_phrase(Player side, Column column, int row_from_bottom) {
    const std::string c = number(column), r = number(row_from_bottom);
    return filled(PHRASES.dropped,
                  {Slot{"side", PHRASES.sides[side]}, Slot{"column", c}, Slot{"row", r}});
}

std::string column_phrase(Column column, const Player* from_bottom, int count) {
    const std::string c = number(column);
    if (count == 0) return filled(PHRASES.empty_column, {Slot{"column", c}});
    std::string tokens;
    for (int i = 0; i < count; ++i) {
        if (i > 0) tokens += PHRASES.token_separator;
        // Each entry indexes a two-element table, so it must be a player's value.
        tokens += PHRASES.sides[from_bottom[i]];
    }
    return filled(PHRASES.column_holds, {Slot{"column", c}, Slot{"tokens", tokens}});
}

std::string spoken_text(const char* cp437) {
    std::string words;
    for (const char* c = cp437; *c; ++c) {
        if (*c != ' ') {
            words += *c;
        } else if (!words.empty() && words.back() != ' ') {
            words += ' ';
        }
    }
    // At most one blank can trail here: "  A   B " ends as "A B".
    if (!words.empty() && words.back() == ' ') words.pop_back();
    std::string spoken = cp437_to_utf8(words);
    // The whole text must match, with its blanks already joined.
    for (const PhraseTable::SpokenAs& cap : PHRASES.key_caps)
        if (spoken == cap.drawn) return std::string(cap.spoken);
    return spoken;
}
