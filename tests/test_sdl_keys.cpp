#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"

namespace {
SDL_Keysym key(SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.scancode = sc;
    k.sym = SDL_GetKeyFromScancode(sc);
    k.mod = mod;
    return k;
}

KeyEntry ext(int scan) { return static_cast<KeyEntry>(KEY_EXTENDED | scan); }

struct Case {
    const char* what;
    SDL_Keysym key;
    KeyAction::Kind kind;
    KeyEntry entry;
};

TEST(SdlKeys, KeysBecomeTheBytesAndScanCodesOfAPcKeyboard) {
    const Case cases[] = {
        {"Enter", key(SDL_SCANCODE_RETURN), KeyAction::PUSH, 13},
        {"keypad Enter", key(SDL_SCANCODE_KP_ENTER), KeyAction::PUSH, 13},
        {"Backspace", key(SDL_SCANCODE_BACKSPACE), KeyAction::PUSH, 8},
        {"Tab", key(SDL_SCANCODE_TAB), KeyAction::PUSH, 9},
        {"Escape", key(SDL_SCANCODE_ESCAPE), KeyAction::PUSH, 27},
        {"Home", key(SDL_SCANCODE_HOME), KeyAction::PUSH, ext(71)},
        {"Up", key(SDL_SCANCODE_UP), KeyAction::PUSH, ext(72)},
        {"PgUp", key(SDL_SCANCODE_PAGEUP), KeyAction::PUSH, ext(73)},
        {"Left", key(SDL_SCANCODE_LEFT), KeyAction::PUSH, ext(75)},
        {"Right", key(SDL_SCANCODE_RIGHT), KeyAction::PUSH, ext(77)},
        {"End", key(SDL_SCANCODE_END), KeyAction::PUSH, ext(79)},
        {"Down", key(SDL_SCANCODE_DOWN), KeyAction::PUSH, ext(80)},
        {"PgDn", key(SDL_SCANCODE_PAGEDOWN), KeyAction::PUSH, ext(81)},
        {"Insert", key(SDL_SCANCODE_INSERT), KeyAction::PUSH, ext(82)},
        {"Delete", key(SDL_SCANCODE_DELETE), KeyAction::PUSH, ext(83)},
        {"F1", key(SDL_SCANCODE_F1), KeyAction::PUSH, ext(59)},
        {"F10", key(SDL_SCANCODE_F10), KeyAction::PUSH, ext(68)},
        {"Shift+F1", key(SDL_SCANCODE_F1, KMOD_LSHIFT), KeyAction::PUSH, ext(84)},
        {"Shift+F10", key(SDL_SCANCODE_F10, KMOD_RSHIFT), KeyAction::PUSH, ext(93)},
        {"F12", key(SDL_SCANCODE_F12), KeyAction::PUSH, ext(134)},
        {"keypad 7, Num Lock off", key(SDL_SCANCODE_KP_7), KeyAction::PUSH, ext(71)},
        {"keypad 4, Num Lock off", key(SDL_SCANCODE_KP_4), KeyAction::PUSH, ext(75)},
        {"keypad 7, Num Lock on: text", key(SDL_SCANCODE_KP_7, KMOD_NUM), KeyAction::NONE, 0},
        {"Ctrl+Pause", key(SDL_SCANCODE_PAUSE, KMOD_LCTRL), KeyAction::PUSH, KEY_BREAK},
        {"Cancel (Ctrl+Break)", key(SDL_SCANCODE_CANCEL, KMOD_RCTRL), KeyAction::PUSH, KEY_BREAK},
        {"Pause alone", key(SDL_SCANCODE_PAUSE), KeyAction::NONE, 0},
        {"a: text", key(SDL_SCANCODE_A), KeyAction::NONE, 0},
        {"Shift+a: text", key(SDL_SCANCODE_A, KMOD_LSHIFT), KeyAction::NONE, 0},
        {"space: text", key(SDL_SCANCODE_SPACE), KeyAction::NONE, 0},
        {"F11", key(SDL_SCANCODE_F11), KeyAction::TOGGLE_FULLSCREEN, 0},
        {"Alt+Enter", key(SDL_SCANCODE_RETURN, KMOD_LALT), KeyAction::TOGGLE_FULLSCREEN, 0},
        {"Alt+keypad Enter", key(SDL_SCANCODE_KP_ENTER, KMOD_RALT), KeyAction::TOGGLE_FULLSCREEN,
         0},
    };
    for (const Case& c : cases) {
        KeyAction a = translate_key(c.key);
        EXPECT_EQ(a.kind, c.kind) << c.what;
        if (c.kind == KeyAction::PUSH) {
            EXPECT_EQ(a.key, c.entry) << c.what;
        }
    }
}
}  // namespace
