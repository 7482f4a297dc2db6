// SPDX-License-Identifier: MIT
// Game controllers in the window. SDL's controller database, with whatever
// SDL_GAMECONTROLLERCONFIG (or SDL_GAMECONTROLLERCONFIG_FILE) adds, says which
// joystick is a pad and where its buttons are; a joystick it does not know
// is left alone. Pads come and go while the game runs, several at once, each
// pressing for itself (platform/pad_hold.h, platform/gamepad.h).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/pad_hold.h"

class SdlGamepads {
public:
    // With the window: the pads plugged in now arrive as events.
    void open();
    void close();
    // A controller event at `now_ms` (plugged in, pulled out, a button, the
    // stick): pushes what it presses. False when `e` is no such event.
    bool handle(const SDL_Event& e, std::int64_t now_ms);
    // Reads the devices, which SDL leaves to the game so that a wait for
    // events costs nothing, and presses the repeats due by `now_ms`.
    void update(std::int64_t now_ms);
    // The longest the window may wait before update is due again, in ms
    // (-1: for ever).
    int wait_limit_ms(std::int64_t now_ms) const;

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        PadButtons buttons = 0;
        int stick_x = 0, stick_y = 0;
        PadHold hold;
    };
    static constexpr int MAX_PADS = 8;

    Pad* find(SDL_JoystickID id);
    void plug(int device_index);
    void unplug(SDL_JoystickID id);
    void press(Pad& pad, std::int64_t now_ms);

    Pad pads_[MAX_PADS];
    bool open_ = false;
};
