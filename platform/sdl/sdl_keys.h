// What an SDL key press means to the game. Characters never come from here:
// they arrive as text input, so that the desktop's keyboard layout decides them.
#pragma once

#include <SDL.h>

#include "platform/keyboard.h"

struct KeyAction {
    enum Kind { NONE, PUSH, TOGGLE_FULLSCREEN } kind = NONE;
    KeyEntry key = 0;
};

KeyAction translate_key(const SDL_Keysym& key);
