// SPDX-License-Identifier: MIT
#include "speech/speech_sink.h"

#include <algorithm>

#include "platform/backend.h"
#include "speech/phrases.h"

namespace {
using Texts = SpeechSink::Texts;
using PlacedText = SpeechSink::PlacedText;

// The entry for (x, y), or nullptr.
PlacedText* at(Texts& texts, int x, int y) {
    for (int i = 0; i < texts.count; ++i)
        if (texts.entries[i].x == x && texts.entries[i].y == y) return &texts.entries[i];
    return nullptr;
}

// The text at (x, y) is now said as `spoken`; a screen with more texts than
// the table holds keeps its first ones (nullptr for the others).
PlacedText* place(Texts& texts, int x, int y, const std::string& spoken) {
    PlacedText* entry = at(texts, x, y);
    if (!entry && texts.count < Texts::MAX_TEXTS) {
        entry = &texts.entries[texts.count++];
        entry->x = static_cast<std::int16_t>(x);
        entry->y = static_cast<std::int16_t>(y);
    }
    if (entry) {
        entry->spoken = spoken;
        entry->covered = false;
    }
    return entry;
}

// The texts as they are read: rows from the top, each from the left; a
// blank text, or one that repeats the text before it (the title up both
// sides of the board, the level in both corners), is left out.
template <typename Each>
void in_reading_order(const Texts& texts, Each each) {
    const PlacedText* order[Texts::MAX_TEXTS];
    int count = 0;
    for (int i = 0; i < texts.count; ++i)
        if (!texts.entries[i].covered) order[count++] = &texts.entries[i];
    std::stable_sort(order, order + count, [](const PlacedText* a, const PlacedText* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    const std::string* before = nullptr;
    for (int i = 0; i < count; ++i) {
        const std::string& text = order[i]->spoken;
        if (text.empty() || (before && *before == text)) continue;
        each(text);
        before = &text;
    }
}

// The board's columns as they are read, each from the bottom up.
template <typename Each>
void board_in_words(const Board& board, Each each) {
    bool any = false;
    for (Column column = FIRST_COLUMN; column <= LAST_COLUMN; ++column)
        any = any || board[LAST_ROW][column] != CELL_EMPTY;
    if (!any) {
        each(std::string(PHRASES.empty_board));
        return;
    }
    for (Column column = FIRST_COLUMN; column <= LAST_COLUMN; ++column) {
        Player from_bottom[LAST_ROW];
        int count = 0;
        for (Row row = LAST_ROW; row >= FIRST_ROW && board[row][column] != CELL_EMPTY; --row)
            from_bottom[count++] = board[row][column];
        each(column_phrase(column, from_bottom, count));
    }
}

// A match's events name places of the field only; anything else is no move.
bool on_the_field(int column, int row = FIRST_ROW) {
    return column >= FIRST_COLUMN && column <= LAST_COLUMN && row >= FIRST_ROW && row <= LAST_ROW;
}

bool inside(int x, int y, int x1, int y1, int x2, int y2) {
    return x >= std::min(x1, x2) && x <= std::max(x1, x2) && y >= std::min(y1, y2) &&
           y <= std::max(y1, y2);
}
}  // namespace

void SpeechSink::say(const std::string& phrase) {
    voice_.say(phrase);
    said_since_hush_ = true;
}

void SpeechSink::say_texts_shown() {
    in_reading_order(shown_, [this](const std::string& text) { say(text); });
    shown_.count = 0;
}

std::string SpeechSink::description() const {
    std::string words;
    auto add = [&words](const std::string& line) {
        // A line that ends in its own stop needs only a blank after it.
        if (!words.empty())
            words += std::string_view(".?!:;,").find(words.back()) != std::string_view::npos
                         ? " "
                         : PHRASES.line_separator;
        words += line;
    };
    if (board_on_view_)
        board_in_words(board_, add);
    else
        in_reading_order(drawn_, add);
    return words;
}

void SpeechSink::screen_cleared() {
    if (said_since_hush_) voice_.hush();
    said_since_hush_ = false;
    shown_.count = 0;
    drawn_.count = 0;
    board_on_view_ = false;
    changed_ = true;
}

void SpeechSink::key_read(int) { ++keys_read_; }

void SpeechSink::text_drawn(int x, int y, const char* cp437) {
    const std::string spoken = spoken_text(cp437);
    PlacedText* before = at(drawn_, x, y);
    const bool same = before && before->spoken == spoken;
    // Drawn over itself, or again where a bar covered it with no key
    // pressed since (a blinking prompt): the player has heard it.
    const bool heard = same && (!before->covered || before->keys_read == keys_read_);
    if (!same || before->covered) changed_ = true;
    if (PlacedText* entry = place(drawn_, x, y, spoken)) entry->keys_read = keys_read_;
    if (!heard) place(shown_, x, y, spoken);
}

void SpeechSink::bar_drawn(int x1, int y1, int x2, int y2) {
    for (int i = 0; i < drawn_.count; ++i) {
        PlacedText& text = drawn_.entries[i];
        if (!text.covered && inside(text.x, text.y, x1, y1, x2, y2)) {
            text.covered = true;
            changed_ = true;
        }
    }
}

void SpeechSink::waiting() {
    if (shown_.count > 0) say_texts_shown();
    if (!changed_) return;
    changed_ = false;
    std::string now = description();
    if (now != described_) {
        voice_.describe(now);
        described_ = std::move(now);
    }
}

void SpeechSink::board_drawn() {
    init_board(board_, heights_);
    board_on_view_ = true;
    changed_ = true;
}

void SpeechSink::token_over(int column) {
    say_texts_shown();
    if (!on_the_field(column)) return;
    const auto c = static_cast<Column>(column);
    say(over_column_phrase(c, heights_[c] == 0));
}

void SpeechSink::token_dropped(int player, int column, int row) {
    say_texts_shown();
    if (!on_the_field(column, row) || (player != PLAYER_USER && player != PLAYER_CPU)) return;
    const auto c = static_cast<Column>(column);
    const auto r = static_cast<Row>(row);
    board_[r][c] = static_cast<Player>(player);
    heights_[c] = static_cast<std::int8_t>(r - 1);
    changed_ = true;
    // Players count the rows from the bottom.
    say(dropped_phrase(static_cast<Player>(player), c, LAST_ROW + 1 - r));
}

void SpeechSink::reading_asked() {
    say_texts_shown();
    auto say_line = [this](const std::string& line) { say(line); };
    if (board_on_view_)
        board_in_words(board_, say_line);
    else
        in_reading_order(drawn_, say_line);
}

ReadAloud::ReadAloud() {
    Voice* voice = backend().voice();
    if (!voice) return;
    sink_.emplace(*voice);
    attached_.emplace(*sink_);
}
