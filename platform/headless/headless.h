// SPDX-License-Identifier: MIT
// The headless backend: virtual time, keys from a script, sound and text
// recorded in a log, screenshots kept in memory. It runs the whole program
// in-process, so tests and the replay tool see exactly what a player would.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/png_file.h"
#include "platform/raster.h"
#include "tone_contract.h"

struct ScriptItem {
    // READ: the key that asks to hear the screen read out (Scroll Lock).
    enum Kind { KEY, SHOT, READ, SEED } kind = KEY;
    KeyEntry key = 0;         // KEY: what goes into the keyboard queue (a key, click or pad press)
    std::string file;         // SHOT: the file name it was asked under
    std::uint64_t seed = 0;   // SEED: what the next draw of lots takes from the clock
    std::optional<int> wait;  // wait:MS before it: due MS after the previous item
    std::string token;        // as written, for messages
};

// Parses replay tokens (see the replay tool's usage). On a bad token returns
// nullopt and sets `error` to a message naming it.
std::optional<std::vector<ScriptItem>> parse_script(const std::vector<std::string>& tokens,
                                                    std::string& error);

struct Shot {
    std::string file;
    std::int64_t time_ms = 0;
    Pixels pixels{};
};

struct ReplayOptions {
    std::uint64_t seed = 1;
    std::vector<double> random;  // random_real returns these first
    bool no_graphics = false;    // initgraph fails
    // The log says what a voice reading the game aloud would say ("say
    // TEXT") and where it would stop ("hush"): the backend has a voice.
    bool speech = false;
    // Stops the replay once program time would pass this many ms (0: never),
    // so a program that keeps waiting without asking for a key cannot run on.
    std::int64_t max_time_ms = 0;
    // Where each log line and screenshot goes the moment it happens, instead
    // of into the result: memory then stays flat however long the script.
    std::function<void(const std::string& line)> log_sink;
    std::function<void(const Shot& shot)> shot_sink;
};

struct ReplayResult {
    // log and shots stay empty where ReplayOptions gives a sink for them.
    std::vector<std::string> log;  // "T sound HZ", "T key BYTE", "T text X Y STRING", ...
    bool exited = false;           // the program ended by itself (else: idle)
    bool timed_out = false;        // stopped by max_time_ms
    int exit_code = 0;
    std::int64_t end_time_ms = 0;
    std::vector<Shot> shots;  // in script order
    // When the game began (true) and stopped (false) taking typed characters.
    std::vector<std::pair<std::int64_t, bool>> text_entry;
    // Tones the program left sounding as it waited for a key or ended.
    std::vector<ToneBreach> tone_breaches;
    Pixels final_screen{};  // the raster when the replay ended
};

// Runs `program` (normally run_program) against the script, on a machine
// reset first: the result depends on the script, the options and the
// program alone, never on what ran before in the process.
ReplayResult run_replay(const std::vector<ScriptItem>& script, const ReplayOptions& options,
                        const std::function<void()>& program);
