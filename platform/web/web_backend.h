// SPDX-License-Identifier: MIT
// The browser backend: the raster on a canvas, keys from keydown events,
// tones through Web Audio, time from the page's clock. The page (web/page.js)
// supplies the JavaScript side.
#pragma once

#include "platform/backend.h"

// Chooses the browser backend for the game.
void use_web_backend();
// Applies the page's URL options: ?random=R1,R2,... scripts random_real as
// the replay's --random does, ?seed=N fixes the seed of randomize_clock.
void apply_page_options();
