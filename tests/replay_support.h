// SPDX-License-Identifier: MIT
// Helpers for tests that play the whole game through the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/program.h"

// The replay of `tokens` with `program` (the whole game unless told).
inline ReplayResult replay(const std::vector<std::string>& tokens,
                           const ReplayOptions& options = {},
                           const std::function<void()>& program = run_program) {
    std::string error;
    auto script = parse_script(tokens, error);
    EXPECT_TRUE(script.has_value()) << error;
    return script ? run_replay(*script, options, program) : ReplayResult{};
}

// The log lines without their time stamps that start with `prefix`.
inline std::vector<std::string> events(const ReplayResult& r, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : r.log) {
        std::string event = line.substr(line.find(' ') + 1);
        if (event.starts_with(prefix)) out.push_back(event);
    }
    return out;
}

// The log lines, time stamps and all, but those of the events named: what
// two ways of playing the same game must both log.
inline std::vector<std::string> log_without(const ReplayResult& r,
                                            std::initializer_list<std::string_view> names) {
    std::vector<std::string> out;
    for (const std::string& line : r.log) {
        const std::string_view event = std::string_view(line).substr(line.find(' ') + 1);
        if (std::find(names.begin(), names.end(), event.substr(0, event.find(' '))) == names.end())
            out.push_back(line);
    }
    return out;
}

// Time stamp of the first log line whose event starts with `prefix`, after index `from`; -1 if
// none.
inline long long time_of(const ReplayResult& r, const std::string& prefix, std::size_t from = 0) {
    for (std::size_t i = from; i < r.log.size(); ++i) {
        const std::string& line = r.log[i];
        std::size_t sp = line.find(' ');
        if (line.compare(sp + 1, prefix.size(), prefix) == 0) return std::stoll(line.substr(0, sp));
    }
    return -1;
}

using Tokens = std::vector<std::string>;

inline Tokens operator+(Tokens a, const Tokens& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The menu's title, drawn every time the menu is.
inline const std::string MENU_TITLE = "text 325 55 Lumbo 4";

// The texts drawn after the last time `marker` was.
inline std::vector<std::string> texts_after(const ReplayResult& r, const std::string& marker) {
    std::vector<std::string> all = events(r, "text");
    auto last = std::find(all.rbegin(), all.rend(), marker);
    return {last.base(), all.end()};
}

// Keys a screen ignores leave the log and the screen exactly as the screen
// left them, though they are read.
inline void expect_ignored(const Tokens& to_screen, const Tokens& ignored) {
    ReplayResult before = replay(to_screen);
    ReplayResult after = replay(to_screen + ignored);
    EXPECT_EQ(events(after, "text"), events(before, "text"));
    EXPECT_EQ(events(after, "sound"), events(before, "sound"));
    EXPECT_EQ(after.final_screen, before.final_screen);
    EXPECT_GE(events(after, "key").size(), events(before, "key").size() + ignored.size());
    EXPECT_FALSE(after.exited);
}

// A small key cap's arrow at (x, y) in `colour`: its tip 5 pixels out, the
// widest stroke of its head 2 pixels behind the tip's side of the centre,
// and nothing at the same height on the other side.
inline void expect_arrow_cap(const Pixels& p, int x, int y, bool points_left, int colour) {
    const int dir = points_left ? -1 : 1;
    EXPECT_EQ(pixel_at(p, x + 5 * dir, y), colour) << "tip of the arrow at " << x << "," << y;
    EXPECT_EQ(pixel_at(p, x + 2 * dir, y - 3), colour) << "head of the arrow at " << x << "," << y;
    EXPECT_EQ(pixel_at(p, x - 2 * dir, y - 3), 15) << "behind the head at " << x << "," << y;
}

// The replay of `tokens` prints, line for line, the log stored under
// tests/logs/ as `name`. A screen's texts, their order and places, its
// sounds and its timing are pinned there once; after a change meant to be
// seen, write the log again with: lumbo4-replay TOKENS > tests/logs/NAME
inline void expect_stored_log(const Tokens& tokens, const std::string& name) {
    std::ifstream file(std::string(LUMBO4_TEST_LOGS) + "/" + name);
    ASSERT_TRUE(file) << "no stored log " << name;
    std::vector<std::string> stored;
    for (std::string line; std::getline(file, line);) stored.push_back(line);
    const ReplayResult r = replay(tokens);
    for (std::size_t i = 0; i < std::max(stored.size(), r.log.size()); ++i) {
        const std::string want = i < stored.size() ? stored[i] : "(end of the log)";
        const std::string got = i < r.log.size() ? r.log[i] : "(end of the log)";
        ASSERT_EQ(got, want) << name << ", line " << i + 1;
    }
}
