// SPDX-License-Identifier: MIT
// What a backend (real window, headless replay, ...) supplies to the shared
// raster, keyboard queue, clock and speaker. Exactly one is active at a time.
#pragma once

#include <cstdint>
#include <string_view>

struct KeyQueue;
class Voice;

class Backend {
public:
    virtual ~Backend() = default;

    // True when a real display is up and showing the raster.
    virtual bool open_display() = 0;
    virtual void close_display() = 0;

    // The program looks for input. Moves whatever the user typed into the
    // queue and shows the raster if it changed. With `block`, returns only
    // once the queue holds a key. Without a display, keys come from the console.
    virtual void look_for_input(bool block) = 0;
    // Waits `ms` milliseconds, still gathering keys and window events.
    virtual void delay(int ms) = 0;
    // Program time in milliseconds since start.
    virtual std::int64_t now_ms() = 0;
    // Starts a tone of `hz` at the current program time; 0 stops it. A tone
    // lasts until it is stopped or another takes its place, whatever the
    // delays, polls and drawing between: every backend keeps it sounding.
    // The program stops every tone before it waits for a key or ends (a tone
    // would otherwise last as long as the player takes); the headless
    // backend reports a tone it leaves sounding there.
    virtual void tone(int hz) = 0;
    // A line on the text console (already padded).
    virtual void console_line(std::string_view text) = 0;
    [[noreturn]] virtual void exit(int code) = 0;
    // Seed for randomize_clock.
    virtual std::uint64_t clock_seed() = 0;

    // The game takes typed characters (or stops): where there is no
    // keyboard, the backend raises one on the screen.
    virtual void text_entry(bool /*on*/) {}

    // The voice that reads the game aloud; none where speech is off.
    virtual Voice* voice() { return nullptr; }
};

// The backend chosen in the machine (machine.h), or a stand-in that shows
// nothing when none is.
Backend& backend();
void set_backend(Backend* backend);
