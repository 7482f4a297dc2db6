// What only the window does with keys; the keys it hands to the game are
// compared with the browser's and the replay script's in test_key_agreement.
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

TEST(SdlKeys, TextKeysPushNothingAndTheFullScreenKeysStayTheWindows) {
    struct Case {
        const char* what;
        SDL_Keysym key;
        KeyAction::Kind kind;
    };
    const Case cases[] = {
        // Characters arrive as text input, laid out by the desktop.
        {"a", key(SDL_SCANCODE_A), KeyAction::NONE},
        {"Shift+a", key(SDL_SCANCODE_A, KMOD_LSHIFT), KeyAction::NONE},
        {"space", key(SDL_SCANCODE_SPACE), KeyAction::NONE},
        {"keypad 7, Num Lock on", key(SDL_SCANCODE_KP_7, KMOD_NUM), KeyAction::NONE},
        {"Pause without Ctrl", key(SDL_SCANCODE_PAUSE), KeyAction::NONE},
        {"F11", key(SDL_SCANCODE_F11), KeyAction::TOGGLE_FULLSCREEN},
        {"Alt+Enter", key(SDL_SCANCODE_RETURN, KMOD_LALT), KeyAction::TOGGLE_FULLSCREEN},
        {"Alt+keypad Enter", key(SDL_SCANCODE_KP_ENTER, KMOD_RALT), KeyAction::TOGGLE_FULLSCREEN},
    };
    for (const Case& c : cases) EXPECT_EQ(translate_key(c.key).kind, c.kind) << c.what;
}

TEST(SdlKeys, TheRightShiftAndCtrlCountLikeTheLeft) {
    struct Pair {
        SDL_Scancode sc;
        Uint16 left, right;
    };
    for (Pair p : {Pair{SDL_SCANCODE_F10, KMOD_LSHIFT, KMOD_RSHIFT},
                   Pair{SDL_SCANCODE_F12, KMOD_LSHIFT, KMOD_RSHIFT},
                   Pair{SDL_SCANCODE_PAUSE, KMOD_LCTRL, KMOD_RCTRL}}) {
        KeyAction left = translate_key(key(p.sc, p.left)),
                  right = translate_key(key(p.sc, p.right)), plain = translate_key(key(p.sc));
        EXPECT_EQ(right.kind, KeyAction::PUSH) << SDL_GetScancodeName(p.sc);
        EXPECT_EQ(right.key, left.key) << SDL_GetScancodeName(p.sc);
        EXPECT_NE(right.key, plain.key) << SDL_GetScancodeName(p.sc);
    }
}
}  // namespace
