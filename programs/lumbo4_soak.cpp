// SPDX-License-Identifier: MIT
// lumbo4-soak: plays many whole matches headless at the three levels, with
// random user moves and random draws of lots and openings, and checks that
// each ends with an outcome its board agrees with and that memory stays flat.
// The machine is one instance per process (one raster, one key queue), so
// the work is shared among forked worker processes.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "match/board.h"
#include "match/search.h"
#include "platform/colors.h"
#include "platform/headless/headless.h"
#include "platform/input_sources.h"
#include "platform/keyboard.h"
#include "testing/match_watch.h"

namespace {
constexpr const char* LEVEL_KEYS[3] = {"1", "2", "3"};
constexpr const char* LEVEL_WORDS[3] = {"facile", "normale", "difficile"};

struct Totals {
    long matches = 0;
    long user_won = 0, cpu_won = 0, draws = 0;
    long by_level[3][3] = {};  // [level][user won, CPU won, draw]
    long failures = 0;
    long rss_start_kb = 0, rss_end_kb = 0;
};

long rss_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
    return -1;
}

// Plays the user's side: whenever the program waits for a key with the
// user's token hovering over the board, types a move. Each move is either a
// random column with room or, with the match's skill, the search's choice
// for the user's side, so that user wins and draws come up as well.
class AutoUser final : public InputSource {
public:
    AutoUser(std::mt19937_64& rng, double skill, Level depth)
        : rng_(rng), skill_(skill), depth_(depth) {}

    void poll(bool waiting) override {
        if (waiting && queue_empty() && choosing_column()) type_move();
    }

private:
    static bool choosing_column() {
        const Pixels& p = screen_raster().pixels;
        return pixel_at(p, 320, 53) == LIGHTRED &&
               pixel_at(p, 138, 81) == LIGHTBLUE;  // red token over the board face
    }

    void type_move() {
        ScreenBoard seen = read_screen_board(screen_raster().pixels);
        // The search plays the CPU's side: give it the board with the sides swapped.
        Board board;
        ColumnHeights heights;
        init_board(board, heights);
        std::vector<int> open;
        for (Column c = FIRST_COLUMN; c <= LAST_COLUMN; ++c) {
            for (Row r = FIRST_ROW; r <= LAST_ROW; ++r) {
                if (seen[r][c] == '.') continue;
                board[r][c] = seen[r][c] == 'U' ? PLAYER_CPU : PLAYER_USER;
                if (heights[c] >= r) heights[c] = static_cast<std::int8_t>(r - 1);
            }
            if (heights[c] > 0) open.push_back(c);
        }
        if (open.empty()) return;  // cannot happen in a sound match; the checks will say so
        Column target = static_cast<Column>(
            open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(rng_)]);
        if (std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < skill_)
            choose_cpu_column(target, board, heights, depth_);
        for (int k = 4; k > target; --k) push_key(extended_key(SCAN_LEFT));
        for (int k = 4; k < target; ++k) push_key(extended_key(SCAN_RIGHT));
        push_key(' ');
    }

    std::mt19937_64& rng_;
    double skill_;
    Level depth_;
};

std::size_t count_events(const ReplayResult& r, const std::string& event) {
    std::size_t n = 0;
    for (const std::string& line : r.log)
        if (line.compare(line.find(' ') + 1, std::string::npos, event) == 0) ++n;
    return n;
}

// Empty when the match ran as it should.
std::string play_one(long index, std::uint64_t seed, Totals& totals) {
    std::mt19937_64 rng(seed ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1)));
    int level = static_cast<int>(index % 3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ReplayOptions options;
    options.seed = rng();
    options.random = {unit(rng), unit(rng)};  // who begins, the CPU's opening
    constexpr double SKILLS[4] = {0.0, 0.5, 0.8, 1.0};
    double skill = SKILLS[std::uniform_int_distribution<int>(0, 3)(rng)];
    const Level user_depth =
        std::uniform_int_distribution<int>(0, 1)(rng) ? LEVEL_NORMAL : LEVEL_EASY;
    // A key ends the title, the level key opens the match, a key starts it;
    // the user's moves follow; the last key ends the closing prompt.
    std::string error;
    auto script = parse_script({"space", LEVEL_KEYS[level], "space", "x"}, error);
    if (!script) return error;

    std::vector<WatchedMatch> watched_matches;
    const auto watched = program_watched(watched_matches);
    ReplayResult r = run_replay(*script, options, [&] {
        AutoUser user(rng, skill, user_depth);
        SourceAttachment attached(user);
        watched();
    });
    if (r.exited || r.log.empty() || !r.log.back().ends_with(" idle"))
        return "the run did not end idle at the menu";
    if (watched_matches.size() != 1) return std::to_string(watched_matches.size()) + " outcomes";
    const WatchedMatch& m = watched_matches.front();
    if (!m.fault.empty())
        return std::string(outcome_name(m.outcome)) + ": " + m.fault + "\n" + board_text(m.board);
    if (!m.pixels_ok || !palette_only(r.final_screen)) return "a pixel outside the palette";
    if (count_events(r, std::string("text 65 55 ") + LEVEL_WORDS[level]) != 1)
        return "wrong level shown";
    std::size_t tokens = 0;
    for (int row = 1; row <= 6; ++row)
        for (int c = 1; c <= 7; ++c) tokens += m.board[row][c] != '.';
    if (count_events(r, "sound 700") != tokens) return "drops and tokens differ";
    switch (m.outcome) {
        case MatchOutcome::USER_WON:
            ++totals.user_won;
            ++totals.by_level[level][0];
            break;
        case MatchOutcome::CPU_WON:
            ++totals.cpu_won;
            ++totals.by_level[level][1];
            break;
        default:
            ++totals.draws;
            ++totals.by_level[level][2];
            break;
    }
    return "";
}

Totals run_share(long first, long count, long step, std::uint64_t seed) {
    Totals t;
    for (long i = first; i < count; i += step) {
        // Measured once the first match has touched the raster and the
        // allocator's pools: what is left is what the runs themselves add.
        if (i == first + step) t.rss_start_kb = rss_kb();
        std::string fault = play_one(i, seed, t);
        ++t.matches;
        if (!fault.empty()) {
            ++t.failures;
            std::fprintf(stderr, "lumbo4-soak: match %ld (seed %llu, level %s): %s\n", i,
                         static_cast<unsigned long long>(seed), LEVEL_WORDS[i % 3], fault.c_str());
        }
    }
    t.rss_end_kb = rss_kb();
    if (t.matches < 2) t.rss_start_kb = t.rss_end_kb;
    return t;
}

int usage() {
    std::fprintf(stderr,
                 "usage: lumbo4-soak [--matches N] [--workers W] [--seed S] [--rss-slack-kb K]\n"
                 "Plays N whole matches (default 1002), levels in turn, in W forked workers\n"
                 "(default: up to 8), and fails when a match goes wrong or a worker's resident\n"
                 "memory grows by more than K kB (default 1024) from its start to its end.\n");
    return 2;
}

// A whole decimal number in [lo, hi]; else says which option and why.
bool parse_count(const std::string& option, const char* text, unsigned long long lo,
                 unsigned long long hi, unsigned long long& out) {
    char* end = nullptr;
    errno = 0;
    // strtoull alone would take "-1" as a huge count, and blanks and signs.
    bool digits = text[0] >= '0' && text[0] <= '9';
    out = digits ? std::strtoull(text, &end, 10) : 0;
    if (!digits || *end != '\0' || errno == ERANGE || out < lo || out > hi) {
        std::fprintf(stderr, "lumbo4-soak: %s '%s' is not a whole number %llu-%llu\n",
                     option.c_str(), text, lo, hi);
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    long matches = 1002, workers = 0, slack_kb = 1024;
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        unsigned long long lo = 0, hi = ~0ull;
        if (arg == "--matches") {
            lo = 1, hi = 100'000'000;
        } else if (arg == "--workers") {
            lo = 1, hi = 256;
        } else if (arg == "--rss-slack-kb") {
            hi = 100'000'000;
        } else if (arg != "--seed") {
            std::fprintf(stderr, "lumbo4-soak: unknown option '%s'\n", arg.c_str());
            return usage();
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "lumbo4-soak: missing value after %s\n", arg.c_str());
            return usage();
        }
        unsigned long long v = 0;
        if (!parse_count(arg, argv[++i], lo, hi, v)) return usage();
        if (arg == "--matches")
            matches = static_cast<long>(v);
        else if (arg == "--workers")
            workers = static_cast<long>(v);
        else if (arg == "--seed")
            seed = v;
        else
            slack_kb = static_cast<long>(v);
    }
    if (workers <= 0) {
        long cpus = sysconf(_SC_NPROCESSORS_ONLN);
        workers = cpus < 1 ? 1 : cpus > 8 ? 8 : cpus;
    }
    if (workers > matches) workers = matches < 1 ? 1 : matches;

    auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    std::vector<int> pipes;
    for (long w = 0; w < workers; ++w) {
        int fd[2];
        if (pipe(fd) != 0) {
            std::perror("pipe");
            return 1;
        }
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0) {
            close(fd[0]);
            Totals t = run_share(w, matches, workers, seed);
            bool sent = write(fd[1], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
            _exit(sent ? 0 : 1);
        }
        close(fd[1]);
        pids.push_back(pid);
        pipes.push_back(fd[0]);
    }

    Totals all;
    bool ok = true;
    long max_growth_kb = 0;
    for (long w = 0; w < workers; ++w) {
        Totals t;
        bool got = read(pipes[w], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
        close(pipes[w]);
        int status = 0;
        waitpid(pids[w], &status, 0);
        if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "lumbo4-soak: worker %ld died (status %d)\n", w, status);
            ok = false;
            continue;
        }
        long growth = t.rss_end_kb - t.rss_start_kb;
        std::printf("worker %ld: %ld matches, RSS %ld kB after the first, %ld kB at the end\n", w,
                    t.matches, t.rss_start_kb, t.rss_end_kb);
        if (growth > max_growth_kb) max_growth_kb = growth;
        if (growth > slack_kb) {
            std::fprintf(stderr, "lumbo4-soak: worker %ld grew by %ld kB\n", w, growth);
            ok = false;
        }
        all.matches += t.matches;
        all.user_won += t.user_won;
        all.cpu_won += t.cpu_won;
        all.draws += t.draws;
        all.failures += t.failures;
        for (int l = 0; l < 3; ++l)
            for (int o = 0; o < 3; ++o) all.by_level[l][o] += t.by_level[l][o];
    }
    for (int l = 0; l < 3; ++l)
        std::printf("%-9s user won %ld, CPU won %ld, draws %ld\n", LEVEL_WORDS[l],
                    all.by_level[l][0], all.by_level[l][1], all.by_level[l][2]);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "lumbo4-soak: %ld matches in %ld workers, %.1f s: user won %ld, CPU won %ld, draws %ld; "
        "%ld failed; largest RSS growth %ld kB\n",
        all.matches, workers, seconds, all.user_won, all.cpu_won, all.draws, all.failures,
        max_growth_kb);
    if (all.matches != matches || all.failures > 0) ok = false;
    return ok ? 0 : 1;
}
