// SPDX-License-Identifier: MIT
#include "web_pads.h"

#include <algorithm>

namespace {
// The W3C standard gamepad's layout: its button numbers for the game's.
struct StandardButton {
    int index;
    PadButton pad;
};
// Pressed buttons with no row here are ignored.
constexpr StandardButton STANDARD_BUTTONS[] = {
    {0, PadButton::A},     {1, PadButton::B},     {9, PadButton::START},  {12, PadButton::UP},
    {13, PadButton::DOWN}, {14, PadButton::LEFT}, {15, PadButton::RIGHT},
};

void push_all(const PadButton* presses, int n) {
    for (int i = 0; i < n; ++i) push_pad(presses[i]);
}
}  // namespace

PadButtons standard_pad_buttons(std::uint32_t pressed) {
    PadButtons held = 0;
    for (const StandardButton& b : STANDARD_BUTTONS)
        if (pressed >> b.index & 1) held |= pad_bit(b.pad);
    return held;
}

void WebPads::take(const WebPadReport& report, std::int64_t now_ms) {
    // The index comes from the page and subscripts pads_, so a report outside 0 to 7 is dropped
    // here.
    if (report.index < 0 || report.index >= MAX_PADS) return;
    PadHold& hold = pads_[report.index];
    // A pad pulled out, or one with no standard layout, holds nothing: what
    // it held goes without a press.
    if (!report.connected || !report.standard) {
        hold = PadHold{};
        return;
    }
    // Left uninitialised: push_all reads only as many entries as pad_update returns.
    PadButton presses[MAX_PAD_PRESSES];
    push_all(presses, pad_update(hold, standard_pad_buttons(report.buttons), report.stick_x,
                                 report.stick_y, now_ms, presses));
}

void WebPads::tick(std::int64_t now_ms) {
    // Repeats are pushed in slot order, not in the order they fell due.
    for (PadHold& hold : pads_) {
        PadButton presses[MAX_PAD_PRESSES];
        push_all(presses, pad_tick(hold, now_ms, presses));
    }
}

int WebPads::wait_limit_ms(std::int64_t now_ms) const {
    std::int64_t limit = -1;
    for (const PadHold& hold : pads_) {
        const std::int64_t due = pad_repeat_due_ms(hold);
        if (due < 0) continue;
        // An overdue repeat gives 0, not a negative wait that would read as none: due 950 at now
        // 1000 means wake at once.
        const std::int64_t wait = std::max<std::int64_t>(0, due - now_ms);
        if (limit < 0 || wait < limit) limit = wait;
    }
    return static_cast<int>(limit);
}
