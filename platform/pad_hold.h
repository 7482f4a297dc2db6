// SPDX-License-Identifier: MIT
// What a pad held in the hands presses over time, whatever backend reads it:
// a press when a button or the D-pad goes down, the left stick counted as
// the D-pad once it is pushed past its dead zone, and, while a direction
// stays down, the same press again after a pause and then at a steady rate,
// as a held key repeats. Pure: the backend gives the pad's state and its
// clock (real in the window and the browser, virtual in the tests).
#pragma once

#include <cstdint>

#include "platform/gamepad.h"

// Pad inputs held down, a bit per PadButton.
using PadButtons = std::uint8_t;
constexpr PadButtons pad_bit(PadButton button) {
    return static_cast<PadButtons>(1u << static_cast<int>(button));
}

// A held direction first repeats after the delay, then every interval.
constexpr std::int64_t PAD_REPEAT_DELAY_MS = 400;
constexpr std::int64_t PAD_REPEAT_INTERVAL_MS = 150;
// The stick's axes run from -32768 to 32767, y downwards. It holds a
// direction once pushed past PAD_STICK_PRESS along that axis, and lets go
// only back under PAD_STICK_RELEASE: noise at rest or at the edge of the
// dead zone never presses.
constexpr int PAD_STICK_PRESS = 16000;
constexpr int PAD_STICK_RELEASE = 10000;

struct PadHold {
    PadButtons buttons = 0;      // the buttons and the D-pad
    PadButtons stick = 0;        // the direction the stick holds, if any
    std::int8_t repeating = -1;  // the PadButton that repeats, or -1
    std::int64_t repeat_due_ms = 0;
};

// The most presses one call makes.
constexpr int MAX_PAD_PRESSES = PAD_BUTTONS;

// The direction the stick at (x, y) holds, given the one it held before:
// the stronger axis only, so a diagonal never presses two at once.
PadButtons stick_direction(int x, int y, PadButtons before);

// The pad is now in this state at `now_ms`: its buttons (and D-pad) down and
// its stick at (stick_x, stick_y). Writes what that presses in `out`: every
// input newly down, in PadButton order, and a held direction's repeat when
// due. Returns how many.
int pad_update(PadHold& hold, PadButtons buttons, int stick_x, int stick_y, std::int64_t now_ms,
               PadButton (&out)[MAX_PAD_PRESSES]);
// The same with nothing changed: only a repeat, when due.
int pad_tick(PadHold& hold, std::int64_t now_ms, PadButton (&out)[MAX_PAD_PRESSES]);
// When the next repeat is due, or -1 while nothing repeats: the backend
// wakes then.
std::int64_t pad_repeat_due_ms(const PadHold& hold);
