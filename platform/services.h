// SPDX-License-Identifier: MIT
// Speaker, clock, random numbers, console and process services.
#pragma once

#include <cstdint>

void delay_ms(int ms);
void sound_on(int hz);
void sound_off();

void randomize_clock();  // seeds random_real from the time of day
double random_real();    // uniform in [0, 1)

int upcase(int c);  // a-z to A-Z; every other byte unchanged

// Writes text on the console, right-aligned in a field of `width` columns.
void write_line(const char* text, int width);
[[noreturn]] void exit_program(int code);
