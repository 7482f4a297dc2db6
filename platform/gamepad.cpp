// SPDX-License-Identifier: MIT
#include "platform/gamepad.h"

#include <algorithm>

#include "platform/machine.h"

namespace {
// The focused box, or -1 on a screen without boxes.
int focused(const ClickTargets& targets, const PadFocus& focus) {
    const int count = listed_boxes(targets);
    if (count == 0) return -1;
    return focus.box >= 0 && focus.box < count ? focus.box : 0;
}

// Reading order: top to bottom, then left to right (then as listed).
bool reads_before(const ClickTargets& targets, int a, int b) {
    const ClickBox& p = targets.boxes[a];
    const ClickBox& q = targets.boxes[b];
    if (p.top != q.top) return p.top < q.top;
    if (p.left != q.left) return p.left < q.left;
    return a < b;
}

// The box next after `from` in reading order (or next before it); `from`
// itself at either end.
int step_focus(const ClickTargets& targets, int from, bool forwards) {
    int best = from;
    for (int i = 0; i < listed_boxes(targets); ++i) {
        if (i == from) continue;
        const bool beyond =
            forwards ? reads_before(targets, from, i) : reads_before(targets, i, from);
        if (!beyond) continue;
        const bool nearer = best == from || (forwards ? reads_before(targets, i, best)
                                                      : reads_before(targets, best, i));
        if (nearer) best = i;
    }
    return best;
}

// The arrow key `scan` where the screen takes it: the column choice's step,
// or a box that types it (a page's turn).
KeyEntry arrow_key(const ClickTargets& targets, int scan) {
    if (targets.columns.count > 0)
        return scan == SCAN_LEFT ? targets.columns.step_left : targets.columns.step_right;
    for (int i = 0; i < listed_boxes(targets); ++i)
        if (targets.boxes[i].key == extended_key(scan)) return targets.boxes[i].key;
    return 0;
}

KeyEntry pressed_key(const ClickTargets& targets, int box) {
    if (box >= 0) return targets.boxes[box].key;
    if (targets.columns.count > 0) return targets.columns.choose;
    return targets.anywhere;
}
}  // namespace

int pad_keys(const ClickTargets& targets, PadFocus& focus, PadButton button,
             KeyEntry (&out)[MAX_CLICK_KEYS]) {
    const int box = focused(targets, focus);
    KeyEntry key = 0;
    switch (button) {
        case PadButton::A:
        case PadButton::START: key = pressed_key(targets, box); break;
        case PadButton::B: key = targets.back; break;
        case PadButton::UP:
        case PadButton::DOWN:
            if (box >= 0)
                focus.box =
                    static_cast<std::int8_t>(step_focus(targets, box, button == PadButton::DOWN));
            break;
        case PadButton::LEFT: key = arrow_key(targets, SCAN_LEFT); break;
        case PadButton::RIGHT: key = arrow_key(targets, SCAN_RIGHT); break;
    }
    if (key == 0) return 0;
    out[0] = key;
    return 1;
}

bool push_pad(PadButton button) { return push_key(pad_entry(button)); }

bool focused_box(ClickBox& box) {
    const Machine& m = machine();
    const int at = focused(m.click_targets, m.pad_focus);
    if (!m.pad_focus.shown || at < 0) return false;
    box = m.click_targets.boxes[at];
    return true;
}

FocusFrame focus_frame(const PictureScale& scale, const ClickBox& box) {
    // A gap of two picture pixels round the box, then bars of two, never
    // thinner than two output pixels.
    constexpr int GAP = 2, BAR = 2;
    auto out_x = [&](int x) { return scale.x + x * scale.width / SCREEN_WIDTH; };
    auto out_y = [&](int y) { return scale.y + y * scale.height / SCREEN_HEIGHT; };
    FocusFrame f;
    f.x = out_x(box.left - GAP - BAR);
    f.y = out_y(box.top - GAP - BAR);
    f.width = out_x(box.right + 1 + GAP + BAR) - f.x;
    f.height = out_y(box.bottom + 1 + GAP + BAR) - f.y;
    f.thickness = std::max(2, BAR * scale.width / SCREEN_WIDTH);
    return f;
}
