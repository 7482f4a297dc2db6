// SPDX-License-Identifier: MIT
// What of the picture changed since it was last shown, so that a backend
// sends on, and draws again, only that.
#pragma once

#include "platform/raster.h"

// Columns `left` to `right` - 1 of rows `top` to `bottom` - 1; nothing
// when top == bottom.
struct ChangedArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return top >= bottom; }
};

// The smallest rectangle that holds every pixel in which `before` and
// `after` differ.
ChangedArea changed_area(const Pixels& before, const Pixels& after);
