// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "replay_support.h"

namespace {
// Finds the first line, at or after from, whose event is exactly this one. A log line is a time, a
// space and the event, so the comparison starts after the first space; a line without a space is
// compared whole, since npos + 1 is 0. Returns npos when nothing matches.
std::size_t index_of(const ReplayResult& r, const std::string& event, std::size_t from = 0) {
    for (std::size_t i = from; i < r.log.size(); ++i)
        if (r.log[i].substr(r.log[i].find(' ') + 1) == event) return i;
    return std::string::npos;
}

TEST(Title, RunsOutAfterAThousandTicksWithoutConsumingAnything) {
    // E comes at 30000 ms, after the title has ended by itself, so the menu is the first to read a
    // key.
    ReplayResult r = replay({"wait:30000", "E"});
    // A thousand ticks of 24 ms each.
    EXPECT_EQ(time_of(r, MENU_TITLE), 24000);
    EXPECT_EQ(events(r, "key").front(), "key 69");  // E reaches the menu
    EXPECT_EQ(events(r, "text 320 195").size(), 1u) << "exit question shown";
}

TEST(Title, AKeyEndsItAtOnceWithoutABeep) {
    ReplayResult r = replay({"space"});
    // The title looks for a key once a tick, first at 24 ms, so a key waiting from the start ends
    // it there.
    EXPECT_EQ(time_of(r, MENU_TITLE), 24);
    EXPECT_EQ(events(r, "key"), std::vector<std::string>{"key 32"});
    EXPECT_TRUE(events(r, "sound").empty());
    EXPECT_FALSE(r.exited);
    // With no key at all the replay stops at the title's first look.
    ReplayResult idle = replay({});
    EXPECT_EQ(idle.log.back(), "24 idle");
}

TEST(Title, AClickInItsLastMomentIsPassedOverLikeASpace) {
    // After the title's last look (23976 ms) and before it runs out (24000
    // ms), a press waits for the menu: a space there is passed over, and so
    // is a click, even one over a menu entry ("2", "E").
    for (const char* last : {"space", "click:320,240", "click:100,442", "click:5,5"}) {
        ReplayResult r = replay({"wait:23990", last});
        // The last look is at tick 999, and 999 x 24 = 23976. A press at 23990 comes too late to
        // shorten the title.
        EXPECT_EQ(time_of(r, MENU_TITLE), 24000) << last;
        // The clicks are read as key 32 wherever they fall, just like the space.
        EXPECT_EQ(events(r, "key"), std::vector<std::string>{"key 32"}) << last;
        EXPECT_TRUE(events(r, "sound").empty()) << last << ": the menu took an entry";
        EXPECT_EQ(r.log.back(), "24000 idle") << last;
    }
}

TEST(Title, AScanCodeLeftByTheTitleReachesTheMenuAsACharacter) {
    // Up leaves 72 ('H'), which the menu accepts; Left leaves 75 ('K'), ignored.
    ReplayResult up = replay({"up"});
    EXPECT_EQ(events(up, "key"), (std::vector<std::string>{"key 0", "key 72"}));
    EXPECT_EQ(events(up, "sound 440").size(), 1u);
    ReplayResult left = replay({"left"});
    EXPECT_EQ(events(left, "key"), (std::vector<std::string>{"key 0", "key 75"}));
    EXPECT_TRUE(events(left, "sound").empty());
}

TEST(Menu, DrawsItsSevenEntries) {
    ReplayResult r = replay({"space"});
    // The prefix picks the lines drawn at x = 90. The entries are 47 pixels apart: the fifth is at
    // 155 + 4 x 47 = 343, the seventh at 155 + 6 x 47 = 437.
    auto texts = events(r, "text 90");
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0], "text 90 155 R   Regole del gioco");
    EXPECT_EQ(texts[4], "text 90 343 U   Modifica il nome dell'utente");
    EXPECT_EQ(texts[6], "text 90 437 E   Esci");
}

TEST(Menu, IgnoresKeysThatAreNoEntryWithoutSoundOrRedraw) {
    // The arrows, Home and F1 send a 0 and a scan code, and neither byte may count as an entry. Up
    // is not among them, since its 72 is accepted.
    ReplayResult r = replay({"space", "4", "9", "a", "z", "enter", "esc", "left", "right", "down",
                             "home", "f1", "byte:200", "tab"});
    EXPECT_TRUE(events(r, "sound").empty());
    // One title comes from the first drawing; a second would mean a redraw.
    EXPECT_EQ(events(r, MENU_TITLE).size(), 1u);
    EXPECT_EQ(r.log.back().substr(r.log.back().find(' ') + 1), "idle");
}

TEST(Menu, AcceptsEitherCaseAndBeeps440For15ms) {
    for (const char* key : {"e", "E"}) {
        ReplayResult r = replay({"space", key});
        std::size_t on = index_of(r, "sound 440");
        // Stops here when there is no beep: npos + 1 is 0, so the next check would read the first
        // log line instead.
        ASSERT_NE(on, std::string::npos) << key;
        // Sound off must be the very next line, so nothing else is logged during the beep.
        EXPECT_EQ(r.log[on + 1].substr(r.log[on + 1].find(' ') + 1), "sound off");
        EXPECT_EQ(time_of(r, "sound off") - time_of(r, "sound 440"), 15);
        EXPECT_EQ(events(r, "text 320 195 Sei sicuro di voler uscire ?").size(), 1u) << key;
    }
}

TEST(ExitQuestion, NoReturnsToTheMenuAndYesEndsWithCodeZero) {
    // The answers take either case too: a small n here, a capital Y below.
    ReplayResult no = replay({"space", "E", "a", "enter", "n"});
    EXPECT_EQ(events(no, "sound 440").size(), 2u);  // E and N, not a or Enter
    // Drawn once on the way in and once more after the No.
    EXPECT_EQ(events(no, MENU_TITLE).size(), 2u);
    EXPECT_FALSE(no.exited);

    ReplayResult yes = replay({"space", "E", "left", "Y"});
    EXPECT_TRUE(yes.exited);
    EXPECT_EQ(yes.exit_code, 0);
    EXPECT_EQ(events(yes, "sound 440").size(), 2u);
    EXPECT_EQ(events(yes, "text 320 240 In caso affermativo premi  Y").size(), 1u);
    EXPECT_EQ(events(yes, "text 320 285          altrimenti premi  N").size(), 1u);
    // Left's scan code 75 is no answer: only the Y ends it.
    EXPECT_EQ(events(yes, "key").back(), "key 89");
}

TEST(Console, WithoutGraphicsItWritesTheLineWaitsForAKeyAndExitsZero) {
    ReplayOptions options;
    options.no_graphics = true;
    ReplayResult r = replay({"x"}, options);
    // The 21 spaces centre the 38 characters of the message in a line of 80 columns.
    EXPECT_EQ(events(r, "console"),
              std::vector<std::string>{"console " + std::string(21, ' ') +
                                       "Errore grafico: premi INVIO per uscire"});
    // The text asks for INVIO, but the x is enough to end the wait.
    EXPECT_EQ(events(r, "key"), std::vector<std::string>{"key 120"});
    EXPECT_TRUE(events(r, "text").empty());
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
}

TEST(CtrlBreak, WritesTheMarkAndExits255FromTitleOrMenu) {
    // In the second script the E after Ctrl-Break must go unread; the menu would answer it with a
    // beep.
    for (auto tokens : {std::vector<std::string>{"ctrl-break"},
                        std::vector<std::string>{"space", "ctrl-break", "E"}}) {
        ReplayResult r = replay(tokens);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 255);
        EXPECT_EQ(events(r, "console"), std::vector<std::string>{"console ^C"});
        EXPECT_TRUE(events(r, "sound").empty());
    }
}

TEST(Replay, TimedKeysArriveDuringDelaysAndShotsFollowTheSameRules) {
    // A key typed at 100 ms ends the title at its next look (tick 5, 120 ms).
    ReplayResult r = replay({"wait:100", "space", "shot:menu", "wait:500", "shot:later"});
    EXPECT_EQ(time_of(r, MENU_TITLE), 120);
    ASSERT_EQ(r.shots.size(), 2u);
    // The shot stands after the space in the script, so it waits until the title has taken the
    // space, at 120 ms and not at 100. The next wait counts from there: 120 + 500 = 620.
    EXPECT_EQ(r.shots[0].time_ms, 120);
    EXPECT_EQ(r.shots[1].time_ms, 620);
    EXPECT_EQ(pixel_at(r.shots[0].pixels, 80, 80), 14);  // the CPU token of the menu
}

TEST(Replay, BadTokensAreNamed) {
    // byte:0 and byte:256 lie just outside the values a non-zero byte can hold.
    for (const char* bad : {"lft", "byte:0", "byte:256", "ext:x", "wait:5", "€", ""}) {
        std::string error;
        std::vector<std::string> tokens{bad};
        EXPECT_FALSE(parse_script(tokens, error).has_value()) << bad;
        EXPECT_NE(error.find('"' + std::string(bad) + '"'), std::string::npos) << error;
    }
    // Garbage is named in escapes, never echoed raw to the terminal.
    std::string error;
    // Printed raw, this sequence would change the title of many terminals' windows.
    EXPECT_FALSE(parse_script({"\x1b]0;x\x07"}, error).has_value());
    EXPECT_EQ(error, "bad token: \"\\x1b]0;x\\x07\"");
}

TEST(Replay, SinksGetEveryLineAndShotAsItHappens) {
    const std::vector<std::string> tokens{"shot:title", "space", "shot:menu", "E", "Y"};
    ReplayResult kept = replay(tokens);
    std::vector<std::string> lines;
    std::vector<Shot> shots;
    ReplayOptions options;
    // With a sink set, lines go to it and not into the result, and the same holds for shots; that
    // is why both are empty in streamed.
    options.log_sink = [&](const std::string& line) { lines.push_back(line); };
    options.shot_sink = [&](const Shot& shot) {
        shots.push_back(shot);
        lines.push_back("shot " + shot.file);  // where in the log it came
    };
    ReplayResult streamed = replay(tokens, options);
    EXPECT_TRUE(streamed.log.empty());
    EXPECT_TRUE(streamed.shots.empty());
    ASSERT_EQ(shots.size(), 2u);
    ASSERT_EQ(kept.shots.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shots[i].file, kept.shots[i].file);
        EXPECT_EQ(shots[i].time_ms, kept.shots[i].time_ms);
        // EXPECT_TRUE on the comparison keeps the pixels out of the failure message.
        EXPECT_TRUE(shots[i].pixels == kept.shots[i].pixels);
    }
    // Each shot between the keys around it, where the script put it.
    auto at = [&](const std::string& end) {
        // Compares the end of a line, because a log line starts with its time. If nothing matches,
        // the index is lines.size(), past the real ones.
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.ends_with(end); });
        return it - lines.begin();
    };
    EXPECT_LT(at("shot title"), at(" key 32"));
    EXPECT_LT(at(" key 32"), at("shot menu"));
    EXPECT_LT(at("shot menu"), at(" key 69"));
    // The shot marks came from this test's own sink, so they have to go before the lines can equal
    // the log of the run without sinks.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.starts_with("shot "); }),
                lines.end());
    EXPECT_EQ(lines, kept.log);
    EXPECT_EQ(streamed.exit_code, kept.exit_code);
}
}  // namespace
