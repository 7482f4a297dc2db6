// SPDX-License-Identifier: MIT
// Keys from the terminal, for when there is no display: one key press, not a
// line, when standard input is a terminal; one byte otherwise, the end of
// input counting as Enter so that nothing waits forever.
#pragma once

#include <cstdint>

// Reads one byte; -1 when nothing came (without `block`) or a signal woke it.
int read_terminal_key(bool block);

// Sleeps to the deadline; returns early when a signal came.
void terminal_wait_until(std::int64_t deadline_us);

// Puts the terminal back as it was if a read was cut short.
void restore_terminal();
