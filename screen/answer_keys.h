// SPDX-License-Identifier: MIT
// The Y/N question's answer lines, and the wait for the answer.
#pragma once

#include <cstdint>

// Draws `yes_line` centred at row y and the "altrimenti premi  N" line 45
// pixels below it, each with a large cap round its letter, in the current
// colour and text style. Then waits for Y or N in either case, beeps and
// returns 'Y' or 'N'; a key without a character is passed over whole, its
// scan code included.
int ask_yes_no(std::int16_t y, const char* yes_line);
