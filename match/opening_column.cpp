// SPDX-License-Identifier: MIT
#include <cmath>

#include "match/play_match.h"

Column opening_column(double x) {
    // std::round takes halves away from zero; x = -0.5 gives exactly 1.
    return static_cast<Column>(std::round(24.0 * x * x * x + 4.0));
}
