// SPDX-License-Identifier: MIT
#include "cannot_run.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "console_output.h"
#include "terminal_input.h"

namespace {
// Ends the program with one line on standard error and the code CANNOT_RUN, either directly or
// from a signal handler. CrashGuard prepares the line, then installs the handler; the earlier
// signal actions wait in a single shared array until its destructor restores them, so two guards
// must not overlap.
constexpr int CRASHES[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
struct sigaction saved[std::size(CRASHES)];
// The whole line, made before the guard goes up: the handler may only write it.
char crash_line[256];
std::size_t crash_line_size = 0;

void on_crash(int) {
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, crash_line, crash_line_size);
    _exit(CANNOT_RUN);
}
}  // namespace

void cannot_run(std::string_view why) {
    write_without_blocking(STDERR_FILENO, "lumbo4: cannot run: " + std::string(why));
    // Done by hand because _exit runs no destructors or atexit handlers.
    restore_terminal();
    _exit(CANNOT_RUN);
}

CrashGuard::CrashGuard(const char* why) {
    std::string line = "lumbo4: cannot run: " + std::string(why) + "\n";
    crash_line_size = std::min(line.size(), sizeof crash_line);
    std::memcpy(crash_line, line.data(), crash_line_size);
    struct sigaction action {};
    action.sa_handler = on_crash;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(CRASHES); ++i) sigaction(CRASHES[i], &action, &saved[i]);
}

CrashGuard::~CrashGuard() {
    for (std::size_t i = 0; i < std::size(CRASHES); ++i) sigaction(CRASHES[i], &saved[i], nullptr);
}
