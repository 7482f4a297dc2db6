// SPDX-License-Identifier: MIT
#include "sound_server_logs.h"

#include <cstdlib>

#include "sdl_drivers.h"

void quiet_sound_server_logs() {
    if (debug_wanted()) return;
    // Not overwritten: the user's own setting wins.
    setenv("PIPEWIRE_DEBUG", "0", 0);
}
