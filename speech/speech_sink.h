// SPDX-License-Identifier: MIT
// The game read aloud: an output sink that makes phrases of what the screen
// shows and what a match does, for a voice (platform/voice.h).
//
// - A screen's texts are said once it has been drawn (when the game next
//   waits), in reading order: row by row from the top, left to right along
//   a row, a text repeated along a row said once. A text drawn again
//   unchanged is not said again: neither over itself nor where a bar had
//   covered it, as a blinking prompt is, unless the player has pressed a
//   key since it was last drawn (the name editor's question, asked again
//   after the name was typed, is heard again).
// - In a match: the column the user's token hovers over, and each drop with
//   the row it comes to rest in.
// - A new screen hushes whatever is still being said.
// - Asked to read the screen (Scroll Lock): the board column by column from
//   the bottom up in a match, the screen's texts again elsewhere.
// - The voice's description of the picture: the board in a match, the
//   screen's texts elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "match/board.h"
#include "platform/sinks.h"
#include "platform/voice.h"

class SpeechSink final : public Sink {
public:
    explicit SpeechSink(Voice& voice) : voice_(voice) { init_board(board_, heights_); }

    void screen_cleared() override;
    void key_read(int byte) override;
    void text_drawn(int x, int y, const char* cp437) override;
    void bar_drawn(int x1, int y1, int x2, int y2) override;
    void waiting() override;
    void board_drawn() override;
    void token_over(int column) override;
    void token_dropped(int player, int column, int row) override;
    void reading_asked() override;

    // Texts of a screen, as they are said.
    struct PlacedText {
        std::int16_t x = 0, y = 0;
        std::string spoken;
        bool covered = false;         // by a bar drawn since
        std::uint32_t keys_read = 0;  // the keys read when it was last drawn
    };
    struct Texts {
        static constexpr int MAX_TEXTS = 96;
        PlacedText entries[MAX_TEXTS];
        int count = 0;
    };

private:
    void say(const std::string& phrase);
    void say_texts_shown();
    std::string description() const;

    Voice& voice_;
    Texts shown_;  // new since the game last waited, not said yet
    Texts drawn_;  // each place's latest text since the screen was cleared
    std::uint32_t keys_read_ = 0;
    bool said_since_hush_ = false;
    bool changed_ = true;  // the description may no longer be what it was
    bool board_on_view_ = false;
    Board board_{};
    ColumnHeights heights_{};
    std::string described_;
};

// While alive, the game is read aloud through the backend's voice, if it
// has one (speech on).
class ReadAloud {
public:
    ReadAloud();
    ReadAloud(const ReadAloud&) = delete;
    ReadAloud& operator=(const ReadAloud&) = delete;

private:
    std::optional<SpeechSink> sink_;
    std::optional<SinkAttachment> attached_;
};
