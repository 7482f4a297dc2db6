// SPDX-License-Identifier: MIT
// The two stroked fonts (triplex and small), built from the Hershey Roman
// Triplex and Roman Simplex faces, with code page 437 letters composed on top.
// The font engine only lays out strokes; the raster draws them.
#pragma once

#include "platform/graphics.h"

// Called once for every stroke segment, in screen coordinates.
using StrokeSink = void (*)(void* context, int x1, int y1, int x2, int y2);

// Lays out `text` (code page 437, NUL-terminated) with the font, direction,
// size and justification of `style`, anchored at (x, y).
void stroke_text(const TextSettings& style, int x, int y, const char* text, StrokeSink sink,
                 void* context);

// Extent along the writing direction, in pixels, as outtextxy would draw it.
int stroke_text_width(const TextSettings& style, const char* text);
// Extent across the writing direction: the height of a capital letter.
int stroke_text_height(const TextSettings& style, const char* text);
