// SPDX-License-Identifier: MIT
// What only the window does with keys; the keys it hands to the game are
// compared with the browser's and the replay script's in test_key_agreement.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/sdl/sdl_keys.h"

namespace {
// Builds key presses as SDL reports them and checks what the game gets from them. translate_key
// decides whether a press pushes a key, switches the full screen or does nothing; the characters
// come separately through translate_text. The two share a PressedKey, by which the press tells
// what is to become of its text, so the key has to be translated before its text. bytes_for plays
// whole runs of such pairs in that order. This helper takes the symbol from SDL's current layout;
// typed replaces it where a case needs another.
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
    // With Num Lock on, keypad 7 types a digit and so belongs with the characters. Either Alt
    // makes Enter a full-screen key, on the keypad too.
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
        // Without this the test would also pass if Shift and Ctrl were ignored, as all three keys
        // would then be equal.
        EXPECT_NE(right.key, plain.key) << SDL_GetScancodeName(p.sc);
    }
}

// A key press and the text the desktop types for it ("" for none), as SDL
// reports them one after the other; an input method also types text alone.
struct Press {
    // Empty for text that comes without a press.
    std::optional<SDL_Keysym> key;
    // UTF-8, and not null: bytes_for reads its first character to see whether there is text.
    const char* text;
};

// The bytes read_key hands the game for a run of presses.
std::vector<int> bytes_for(const std::vector<Press>& presses) {
    std::vector<int> bytes;
    // One for the whole run, so that whatever a press leaves in it can reach the next press, as
    // the last cases need.
    PressedKey pressed;
    auto add = [&](KeyEntry entry) {
        // An extended key goes to the game as two bytes, a 0 and then its code; the mask drops the
        // flag. Alt+e becomes 0, 0x12.
        if (entry & KEY_EXTENDED) bytes.push_back(0);
        bytes.push_back(entry & 0xFF);
    };
    for (const Press& p : presses) {
        if (p.key) {
            const KeyAction a = translate_key(*p.key, pressed);
            if (a.kind == KeyAction::PUSH) add(a.key);
        }
        if (*p.text)
            for (KeyEntry entry : translate_text(p.text, pressed)) add(entry);
    }
    return bytes;
}

// The scan code is the key's place on the keyboard and sym is what the layout puts there, so a
// case can have è on the key that is [ on a US keyboard.
SDL_Keysym typed(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k = key(sc, mod);
    k.sym = sym;
    return k;
}

struct TextCase {
    const char* what;
    std::vector<Press> presses;
    // Empty when the game must get nothing.
    std::vector<int> bytes;
};

// The desktop sends text even for Alt+e and Super+r. That text has to be dropped, or Alt+e would
// give 0, 0x12 and then an e. Alt with the digit row gives a run of codes of its own, 0x78 for 1
// up to 0x83 for =, and Shift does not change them.
TEST(SdlKeys, AltAndSuperTypeWhatThePcTyped) {
    const Uint16 LALT = KMOD_LALT, RALT = KMOD_RALT, SUPER = KMOD_LGUI;
    // The right Alt key is plain Alt on some layouts and AltGr on others, and the text tells
    // which. On the E key with the same modifier, the text "e" gives Alt's code 0, 0x12, while the
    // euro sign gives nothing; a "[" typed from the è key is kept as it is.
    const TextCase cases[] = {
        {"e", {{key(SDL_SCANCODE_E), "e"}}, {'e'}},
        {"Shift+e", {{key(SDL_SCANCODE_E, KMOD_LSHIFT), "E"}}, {'E'}},
        {"Alt+e: 0 and E's scan code", {{key(SDL_SCANCODE_E, LALT), "e"}}, {0, 0x12}},
        {"Alt+y", {{key(SDL_SCANCODE_Y, LALT), "y"}}, {0, 0x15}},
        {"Alt+Shift+a", {{key(SDL_SCANCODE_A, LALT | KMOD_LSHIFT), "A"}}, {0, 0x1E}},
        {"Alt+z", {{key(SDL_SCANCODE_Z, LALT), "z"}}, {0, 0x2C}},
        {"Alt+1", {{key(SDL_SCANCODE_1, LALT), "1"}}, {0, 0x78}},
        {"Alt+9", {{key(SDL_SCANCODE_9, LALT), "9"}}, {0, 0x80}},
        {"Alt+0", {{key(SDL_SCANCODE_0, LALT), "0"}}, {0, 0x81}},
        {"Alt+-", {{key(SDL_SCANCODE_MINUS, LALT), "-"}}, {0, 0x82}},
        {"Alt+=", {{key(SDL_SCANCODE_EQUALS, LALT), "="}}, {0, 0x83}},
        {"Alt+Shift+1", {{key(SDL_SCANCODE_1, LALT | KMOD_LSHIFT), "!"}}, {0, 0x78}},
        {"Alt+space: a space", {{key(SDL_SCANCODE_SPACE, LALT), " "}}, {' '}},
        {"Alt+, : nothing", {{key(SDL_SCANCODE_COMMA, LALT), ","}}, {}},
        {"right Alt+e on a layout without AltGr",
         {{typed(SDL_SCANCODE_E, SDLK_e, RALT), "e"}},
         {0, 0x12}},
        {"right Alt+, on a layout without AltGr",
         {{typed(SDL_SCANCODE_COMMA, SDLK_COMMA, RALT), ","}},
         {}},
        {"AltGr+è on an Italian layout: [",
         {{typed(SDL_SCANCODE_LEFTBRACKET, 0xE8, RALT), "["}},
         {'['}},
        {"AltGr+ò on an Italian layout: @",
         {{typed(SDL_SCANCODE_SEMICOLON, 0xF2, RALT), "@"}},
         {'@'}},
        {"AltGr+e on a German layout: the euro sign, not in code page 437",
         {{key(SDL_SCANCODE_E, RALT), "\xE2\x82\xAC"}},
         {}},
        {"Super+r", {{key(SDL_SCANCODE_R, SUPER), "r"}}, {}},
        {"Super+1", {{key(SDL_SCANCODE_1, KMOD_RGUI), "1"}}, {}},
        {"Super+Enter", {{key(SDL_SCANCODE_RETURN, SUPER), ""}}, {}},
        {"Super+Left", {{key(SDL_SCANCODE_LEFT, SUPER), ""}}, {}},
        {"Ctrl+Super+Pause is still the break",
         {{key(SDL_SCANCODE_PAUSE, KMOD_LCTRL | SUPER), ""}},
         {KEY_BREAK & 0xFF}},
        {"Alt+Left stays Left", {{key(SDL_SCANCODE_LEFT, LALT), ""}}, {0, 75}},
        {"the press after Alt+e types again",
         {{key(SDL_SCANCODE_E, LALT), "e"}, {key(SDL_SCANCODE_E), "e"}},
         {0, 0x12, 'e'}},
        {"the press after Super+r types again",
         {{key(SDL_SCANCODE_R, SUPER), "r"}, {key(SDL_SCANCODE_R), "r"}},
         {'r'}},
        {"Alt+e held down: the code each repeat",
         {{key(SDL_SCANCODE_E, LALT), "e"}, {key(SDL_SCANCODE_E, LALT), "e"}},
         {0, 0x12, 0, 0x12}},
        {"text after its press's text was taken types",
         {{key(SDL_SCANCODE_R, SUPER), "r"}, {std::nullopt, "\xC3\xA8"}},
         {0x8A}},
    };
    // The last four cases check how long a dropped text has effect: it is used up with its own
    // press, so the next e or r types again, a held Alt+e gives its code at each repeat, and an è
    // that arrives alone after Super+r comes through as 0x8A, its place in code page 437.
    for (const TextCase& c : cases) EXPECT_EQ(bytes_for(c.presses), c.bytes) << c.what;
}
}  // namespace
