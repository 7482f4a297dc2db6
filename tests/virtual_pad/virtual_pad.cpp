// SPDX-License-Identifier: MIT
// Pads for the gamepad window test, with no hardware: loaded into the game with
// LD_PRELOAD, this library plugs SDL virtual controllers into the game's own
// SDL and works their buttons and sticks as a script says. The game under
// test is the program as built, with nothing compiled in for the test.
//
// LUMBO4_TEST_PAD_FIFO names a FIFO to read commands from, one a line;
// after each one done, a line "ok" is added to LUMBO4_TEST_PAD_ACK.
//   plug N [raw]      a pad in slot N (0-3): a game controller, or with `raw`
//                     a joystick of 8 buttons that no mapping knows
//   unplug N          pulls it out, whatever it holds
//   down N B / up N B holds or lets go of button B: a, b, start, up, down,
//                     left, right, or bK for the joystick's own button K
//   tap N B           B down for 60 ms, then up for 60 ms
//   both B            B down on pads 0 and 1 in the same instant, then up
//   axis N x|y V      the left stick's axis at V (-32768 to 32767)
//   noise N MS        the stick shaken at random inside the dead zone for
//                     MS ms, then at rest
//   guid N FILE       writes the pad's GUID to FILE (for SDL_GAMECONTROLLERCONFIG)
//   sleep MS
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr int SLOTS = 4;
constexpr int TAP_MS = 60;
// Inside the game's dead zone (platform/pad_hold.h) by a margin.
constexpr int NOISE = 15000;

struct Slot {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
};
Slot slots[SLOTS];

int device_index_of(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

void plug(int n, bool raw) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (raw) {
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.nbuttons = 8;
        desc.naxes = 2;
        desc.vendor_id = 0x1209;  // pid.codes' test range
        desc.product_id = 0x0004;
        desc.name = "Lumbo 4 test joystick";
    } else {
        // Its buttons and axes numbered as SDL's controller names them.
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.axis_mask = (1u << desc.naxes) - 1;
        desc.vendor_id = 0x1209;
        desc.product_id = 0x0003;
        desc.name = "Lumbo 4 test pad";
    }
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        std::fprintf(stderr, "virtual pad: cannot attach (%s)\n", SDL_GetError());
        return;
    }
    slots[n].joystick = SDL_JoystickOpen(index);
    slots[n].id = SDL_JoystickGetDeviceInstanceID(index);
}

void unplug(int n) {
    const int index = device_index_of(slots[n].id);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    if (slots[n].joystick) SDL_JoystickClose(slots[n].joystick);
    slots[n] = Slot{};
}

int button_of(const std::string& name) {
    static const char* const names[] = {"a", "b", "start", "up", "down", "left", "right"};
    static const int buttons[] = {SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
                                  SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_DPAD_UP,
                                  SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                  SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return buttons[i];
    if (name.size() > 1 && name[0] == 'b') return std::atoi(name.c_str() + 1);
    return -1;
}

void set_button(int n, const std::string& name, Uint8 value) {
    if (slots[n].joystick) SDL_JoystickSetVirtualButton(slots[n].joystick, button_of(name), value);
}

void set_axis(int n, int axis, int value) {
    if (slots[n].joystick) SDL_JoystickSetVirtualAxis(slots[n].joystick, axis, value);
}

void both(const std::string& name, Uint8 value) {
    SDL_LockJoysticks();
    set_button(0, name, value);
    set_button(1, name, value);
    SDL_UnlockJoysticks();
}

void noise(int n, int ms) {
    for (int t = 0; t < ms; t += 5) {
        set_axis(n, SDL_CONTROLLER_AXIS_LEFTX, std::rand() % (2 * NOISE + 1) - NOISE);
        set_axis(n, SDL_CONTROLLER_AXIS_LEFTY, std::rand() % (2 * NOISE + 1) - NOISE);
        SDL_Delay(5);
    }
    set_axis(n, SDL_CONTROLLER_AXIS_LEFTX, 0);
    set_axis(n, SDL_CONTROLLER_AXIS_LEFTY, 0);
}

void write_guid(int n, const char* file) {
    char guid[64] = "";
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(slots[n].joystick), guid, sizeof guid);
    if (FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%s\n", guid);
        std::fclose(f);
    }
}

void run(const char* line) {
    char word[16] = "", arg[16] = "", file[256] = "";
    int n = 0, value = 0;
    if (std::sscanf(line, "plug %d %15s", &n, arg) >= 1 && n >= 0 && n < SLOTS) {
        plug(n, std::strcmp(arg, "raw") == 0);
    } else if (std::sscanf(line, "unplug %d", &n) == 1 && n >= 0 && n < SLOTS) {
        unplug(n);
    } else if (std::sscanf(line, "%15s %d %15s", word, &n, arg) == 3 && n >= 0 && n < SLOTS &&
               (!std::strcmp(word, "down") || !std::strcmp(word, "up") ||
                !std::strcmp(word, "tap"))) {
        const bool tap = !std::strcmp(word, "tap");
        set_button(n, arg, std::strcmp(word, "up") ? 1 : 0);
        if (tap) {
            SDL_Delay(TAP_MS);
            set_button(n, arg, 0);
            SDL_Delay(TAP_MS);
        }
    } else if (std::sscanf(line, "both %15s", arg) == 1) {
        both(arg, 1);
        SDL_Delay(TAP_MS);
        both(arg, 0);
        SDL_Delay(TAP_MS);
    } else if (std::sscanf(line, "axis %d %15s %d", &n, arg, &value) == 3 && n >= 0 && n < SLOTS) {
        set_axis(n, arg[0] == 'y' ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_LEFTX, value);
    } else if (std::sscanf(line, "noise %d %d", &n, &value) == 2 && n >= 0 && n < SLOTS) {
        noise(n, value);
    } else if (std::sscanf(line, "guid %d %255s", &n, file) == 2 && n >= 0 && n < SLOTS) {
        write_guid(n, file);
    } else if (std::sscanf(line, "sleep %d", &value) == 1) {
        SDL_Delay(value);
    } else {
        std::fprintf(stderr, "virtual pad: bad command: %s\n", line);
    }
}

void acknowledge() {
    const char* ack = std::getenv("LUMBO4_TEST_PAD_ACK");
    if (!ack) return;
    if (FILE* f = std::fopen(ack, "a")) {
        std::fputs("ok\n", f);
        std::fclose(f);
    }
}

int read_commands(void* fifo) {
    // The game starts its controllers with its window.
    while (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_Delay(10);
    for (;;) {
        FILE* in = std::fopen(static_cast<const char*>(fifo), "r");
        if (!in) return 1;
        char line[512];
        while (std::fgets(line, sizeof line, in)) {
            line[std::strcspn(line, "\n")] = '\0';
            if (line[0]) run(line);
            acknowledge();
        }
        std::fclose(in);
    }
}

__attribute__((constructor)) void start() {
    const char* fifo = std::getenv("LUMBO4_TEST_PAD_FIFO");
    if (fifo) SDL_DetachThread(SDL_CreateThread(read_commands, "virtual pad", (void*)fifo));
}
}  // namespace
