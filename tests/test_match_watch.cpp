// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "testing/match_watch.h"

namespace {
// Six rows, top first, seven cells each: U user, C CPU, . empty.
ScreenBoard board_of(const char* const (&rows)[6]) {
    // The strings count from 0 and the board from 1, hence the shift. Each string needs seven
    // characters, as the inner loop reads indices 0 to 6 without looking for the end.
    ScreenBoard b{};
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 7; ++c) b[r][c] = rows[r - 1][c - 1];
    return b;
}

struct Case {
    const char* name;
    // The boards just before and just after the final drop; the last token is whatever differs
    // between them.
    const char* before[6];
    const char* after[6];
    // What the match announced, which in the faulty cases is deliberately not what the board
    // shows.
    MatchOutcome outcome;
    const char* fault;  // "" when the board agrees with the outcome
};

// Good endings are mixed with boards that break one rule or more, so the expected text also fixes
// which fault is named first. The floating user token, for instance, makes no four either, yet the
// empty hole below it is what must be reported. In the first case the last token lands in row 3,
// column 5 and completes the diagonal that rises from row 6, column 2.
const Case CASES[] = {
    {"user's diagonal through the last token",
     {".......", ".......", ".......", "...UC..", "..UUC..", ".UCCCU."},
     {".......", ".......", "....U..", "...UC..", "..UUC..", ".UCCCU."},
     MatchOutcome::USER_WON,
     ""},
    {"CPU's column",
     {".......", ".......", "...C...", "...CU..", "...CU..", "..UUU.."},
     {".......", "...C...", "...C...", "...CU..", "...CU..", "..UUU.."},
     MatchOutcome::CPU_WON,
     ""},
    {"the four does not pass through the last token",
     {".......", ".......", ".......", ".......", "UCC....", "UUUUCC."},
     {".......", ".......", ".......", ".......", "UCC....", "UUUUCCC"},
     MatchOutcome::CPU_WON,
     "a four stood before the last token"},
    {"a win announced for the side that lost",
     {".......", ".......", ".......", ".......", "UUU....", "CCC...."},
     {".......", ".......", ".......", ".......", "UUU....", "CCCC..."},
     MatchOutcome::USER_WON,
     "the winner did not play the last token"},
    {"a win announced without a four",
     {".......", ".......", ".......", ".......", "UU.....", "CC....."},
     {".......", ".......", ".......", ".......", "UU.....", "CCC...."},
     MatchOutcome::CPU_WON,
     "no four through the last token"},
    {"a full board without a four is a draw",
     {"UUCCUU.", "CCUUCCU", "UUCCUUC", "CCUUCCU", "UUCCUUC", "CCUUCCU"},
     {"UUCCUUC", "CCUUCCU", "UUCCUUC", "CCUUCCU", "UUCCUUC", "CCUUCCU"},
     MatchOutcome::DRAW,
     ""},
    {"a draw announced with an empty hole",
     {"UUCCU..", "CCUUCCU", "UUCCUUC", "CCUUCCU", "UUCCUUC", "CCUUCCU"},
     {"UUCCU.C", "CCUUCCU", "UUCCUUC", "CCUUCCU", "UUCCUUC", "CCUUCCU"},
     MatchOutcome::DRAW,
     "a draw with 41 tokens"},
    {"a token floating over an empty hole",
     {".......", ".......", ".......", ".......", ".......", "UC....."},
     {".......", ".......", ".......", ".......", "..U....", "UC....."},
     MatchOutcome::USER_WON,
     "an empty hole below a token"},
    {"two tokens from one drop",
     {".......", ".......", ".......", ".......", ".......", "UUCC..."},
     {".......", ".......", ".......", ".......", "C......", "UUCCU.."},
     MatchOutcome::USER_WON,
     "the last drop added 2 tokens"},
    {"a hole in the wrong colour",
     {".......", ".......", ".......", ".......", ".......", "UUUC..."},
     {".......", ".......", ".......", ".......", ".......", "UUU?C.."},
     MatchOutcome::CPU_WON,
     "a hole shows no token colour nor white"},
};

TEST(MatchWatch, TheOutcomeMustAgreeWithTheBoardAndItsLastToken) {
    for (const Case& c : CASES) {
        // The case's name is printed on failure because the loop carries on through the remaining
        // cases.
        EXPECT_EQ(check_outcome(board_of(c.before), board_of(c.after), c.outcome), c.fault)
            << c.name;
    }
}

TEST(MatchWatch, ReadsTheOutcomeLineOnlyWhereTheMatchDrawsIt) {
    // The watcher is given the text as CP437 bytes, in which è is one byte and not the two of
    // UTF-8, so the literals are converted before the call.
    EXPECT_EQ(outcome_of_text(320, 35, "La CPU ha vinto la partita !"_cp437),
              MatchOutcome::CPU_WON);
    EXPECT_EQ(outcome_of_text(320, 35, "La partita si è chiusa con un pareggio"_cp437),
              MatchOutcome::DRAW);
    EXPECT_EQ(outcome_of_text(320, 35, "Congratulazioni ! Hai vinto la partita !"_cp437),
              MatchOutcome::USER_WON);
    // One pixel lower, the same sentence is no outcome: position and wording must both match.
    EXPECT_EQ(outcome_of_text(320, 36, "La CPU ha vinto la partita !"_cp437),
              MatchOutcome::PLAYING);
    // The line about who begins is drawn at the very place of the outcome, so the place alone must
    // not end the match.
    EXPECT_EQ(outcome_of_text(320, 35, "La CPU gioca per prima"_cp437), MatchOutcome::PLAYING);
}
}  // namespace
