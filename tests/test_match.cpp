// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/board_geometry.h"
#include "match/play_match.h"
#include "replay_support.h"
#include "testing/match_watch.h"

namespace {
// A whole match as the columns of its tokens in the order they fell.
struct MatchCase {
    // The script sends this key second, right after the space that opens the menu; in the table of
    // level words below, 1 is facile, 2 normale and 3 difficile.
    const char* level_key;
    // Cases in which the user begins list just the first number, because the second is needed when
    // the CPU has to place an opening token.
    std::vector<double> random;  // draw of lots, then the opening
    // One digit from 1 to 7 per token, the two sides taking turns. Which side owns the first digit
    // is not stored here but follows from random[0], so changing that number across 0.5 hands each
    // token to the other side.
    const char* moves;
    const char* outcome;
};

// These must match the drawn text to the letter, odd spacing included, since the outcome is
// compared as a whole string.
const char* const USER_WINS = "Congratulazioni ! Hai vinto la partita !";
const char* const CPU_WINS = "La CPU ha vinto la partita !";
const char* const DRAWN = "La partita si è chiusa con un pareggio";

// Found by playing against the CPU's search; the CPU's columns are what it
// answers at that level, so a wrong level or board in its call changes them.
const MatchCase MATCHES[] = {
    {"1", {0.3}, "4464543", USER_WINS},
    {"2", {0.7, 0.5}, "4246464", CPU_WINS},
    {"3", {0.3}, "247464447423156255775575722216666111133", USER_WINS},
    {"3", {0.9, 0.15}, "3345444747423237753322226711171116666655", USER_WINS},
    // The 42nd token completes four: a win, for either side.
    {"1", {0.7, 0.5}, "444346443333365661575555262222261711177177", USER_WINS},
    {"1", {0.3}, "447424445336335323651515522226661161177777", CPU_WINS},
    {"2", {0.6, 0.85}, "534244454432373337577555222627671111161666", USER_WINS},
    {"2", {0.0}, "445376444473533355773515666222221211117766", CPU_WINS},
    {"2", {0.4}, "746454446455531333332215522226666111177777", DRAWN},
    {"3", {0.3}, "244444247353533322357525521111117766666677", DRAWN},
    {"3", {0.5, 0.5}, "454444473232335537312552512266666611117777", DRAWN},
};

// The boundary belongs to the CPU: 0.4999 lets the user begin and 0.5 does not. Both the script
// and the expected board take the owner of the first token from here, so they cannot disagree
// about whose move is whose.
bool cpu_begins(const MatchCase& m) { return m.random[0] >= 0.5; }

// Left or Right from column 4, then space.
void add_column_keys(std::vector<std::string>& keys, int column) {
    // At most one of the two loops runs. Column 2 gives left, left, space; column 6 gives right,
    // right, space; column 4 gives the space alone. This relies on the hovering token starting
    // from column 4 again at each of the user's turns.
    for (int c = 4; c > column; --c) keys.push_back("left");
    for (int c = 4; c < column; ++c) keys.push_back("right");
    keys.push_back("space");
}

std::vector<std::string> match_script(const MatchCase& m) {
    // The first space leads to the menu, the level key starts the match and the second space
    // answers the prompt that precedes the first move.
    std::vector<std::string> keys{"space", m.level_key, "space"};
    // Just the user's tokens become keys, since the program works out the CPU's columns itself.
    // With "4246464" and 0.7 the CPU owns indices 0, 2, 4 and 6, so the script plays columns 2, 6
    // and 6 from indices 1, 3 and 5.
    int first_user_token = cpu_begins(m) ? 1 : 0;
    std::string moves = m.moves;
    for (std::size_t i = first_user_token; i < moves.size(); i += 2)
        add_column_keys(keys, moves[i] - '0');
    return keys;
}

// The board the moves leave, as the match watcher reads it off the screen.
std::string board_after(const MatchCase& match) {
    // Rows and columns count from 1, so index 0 stays outside the playing area and is not filled
    // with dots.
    ScreenBoard board{};
    for (int row = 1; row <= 6; ++row)
        for (int column = 1; column <= 7; ++column) board[row][column] = '.';
    // The next free row of each column, 6 being the bottom one; entry 0 is a filler so that the
    // column number can be the index. A move list must not put a seventh token in a column,
    // because its row would be 0.
    int heights[8] = {0, 6, 6, 6, 6, 6, 6, 6};
    bool cpu = cpu_begins(match);
    // The owner flips with each step of the pointer. In "4464543" with the user first, column 4
    // takes U in row 6 and then C in rows 5, 4 and 3, while the user's 6, 5 and 3 complete columns
    // 3 to 6 of the bottom row.
    for (const char* move = match.moves; *move; ++move, cpu = !cpu) {
        int column = *move - '0';
        board[heights[column]--][column] = cpu ? 'C' : 'U';
    }
    // Compared as text, so that a failing test prints both boards in readable form.
    return board_text(board);
}

// Plays each case through the real program and compares the result with what the move list alone
// predicts. A CPU answer that differs from the list shows up as a different board, even if the
// same side still wins.
TEST(Match, WholeMatchesEndWithTheirBoardOutcomeAndTokenCount) {
    for (const MatchCase& m : MATCHES) {
        SCOPED_TRACE(std::string("level key ") + m.level_key + ", moves " + m.moves);
        ReplayOptions options;
        options.random = m.random;
        ReplayResult r = replay(match_script(m), options);

        EXPECT_EQ(board_text(read_screen_board(r.final_screen)), board_after(m));
        // Each token that falls sounds 700 once, so the count of these sounds is the count of
        // tokens.
        EXPECT_EQ(events(r, "sound 700").size(), std::string(m.moves).size());
        // The whole list is compared, so these two lines must be the sole texts drawn at this
        // place, who begins first and the outcome after it.
        EXPECT_EQ(events(r, "text 320 35 "),
                  (std::vector<std::string>{cpu_begins(m) ? "text 320 35 La CPU gioca per prima"
                                                          : "text 320 35 L'utente gioca per primo",
                                            std::string("text 320 35 ") + m.outcome}));
        // Every key of the script was used: the match waits at its closing prompt.
        EXPECT_EQ(events(r, "text 320 430 Premi un tasto per tornare al titolo").size(), 1u);
        // Log lines start with a time; cutting through the first space leaves the event itself.
        // Ending in "idle" means the program was still asking for a key when the script ran out.
        EXPECT_EQ(r.log.back().substr(r.log.back().find(' ') + 1), "idle");
        // The names and their tokens are gone, the hovering strip is empty.
        EXPECT_EQ(pixel_at(r.final_screen, 60, 435), 15);
        EXPECT_EQ(pixel_at(r.final_screen, 580, 435), 15);
        for (int column = 1; column <= 7; ++column)
            EXPECT_EQ(pixel_at(r.final_screen, hole_x(column), HOVER_Y), 15);
    }
}

TEST(Match, DrawsTheBoardTheLabelsAndTheLevel) {
    const std::pair<const char*, const char*> levels[] = {
        {"1", "facile"}, {"2", "normale"}, {"3", "difficile"}};
    for (auto [key, word] : levels) {
        ReplayOptions options;
        options.random = {0.3};
        ReplayResult r = replay({"space", key, "space"}, options);
        // Order matters here: the labels are expected as one unbroken run in the order they are
        // drawn, not merely as a set.
        std::vector<std::string> expected{"text 50 394 Lumbo 4",
                                          "text 560 394 Lumbo 4",
                                          "text 320 35 L'utente gioca per primo",
                                          "text 320 430 Premi un tasto per iniziare la partita",
                                          "text 65 35 Partita",
                                          "text 575 35 Partita",
                                          std::string("text 65 55 ") + word,
                                          std::string("text 575 55 ") + word,
                                          "text 100 433 ???",
                                          "text 540 433 CPU"};
        std::vector<std::string> texts = events(r, "text");
        auto first = std::find(texts.begin(), texts.end(), expected.front());
        // Keeps the range below inside the vector. If the first label was never drawn, first
        // equals end, the distance is 0 and the test stops here instead of reading past the end.
        ASSERT_GE(texts.end() - first, static_cast<long>(expected.size())) << word;
        EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())),
                  expected);
        // Of the three keys sent one beeps; the prompt before the match takes its space without
        // this sound.
        EXPECT_EQ(events(r, "sound 440").size(), 1u);

        const Pixels& p = r.final_screen;  // waiting for the user's first move
        EXPECT_EQ(pixel_at(p, 137, 80), 1) << "frame";
        EXPECT_EQ(pixel_at(p, 138, 81), 9) << "face";
        EXPECT_EQ(pixel_at(p, 502, 393), 9) << "face";
        // Two pixels fix the hole's size: 23 to the right of a centre is already rim, while 22 to
        // the right of another centre is still the white inside.
        EXPECT_EQ(pixel_at(p, 320 + 23, 107), 1) << "hole rim";
        EXPECT_EQ(pixel_at(p, 164 + 22, 367), 15) << "inside a hole";
        // Colour 12 is the user's token and 14 the CPU's, here drawn beside their names.
        EXPECT_EQ(pixel_at(p, 60, 435), 12);
        EXPECT_EQ(pixel_at(p, 580, 435), 14);
        EXPECT_EQ(pixel_at(p, 320, 53), 12) << "hovering token over column 4";
    }
}

TEST(Match, TheDrawOfLotsAndTheOpeningFollowTheRandomNumbers) {
    struct Case {
        std::vector<double> random;
        int opening;  // 0: the user begins
    };
    // The first numbers close in on the 0.5 boundary. The second ones agree with opening_column of
    // the number less 0.5: 0.15 gives -0.35, which lies between the -0.396 and -0.276 that both
    // yield column 3.
    const Case cases[] = {
        {{0.0}, 0},       {{0.4999}, 0},    {{0.5, 0.0}, 1},  {{0.5, 0.09}, 2},   {{0.7, 0.15}, 3},
        {{0.99, 0.5}, 4}, {{0.8, 0.85}, 5}, {{0.8, 0.92}, 6}, {{0.8, 0.9999}, 7},
    };
    for (const Case& c : cases) {
        ReplayOptions options;
        options.random = c.random;
        ReplayResult r = replay({"space", "1", "space"}, options);
        SCOPED_TRACE(c.random[0]);
        EXPECT_EQ(events(r, "text 320 35").at(0), c.opening
                                                      ? "text 320 35 La CPU gioca per prima"
                                                      : "text 320 35 L'utente gioca per primo");
        // The opening falls right after the prompt; then the user is asked.
        EXPECT_EQ(events(r, "sound 700").size(), c.opening ? 1u : 0u);
        // The whole bottom row is checked, so an opening in a wrong column fails twice. When the
        // user begins, opening is 0, which equals no column, and the seven holes must be white.
        for (int column = 1; column <= 7; ++column)
            EXPECT_EQ(pixel_at(r.final_screen, hole_x(column), hole_y(LAST_ROW)),
                      column == c.opening ? 14 : 15)
                << column;
    }
}

TEST(Match, OpeningColumnRoundsHalvesAwayFromZeroAndStaysOnTheBoard) {
    // The values sit in pairs on both sides of each step, such as 0.275 for column 4 and 0.276 for
    // column 5. Opposite inputs give columns that add up to 8: -0.397 gives 2 and 0.397 gives 6.
    // The ends, -0.5 and just under 0.5, must give 1 and 7, not 0 or 8.
    const std::pair<double, int> cases[] = {
        {-0.5, 1},  {-0.45, 2}, {-0.397, 2}, {-0.396, 3}, {-0.276, 3}, {-0.275, 4},    {0.0, 4},
        {0.275, 4}, {0.276, 5}, {0.396, 5},  {0.397, 6},  {0.45, 6},   {0.4999999, 7},
    };
    for (auto [x, column] : cases) EXPECT_EQ(opening_column(x), column) << x;
}

TEST(Match, APromptReadsOneByteAndAScanCodeReachesTheColumnChoice) {
    ReplayOptions options;
    // A special key arrives as two bytes, 0 and then its scan code. The prompt before the first
    // move is satisfied by the 0, so the scan code is still waiting when the column choice starts
    // reading.
    options.random = {0.3};
    // Left's 75 is no column key; the space after it drops into column 4 without a click.
    ReplayResult left = replay({"space", "1", "left", "space"}, options);
    EXPECT_EQ(events(left, "key"),
              (std::vector<std::string>{"key 32", "key 49", "key 0", "key 75", "key 32"}));
    EXPECT_TRUE(events(left, "sound 300").empty());
    EXPECT_EQ(pixel_at(left.final_screen, 320, 367), 12);
    // A scan code of 32 drops the first token at once.
    ReplayResult ext = replay({"space", "1", "ext:32"}, options);
    EXPECT_EQ(events(ext, "key"),
              (std::vector<std::string>{"key 32", "key 49", "key 0", "key 32"}));
    // Equal times show that nothing waits between the two bytes: the 0 ends the prompt and the 32
    // is taken as the space that drops the token.
    EXPECT_EQ(time_of(ext, "sound 700"), time_of(ext, "key 0"));
    EXPECT_EQ(pixel_at(ext.final_screen, 320, 367), 12);
}

TEST(Match, TheScanCodeLeftByTheClosingPromptReachesTheMenu) {
    // Up leaves 72 ('H'), Insert 82 ('R'): both are menu keys.
    for (const char* key : {"up", "insert"}) {
        std::vector<std::string> tokens = match_script(MATCHES[0]);
        tokens.push_back(key);
        ReplayOptions options;
        options.random = MATCHES[0].random;
        ReplayResult r = replay(tokens, options);
        // What follows the closing prompt's text.
        std::size_t closing = 0;
        // If the prompt is never found, closing ends up at the log's size, the next loop adds
        // nothing and the size check below reports it.
        while (closing < r.log.size() &&
               r.log[closing].find(" text 320 430 Premi un tasto per tornare") == std::string::npos)
            ++closing;
        std::vector<std::string> after;  // keys and sounds, the menu's texts left out
        for (std::size_t i = closing + 1; i < r.log.size(); ++i)
            if (r.log[i].find(" key ") != std::string::npos ||
                r.log[i].find(" sound ") != std::string::npos)
                after.push_back(r.log[i]);
        ASSERT_GE(after.size(), 4u) << key;
        // The time of the 0 byte, kept as text to build the expected lines. The scan code and the
        // beep must carry the same time, and the beep ends 15 ms later.
        const std::string at = after[0].substr(0, after[0].find(' '));
        const std::string scan = key == std::string("up") ? "72" : "82";
        EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 4),
                  (std::vector<std::string>{at + " key 0", at + " key " + scan, at + " sound 440",
                                            std::to_string(std::stoll(at) + 15) + " sound off"}))
            << key;
        const std::string opened = key == std::string("up") ? "Help on-line" : "Regole del gioco";
        // Hearing the beep is not enough: the page that belongs to the key must have opened, once.
        EXPECT_EQ(events(r, "text 320 30 " + opened).size(), 1u) << key;
    }
}

TEST(Match, ShowsTheNameLastEnteredBesideTheRedToken) {
    ReplayOptions options;
    options.random = {0.3, 0.3};
    // The short wait lets the match screen be drawn before ctrl-break ends the run, so no move has
    // to be played.
    ReplayResult r = replay({"space", "1", "space", "wait:10", "ctrl-break"}, options);
    EXPECT_EQ(events(r, "text 100 433"), std::vector<std::string>{"text 100 433 ???"});
    ReplayResult named = replay({"space", "u", "y", "L", "u", "c", "ì", "a", "enter", "n", "2",
                                 "space", "wait:10", "ctrl-break"},
                                options);
    EXPECT_EQ(events(named, "text 100 433"), std::vector<std::string>{"text 100 433 Lucìa"});
    EXPECT_EQ(events(named, "text 575 55"), std::vector<std::string>{"text 575 55 normale"});
    ReplayResult empty =
        replay({"space", "u", "y", "enter", "n", "3", "space", "wait:10", "ctrl-break"}, options);
    // An empty name is still drawn, as a text event with nothing after the space; it does not fall
    // back to the question marks.
    EXPECT_EQ(events(empty, "text 100 433"), std::vector<std::string>{"text 100 433 "});
}

TEST(Match, BlinkPromptNoticesAKeyOnlyAfterAWholeRound) {
    const std::string prompt = "text 320 430 Premi un tasto per iniziare la partita";
    ReplayOptions options;
    options.random = {0.3};
    // A first run without a further key measures when the prompt appears, so the test does not
    // depend on how long the drawing before it takes.
    ReplayResult idle = replay({"space", "1"}, options);
    const long long shown = time_of(idle, prompt);
    const long long waits_from = time_of(idle, "key 49");  // a wait counts from the menu key
    ASSERT_GT(shown, waits_from);

    // A key arriving this long after the prompt first shows is read this long after.
    const std::pair<int, int> cases[] = {{1, 900},   {699, 900},  {700, 900},
                                         {900, 900}, {901, 1800}, {2500, 2700}};
    // The key is read at the end of the round it arrives in, so the delay is rounded up to a
    // multiple of 900. Arriving at 900 still counts for the first round, 901 waits until 1800 and
    // 2500 until 2700.
    for (auto [arrives, read] : cases) {
        int wait = static_cast<int>(shown - waits_from) + arrives;
        ReplayResult r = replay({"space", "1", "wait:" + std::to_string(wait), "x"}, options);
        EXPECT_EQ(time_of(r, "key 120"), shown + read) << arrives;
        // The text is drawn at the start of every round of 700 + 200 ms.
        std::vector<long long> drawn;
        for (const std::string& line : r.log)
            if (line.find(" " + prompt) != std::string::npos) drawn.push_back(std::stoll(line));
        std::vector<long long> rounds;
        // One start per round up to the one in which the key is read. For a read at 1800 these are
        // shown and shown + 900; a third drawing would mean that the prompt went on after the key.
        for (long long t = shown; t < shown + read; t += 900) rounds.push_back(t);
        EXPECT_EQ(drawn, rounds) << arrives;
    }
}

// Pixels of colour in the prompt's strip.
int ink_in_prompt_strip(const Pixels& pixels, int colour) {
    int n = 0;
    // The strip is 65 rows high, 415 to 479, and 640 wide, which is where the full count of 640 *
    // 65 white pixels below comes from.
    for (int y = 415; y < 480; ++y)
        for (int x = 0; x < 640; ++x) n += pixel_at(pixels, x, y) == colour;
    return n;
}

TEST(Match, BlinkPromptShowsItsTextFor700msAndEndsBlank) {
    ReplayOptions options;
    options.random = {0.3};
    ReplayResult idle = replay({"space", "1"}, options);
    const int from_key =
        static_cast<int>(time_of(idle, "text 320 430 Premi") - time_of(idle, "key 49"));
    // The three shots fall 699, 701 and 951 ms after the text appears: the last moment of the
    // text, the blank part, and 51 ms into the second round, which starts at 900.
    ReplayResult r = replay({"space", "1", "wait:" + std::to_string(from_key + 699), "shot:text",
                             "wait:2", "shot:blank", "wait:250", "shot:again", "x"},
                            options);
    ASSERT_EQ(r.shots.size(), 3u);
    EXPECT_GT(ink_in_prompt_strip(r.shots[0].pixels, 8), 0);
    EXPECT_EQ(ink_in_prompt_strip(r.shots[1].pixels, 15), 640 * 65);
    EXPECT_GT(ink_in_prompt_strip(r.shots[2].pixels, 8), 0) << "the second round";
}

TEST(Match, AKeyTypedBeforeTheClosingPromptEndsItAfterOneRound) {
    std::vector<std::string> tokens = match_script(MATCHES[0]);
    tokens.push_back("wait:100");  // during the last drop
    tokens.push_back("x");
    ReplayOptions options;
    options.random = MATCHES[0].random;
    ReplayResult r = replay(tokens, options);
    const std::string prompt = "text 320 430 Premi un tasto per tornare al titolo";
    EXPECT_EQ(events(r, prompt).size(), 1u);
    // The waiting key does not skip the prompt. It is read after one full round, so the closing
    // screen stays up for at least 900 ms.
    EXPECT_EQ(time_of(r, "key 120"), time_of(r, prompt) + 900);
    EXPECT_GT(events(r, "text 325 55 Lumbo 4").size(), 1u) << "back in the menu";
}
}  // namespace
