// Helpers for tests that play the whole game through the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "shell/program.h"

inline ReplayResult replay(const std::vector<std::string>& tokens, const ReplayOptions& options = {}) {
    std::string error;
    auto script = parse_script(tokens, error);
    EXPECT_TRUE(script.has_value()) << error;
    return script ? run_replay(*script, options, run_program) : ReplayResult{};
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

// Time stamp of the first log line whose event starts with `prefix`, after index `from`; -1 if none.
inline long long time_of(const ReplayResult& r, const std::string& prefix, std::size_t from = 0) {
    for (std::size_t i = from; i < r.log.size(); ++i) {
        const std::string& line = r.log[i];
        std::size_t sp = line.find(' ');
        if (line.compare(sp + 1, prefix.size(), prefix) == 0) return std::stoll(line.substr(0, sp));
    }
    return -1;
}
