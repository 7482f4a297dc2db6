// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "replay_support.h"
#include "shell/program.h"

namespace {
// Drives the name page with scripted keys and checks the texts drawn, the beeps, some pixels and
// the name that remains. A visit starts with U from the menu and shows the current name with a yes
// or no question; Y empties the name and reads a new one until Enter or the fifteenth character,
// after which the question returns, and N goes back to the menu. The name lives in the global
// user_name, which the tests read after replay has returned, so a script should finish the entry
// before its result is compared.
const std::string QUESTION = "text 320 180 Il nome dell'utente è";
const std::string ENTRY_PROMPT = "text 320 180 Inserisci il nuovo nome";
// Ends in a space because the name follows directly; for an empty name this prefix is the complete
// event.
const std::string NAME_LINE = "text 320 218 ";
const std::string TYPED_LINE = "text 320 300 ";

// Starts with the same position as TYPED_LINE, so a search for typed text finds it too and it has
// to be filtered out.
const std::string NO_LINE = "text 320 300          altrimenti premi  N";

// The name as it was redrawn after each typed character (the question's N
// line shares its place).
std::vector<std::string> typed_lines(const ReplayResult& r) {
    std::vector<std::string> out;
    for (const std::string& e : events(r, TYPED_LINE))
        if (e != NO_LINE) out.push_back(e);
    return out;
}

// The stored text is CP437; it is converted so that it can be compared with the UTF-8 literals of
// this source.
std::string name_now() { return cp437_to_utf8(user_name.text); }

TEST(NameEditor, ShowsTheNameAndNAtOnceKeepsIt) {
    ReplayResult r = replay({"space", "u", "shot:question", "n"});
    EXPECT_EQ(events(r, QUESTION).size(), 1u);
    EXPECT_EQ(events(r, NAME_LINE), std::vector<std::string>{NAME_LINE + "???"});
    EXPECT_EQ(events(r, "text 320 255 Se vuoi modificarlo premi  Y").size(), 1u);
    EXPECT_EQ(events(r, NO_LINE).size(), 1u);
    EXPECT_TRUE(events(r, ENTRY_PROMPT).empty());
    EXPECT_EQ(events(r, "sound 440").size(), 2u);  // U and N
    // Drawn once before the visit and once after it, so a count of 2 shows that N led back to the
    // menu.
    EXPECT_EQ(events(r, MENU_TITLE).size(), 2u);
    EXPECT_EQ(name_now(), "???");
    ASSERT_EQ(r.shots.size(), 1u);
    const Pixels& p = r.shots[0].pixels;
    EXPECT_EQ(pixel_at(p, 320, 110), 12);  // the user's token
    EXPECT_EQ(pixel_at(p, 320, 380), 14);  // the CPU's
    EXPECT_EQ(pixel_at(p, 528, 260), 8);   // the Y cap's inner left edge
    EXPECT_EQ(pixel_at(p, 528, 305), 8);   // the N cap's
}

TEST(NameEditor, YThenANameAndEnterReplacesItAndAsksAgain) {
    ReplayResult r = replay({"space", "u", "y", "M", "a", "r", "i", "o", "enter", "n"});
    EXPECT_EQ(name_now(), "Mario");
    EXPECT_EQ(events(r, ENTRY_PROMPT).size(), 1u);
    EXPECT_EQ(events(r, "text 320 210 ( al massimo 15 caratteri )").size(), 1u);
    EXPECT_EQ(events(r, "text 320 240 e premi invio:").size(), 1u);
    // The whole name is drawn again after each character, which is why the list holds growing
    // beginnings of the name and not single letters.
    EXPECT_EQ(typed_lines(r),
              (std::vector<std::string>{TYPED_LINE + "M", TYPED_LINE + "Ma", TYPED_LINE + "Mar",
                                        TYPED_LINE + "Mari", TYPED_LINE + "Mario"}));
    EXPECT_EQ(events(r, NAME_LINE),
              (std::vector<std::string>{NAME_LINE + "???", NAME_LINE + "Mario"}));
    EXPECT_EQ(events(r, "sound 440").size(), 3u) << "U, Y and N beep; typed letters do not";
    EXPECT_EQ(events(r, MENU_TITLE).size(), 2u);
}

TEST(NameEditor, TheFifteenthCharacterEndsTheEntryWithoutEnter) {
    ReplayResult r = replay({"space",
                             "u",
                             "y",
                             "a",
                             "b",
                             "c",
                             "d",
                             "e",
                             "f",
                             "g",
                             "h",
                             "i",
                             "j",
                             "k",
                             "l",
                             "m",
                             "N",
                             "O",
                             "shot:asked-again",
                             "P",
                             "n"});
    // Thirteen letters from a to m plus N and O make fifteen. O ends the entry by itself, so the P
    // that follows already goes to the question and must not appear in the name.
    EXPECT_EQ(name_now(), "abcdefghijklmNO");
    EXPECT_EQ(typed_lines(r).size(), 15u);
    EXPECT_EQ(events(r, QUESTION).size(), 2u);
    EXPECT_EQ(events(r, NAME_LINE).back(), NAME_LINE + "abcdefghijklmNO");
    // The capital N was a name character; P is no answer; n leaves.
    EXPECT_EQ(events(r, "sound 440").size(), 3u);
    EXPECT_EQ(events(r, MENU_TITLE).size(), 2u);
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(pixel_at(r.shots[0].pixels, 528, 305), 8) << "the question is back";
}

TEST(NameEditor, EnterAloneLeavesAnEmptyName) {
    ReplayResult r = replay({"space", "u", "y", "enter", "n"});
    EXPECT_EQ(name_now(), "");
    EXPECT_TRUE(typed_lines(r).empty());
    EXPECT_EQ(events(r, NAME_LINE), (std::vector<std::string>{NAME_LINE + "???", NAME_LINE}));
}

TEST(NameEditor, NoCursorAfterYAndTheOldQuestionIsCleared) {
    ReplayResult r = replay({"space", "u", "y", "shot:entry"});
    ASSERT_EQ(r.shots.size(), 1u);
    const Pixels& p = r.shots[0].pixels;
    // The band includes the height at which typed text appears, so a cursor or a remnant of the
    // question's N line would be found here.
    for (int y = 270; y <= 330; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel_at(p, x, y), 15) << x << "," << y;
    EXPECT_EQ(pixel_at(p, 528, 260), 15) << "the Y cap is gone";
    EXPECT_EQ(name_now(), "") << "the old name is gone as soon as the entry starts";
}

TEST(NameEditor, KeysOutsideTheNameCharactersDoNothing) {
    // The rejected keys stand between A and b, so one that edited or ended the entry would change
    // the result. Backspace does not take back the A, and esc does not leave the page.
    ReplayResult r =
        replay({"space", "u",      "y",        "A",        "backspace", "esc",   "tab", "left",
                "right", "up",     "home",     "delete",   "f1",        "`",     "{",   "}",
                "~",     "byte:1", "byte:127", "byte:255", "b",         "enter", "n"});
    EXPECT_EQ(name_now(), "Ab");
    // Scan codes are discarded: Right's 77 would have been an M, Up's 72 an H.
    EXPECT_EQ(typed_lines(r), (std::vector<std::string>{TYPED_LINE + "A", TYPED_LINE + "Ab"}));
    EXPECT_EQ(events(r, "sound 440").size(), 3u);
}

TEST(NameEditor, AcceptsExactlyItsCharacterSet) {
    // Written out as numbers so that the test has its own list to hold the program against. Of the
    // printable ASCII characters it leaves out 96, 123, 125 and 126.
    auto expected_accepted = [](int b) {
        return (b >= 32 && b <= 95) || (b >= 97 && b <= 122) || b == 124 || b == 21 || b == 130 ||
               b == 133 || b == 135 || b == 138 || b == 141 || b == 149 || b == 151 || b == 156 ||
               b == 248;
    };
    // Starts at 1 because a 0 byte announces a scan code and would swallow the byte after it.
    for (int b = 1; b <= 255; ++b) {
        if (b == 13) continue;  // Enter: the empty name above
        // The returned log is not needed. Each round enters the page anew, and since Y empties the
        // name, nothing from the byte before can remain.
        replay({"space", "u", "y", "byte:" + std::to_string(b), "enter", "n"});
        std::string expected = expected_accepted(b) ? std::string(1, static_cast<char>(b)) : "";
        EXPECT_EQ(std::string(user_name.text), expected) << "byte " << b;
    }
}

TEST(NameEditor, AccentedLettersAndSignsKeepTheirBytesAndCase) {
    ReplayResult r = replay({"space", "u", "y", "è", "à", "ò", "ù", "ì", "é", "ç", "£", "°",
                             "byte:21", "Z", "z", "enter", "n"});
    // Compares the raw bytes, not the converted text. The twelve characters take twelve bytes in
    // CP437 but would take 22 in UTF-8, so the limit of fifteen is not reached.
    EXPECT_STREQ(user_name.text, "èàòùìéç£°§Zz"_cp437);
    EXPECT_EQ(events(r, NAME_LINE).back(), NAME_LINE + "èàòùìéç£°§Zz");
}

TEST(NameEditor, YesAndNoInEitherCaseBeepAndOtherKeysAreIgnoredQuietly) {
    for (const Tokens& answers : {Tokens{"y", "enter", "n"}, Tokens{"Y", "enter", "N"}}) {
        // ext:78 and ext:89 carry the codes of N and Y as scan codes.
        ReplayResult r =
            replay(Tokens{"space", "u", "a", "ext:78", "ext:89", "enter", "esc"} + answers);
        SCOPED_TRACE(answers[0]);
        // One beep each for U, Y and N, and as many silences, so no tone is left sounding.
        EXPECT_EQ(events(r, "sound 440").size(), 3u);
        EXPECT_EQ(events(r, "sound off").size(), 3u);
        EXPECT_EQ(events(r, QUESTION).size(), 2u);
        EXPECT_EQ(events(r, ENTRY_PROMPT).size(), 1u);
        EXPECT_EQ(events(r, MENU_TITLE).size(), 2u);
        EXPECT_EQ(name_now(), "");
    }
}

TEST(NameEditor, TheNewNameIsTheOneShownOnTheNextVisit) {
    // The match screen shows the same user_name; here it is read back directly.
    ReplayResult r = replay(Tokens{"space", "u", "y", "L", "u", "c", "ì", "a", "enter", "n"} +
                            Tokens{"r", "x"} + Tokens{"u", "n"});
    EXPECT_EQ(name_now(), "Lucìa");
    // The three drawings are the first question, the question after the entry and the second
    // visit, which must start from the stored name.
    EXPECT_EQ(
        events(r, NAME_LINE),
        (std::vector<std::string>{NAME_LINE + "???", NAME_LINE + "Lucìa", NAME_LINE + "Lucìa"}));
}

TEST(NameEditor, AnsweringYAgainReplacesAMistypedName) {
    ReplayResult r =
        replay({"space", "u", "y", "P", "i", "p", "enter", "y", "P", "i", "a", "enter", "n"});
    EXPECT_EQ(name_now(), "Pia");
    EXPECT_EQ(events(r, ENTRY_PROMPT).size(), 2u);
    // The second entry starts from nothing: the last line is "Pia" and not "PipPia".
    EXPECT_EQ(typed_lines(r).front(), TYPED_LINE + "P");
    EXPECT_EQ(typed_lines(r).back(), TYPED_LINE + "Pia");
}
}  // namespace
