// SPDX-License-Identifier: MIT
// The command line of lumbo4, GNU style: options for this run only, read
// before any window opens. Pure: no output, no environment, no files.
#pragma once

#include <optional>
#include <string>

#include "message_language.h"

// What the options ask of this run; unset: as the settings say.
struct RunOptions {
    std::optional<bool> fullscreen;  // --fullscreen, --window
    int scale = 0;                   // --scale N: a window of N x 640 x 480; 0: none asked
    std::optional<int> volume;       // --volume N, 0 to 100
    bool mute = false;               // --mute: no audio device at all
    bool speech = false;             // --speech: screens read aloud (speech-dispatcher)
    std::string record_file;         // --record FILE; empty: no recording
};

inline constexpr int MAX_SCALE = 16;
inline constexpr int MAX_VOLUME = 100;
// The exit status of a bad command line, as GNU programs give it.
inline constexpr int BAD_USAGE = 2;

struct OptionsReading {
    enum Outcome { PLAY, HELP, VERSION, BAD_USAGE } outcome = PLAY;
    RunOptions options;
    // BAD_USAGE: the one line for standard error, naming the fault and
    // pointing to --help (no newline).
    std::string error;
};

// Reads argv[1..argc-1]: long options with their value after `=` or as the
// next argument, unique abbreviations of them, -h and -V (also together),
// `--` before nothing. --help and --version win over everything after them
// as GNU programs do; the first fault ends the reading.
OptionsReading read_run_options(int argc, const char* const* argv, Language language);

// The line for standard error when the screen cannot hold --scale N: at
// most `most` fits (no newline).
std::string scale_refused_line(int asked, int most, Language language);

// The texts for standard output, each ending in a newline.
std::string help_text(Language language);
std::string version_text(Language language);
