// SPDX-License-Identifier: MIT
// A replay is a pure function of its script: the fuzzer's corpus, played in
// one process forwards and then backwards, gives every script the same log
// and the same last picture, whatever ran before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "replay_support.h"
#include "shell/program.h"
#include "testing/fuzz_input.h"

namespace {
struct Played {
    std::vector<std::string> log;
    Pixels final_screen;
};

std::vector<std::filesystem::path> corpus() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(LUMBO4_FUZZ_CORPUS))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

Played play(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const FuzzInput input = decode_fuzz_input(bytes.data(), bytes.size());
    ReplayResult r = run_replay(input.script, input.options, run_program);
    return {std::move(r.log), r.final_screen};
}
}  // namespace

TEST(ReplayOrder, TheCorpusPlaysTheSameForwardsAndBackwards) {
    const std::vector<std::filesystem::path> files = corpus();
    ASSERT_GT(files.size(), 2u);
    std::map<std::filesystem::path, Played> forwards;
    for (const auto& file : files) forwards[file] = play(file);
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        const Played backwards = play(*file);
        const Played& first = forwards[*file];
        EXPECT_EQ(backwards.log, first.log) << file->filename();
        EXPECT_TRUE(backwards.final_screen == first.final_screen) << file->filename();
    }
}

// The case that leaked before: a click on a display that never opened
// types nothing, even after a replay that left the menu's targets set.
TEST(ReplayOrder, NoClickTargetOutlivesItsReplay) {
    ReplayOptions no_graphics;
    no_graphics.no_graphics = true;
    const auto alone = replay({"click:100,160"}, no_graphics).log;
    replay({"space"});  // reaches the menu, whose entries take clicks
    const auto after_menu = replay({"click:100,160"}, no_graphics).log;
    EXPECT_EQ(after_menu, alone);
    EXPECT_EQ(
        std::count_if(alone.begin(), alone.end(),
                      [](const std::string& line) { return line.find(" key ") != line.npos; }),
        0);
}
