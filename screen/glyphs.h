// SPDX-License-Identifier: MIT
// The two small pictures the screens share: the playing token and the
// outline of a keyboard key.
#pragma once

#include <cstdint>

#include "platform/pointer.h"
#include "screen/player.h"

// A token off the board draws its outer ring, a circle of radius 22 round a
// disc of its own; a token in a board hole has none and fills the hole up to
// its blue rim.
enum class OuterRing : std::uint8_t { DRAWN, NONE };

// A token centred on (x, y); with OuterRing::NONE it fills whatever
// blue-rimmed hole encloses (x, y). Leaves the drawing colour and fill
// settings as it found them.
void draw_token(std::int16_t x, std::int16_t y, Player player, OuterRing outer_ring);

// The key caps the screens draw: a large one round a letter of the menu or
// of a Y/N answer, a small one on the information pages, bare round the X
// or with the arrow of Left or Right inside.
enum class KeyCap : std::uint8_t { LARGE, SMALL, SMALL_LEFT_ARROW, SMALL_RIGHT_ARROW };

// A key cap whose inner square is centred on (x, y), in the current colour.
// Changes no drawing state.
void draw_key_cap(std::int16_t x, std::int16_t y, KeyCap cap);

// Where a pointer types `key`: the cap draw_key_cap draws at (x, y)...
ClickBox key_cap_box(std::int16_t x, std::int16_t y, KeyCap cap, KeyEntry key);
// ...grown to take in the line `text` drawn at (x, y) under the current text
// settings, the line the cap labels.
ClickBox with_text(ClickBox box, int x, int y, const char* text);
