// SPDX-License-Identifier: MIT
#include "platform/pointer.h"

#include "platform/machine.h"
#include "platform/raster.h"

namespace {
// Queues the points a pointer delivers and later matches them against a screen's targets.
// push_click and push_tap only check a point and pack it into a key entry; click_keys turns a
// point into keys. It tries a box holding the point, then a column, then the nearest box within
// reach, then `anywhere`, and stops at the first that fits.
bool inside(const ClickBox& box, int x, int y) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

bool on_picture(int x, int y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

// How far (x, y) is outside [low, high] along one axis.
int outside_by(int v, int low, int high) { return v < low ? low - v : v > high ? v - high : 0; }

// The square of the distance from (x, y) to the box's nearest edge; 0 inside.
int distance_squared(const ClickBox& box, int x, int y) {
    const int dx = outside_by(x, box.left, box.right), dy = outside_by(y, box.top, box.bottom);
    return dx * dx + dy * dy;
}

// The column 1…count under x, or 0.
int column_at(const ClickColumns& columns, int x, int y) {
    if (columns.count <= 0 || columns.spacing <= 0 || y < columns.top || y > columns.bottom)
        return 0;
    const int left_edge = columns.first_centre - columns.spacing / 2;
    // Without this, division rounding towards zero would put points just left of the board in
    // column 1. With first_centre 100 and spacing 40 the edge is 80: x 80 to 119 is column 1, 120
    // is column 2.
    if (x < left_edge) return 0;
    const int column = (x - left_edge) / columns.spacing + 1;
    return column <= columns.count ? column : 0;
}
}  // namespace

void set_click_targets(const ClickTargets& targets) {
    machine().click_targets = targets;
    // Setting targets moves the focus even when they are the same as before; whether it shows is
    // left alone.
    machine().pad_focus.box = targets.first_focus;
}

void clear_click_targets() { set_click_targets(ClickTargets{}); }

const ClickTargets& click_targets() { return machine().click_targets; }

int box_at(const ClickTargets& targets, int x, int y, int reach) {
    const int count = listed_boxes(targets);
    for (int i = 0; i < count; ++i)
        if (inside(targets.boxes[i], x, y)) return i;
    // Of equally near boxes the first listed: only a nearer one replaces it.
    int nearest = -1, nearest_distance = reach * reach + 1;
    for (int i = 0; i < count && reach > 0; ++i) {
        const int d = distance_squared(targets.boxes[i], x, y);
        // Reach 10 starts the limit at 101, so a box 6 across and 8 down (100) still counts.
        if (d < nearest_distance) {
            nearest = i;
            nearest_distance = d;
        }
    }
    return nearest;
}

int click_keys(const ClickTargets& targets, int x, int y, KeyEntry (&out)[MAX_CLICK_KEYS],
               int reach) {
    // Asked with no reach first, so that a tap on a column isn't taken by a box nearby.
    if (int box = box_at(targets, x, y, 0); box >= 0) {
        out[0] = targets.boxes[box].key;
        return 1;
    }
    const ClickColumns& columns = targets.columns;
    if (int target = on_picture(x, y) ? column_at(columns, x, y) : 0) {
        // At most one of the loops runs, and both leave the last place for `choose`: from 4 to 6
        // gives two step_right, then `choose`.
        int n = 0;
        for (int k = columns.current; k < target && n < MAX_CLICK_KEYS - 1; ++k)
            out[n++] = columns.step_right;
        for (int k = columns.current; k > target && n < MAX_CLICK_KEYS - 1; --k)
            out[n++] = columns.step_left;
        out[n++] = columns.choose;
        return n;
    }
    if (int box = box_at(targets, x, y, reach); box >= 0) {
        out[0] = targets.boxes[box].key;
        return 1;
    }
    if (targets.anywhere != 0 && on_picture(x, y)) {
        out[0] = targets.anywhere;
        return 1;
    }
    return 0;
}

bool push_click(int x, int y) {
    if (!on_picture(x, y)) return false;
    return push_key(click_entry(x, y));
}

bool push_tap(int x, int y, int reach) {
    if (reach <= 0) return push_click(x, y);
    if (reach > MAX_TAP_REACH) reach = MAX_TAP_REACH;
    if (outside_by(x, 0, SCREEN_WIDTH - 1) > reach || outside_by(y, 0, SCREEN_HEIGHT - 1) > reach)
        return false;
    // With reach capped at 127, x runs from -127 to 766 and is packed as 1 to 894, within its ten
    // bits.
    return push_key(tap_entry(x, y, reach));
}
