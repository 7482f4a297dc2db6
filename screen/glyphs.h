// The two small pictures the screens share: the playing token and the
// outline of a keyboard key.
#pragma once

#include <cstdint>

#include "screen/player.h"

// A token centred on (x, y). With `outer_ring` it draws its own disc of
// radius 22; without, it fills whatever blue-rimmed hole encloses (x, y).
// Leaves the drawing colour and fill settings as it found them.
void draw_token(std::int16_t x, std::int16_t y, Player player, bool outer_ring);

// A key cap whose inner square is centred on (x, y), in the current colour.
// Only a small cap carries an arrow. Changes no drawing state.
void draw_key_cap(std::int16_t x, std::int16_t y, bool large, bool arrow, bool points_left);

// The short beep that confirms an accepted key.
void beep_confirm();
