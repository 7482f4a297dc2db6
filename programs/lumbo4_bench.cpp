// The search's benchmark, like a chess engine's bench.
//   lumbo4-bench [--repeat N]               the built-in suite
//   lumbo4-bench [--repeat N] LEVEL MOVES   one position
// MOVES: the columns 1–7 in the order the tokens were dropped, the last one the
// user's; "-" is the empty board. The CPU is to move.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "match/board.h"
#include "match/search.h"

namespace {

constexpr int BAD_ARGUMENTS = 2;

struct Position {
    Board board;
    ColumnHeights heights;
    Column column;  // the user's last column, 4 on the empty board
};

bool parse_level(const char* text, Level& level) {
    if (std::strcmp(text, "3") && std::strcmp(text, "5") && std::strcmp(text, "7")) {
        std::fprintf(stderr, "lumbo4-bench: level '%s' is not 3, 5 or 7\n", text);
        return false;
    }
    level = static_cast<Level>(text[0] - '0');
    return true;
}

bool parse_moves(const std::string& moves, Position& position) {
    init_board(position.board, position.heights);
    position.column = 4;
    if (moves == "-") return true;
    if (moves.empty()) {
        std::fprintf(stderr, "lumbo4-bench: no moves given (use - for the empty board)\n");
        return false;
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const char digit = moves[i];
        if (digit < '1' || digit > '7') {
            std::fprintf(stderr, "lumbo4-bench: move %zu '%c' is not a column 1-7\n", i + 1, digit);
            return false;
        }
        const Column column = static_cast<Column>(digit - '0');
        if (position.heights[column] == 0) {
            std::fprintf(stderr, "lumbo4-bench: move %zu drops into column %d, which is full\n",
                         i + 1, column);
            return false;
        }
        // The last token is the user's; before it the sides alternate.
        const bool users = (moves.size() - 1 - i) % 2 == 0;
        position.board[position.heights[column]][column] = users ? PLAYER_USER : PLAYER_CPU;
        --position.heights[column];
        position.column = column;
    }
    return true;
}

struct Result {
    Column column;
    SearchTally tally;
    double ms;  // median of one choose_cpu_column call
};

Result run(const Position& position, Level level, int repeat) {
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

struct SuiteEntry {
    Level level;
    const char* moves;
};

// The empty board at every level, then middle games at the hardest one.
constexpr SuiteEntry SUITE[] = {
    {3, "-"},       {5, "-"},          {7, "-"},        {7, "4453"},
    {7, "4455"},  // the CPU forks: a win two tokens on
    {7, "4344523"}, {7, "3453442655"}, {7, "34452263"}, {7, "443355"},  // a win at once
};

int run_suite(int repeat) {
    std::uint64_t nodes = 0;
    double ms = 0;
    for (const SuiteEntry& entry : SUITE) {
        Position position;
        if (!parse_moves(entry.moves, position)) return BAD_ARGUMENTS;
        const Result result = run(position, entry.level, repeat);
        std::printf("level=%d moves=%-18s ", entry.level, entry.moves);
        print(result);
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
        if (*end != '\0' || n < 1 || n > 100000) {
            std::fprintf(stderr, "lumbo4-bench: repeat '%s' is not a count 1-100000\n",
                         argv[arg + 1]);
            return BAD_ARGUMENTS;
        }
        repeat = static_cast<int>(n);
        arg += 2;
    }

    if (arg == argc) return run_suite(repeat ? repeat : 5);
    if (argc - arg != 2) return usage();

    Level level;
    Position position;
    if (!parse_level(argv[arg], level) || !parse_moves(argv[arg + 1], position))
        return BAD_ARGUMENTS;
    print(run(position, level, repeat ? repeat : 1));
    return 0;
}
