// SPDX-License-Identifier: MIT
// A tone lasts until the program stops it; the headless backend reports a
// tone the program leaves sounding as it waits for a key or ends. The game
// itself never does.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "replay_support.h"

std::ostream& operator<<(std::ostream& out, const ToneBreach& b) { return out << describe(b); }

namespace {
using Where = ToneBreach::Where;

struct Case {
    const char* what;
    void (*program)();
    std::vector<ToneBreach> expected;
};

// Keys for whatever the program reads; the script then runs out.
std::vector<ToneBreach> breaches_of(void (*program)()) {
    return replay({"a", "b", "c"}, {}, program).tone_breaches;
}

TEST(ToneContract, ATonePastAWaitForAKeyOrTheEndIsReportedOnce) {
    const Case cases[] = {
        {"a beep, then a key",
         [] {
             sound_on(440);
             delay_ms(15);
             sound_off();
             read_key();
         },
         {}},
        {"a tone over delays and polls, stopped, then a key",
         [] {
             sound_on(440);
             delay_ms(15);
             key_waiting();
             delay_ms(15);
             sound_off();
             read_key();
         },
         {}},
        {"a tone still on at a key",
         [] {
             sound_on(440);
             delay_ms(15);
             read_key();
             sound_off();
         },
         {{Where::WAITING_FOR_KEY, 15, 440}}},
        {"the tone that replaced another, still on at a key",
         [] {
             sound_on(440);
             sound_on(700);
             read_key();
         },
         {{Where::WAITING_FOR_KEY, 0, 700}}},
        {"a tone on at two keys: once",
         [] {
             sound_on(300);
             read_key();
             read_key();
         },
         {{Where::WAITING_FOR_KEY, 0, 300}}},
        {"two tones each on at a key",
         [] {
             sound_on(300);
             read_key();
             sound_off();
             delay_ms(20);
             sound_on(700);
             read_key();
         },
         {{Where::WAITING_FOR_KEY, 0, 300}, {Where::WAITING_FOR_KEY, 20, 700}}},
        {"a tone on at the end",
         [] {
             sound_on(440);
             delay_ms(15);
             exit_program(0);
         },
         {{Where::AT_END, 15, 440}}},
        {"a beep, then the end",
         [] {
             sound_on(440);
             delay_ms(15);
             sound_off();
             exit_program(0);
         },
         {}},
        {"a tone on at the script's end",
         [] {
             read_key();
             read_key();
             read_key();
             sound_on(440);
             read_key();
         },
         {{Where::WAITING_FOR_KEY, 0, 440}}},
    };
    for (const Case& c : cases) EXPECT_EQ(breaches_of(c.program), c.expected) << c.what;
}

// A key already typed is no wait: the program goes on at once.
TEST(ToneContract, ReadingAKeyAlreadyTypedIsNoWait) {
    EXPECT_EQ(breaches_of([] {
                  push_key('x');  // typed before the program asks
                  sound_on(440);
                  read_key();
                  sound_off();
              }),
              std::vector<ToneBreach>{});
}

// The whole game: every beep, every way out, keys typed during beeps.
TEST(ToneContract, TheGameStopsEveryToneBeforeItWaitsOrEnds) {
    const Tokens sessions[] = {
        {"space", "r",     "right", "home", "x",     "u",    "y",         "L",     "è",
         "o",     "enter", "n",     "1",    "space", "left", "space",     "right", "right",
         "space", "left",  "space", "left", "space", "up",   "ctrl-break"},
        {"space", "e", "n", "e", "y"},
        {"space", "r", "wait:5", "ctrl-break"},
        {"space", "3", "space", "right", "wait:10", "right", "wait:10", "space", "wait:30", "left",
         "wait:30", "space"},
        {"space", "h", "x", "u", "n", "e", "y"},
    };
    ReplayOptions options;
    options.random = {0.3, 0.6};  // the player begins the match
    for (const Tokens& tokens : sessions) {
        ReplayResult r = replay(tokens, options);
        std::string script;
        for (const std::string& t : tokens) script += " " + t;
        EXPECT_FALSE(events(r, "sound").empty()) << script;
        EXPECT_EQ(r.tone_breaches, std::vector<ToneBreach>{}) << script;
    }
}
}  // namespace
