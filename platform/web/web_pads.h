// SPDX-License-Identifier: MIT
// The browser's pads: the page only reports what each one holds (the Gamepad
// API has no events, so the page polls it and says when a pad changed), and
// here that becomes presses, by the same rules as in the window. A pad whose
// buttons the browser does not lay out in its standard mapping is left
// alone, as the window leaves a joystick no mapping knows.
#pragma once

#include <cstdint>

#include "platform/pad_hold.h"

// One report from the page, in the order of the numbers it sends.
struct WebPadReport {
    int index = 0;                 // Gamepad.index
    bool connected = false;        // false: the pad was pulled out
    bool standard = false;         // Gamepad.mapping is "standard"
    std::uint32_t buttons = 0;     // bit k: Gamepad.buttons[k].pressed
    int stick_x = 0, stick_y = 0;  // axes 0 and 1, as -32768…32767
};

// The standard mapping's buttons as the game's.
PadButtons standard_pad_buttons(std::uint32_t pressed);

class WebPads {
public:
    static constexpr int MAX_PADS = 8;
    // Pushes what the report presses at `now_ms`.
    void take(const WebPadReport& report, std::int64_t now_ms);
    // Pushes the repeats due by `now_ms`.
    void tick(std::int64_t now_ms);
    // When the program, waiting for a key, must wake for a repeat: in ms
    // from `now_ms`, or -1 for none.
    int wait_limit_ms(std::int64_t now_ms) const;

private:
    PadHold pads_[MAX_PADS];
};
