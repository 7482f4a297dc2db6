// SPDX-License-Identifier: MIT
// What an SDL key press means to the game. Characters come from the text
// input that follows a press, so that the desktop's keyboard layout decides
// them; a press with Alt or Super decides what becomes of that text.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/keyboard.h"

// READ_SCREEN: the player asks to hear the screen read out (Scroll Lock),
// which the game itself never reads (see ask_for_reading).
struct KeyAction {
    enum Kind { NONE, PUSH, TOGGLE_FULLSCREEN, READ_SCREEN, SAVE_PICTURE } kind = NONE;
    KeyEntry key = 0;
};

// What the last key press said about the text it types. On a PC, Alt with a
// letter or digit types no character (it gives 0 and a scan code) and there
// was no Super key at all; the right Alt, though, is AltGr on many layouts
// and types characters of its own, which only its text can tell apart.
struct PressedKey {
    enum Text { TYPES, TYPES_NOTHING, RIGHT_ALT } text = TYPES;
    SDL_Keycode own = SDLK_UNKNOWN;  // RIGHT_ALT: the character the key types alone
    KeyEntry alt_code = 0;           // RIGHT_ALT: the PC's Alt code, 0 for none
};

KeyAction translate_key(const SDL_Keysym& key, PressedKey& pressed);
// The same for a press whose text, if any, does not matter.
inline KeyAction translate_key(const SDL_Keysym& key) {
    PressedKey ignored;
    return translate_key(key, ignored);
}

// The queue entries for a text input event after the press described by
// pressed; the text itself arrives in UTF-8 and goes in as code page 437.
std::vector<KeyEntry> translate_text(const char* utf8, PressedKey& pressed);
