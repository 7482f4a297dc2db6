// SPDX-License-Identifier: MIT
#include "platform/pointer.h"

#include "platform/machine.h"
#include "platform/raster.h"

namespace {
bool inside(const ClickBox& box, int x, int y) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// The column 1…count under x, or 0.
int column_at(const ClickColumns& columns, int x, int y) {
    if (columns.count <= 0 || columns.spacing <= 0 || y < columns.top || y > columns.bottom)
        return 0;
    const int left_edge = columns.first_centre - columns.spacing / 2;
    if (x < left_edge) return 0;
    const int column = (x - left_edge) / columns.spacing + 1;
    return column <= columns.count ? column : 0;
}
}  // namespace

void set_click_targets(const ClickTargets& targets) {
    machine().click_targets = targets;
    machine().pad_focus.box = targets.first_focus;
}

void clear_click_targets() { set_click_targets(ClickTargets{}); }

const ClickTargets& click_targets() { return machine().click_targets; }

int click_keys(const ClickTargets& targets, int x, int y, KeyEntry (&out)[MAX_CLICK_KEYS]) {
    for (int i = 0; i < targets.box_count && i < ClickTargets::MAX_BOXES; ++i) {
        if (inside(targets.boxes[i], x, y)) {
            out[0] = targets.boxes[i].key;
            return 1;
        }
    }
    const ClickColumns& columns = targets.columns;
    if (int target = column_at(columns, x, y)) {
        int n = 0;
        for (int k = columns.current; k < target && n < MAX_CLICK_KEYS - 1; ++k)
            out[n++] = columns.step_right;
        for (int k = columns.current; k > target && n < MAX_CLICK_KEYS - 1; --k)
            out[n++] = columns.step_left;
        out[n++] = columns.choose;
        return n;
    }
    if (targets.anywhere != 0) {
        out[0] = targets.anywhere;
        return 1;
    }
    return 0;
}

bool push_click(int x, int y) {
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return false;
    return push_key(click_entry(x, y));
}
