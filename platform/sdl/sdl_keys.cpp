// SPDX-License-Identifier: MIT
#include "sdl_keys.h"

#include "platform/cp437.h"

namespace {
struct ScanKey {
    SDL_Scancode scancode;
    int pc_scan;
};

// The PC scan codes of the keys without a character. The keypad's keys count
// as the grey ones when Num Lock is off, as on a PC.
constexpr ScanKey NAVIGATION[] = {
    {SDL_SCANCODE_HOME, SCAN_HOME},      {SDL_SCANCODE_UP, SCAN_UP},
    {SDL_SCANCODE_PAGEUP, SCAN_PAGE_UP}, {SDL_SCANCODE_LEFT, SCAN_LEFT},
    {SDL_SCANCODE_RIGHT, SCAN_RIGHT},    {SDL_SCANCODE_END, SCAN_END},
    {SDL_SCANCODE_DOWN, SCAN_DOWN},      {SDL_SCANCODE_PAGEDOWN, SCAN_PAGE_DOWN},
    {SDL_SCANCODE_INSERT, SCAN_INSERT},  {SDL_SCANCODE_DELETE, SCAN_DELETE},
};
constexpr ScanKey KEYPAD[] = {
    {SDL_SCANCODE_KP_7, SCAN_HOME},    {SDL_SCANCODE_KP_8, SCAN_UP},
    {SDL_SCANCODE_KP_9, SCAN_PAGE_UP}, {SDL_SCANCODE_KP_4, SCAN_LEFT},
    {SDL_SCANCODE_KP_6, SCAN_RIGHT},   {SDL_SCANCODE_KP_1, SCAN_END},
    {SDL_SCANCODE_KP_2, SCAN_DOWN},    {SDL_SCANCODE_KP_3, SCAN_PAGE_DOWN},
    {SDL_SCANCODE_KP_0, SCAN_INSERT},  {SDL_SCANCODE_KP_PERIOD, SCAN_DELETE},
};

// Alt with a key is known by the key's place on the keyboard, as the PC knew it.

int pc_alt_scan(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return SCAN_ALT_LETTER[sc - SDL_SCANCODE_A];
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return SCAN_ALT_1 + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_MINUS) return SCAN_ALT_1 + 10;
    if (sc == SDL_SCANCODE_EQUALS) return SCAN_ALT_1 + 11;
    return 0;
}

KeyAction push(KeyEntry key) { return {KeyAction::PUSH, key}; }
KeyEntry extended(int pc_scan) { return extended_key(pc_scan); }

// Alt with a key that types: the PC's Alt code, a space for the space bar
// (as the BIOS gave), nothing for the rest.
KeyAction alt_press(const SDL_Keysym& key, PressedKey& pressed) {
    const int scan = pc_alt_scan(key.scancode);
    if (!(key.mod & KMOD_LALT)) {
        pressed = {PressedKey::RIGHT_ALT, key.sym, scan ? extended(scan) : KeyEntry{0}};
        return {};
    }
    pressed.text = PressedKey::TYPES_NOTHING;
    if (scan) return push(extended(scan));
    if (key.scancode == SDL_SCANCODE_SPACE) return push(' ');
    return {};
}
}  // namespace

KeyAction translate_key(const SDL_Keysym& key, PressedKey& pressed) {
    pressed = {};
    const SDL_Scancode sc = key.scancode;
    const bool ctrl = key.mod & KMOD_CTRL, shift = key.mod & KMOD_SHIFT, alt = key.mod & KMOD_ALT;

    // Ctrl+Break reaches X11 and friends either as Pause with Ctrl or as Cancel.
    if (sc == SDL_SCANCODE_CANCEL || key.sym == SDLK_CANCEL) return push(KEY_BREAK);
    if ((sc == SDL_SCANCODE_PAUSE || key.sym == SDLK_PAUSE) && ctrl) return push(KEY_BREAK);

    // The PC's BIOS kept Scroll Lock as a state and never put it in the key
    // buffer: free for hearing the screen, with whatever held with it.
    if (sc == SDL_SCANCODE_SCROLLLOCK) return {KeyAction::READ_SCREEN, 0};

    // The PC had no Super (Windows) key: with it held, no key reaches the game.
    if (key.mod & KMOD_GUI) {
        pressed.text = PressedKey::TYPES_NOTHING;
        return {};
    }

    const bool enter =
        sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_RETURN2 || sc == SDL_SCANCODE_KP_ENTER;
    if (sc == SDL_SCANCODE_F11 || (enter && alt)) return {KeyAction::TOGGLE_FULLSCREEN, 0};
    // The PC gave PrintScreen no key code: the game never sees it.
    if (sc == SDL_SCANCODE_PRINTSCREEN) return {KeyAction::SAVE_PICTURE, 0};
    if (enter) return push(BYTE_ENTER);
    if (sc == SDL_SCANCODE_BACKSPACE) return push(BYTE_BACKSPACE);
    if (sc == SDL_SCANCODE_TAB) return push(BYTE_TAB);
    if (sc == SDL_SCANCODE_ESCAPE) return push(BYTE_ESCAPE);

    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return push(extended(function_key_scan(1 + (sc - SDL_SCANCODE_F1), shift)));
    if (sc == SDL_SCANCODE_F12) return push(extended(function_key_scan(12, shift)));
    for (const ScanKey& k : NAVIGATION)
        if (k.scancode == sc) return push(extended(k.pc_scan));
    if (!(key.mod & KMOD_NUM))
        for (const ScanKey& k : KEYPAD)
            if (k.scancode == sc) return push(extended(k.pc_scan));
    if (alt) return alt_press(key, pressed);
    return {};
}

std::vector<KeyEntry> translate_text(const char* utf8, PressedKey& pressed) {
    const PressedKey press = pressed;
    pressed = {};  // text without a press of its own (an input method's) types
    std::vector<KeyEntry> entries;
    if (press.text == PressedKey::TYPES_NOTHING) return entries;
    // The right Alt typing the key's own character is Alt; anything else is AltGr.
    if (press.text == PressedKey::RIGHT_ALT) {
        const SDL_Keycode typed = static_cast<unsigned char>(utf8[0]);
        const bool own = utf8[0] && !utf8[1] && SDL_tolower(typed) == press.own;
        if (own) {
            if (press.alt_code) entries.push_back(press.alt_code);
            return entries;
        }
    }
    for (char c : utf8_to_cp437(utf8)) entries.push_back(static_cast<unsigned char>(c));
    return entries;
}
