// lumbo4-replay: plays a key script through the whole game in virtual time,
// printing what happens and writing screenshots.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/program.h"

namespace {
int usage(const std::string& message) {
    std::cerr << "lumbo4-replay: " << message << "\n"
              << "usage: lumbo4-replay [--seed N] [--random R1,R2,...] [--no-graphics] "
                 "[--shot FILE.png] TOKEN...\n";
    return 2;
}

bool parse_randoms(const std::string& list, std::vector<double>& out) {
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        double v = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0' || !(v >= 0.0 && v < 1.0)) return false;
        out.push_back(v);
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    ReplayOptions options;
    std::string final_shot;
    std::vector<std::string> tokens;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "--seed" && has_value) {
            std::string v = argv[++i];
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), options.seed);
            if (ec != std::errc{} || end != v.data() + v.size()) return usage("bad seed: " + v);
        } else if (arg == "--random" && has_value) {
            if (!parse_randoms(argv[++i], options.random))
                return usage(std::string("bad --random list (values in [0, 1)): ") + argv[i]);
        } else if (arg == "--no-graphics") {
            options.no_graphics = true;
        } else if (arg == "--shot" && has_value) {
            final_shot = argv[++i];
        } else if (arg.starts_with("--")) {
            return usage("unknown option: " + arg);
        } else {
            tokens.push_back(arg);
        }
    }
    if (tokens.size() == 1 && tokens[0] == "-") {
        tokens.clear();
        for (std::string t; std::cin >> t;) tokens.push_back(t);
    }

    std::string error;
    auto script = parse_script(tokens, error);
    if (!script) return usage(error);

    ReplayResult result = run_replay(*script, options, run_program);
    for (const std::string& line : result.log) std::cout << line << '\n';
    std::cout.flush();

    int status = 0;
    for (const Shot& shot : result.shots) {
        if (!write_png(shot.file, shot.pixels)) {
            std::cerr << "lumbo4-replay: cannot write " << shot.file << "\n";
            status = 1;
        }
    }
    if (!final_shot.empty() && !write_png(final_shot, result.final_screen)) {
        std::cerr << "lumbo4-replay: cannot write " << final_shot << "\n";
        status = 1;
    }
    return status;
}
