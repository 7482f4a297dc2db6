// SPDX-License-Identifier: MIT
// A recording of the game as played is a replay script that plays back to
// the same game: the same log, the same last screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/gamepad.h"
#include "platform/key_tokens.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/recording.h"
#include "platform/services.h"
#include "replay_support.h"

namespace {
// Keys become script tokens, a recorder writes those tokens out with waits and seeds as a game is
// played, and the text is split at white space and replayed. The tests go up in that order: single
// tokens read back, then the recorder's lines for hand-made pushes, then whole games whose two
// runs must agree. The machine and its key queue are shared, so the test that drives them directly
// resets them at its start and end.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Each key is turned into a token and parsed again, which must give one entry with the same key. A
// key that failed here would be lost or changed in a recording.
TEST(KeyTokens, EveryKeyTheQueueHoldsReadsBackAsItself) {
    std::vector<KeyEntry> keys = {KEY_BREAK, click_entry(0, 0), click_entry(639, 479),
                                  click_entry(320, 200)};
    // Zero is left out, because read_key gives a 0 as the first byte of an extended key. The loop
    // needs KeyEntry to be wider than a byte, or it would not end.
    for (KeyEntry byte = 1; byte <= 255; ++byte) keys.push_back(byte);
    for (int scan = 0; scan <= 255; ++scan) keys.push_back(extended_key(scan));
    for (int button = 0; button < PAD_BUTTONS; ++button)
        keys.push_back(pad_entry(static_cast<PadButton>(button)));
    for (KeyEntry key : keys) {
        const std::string token = key_token(key);
        std::string error;
        const auto script = parse_script({token}, error);
        // Stops the test on a token that does not parse, since the lines below look inside the
        // script.
        ASSERT_TRUE(script) << token << ": " << error;
        ASSERT_EQ(script->size(), 1u) << token;
        EXPECT_EQ((*script)[0].key, key) << token;
    }
    EXPECT_EQ(key_token(' '), "space");
    EXPECT_EQ(key_token('y'), "y");
    EXPECT_EQ(key_token(138), "è");
    EXPECT_EQ(key_token(extended_key(SCAN_LEFT)), "left");
    EXPECT_EQ(key_token(extended_key(59)), "ext:59");
    EXPECT_EQ(key_token(255), "byte:255");  // a no-break space would look blank
    EXPECT_EQ(key_token(click_entry(12, 34)), "click:12,34");
    EXPECT_EQ(key_token(pad_entry(PadButton::START)), "pad:start");
}

TEST(Recording, EachKeyIsWrittenTheMomentItIsPushedWithItsWait) {
    reset_machine();
    std::vector<std::string> lines;
    // The recorder calls this with a view of each line, and the text is copied into the list. The
    // list is declared first so that it outlives the recorder that writes to it.
    Recorder recorder([&](std::string_view line) { lines.emplace_back(line); });
    SinkAttachment attached(recorder);
    delay_ms(250);
    push_key('a');
    EXPECT_EQ(lines, std::vector<std::string>{"wait:250 a\n"});
    push_key(extended_key(SCAN_RIGHT));
    delay_ms(40);
    push_key(click_entry(5, 6));
    randomize_clock();
    // The wait is the time since the push before: none for the right arrow, then 40 ms for the
    // click. A seed gets a line without a wait.
    EXPECT_EQ(lines, (std::vector<std::string>{"wait:250 a\n", "wait:0 right\n",
                                               "wait:40 click:5,6\n", "seed:1\n"}));
    // Read, then another key in the same millisecond: given after the read.
    reset_key_queue();
    lines.clear();
    delay_ms(10);
    push_key('b');
    read_key();
    push_key('c');
    // No time passes before c, as with the right arrow above, but here b was read in between. That
    // is why c stands without a wait while the arrow got wait:0.
    EXPECT_EQ(lines, (std::vector<std::string>{"wait:10 b\n", "c\n"}));
    reset_machine();
}

// Plays `tokens`, recording; then plays the recording alone.
struct RecordedGame {
    ReplayResult played, replayed;
    std::string recording;
};

// The sink is attached only around the played run, so the replay adds nothing to the text. The
// replay gets no options: a seed given to the first run can reach the second only through the
// recording.
RecordedGame record_and_replay(const Tokens& tokens, const ReplayOptions& options) {
    RecordedGame game;
    Recorder recorder([&](std::string_view line) { game.recording += line; });
    game.played = replay(tokens, options, [&] {
        SinkAttachment attached(recorder);
        run_program();
    });
    game.replayed = replay(words(game.recording));
    return game;
}

TEST(Recording, TheRecordingOfAGamePlaysBackToTheSameGame) {
    ReplayOptions seeded;
    seeded.seed = 1234567;
    Tokens match = {"space", "2", "wait:300", "space"};
    // Each round adds two drops, the first after one left and the second after two rights. The
    // first waits 150 ms between its move and its space; the rest comes with no wait.
    for (int i = 0; i < 21; ++i) {
        // Keys typed as the token falls, and ahead of the CPU's answer.
        match.insert(match.end(), {"left", "wait:150", "space", "right", "right", "space"});
    }
    const struct {
        const char* what;
        Tokens tokens;
        ReplayOptions options;
    } cases[] = {
        {"the menu's pages and a name",
         {"space", "R", "right", "X", "H", "home", "home", "X", "U", "Y", "M", "è", "wait:500", "o",
          "enter", "E", "N"},
         {}},
        {"a match at the clock's seed, typed ahead", match, seeded},
        {"two matches with seeds of their own, by clicks",
         {"seed:99",       "click:320,240", "click:200,202",
          "click:320,240", "seed:7",        "wait:2000",
          "click:160,200", "click:470,200", "click:470,200",
          "click:470,200", "click:470,200", "click:470,200",
          "click:470,200", "click:470,200", "click:470,200",
          "click:630,470", "click:630,470", "1",
          "space",         "right",         "space"},
         {}},
        {"the title left by itself, then Ctrl+Break", {"wait:25000", "space", "ctrl-break"}, {}},
        {"the exit question answered", {"space", "E", "Y"}, {}},
        {"the menu by the pad",
         {"pad:start", "pad:down", "pad:a", "wait:300", "pad:right", "pad:b", "pad:up", "pad:a",
          "pad:b"},
         {}},
    };
    for (const auto& c : cases) {
        const RecordedGame game = record_and_replay(c.tokens, c.options);
        // An empty recording or a very short log would let two runs that did nothing agree, so
        // both are ruled out along with the comparisons.
        EXPECT_FALSE(game.recording.empty()) << c.what;
        EXPECT_EQ(game.replayed.log, game.played.log) << c.what << "\n" << game.recording;
        EXPECT_EQ(game.replayed.final_screen, game.played.final_screen) << c.what;
        EXPECT_EQ(game.replayed.exit_code, game.played.exit_code) << c.what;
        EXPECT_GT(game.played.log.size(), 10u) << c.what;
    }
}

// The first game has a seed token, which must win over the seed 42 from the options. The second
// has none, so 42 itself must be written down.
TEST(Recording, EachDrawOfLotsIsRecordedWithItsSeedInTurn) {
    ReplayOptions seeded;
    seeded.seed = 42;
    const RecordedGame game =
        record_and_replay({"space", "1", "seed:5", "space", "ctrl-break"}, seeded);
    // The line break is part of the search, so that a longer number beginning with 5 does not
    // count as a match.
    EXPECT_NE(game.recording.find("seed:5\n"), std::string::npos) << game.recording;
    const RecordedGame later = record_and_replay({"space", "1", "space", "ctrl-break"}, seeded);
    EXPECT_NE(later.recording.find("seed:42\n"), std::string::npos) << later.recording;
    // The seed decides the draw, which the replay then shows the same.
    EXPECT_EQ(game.replayed.log, game.played.log);
}

TEST(Recording, ASeedTokenTakesNoWaitAndOnlyANumber) {
    std::string error;
    // A seed is not a key and has no moment of its own, so a wait in front of it is refused and
    // the message names both tokens.
    EXPECT_FALSE(parse_script({"wait:10", "seed:5", "space"}, error));
    EXPECT_EQ(error, "a seed takes no wait: \"wait:10\" \"seed:5\"");
    for (const char* bad : {"seed:", "seed:x", "seed:-1", "seed:1e3"}) {
        EXPECT_FALSE(parse_script({bad}, error)) << bad;
        EXPECT_EQ(error, std::string("bad token: \"") + bad + "\"");
    }
    // The largest value of 64 bits without a sign, 2 to the 64th less 1, must still be accepted.
    EXPECT_TRUE(parse_script({"seed:18446744073709551615"}, error)) << error;
}
}  // namespace
