// SPDX-License-Identifier: MIT
// lumbo4-replay: plays a key script through the whole game in virtual time,
// printing what happens and writing screenshots as they are taken.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/random.h"
#include "shell/program.h"
#include "speech/speech_sink.h"

namespace {
constexpr int BAD_ARGUMENTS = 2;
constexpr int CANNOT_WRITE = 1;

int usage(const std::string& message) {
    std::cerr << "lumbo4-replay: " << message << "\n"
              << "usage: lumbo4-replay [--seed N] [--random R1,R2,...] [--no-graphics] "
                 "[--speech] [--shot FILE.png] TOKEN...   (TOKEN - reads them from standard "
                 "input)\n";
    return BAD_ARGUMENTS;
}

// The whole of standard input; false, with the system's reason, on a read
// error (a closed stream, a folder): an unreadable script is not an empty one.
bool read_standard_input(std::string& text, std::string& error) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error =
                std::string("cannot read the script from standard input: ") + std::strerror(errno);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::vector<std::string> split_on_blanks(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    const char* blanks = " \t\n\r\v\f";
    while ((at = text.find_first_not_of(blanks, at)) != std::string::npos) {
        std::size_t end = std::min(text.find_first_of(blanks, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Writes a screenshot; says why on standard error when it cannot.
bool write_shot(const std::string& file, const Pixels& pixels) {
    errno = 0;
    if (write_png(file, pixels)) return true;
    std::cerr << "lumbo4-replay: cannot write " << quoted(file) << ": "
              << (errno ? std::strerror(errno) : "the PNG could not be written") << "\n";
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    ReplayOptions options;
    std::string final_shot;  // empty: none
    std::vector<std::string> tokens;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool takes_value = arg == "--seed" || arg == "--random" || arg == "--shot";
        if (takes_value && i + 1 >= argc) return usage("missing value after " + arg);
        if (arg == "--seed") {
            std::string v = argv[++i];
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), options.seed);
            if (v.empty() || ec != std::errc{} || end != v.data() + v.size())
                return usage("bad seed: " + quoted(v));
        } else if (arg == "--random") {
            std::string error;
            if (!parse_random_list(argv[++i], options.random, error))
                return usage("bad --random list: " + error);
        } else if (arg == "--no-graphics") {
            options.no_graphics = true;
        } else if (arg == "--speech") {
            options.speech = true;
        } else if (arg == "--shot") {
            final_shot = argv[++i];
            if (final_shot.empty()) return usage("empty file name after --shot");
        } else if (arg.starts_with("--")) {
            return usage("unknown option: " + quoted(arg));
        } else {
            tokens.push_back(arg);
        }
    }
    if (tokens.size() == 1 && tokens[0] == "-") {
        std::string text, error;
        if (!read_standard_input(text, error)) return usage(error);
        tokens = split_on_blanks(text);
    }

    std::string error;
    auto script = parse_script(tokens, error);
    if (!script) return usage(error);

    // Each line and screenshot goes out as it happens.
    int status = 0;
    options.log_sink = [](const std::string& line) { std::cout << line << '\n'; };
    options.shot_sink = [&status](const Shot& shot) {
        std::cout.flush();  // the log so far comes before any message about the shot
        if (!write_shot(shot.file, shot.pixels)) status = CANNOT_WRITE;
    };
    ReplayResult result = run_replay(*script, options, [] {
        ReadAloud aloud;
        run_program();
    });
    std::cout.flush();
    for (const ToneBreach& breach : result.tone_breaches)
        std::cerr << "lumbo4-replay: " << describe(breach) << "\n";
    if (!final_shot.empty() && !write_shot(final_shot, result.final_screen)) status = CANNOT_WRITE;
    return status;
}
