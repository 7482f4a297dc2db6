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
    {SDL_SCANCODE_HOME, 71},   {SDL_SCANCODE_UP, 72},       {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_LEFT, 75},   {SDL_SCANCODE_RIGHT, 77},    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_DOWN, 80},   {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83},
};
constexpr ScanKey KEYPAD[] = {
    {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_4, 75},      {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},      {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
};

// What the PC's BIOS gave for Alt with a key: 0 and the letter key's own scan
// code, 0 and 120-131 for the digits 1-9, 0 and the keys - and =. A key is
// known by its place on the keyboard, as the PC knew it.
constexpr int ALT_LETTERS[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // a-m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // n-z
};
constexpr int ALT_DIGIT_1 = 0x78;  // 1-9, 0, - and = follow in the keyboard's order

int pc_alt_scan(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return ALT_LETTERS[sc - SDL_SCANCODE_A];
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return ALT_DIGIT_1 + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_MINUS) return ALT_DIGIT_1 + 10;
    if (sc == SDL_SCANCODE_EQUALS) return ALT_DIGIT_1 + 11;
    return 0;
}

KeyAction push(KeyEntry key) { return {KeyAction::PUSH, key}; }
KeyEntry extended(int pc_scan) { return static_cast<KeyEntry>(KEY_EXTENDED | pc_scan); }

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

    // The PC had no Super (Windows) key: with it held, no key reaches the game.
    if (key.mod & KMOD_GUI) {
        pressed.text = PressedKey::TYPES_NOTHING;
        return {};
    }

    const bool enter =
        sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_RETURN2 || sc == SDL_SCANCODE_KP_ENTER;
    if (sc == SDL_SCANCODE_F11 || (enter && alt)) return {KeyAction::TOGGLE_FULLSCREEN, 0};
    if (enter) return push(13);
    if (sc == SDL_SCANCODE_BACKSPACE) return push(8);
    if (sc == SDL_SCANCODE_TAB) return push(9);
    if (sc == SDL_SCANCODE_ESCAPE) return push(27);

    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        int f = sc - SDL_SCANCODE_F1;
        return push(extended((shift ? 84 : 59) + f));
    }
    if (sc == SDL_SCANCODE_F12) return push(extended(shift ? 136 : 134));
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
