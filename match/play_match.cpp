// SPDX-License-Identifier: MIT
#include "match/play_match.h"

#include "match/column_choice.h"
#include "match/drop_animation.h"
#include "match/search.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "screen/glyphs.h"

namespace {
constexpr std::int8_t ALL_TOKENS = 42;

const char* level_word(Level level) {
    if (level == LEVEL_EASY) return "facile"_cp437;
    if (level == LEVEL_NORMAL) return "normale"_cp437;
    return "difficile"_cp437;
}

// The two sides at the top corners and at the foot of the screen.
void draw_sides(const MatchState& match) {
    // The level in both top corners.
    setcolor(LIGHTGRAY);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    outtextxy(65, 35, "Partita"_cp437);
    outtextxy(575, 35, "Partita"_cp437);
    outtextxy(65, 55, level_word(match.level));
    outtextxy(575, 55, level_word(match.level));

    // Each side's token with its name beside it.
    draw_token(60, 435, PLAYER_USER, OuterRing::DRAWN);
    draw_token(580, 435, PLAYER_CPU, OuterRing::DRAWN);
    setcolor(BLUE);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    outtextxy(100, 433, match.name.text);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    outtextxy(540, 433, "CPU"_cp437);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
}

// Drops player's token into match.column; true when it completes four.
bool drop_token(MatchState& match, Player player) {
    const Row row = match.heights[match.column];
    animate_drop(row, match.column, player);
    ++match.move_count;
    match.board[row][match.column] = player;
    match.heights[match.column] = static_cast<std::int8_t>(row - 1);
    return is_four_in_row(match.board, row, match.column, player);
}

// The outcome after player's token; a win on the last token is still a win.
MatchOutcome outcome_after(const MatchState& match, bool four, Player player) {
    if (four) return player == PLAYER_CPU ? MatchOutcome::CPU_WON : MatchOutcome::USER_WON;
    if (match.move_count >= ALL_TOKENS) return MatchOutcome::DRAW;
    return MatchOutcome::PLAYING;
}

void announce_outcome(const MatchState& match) {
    // The fill style is the solid white the last drop left.
    bar(0, 0, 640, 65);
    setcolor(DARKGRAY);
    outtextxy(320, 35, outcome_text(match.outcome));

    bar(0, 412, 640, 480);
    blink_prompt("Premi un tasto per tornare al titolo"_cp437);
}
}  // namespace

const char* outcome_text(MatchOutcome outcome) {
    switch (outcome) {
        case MatchOutcome::USER_WON: return "Congratulazioni ! Hai vinto la partita !"_cp437;
        case MatchOutcome::CPU_WON: return "La CPU ha vinto la partita !"_cp437;
        case MatchOutcome::DRAW: return "La partita si è chiusa con un pareggio"_cp437;
        case MatchOutcome::PLAYING: break;
    }
    return "";
}

void play_match(Level level, UserName name) {
    MatchState match{};
    match.level = level;
    match.name = name;
    match.outcome = MatchOutcome::PLAYING;

    draw_board();
    setcolor(DARKGRAY);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    settextjustify(CENTER_TEXT, CENTER_TEXT);

    match.move_count = 0;
    init_board(match.board, match.heights);

    // The draw of lots.
    randomize_clock();
    match.cpu_starts = !(random_real() < 0.5);
    if (match.cpu_starts)
        outtextxy(320, 35, "La CPU gioca per prima"_cp437);
    else
        outtextxy(320, 35, "L'utente gioca per primo"_cp437);

    // The empty pattern: the prompt's bar clears to white.
    setfillstyle(EMPTY_FILL, LIGHTBLUE);
    blink_prompt("Premi un tasto per iniziare la partita"_cp437);

    bar(0, 0, 640, 60);
    draw_sides(match);

    // The CPU's random opening, without search or win test.
    if (match.cpu_starts) {
        match.column = opening_column(random_real() - 0.5);
        animate_drop(LAST_ROW, match.column, PLAYER_CPU);
        match.board[LAST_ROW][match.column] = PLAYER_CPU;
        match.heights[match.column] = LAST_ROW - 1;
        match.move_count = 1;
    }

    while (match.outcome == MatchOutcome::PLAYING) {
        choose_user_column(match.column, match.heights);
        match.outcome = outcome_after(match, drop_token(match, PLAYER_USER), PLAYER_USER);
        if (match.outcome != MatchOutcome::PLAYING) break;

        // The CPU answers at once.
        choose_cpu_column(match.column, match.board, match.heights, match.level);
        match.outcome = outcome_after(match, drop_token(match, PLAYER_CPU), PLAYER_CPU);
    }

    announce_outcome(match);
}
