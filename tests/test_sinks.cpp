// SPDX-License-Identifier: MIT
// Output sinks and input sources watch and feed the game from outside any
// backend: what they see agrees with the replay's own log, a blinking text
// shows once, and a robot source types like a player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/input_sources.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/sinks.h"
#include "replay_support.h"

namespace {
// Writes what it sees in the replay log's own words.
class Transcript final : public Sink {
public:
    std::vector<std::string> drawn, shown, other;

    void key_read(int byte) override { other.push_back("key " + std::to_string(byte)); }
    void click_read(int x, int y, int keys) override {
        other.push_back("click " + std::to_string(x) + "," + std::to_string(y) + " types " +
                        std::to_string(keys));
    }
    void sound_changed(int hz) override {
        other.push_back(hz ? "sound " + std::to_string(hz) : "sound off");
    }
    void text_drawn(int x, int y, const char* text) override { drawn.push_back(line(x, y, text)); }
    void text_shown(int x, int y, const char* text) override { shown.push_back(line(x, y, text)); }
    void screen_cleared() override { shown.push_back("cleared"); }

private:
    static std::string line(int x, int y, const char* text) {
        return "text " + std::to_string(x) + " " + std::to_string(y) + " " + cp437_to_utf8(text);
    }
};

ReplayResult replay_watched(const Tokens& tokens, Transcript& transcript,
                            const ReplayOptions& options = {}) {
    return replay(tokens, options, [&] {
        SinkAttachment attached(transcript);
        run_program();
    });
}

const std::string PROMPT = "text 320 430 Premi un tasto per iniziare la partita";
}  // namespace

TEST(Sinks, SeeWhatTheLogSaysAsItHappens) {
    Transcript transcript;
    const ReplayResult r =
        replay_watched({"space", "click:100,160", "right", "x", "1", "x"}, transcript);
    std::vector<std::string> logged;
    for (const std::string& line : r.log) {
        std::string event = line.substr(line.find(' ') + 1);
        if (event.starts_with("key") || event.starts_with("click") || event.starts_with("sound"))
            logged.push_back(event);
    }
    EXPECT_EQ(transcript.other, logged);
    EXPECT_EQ(transcript.drawn, events(r, "text"));
}

TEST(Sinks, ABlinkingTextShowsOnceAndAgainOnANewScreen) {
    // An easy match the user wins in four drops (4, 6, 5, 3), back to the
    // menu, and the next match's prompt.
    ReplayOptions user_begins;
    user_begins.random = {0.3};
    Transcript transcript;
    replay_watched({"space", "1", "wait:3000", "space", "space", "right", "right", "space", "right",
                    "space", "left", "space", "wait:3000", "x", "1", "wait:3000", "space"},
                   transcript, user_begins);
    const auto count = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    EXPECT_GE(count(transcript.drawn, PROMPT), 6);  // it blinks on both visits
    EXPECT_EQ(count(transcript.shown, PROMPT), 2);  // but shows once a screen
    EXPECT_EQ(count(transcript.shown, MENU_TITLE), 2);
    // The outcome's line takes the place of who begins: a change, so it shows.
    EXPECT_EQ(count(transcript.shown, "text 320 35 Congratulazioni ! Hai vinto la partita !"), 1);
}

TEST(Sinks, HaveFixedRoomAndLeaveWhenDetached) {
    reset_machine();
    Transcript sinks[SinkList::MAX + 1];
    for (int i = 0; i < SinkList::MAX; ++i) EXPECT_TRUE(attach_sink(sinks[i]));
    EXPECT_FALSE(attach_sink(sinks[SinkList::MAX]));
    detach_sink(sinks[0]);
    notify_sinks(&Sink::sound_changed, 440);
    EXPECT_TRUE(sinks[0].other.empty());
    EXPECT_EQ(sinks[1].other, std::vector<std::string>{"sound 440"});
    reset_machine();
    EXPECT_EQ(machine().sinks.count, 0);
}

// A source that types H once the menu waits: the help page opens as if typed.
TEST(InputSources, ArePolledWhenTheGameLooksForInput) {
    struct TypesHelp final : InputSource {
        bool typed = false;
        void poll(bool waiting) override {
            if (waiting && !typed && click_targets().box_count > 0) typed = push_key('h');
        }
    };
    TypesHelp source;
    const ReplayResult by_source = replay({"space"}, {}, [&] {
        SourceAttachment attached(source);
        run_program();
    });
    EXPECT_EQ(events(by_source, "text"), events(replay({"space", "h"}), "text"));
}
