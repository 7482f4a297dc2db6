// SPDX-License-Identifier: MIT
// The search's benchmark, like a chess engine's bench.
//   lumbo4-bench [--repeat N] [--versus-plain]               the built-in suite
//   lumbo4-bench [--repeat N] [--versus-plain] LEVEL MOVES   one position
// --versus-plain also times a plain transcription of the search, with nothing
// made faster, and prints how long the game's search takes beside it.
// MOVES: the columns 1–7 in the order the tokens were dropped, the last one the
// user's; "-" is the empty board. The CPU is to move, in a game not yet over.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "match/bench_position.h"
#include "match/bench_suite.h"
#include "match/search.h"
#include "testing/plain_search.h"

namespace {

constexpr int BAD_ARGUMENTS = 2;
// At about 165 ms a round of the suite, the most takes some three minutes.
constexpr long MAX_REPEAT = 1000;

bool parse_level(const char* text, Level& level) {
    if (std::strcmp(text, "3") && std::strcmp(text, "5") && std::strcmp(text, "7")) {
        std::fprintf(stderr, "lumbo4-bench: level '%s' is not 3, 5 or 7\n", text);
        return false;
    }
    level = static_cast<Level>(text[0] - '0');
    return true;
}

bool parse_moves(const char* moves, BenchPosition& position) {
    std::string error;
    if (parse_bench_position(moves, position, error)) return true;
    std::fprintf(stderr, "lumbo4-bench: %s\n", error.c_str());
    return false;
}

struct Result {
    Column column;
    SearchTally tally;
    double ms;        // median of one choose_cpu_column call
    double plain_ms;  // the same for the plain transcription; 0: not timed
};

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    if (n == 0) return 0;
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// The plain transcription's median time; it must choose the same column.
double time_plain(const BenchPosition& position, Level level, int repeat, Column expected) {
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        Column column = position.column;
        std::uint32_t nodes = 0;
        const auto start = std::chrono::steady_clock::now();
        plain_search::choose_cpu_column(column, position.board, position.heights, level, nodes);
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        if (column != expected) {
            std::fprintf(stderr, "lumbo4-bench: the game's and the plain search disagree\n");
            std::exit(1);
        }
    }
    return median(times);
}

Result run(const BenchPosition& position, Level level, int repeat, bool versus_plain) {
    Result result{position.column, {}, 0, 0};
    choose_cpu_column(result.column, position.board, position.heights, level, result.tally);

    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        Column column = position.column;
        const auto start = std::chrono::steady_clock::now();
        choose_cpu_column(column, position.board, position.heights, level);
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        if (column != result.column) {
            std::fprintf(stderr, "lumbo4-bench: the counted and the plain search disagree\n");
            std::exit(1);
        }
    }
    result.ms = median(times);
    if (versus_plain) result.plain_ms = time_plain(position, level, repeat, result.column);
    return result;
}

void print(const Result& result) {
    std::printf("column=%d nodes=%u score=%d ms=%.3f", result.column, result.tally.nodes,
                result.tally.best, result.ms);
    if (result.plain_ms > 0)
        std::printf(" plain_ms=%.3f ratio=%.2f", result.plain_ms, result.ms / result.plain_ms);
    std::printf("\n");
}

int run_suite(int repeat, bool versus_plain) {
    std::uint64_t nodes = 0;
    double ms = 0, plain_ms = 0;
    for (const BenchEntry& entry : BENCH_SUITE) {
        BenchPosition position;
        if (!parse_moves(entry.moves, position)) return BAD_ARGUMENTS;
        const Result result = run(position, entry.level, repeat, versus_plain);
        std::printf("level=%d moves=%-18s ", entry.level, entry.moves);
        print(result);
        std::fflush(stdout);  // each line as it is done: a long run shows its progress
        nodes += result.tally.nodes;
        ms += result.ms;
        plain_ms += result.plain_ms;
    }
    std::printf("total nodes=%llu ms=%.3f nps=%.0f", static_cast<unsigned long long>(nodes), ms,
                nodes / (ms / 1000));
    if (plain_ms > 0) std::printf(" plain_ms=%.3f ratio=%.3f", plain_ms, ms / plain_ms);
    std::printf("\n");
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: lumbo4-bench [--repeat N] [--versus-plain] [LEVEL MOVES]\n");
    return BAD_ARGUMENTS;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 0;
    bool versus_plain = false;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--versus-plain") == 0) {
            versus_plain = true;
            continue;
        }
        if (std::strcmp(argv[arg], "--repeat") != 0) return usage();
        if (arg + 1 >= argc) return usage();
        char* end = nullptr;
        const long n = std::strtol(argv[arg + 1], &end, 10);
        if (*end != '\0' || n < 1 || n > MAX_REPEAT) {
            std::fprintf(stderr, "lumbo4-bench: repeat '%s' is not a count 1-%ld\n", argv[arg + 1],
                         MAX_REPEAT);
            return BAD_ARGUMENTS;
        }
        repeat = static_cast<int>(n);
        ++arg;
    }

    if (arg == argc) return run_suite(repeat ? repeat : 5, versus_plain);
    if (argc - arg != 2) return usage();

    Level level;
    BenchPosition position;
    if (!parse_level(argv[arg], level) || !parse_moves(argv[arg + 1], position))
        return BAD_ARGUMENTS;
    print(run(position, level, repeat ? repeat : 1, versus_plain));
    return 0;
}
