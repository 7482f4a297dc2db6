#include "sdl_keys.h"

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

KeyAction push(KeyEntry key) { return {KeyAction::PUSH, key}; }
KeyAction extended(int pc_scan) { return push(extended_key(pc_scan)); }
}  // namespace

KeyAction translate_key(const SDL_Keysym& key) {
    const SDL_Scancode sc = key.scancode;
    const bool ctrl = key.mod & KMOD_CTRL, shift = key.mod & KMOD_SHIFT, alt = key.mod & KMOD_ALT;

    // Ctrl+Break reaches X11 and friends either as Pause with Ctrl or as Cancel.
    if (sc == SDL_SCANCODE_CANCEL || key.sym == SDLK_CANCEL) return push(KEY_BREAK);
    if ((sc == SDL_SCANCODE_PAUSE || key.sym == SDLK_PAUSE) && ctrl) return push(KEY_BREAK);

    const bool enter =
        sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_RETURN2 || sc == SDL_SCANCODE_KP_ENTER;
    if (sc == SDL_SCANCODE_F11 || (enter && alt)) return {KeyAction::TOGGLE_FULLSCREEN, 0};
    if (enter) return push(BYTE_ENTER);
    if (sc == SDL_SCANCODE_BACKSPACE) return push(BYTE_BACKSPACE);
    if (sc == SDL_SCANCODE_TAB) return push(BYTE_TAB);
    if (sc == SDL_SCANCODE_ESCAPE) return push(BYTE_ESCAPE);

    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return extended(function_key_scan(1 + (sc - SDL_SCANCODE_F1), shift));
    if (sc == SDL_SCANCODE_F12) return extended(function_key_scan(12, shift));
    for (const ScanKey& k : NAVIGATION)
        if (k.scancode == sc) return extended(k.pc_scan);
    if (!(key.mod & KMOD_NUM))
        for (const ScanKey& k : KEYPAD)
            if (k.scancode == sc) return extended(k.pc_scan);
    return {};
}
