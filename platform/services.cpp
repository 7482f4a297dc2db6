// SPDX-License-Identifier: MIT
#include "platform/services.h"

#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/random.h"
#include "platform/sinks.h"

void delay_ms(int ms) {
    // Sinks hear of the wait before the backend starts it, not after the time has passed.
    notify_sinks(&Sink::waiting);
    backend().delay(ms);
}

void sound_on(int hz) {
    backend().tone(hz);
    notify_sinks(&Sink::sound_changed, hz);
}

void sound_off() {
    backend().tone(0);
    notify_sinks(&Sink::sound_changed, 0);
}

void randomize_clock() {
    // Read once and kept, so sinks are told the very seed the generator got.
    const std::uint64_t seed = backend().clock_seed();
    seed_random(seed);
    notify_sinks(&Sink::random_seeded, seed);
}

double random_real() { return next_random(); }

int upcase(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

void write_line(const char* text, int width) {
    std::string line(text);
    // The cast keeps the comparison signed, so a negative width pads nothing; "42" in width 5 gets
    // three leading spaces, and longer text is not cut.
    if (static_cast<int>(line.size()) < width) line.insert(0, width - line.size(), ' ');
    backend().console_line(line);
}

void exit_program(int code) {
    // Sinks must be told first, as control does not come back from the backend's exit.
    notify_sinks(&Sink::program_exit, code);
    backend().exit(code);
    std::abort();  // a backend's exit never returns
}
