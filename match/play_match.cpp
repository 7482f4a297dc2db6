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
void draw_sides(const MatchState& m) {
    // 9.
    setcolor(7);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    outtextxy(65, 35, "Partita"_cp437);
    outtextxy(575, 35, "Partita"_cp437);
    outtextxy(65, 55, level_word(m.level));
    outtextxy(575, 55, level_word(m.level));

    // 10.
    draw_token(60, 435, PLAYER_USER, true);
    draw_token(580, 435, PLAYER_CPU, true);
    setcolor(1);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    outtextxy(100, 433, m.name.text);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    outtextxy(540, 433, "CPU"_cp437);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
}

// Drops player's token into m.column and asks whether it completes four.
void drop_token(MatchState& m, Player player) {
    const Row row = m.heights[m.column];
    animate_drop(row, m.column, player);
    ++m.move_count;
    m.board[row][m.column] = player;
    m.win = is_four_in_row(m.board, row, m.column, player);
    m.heights[m.column] = static_cast<std::int8_t>(row - 1);
}

void announce_outcome(const MatchState& m) {
    // 16. The fill style is the solid white the last drop left.
    bar(0, 0, 640, 65);
    setcolor(8);
    if (m.draw)
        outtextxy(320, 35, "La partita si è chiusa con un pareggio"_cp437);
    else if (m.cpu_won)
        outtextxy(320, 35, "La CPU ha vinto la partita !"_cp437);
    else
        outtextxy(320, 35, "Congratulazioni ! Hai vinto la partita !"_cp437);

    // 17.
    bar(0, 412, 640, 480);
    blink_prompt("Premi un tasto per tornare al titolo"_cp437);
}
}  // namespace

void play_match(Level level, UserName name) {
    MatchState m{};
    m.level = level;
    m.name = name;

    // 1.–3.
    draw_board();

    // 4.
    setcolor(8);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    settextjustify(CENTER_TEXT, CENTER_TEXT);

    // 5.
    m.move_count = 0;
    init_board(m.board, m.heights);

    // 6. The draw of lots.
    randomize_clock();
    m.cpu_starts = !(random_real() < 0.5);
    if (m.cpu_starts)
        outtextxy(320, 35, "La CPU gioca per prima"_cp437);
    else
        outtextxy(320, 35, "L'utente gioca per primo"_cp437);

    // 7. The empty pattern: the prompt's bar clears to white.
    setfillstyle(EMPTY_FILL, 9);
    blink_prompt("Premi un tasto per iniziare la partita"_cp437);

    // 8.
    bar(0, 0, 640, 60);

    // 9.–10.
    draw_sides(m);

    // 11.–12. A random opening, without search or win test.
    if (m.cpu_starts) {
        m.column = opening_column(random_real() - 0.5);
        animate_drop(6, m.column, PLAYER_CPU);
        m.board[6][m.column] = PLAYER_CPU;
        m.heights[m.column] = 5;
        m.move_count = 1;
    }

    while (!m.win && m.move_count < ALL_TOKENS) {
        // 13.
        choose_user_column(m.column, m.heights);
        drop_token(m, PLAYER_USER);

        // 14. A win on the last token is still a win.
        if (m.win) {
            m.draw = false;
            m.cpu_won = false;
        } else if (m.move_count >= ALL_TOKENS) {
            m.draw = true;
        } else {
            // 15.
            choose_cpu_column(m.column, m.board, m.heights, m.level);
            drop_token(m, PLAYER_CPU);
            if (m.move_count >= ALL_TOKENS) m.draw = true;
            if (m.win) {
                m.draw = false;
                m.cpu_won = true;
            }
        }
    }

    announce_outcome(m);
}
