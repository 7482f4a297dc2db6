// SPDX-License-Identifier: MIT
// lumbo4-fuzz-keys: a libFuzzer target. Each input becomes a key script (any
// byte, keys without a character, Ctrl+Break, keys typed at chosen moments)
// plus the values the random generator returns first; the whole program then
// runs on the headless backend and must end in a sound state, with every
// tone stopped before the program waits for a key or ends.
//
// Input: byte 0 = flags (bit 7: graphics fail to start; bits 0-1: how many
// random values follow), then one byte per random value (value = byte / 256),
// then key operations:
//   0x00 S   the key without a character with scan code S
//   0x01 B   the byte B (1-255)
//   0x02     Ctrl+Break
//   0x03 N   the next key comes N x 100 ms after the previous one
//   0x04 N   the next key comes N ms after the previous one
//   other    that byte as a key
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "programs/match_watch.h"

namespace {
// Level-7 searches cost about 15 ms each: a cap on keys keeps every input quick.
constexpr int MAX_KEYS = 96;
// Longest stretch of program time a single key can cause before the program
// waits again (two drops of about 2 s and the blinking prompts' rounds).
constexpr std::int64_t TIME_PER_KEY_MS = 10000;
constexpr std::int64_t TITLE_MS = 30000;

struct Input {
    ReplayOptions options;
    std::vector<ScriptItem> script;
    bool has_break = false;
};

Input decode(const std::uint8_t* data, std::size_t size) {
    Input in;
    std::size_t i = 0;
    auto next = [&]() -> int { return i < size ? data[i++] : 0; };
    int flags = next();
    in.options.no_graphics = (flags & 0x80) != 0;
    for (int n = flags & 3; n > 0 && i < size; --n) in.options.random.push_back(next() / 256.0);

    std::optional<int> wait;
    std::int64_t waited = 0;
    int keys = 0;
    while (i < size && keys < MAX_KEYS) {
        int op = next();
        ScriptItem item;
        switch (op) {
            case 0x00: item.key = static_cast<KeyEntry>(KEY_EXTENDED | next()); break;
            case 0x01: {
                int b = next();
                if (b == 0) continue;
                item.key = static_cast<KeyEntry>(b);
                break;
            }
            case 0x02:
                item.key = KEY_BREAK;
                in.has_break = true;
                break;
            case 0x03:
            case 0x04: {
                int ms = op == 0x03 ? next() * 100 : next();
                wait = wait.value_or(0) + ms;
                waited += ms;
                continue;
            }
            default: item.key = static_cast<KeyEntry>(op); break;
        }
        item.wait = wait;
        wait.reset();
        in.script.push_back(item);
        ++keys;
    }
    in.options.max_time_ms = TITLE_MS + waited + TIME_PER_KEY_MS * (keys + 1);
    return in;
}

std::string token_of(const ScriptItem& item) {
    if (item.key == KEY_BREAK) return "ctrl-break";
    if (item.key & KEY_EXTENDED) return "ext:" + std::to_string(item.key & 0xFF);
    return "byte:" + std::to_string(item.key);
}

void show(const Input& in, const ReplayResult& r, const std::string& what) {
    std::fprintf(stderr, "lumbo4-fuzz-keys: %s\nscript:", what.c_str());
    for (const ScriptItem& item : in.script) {
        if (item.wait) std::fprintf(stderr, " wait:%d", *item.wait);
        std::fprintf(stderr, " %s", token_of(item).c_str());
    }
    std::fprintf(stderr, "\nrandom:");
    for (double v : in.options.random) std::fprintf(stderr, " %.10g", v);
    std::fprintf(stderr, "%s\nlast log lines:\n", in.options.no_graphics ? " (no graphics)" : "");
    std::size_t from = r.log.size() > 12 ? r.log.size() - 12 : 0;
    for (std::size_t k = from; k < r.log.size(); ++k)
        std::fprintf(stderr, "  %s\n", r.log[k].c_str());
}

[[noreturn]] void fail(const Input& in, const ReplayResult& r, const std::string& what) {
    show(in, r, what);
    std::abort();
}

bool logged(const ReplayResult& r, const std::string& event_prefix) {
    for (const std::string& line : r.log)
        if (line.compare(line.find(' ') + 1, event_prefix.size(), event_prefix) == 0) return true;
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in = decode(data, size);
    ReplayResult r = run_replay(in.script, in.options, run_program_watched);

    if (r.timed_out) fail(in, r, "still running past its time bound without waiting for a key");
    if (r.exited) {
        if (r.exit_code != 0 && r.exit_code != 255)
            fail(in, r, "exit code " + std::to_string(r.exit_code));
        if (r.exit_code == 255 && !(in.has_break && logged(r, "console ^C")))
            fail(in, r, "exit code 255 without Ctrl+Break and its mark");
        if (r.exit_code == 0 && !in.options.no_graphics &&
            !logged(r, "text 320 195 Sei sicuro di voler uscire ?"))
            fail(in, r, "exit code 0 without the exit question");
    } else if (r.log.empty() || !r.log.back().ends_with(" idle")) {
        fail(in, r, "neither waiting for a key nor ended");
    }
    if (!r.tone_breaches.empty()) fail(in, r, describe(r.tone_breaches.front()));
    if (!palette_only(r.final_screen)) fail(in, r, "a pixel outside the palette");
    if (!user_name_in_bounds()) fail(in, r, "user name longer than 15 characters");
    for (const WatchedMatch& m : watched_matches) {
        if (!m.fault.empty())
            fail(
                in, r,
                std::string(outcome_name(m.outcome)) + ": " + m.fault + "\n" + board_text(m.board));
        if (!m.pixels_ok) fail(in, r, "a pixel outside the palette at the outcome");
    }
    // LUMBO4_FUZZ_SHOW=1 with input files as arguments: what each one plays.
    if (std::getenv("LUMBO4_FUZZ_SHOW"))
        show(in, r, "sound; " + std::to_string(watched_matches.size()) + " match outcomes");
    return 0;
}
