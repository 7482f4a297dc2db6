// SPDX-License-Identifier: MIT
#include "desktop_names.h"

#include <SDL.h>

namespace {
constexpr const char* PROGRAM_NAME = "Lumbo 4";
// The mixer shows the stream as "Lumbo 4: PC speaker", which is what it plays.
constexpr const char* STREAM_NAME = "PC speaker";
}  // namespace

void name_the_program_for_the_desktop() {
    SDL_SetHintWithPriority(SDL_HINT_APP_NAME, PROGRAM_NAME, SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DEVICE_APP_NAME, PROGRAM_NAME, SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, STREAM_NAME, SDL_HINT_DEFAULT);
}
