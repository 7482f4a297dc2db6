// The search's benchmark, like a chess engine's bench.
//   lumbo4-bench [--repeat N]               the built-in suite
//   lumbo4-bench [--repeat N] LEVEL MOVES   one position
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
    double ms;  // median of one choose_cpu_column call
};

Result run(const BenchPosition& position, Level level, int repeat) {
    Result result{position.column, {}, 0};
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
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    result.ms = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return result;
}

void print(const Result& result) {
    std::printf("column=%d nodes=%u score=%d ms=%.3f\n", result.column, result.tally.nodes,
                result.tally.best, result.ms);
}

int run_suite(int repeat) {
    std::uint64_t nodes = 0;
    double ms = 0;
    for (const BenchEntry& entry : BENCH_SUITE) {
        BenchPosition position;
        if (!parse_moves(entry.moves, position)) return BAD_ARGUMENTS;
        const Result result = run(position, entry.level, repeat);
        std::printf("level=%d moves=%-18s ", entry.level, entry.moves);
        print(result);
        std::fflush(stdout);  // each line as it is done: a long run shows its progress
        nodes += result.tally.nodes;
        ms += result.ms;
    }
    std::printf("total nodes=%llu ms=%.3f nps=%.0f\n", static_cast<unsigned long long>(nodes), ms,
                nodes / (ms / 1000));
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: lumbo4-bench [--repeat N] [LEVEL MOVES]\n");
    return BAD_ARGUMENTS;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 0;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--repeat") == 0) {
        if (arg + 1 >= argc) return usage();
        char* end = nullptr;
        const long n = std::strtol(argv[arg + 1], &end, 10);
        if (*end != '\0' || n < 1 || n > MAX_REPEAT) {
            std::fprintf(stderr, "lumbo4-bench: repeat '%s' is not a count 1-%ld\n", argv[arg + 1],
                         MAX_REPEAT);
            return BAD_ARGUMENTS;
        }
        repeat = static_cast<int>(n);
        arg += 2;
    }

    if (arg == argc) return run_suite(repeat ? repeat : 5);
    if (argc - arg != 2) return usage();

    Level level;
    BenchPosition position;
    if (!parse_level(argv[arg], level) || !parse_moves(argv[arg + 1], position))
        return BAD_ARGUMENTS;
    print(run(position, level, repeat ? repeat : 1));
    return 0;
}
