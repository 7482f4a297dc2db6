// SPDX-License-Identifier: MIT
// The program shell: start-up, title screen, main menu and exit question.
#pragma once

#include <cstdint>

#include "screen/user_name.h"

// The user's name for the whole run ("???" at start).
extern UserName user_name;

// The menu's entries, each its key letter, three blanks and what it opens;
// kept as data so that their fit in the key caps can be checked.
inline constexpr int MENU_ENTRY_COUNT = 7;
extern const char* const MENU_ITEMS[MENU_ENTRY_COUNT];

void run_program();
void show_title();
void run_menu();
// The menu's key after a dispatch; 0 when nothing was accepted.
std::uint8_t read_menu_key();
// Leaves menu_key as it is when the user confirms with Y, sets it to 0 on N.
void confirm_exit(std::uint8_t& menu_key);
