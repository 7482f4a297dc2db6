// SPDX-License-Identifier: MIT
#include "sdl_gamepad.h"

#include <algorithm>

#include "platform/gamepad.h"
#include "sdl_drivers.h"

namespace {
// How often the devices are read while a pad is plugged in (a press waits
// at most this long; 50 reads a second cost about half a per cent of a
// core), and how often SDL looks for a new one while none is.
constexpr int PAD_POLL_MS = 20;
constexpr int PLUG_POLL_MS = 500;

struct ButtonOf {
    SDL_GameControllerButton sdl;
    PadButton pad;
};
constexpr ButtonOf BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_START, PadButton::START},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::RIGHT},
};

// The pad's bit for an SDL button, or 0 for one the game does not use.
PadButtons bit_of(Uint8 button) {
    for (const ButtonOf& b : BUTTONS)
        if (b.sdl == button) return pad_bit(b.pad);
    return 0;
}
}  // namespace

void SdlGamepads::open() {
    // The game reads the devices itself (update): left to SDL, a wait for
    // events would poll them every millisecond.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        debug_line("no game controllers (%s)", SDL_GetError());
        return;
    }
    open_ = true;
}

void SdlGamepads::close() {
    if (!open_) return;
    for (Pad& pad : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    std::fill(std::begin(pads_), std::end(pads_), Pad{});
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    open_ = false;
}

SdlGamepads::Pad* SdlGamepads::find(SDL_JoystickID id) {
    for (Pad& pad : pads_)
        if (pad.controller && pad.id == id) return &pad;
    return nullptr;
}

void SdlGamepads::plug(int device_index) {
    if (find(SDL_JoystickGetDeviceInstanceID(device_index))) return;  // told twice
    Pad* free = nullptr;
    for (Pad& pad : pads_)
        if (!pad.controller && !free) free = &pad;
    if (!free) return;
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) {
        debug_line("pad %d not opened (%s)", device_index, SDL_GetError());
        return;
    }
    *free = Pad{};
    free->controller = controller;
    free->id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    debug_line("pad plugged in: %s", SDL_GameControllerName(controller));
}

// What it held goes with it: nothing is pressed or repeated.
void SdlGamepads::unplug(SDL_JoystickID id) {
    Pad* pad = find(id);
    if (!pad) return;
    SDL_GameControllerClose(pad->controller);
    *pad = Pad{};
    debug_line("pad pulled out");
}

void SdlGamepads::press(Pad& pad, std::int64_t now_ms) {
    PadButton presses[MAX_PAD_PRESSES];
    const int n = pad_update(pad.hold, pad.buttons, pad.stick_x, pad.stick_y, now_ms, presses);
    for (int i = 0; i < n; ++i) push_pad(presses[i]);
}

bool SdlGamepads::handle(const SDL_Event& e, std::int64_t now_ms) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: plug(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: unplug(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* pad = find(e.cbutton.which)) {
                const PadButtons bit = bit_of(e.cbutton.button);
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    pad->buttons |= bit;
                else
                    pad->buttons &= static_cast<PadButtons>(~bit);
                press(*pad, now_ms);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* pad = find(e.caxis.which)) {
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->stick_x = e.caxis.value;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->stick_y = e.caxis.value;
                press(*pad, now_ms);
            }
            return true;
    }
    return false;
}

void SdlGamepads::update(std::int64_t now_ms) {
    if (!open_) return;
    SDL_GameControllerUpdate();
    for (Pad& pad : pads_) {
        if (!pad.controller) continue;
        PadButton presses[MAX_PAD_PRESSES];
        const int n = pad_tick(pad.hold, now_ms, presses);
        for (int i = 0; i < n; ++i) push_pad(presses[i]);
    }
}

int SdlGamepads::wait_limit_ms(std::int64_t now_ms) const {
    if (!open_) return -1;
    int limit = PLUG_POLL_MS;
    for (const Pad& pad : pads_) {
        if (!pad.controller) continue;
        limit = std::min(limit, PAD_POLL_MS);
        const std::int64_t due = pad_repeat_due_ms(pad.hold);
        if (due >= 0)
            limit = std::min<std::int64_t>(limit, std::max<std::int64_t>(0, due - now_ms));
    }
    return limit;
}
