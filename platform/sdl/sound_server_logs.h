// SPDX-License-Identifier: MIT
// What sound servers' client libraries would print on their own. SDL loads
// PipeWire's when it is installed; without a daemon or its configuration
// that library writes warning and error lines to standard error at every
// start, lines that are the library's and not the game's.
#pragma once

// Turns PipeWire's log off (PIPEWIRE_DEBUG=0), before SDL's audio starts;
// the user's own PIPEWIRE_DEBUG, and LUMBO4_DEBUG, leave it as it is.
void quiet_sound_server_logs();
