// SPDX-License-Identifier: MIT
// How the game ends when the machine refuses what it needs (a thread,
// memory, a window the graphics library cannot set up): one line on standard
// error that says why and one exit code, never an abort or a crash.
#pragma once

#include <string_view>

inline constexpr int CANNOT_RUN = 1;

// "lumbo4: cannot run: WHY", the terminal put back, exit CANNOT_RUN.
[[noreturn]] void cannot_run(std::string_view why);

// While one lives, a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE) ends the game
// through cannot_run's line and code. For the window's setup only: short of
// memory, the GL stack under SDL crashes instead of failing.
class CrashGuard {
public:
    explicit CrashGuard(const char* why);
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;
};
