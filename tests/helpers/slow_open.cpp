// SPDX-License-Identifier: MIT
// Preloaded into the game by the fault test (LD_PRELOAD): every fopen of
// the file named by SLOW_OPEN_FILE first sleeps SLOW_OPEN_MS milliseconds,
// as a slow sound server holds up the opening of a sound device. SDL's disk
// audio driver opens its output file so, each time the device opens.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
using Fopen = FILE* (*)(const char*, const char*);

void delay_if_watched(const char* path) {
    const char* watched = std::getenv("SLOW_OPEN_FILE");
    const char* ms = std::getenv("SLOW_OPEN_MS");
    if (!path || !watched || !ms || std::strcmp(path, watched) != 0) return;
    const long delay_ms = std::strtol(ms, nullptr, 10);
    timespec t{delay_ms / 1000, delay_ms % 1000 * 1'000'000};
    while (nanosleep(&t, &t) != 0) {}
}

FILE* open_after_delay(const char* name, const char* path, const char* mode) {
    delay_if_watched(path);
    auto real = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, name));
    return real ? real(path, mode) : nullptr;
}
}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) {
    return open_after_delay("fopen", path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
    return open_after_delay("fopen64", path, mode);
}
