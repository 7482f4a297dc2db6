// SPDX-License-Identifier: MIT
// Watches whole-program replays the way a player watches the screen: reads
// the tokens in the 42 holes and the outcome line, and checks that they agree.
// Shared by the key fuzzer, the soak and the regression tests.
#pragma once

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/board_geometry.h"
#include "match/play_match.h"
#include "platform/cp437.h"
#include "platform/raster.h"
#include "platform/sinks.h"
#include "shell/program.h"

// The outcome line drawn at (320, 35), if `text` is one; PLAYING otherwise.
inline MatchOutcome outcome_of_text(int x, int y, std::string_view text) {
    if (x != 320 || y != 35) return MatchOutcome::PLAYING;
    for (MatchOutcome outcome : {MatchOutcome::USER_WON, MatchOutcome::CPU_WON, MatchOutcome::DRAW})
        if (text == outcome_text(outcome)) return outcome;
    return MatchOutcome::PLAYING;
}

inline const char* outcome_name(MatchOutcome outcome) {
    switch (outcome) {
        case MatchOutcome::USER_WON: return "user won";
        case MatchOutcome::CPU_WON: return "CPU won";
        case MatchOutcome::DRAW: return "draw";
        default: return "none";
    }
}

// [row 1..6][column 1..7]: 'U' user (light red), 'C' CPU (yellow), '.' empty
// (white), '?' any other colour in a hole's centre.
using ScreenBoard = std::array<std::array<char, 8>, 7>;

inline ScreenBoard read_screen_board(const Pixels& pixels) {
    ScreenBoard board{};
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 7; ++column) {
            int colour = pixel_at(pixels, hole_x(column), hole_y(row));
            board[row][column] = colour == LIGHTRED ? 'U'
                                 : colour == YELLOW ? 'C'
                                 : colour == WHITE  ? '.'
                                                    : '?';
        }
    }
    return board;
}

inline std::string board_text(const ScreenBoard& board) {
    std::string text;
    for (int row = 1; row <= 6; ++row) {
        text.append(board[row].begin() + 1, board[row].end());
        text += '\n';
    }
    return text;
}

inline bool on_board(int row, int column) {
    return row >= 1 && row <= 6 && column >= 1 && column <= 7;
}

inline bool four_through(const ScreenBoard& board, int row, int col, char who) {
    constexpr int DIRECTIONS[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    for (const auto& direction : DIRECTIONS) {
        int run = 1;
        for (int side : {1, -1}) {
            for (int k = 1; k < 4; ++k) {
                int r = row + side * k * direction[0], c = col + side * k * direction[1];
                if (!on_board(r, c) || board[r][c] != who) break;
                ++run;
            }
        }
        if (run >= 4) return true;
    }
    return false;
}

inline bool any_four(const ScreenBoard& board, char who) {
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 7; ++c)
            if (board[r][c] == who && four_through(board, r, c, who)) return true;
    return false;
}

// Empty when `after` is a board a match can end with and agrees with
// `outcome`; `before` is the board as the last token began to fall.
inline std::string check_outcome(const std::optional<ScreenBoard>& before, const ScreenBoard& after,
                                 MatchOutcome outcome) {
    int users = 0, cpus = 0;
    for (int c = 1; c <= 7; ++c) {
        bool token_above = false;
        for (int r = 1; r <= 6; ++r) {
            char cell = after[r][c];
            if (cell == '?') return "a hole shows no token colour nor white";
            if (cell == '.' && token_above) return "an empty hole below a token";
            if (cell != '.') token_above = true;
            users += cell == 'U';
            cpus += cell == 'C';
        }
    }
    if (users - cpus > 1 || cpus - users > 1) return "token counts differ by more than one";
    if (!before) return "no token fell";
    int new_tokens = 0, row = 0, col = 0;
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 7; ++c) {
            if ((*before)[r][c] == after[r][c]) continue;
            if ((*before)[r][c] != '.') return "a token changed after it fell";
            ++new_tokens;
            row = r;
            col = c;
        }
    }
    if (new_tokens != 1) return "the last drop added " + std::to_string(new_tokens) + " tokens";
    char last = after[row][col];
    if (any_four(*before, 'U') || any_four(*before, 'C'))
        return "a four stood before the last token";
    switch (outcome) {
        case MatchOutcome::USER_WON:
        case MatchOutcome::CPU_WON: {
            char winner = outcome == MatchOutcome::USER_WON ? 'U' : 'C';
            if (last != winner) return "the winner did not play the last token";
            if (!four_through(after, row, col, winner)) return "no four through the last token";
            return "";
        }
        case MatchOutcome::DRAW:
            if (users + cpus != 42)
                return "a draw with " + std::to_string(users + cpus) + " tokens";
            if (any_four(after, 'U') || any_four(after, 'C'))
                return "a draw with a four on the board";
            return "";
        default: return "no outcome";
    }
}

inline bool palette_only(const Pixels& pixels) {
    for (std::uint8_t v : pixels)
        if (v > 15) return false;
    return true;
}

inline bool user_name_in_bounds() {
    const void* end = std::memchr(user_name.text, '\0', UserName::MAX_LENGTH + 1);
    return end != nullptr;
}

struct WatchedMatch {
    MatchOutcome outcome = MatchOutcome::PLAYING;
    ScreenBoard board{};
    std::string fault;  // empty when board and outcome agree
    bool pixels_ok = true;
};

// Watches the program, noting the board each time a token starts to fall
// (the 700 Hz tone) and whenever an outcome is announced.
class MatchWatcher final : public Sink {
public:
    explicit MatchWatcher(std::vector<WatchedMatch>& out) : out_(out) {}

    void sound_changed(int hz) override {
        if (hz == 700) before_drop_ = read_screen_board(screen_raster().pixels);
    }
    void text_drawn(int x, int y, const char* text) override {
        MatchOutcome outcome = outcome_of_text(x, y, text);
        if (outcome == MatchOutcome::PLAYING) return;
        WatchedMatch match;
        match.outcome = outcome;
        match.board = read_screen_board(screen_raster().pixels);
        match.fault = check_outcome(before_drop_, match.board, outcome);
        match.pixels_ok = palette_only(screen_raster().pixels);
        out_.push_back(match);
        before_drop_.reset();
    }

private:
    std::vector<WatchedMatch>& out_;
    std::optional<ScreenBoard> before_drop_;
};

// run_program watched by a MatchWatcher that fills `out` afresh; pass it to
// run_replay.
inline std::function<void()> program_watched(std::vector<WatchedMatch>& out) {
    return [&out] {
        out.clear();
        MatchWatcher watcher(out);
        SinkAttachment attached(watcher);
        run_program();
    };
}
