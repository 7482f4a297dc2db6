// SPDX-License-Identifier: MIT
// Which rows of the picture changed since it was last shown, so that a
// backend sends on only those.
#pragma once

#include "platform/raster.h"

// Rows `top` to `bottom` - 1; none when top == bottom.
struct RowBand {
    int top = 0, bottom = 0;
    bool empty() const { return top >= bottom; }
};

// The rows from the first to the last in which `before` and `after` differ.
RowBand changed_rows(const Pixels& before, const Pixels& after);
