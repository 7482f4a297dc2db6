// SPDX-License-Identifier: MIT
// lumbo4-fuzz-keys: a libFuzzer target. Each input becomes a key script (any
// byte, keys without a character, Ctrl+Break, clicks, pad presses, keys typed
// at chosen moments)
// plus the values the random generator returns first; the whole program then
// runs on the headless backend and must end in a sound state, with every
// tone stopped before the program waits for a key or ends. The input's
// format: testing/fuzz_input.h.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/key_tokens.h"
#include "testing/fuzz_input.h"
#include "testing/match_watch.h"

namespace {
void show(const FuzzInput& in, const ReplayResult& r, const std::string& what) {
    std::fprintf(stderr, "lumbo4-fuzz-keys: %s\nscript:", what.c_str());
    for (const ScriptItem& item : in.script) {
        if (item.wait) std::fprintf(stderr, " wait:%d", *item.wait);
        std::fprintf(stderr, " %s", key_token(item.key).c_str());
    }
    std::fprintf(stderr, "\nrandom:");
    for (double v : in.options.random) std::fprintf(stderr, " %.10g", v);
    std::fprintf(stderr, "%s\nlast log lines:\n", in.options.no_graphics ? " (no graphics)" : "");
    std::size_t from = r.log.size() > 12 ? r.log.size() - 12 : 0;
    for (std::size_t k = from; k < r.log.size(); ++k)
        std::fprintf(stderr, "  %s\n", r.log[k].c_str());
}

[[noreturn]] void fail(const FuzzInput& in, const ReplayResult& r, const std::string& what) {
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
    const FuzzInput in = decode_fuzz_input(data, size);
    std::vector<WatchedMatch> watched_matches;
    ReplayResult r = run_replay(in.script, in.options, program_watched(watched_matches));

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
