#include "sdl_keys.h"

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

KeyAction push(KeyEntry key) { return {KeyAction::PUSH, key}; }
KeyAction extended(int pc_scan) { return push(static_cast<KeyEntry>(KEY_EXTENDED | pc_scan)); }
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
    if (enter) return push(13);
    if (sc == SDL_SCANCODE_BACKSPACE) return push(8);
    if (sc == SDL_SCANCODE_TAB) return push(9);
    if (sc == SDL_SCANCODE_ESCAPE) return push(27);

    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        int f = sc - SDL_SCANCODE_F1;
        return extended((shift ? 84 : 59) + f);
    }
    if (sc == SDL_SCANCODE_F12) return extended(shift ? 136 : 134);
    for (const ScanKey& k : NAVIGATION)
        if (k.scancode == sc) return extended(k.pc_scan);
    if (!(key.mod & KMOD_NUM))
        for (const ScanKey& k : KEYPAD)
            if (k.scancode == sc) return extended(k.pc_scan);
    return {};
}
