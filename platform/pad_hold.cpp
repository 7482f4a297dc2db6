// SPDX-License-Identifier: MIT
#include "platform/pad_hold.h"

#include <cstdlib>

namespace {
// Turns the pad's state into presses by comparing what is held now with what PadHold kept from the
// update before. Buttons and stick are merged into one set of bits, so a direction held on both
// presses once. pad_update starts, moves and ends the repeat; pad_tick only fires it when it is
// due.
constexpr PadButtons HORIZONTAL = pad_bit(PadButton::LEFT) | pad_bit(PadButton::RIGHT);
constexpr PadButtons VERTICAL = pad_bit(PadButton::UP) | pad_bit(PadButton::DOWN);
constexpr PadButtons DIRECTIONS = HORIZONTAL | VERTICAL;

// `value` still holds `negative` or `positive` (whichever `before` has) past
// the release threshold.
bool still_held(PadButtons before, PadButton negative, PadButton positive, int value) {
    if (before & pad_bit(negative)) return value < -PAD_STICK_RELEASE;
    if (before & pad_bit(positive)) return value > PAD_STICK_RELEASE;
    return false;
}

// A stall longer than the interval (a long search) gives one repeat, not a
// burst of them.
int repeat_if_due(PadHold& hold, std::int64_t now_ms, PadButton (&out)[MAX_PAD_PRESSES], int n) {
    if (hold.repeating < 0 || now_ms < hold.repeat_due_ms || n >= MAX_PAD_PRESSES) return n;
    out[n++] = static_cast<PadButton>(hold.repeating);
    // Due at 400 and called at 420, the next is due at 550, so small delays don't add up; called
    // at 600 it is 750, counted from now.
    const bool behind = now_ms - hold.repeat_due_ms >= PAD_REPEAT_INTERVAL_MS;
    hold.repeat_due_ms = (behind ? now_ms : hold.repeat_due_ms) + PAD_REPEAT_INTERVAL_MS;
    return n;
}
}  // namespace

PadButtons stick_direction(int x, int y, PadButtons before) {
    // The held axis wins until it is released, even when the other is stronger: with RIGHT held,
    // (12000, 30000) stays RIGHT.
    if (still_held(before, PadButton::LEFT, PadButton::RIGHT, x) ||
        still_held(before, PadButton::UP, PadButton::DOWN, y))
        return before & DIRECTIONS;
    const int across = std::abs(x), down = std::abs(y);
    if (across < PAD_STICK_PRESS && down < PAD_STICK_PRESS) return 0;
    if (across >= down) return pad_bit(x < 0 ? PadButton::LEFT : PadButton::RIGHT);
    return pad_bit(y < 0 ? PadButton::UP : PadButton::DOWN);
}

int pad_update(PadHold& hold, PadButtons buttons, int stick_x, int stick_y, std::int64_t now_ms,
               PadButton (&out)[MAX_PAD_PRESSES]) {
    const PadButtons before = hold.buttons | hold.stick;
    hold.buttons = buttons;
    hold.stick = stick_direction(stick_x, stick_y, hold.stick);
    const PadButtons held = hold.buttons | hold.stick;

    // Letting go of the repeating direction stops the repeat; another direction still held doesn't
    // take it over, only a new press does.
    if (hold.repeating >= 0 && !(held & pad_bit(static_cast<PadButton>(hold.repeating))))
        hold.repeating = -1;
    int n = 0;
    for (int b = 0; b < PAD_BUTTONS; ++b) {
        const auto button = static_cast<PadButton>(b);
        if (!(held & pad_bit(button)) || (before & pad_bit(button))) continue;
        out[n++] = button;
        // The direction pressed last is the one that repeats.
        if (pad_bit(button) & DIRECTIONS) {
            // When two directions go down in one call, the later in PadButton order repeats.
            hold.repeating = static_cast<std::int8_t>(b);
            hold.repeat_due_ms = now_ms + PAD_REPEAT_DELAY_MS;
        }
    }
    return repeat_if_due(hold, now_ms, out, n);
}

int pad_tick(PadHold& hold, std::int64_t now_ms, PadButton (&out)[MAX_PAD_PRESSES]) {
    return repeat_if_due(hold, now_ms, out, 0);
}

std::int64_t pad_repeat_due_ms(const PadHold& hold) {
    return hold.repeating >= 0 ? hold.repeat_due_ms : -1;
}
