// SPDX-License-Identifier: MIT
// Pointer play: a click or tap at a point of the 640 x 480 picture types the
// keys a keyboard player would type there. The backends only deliver the
// point (push_click); the click then waits in the key queue in its turn, like
// a key, and becomes keys only when the game comes to read it, through the
// click targets of the screen reading then. So a click typed ahead during a
// drop is read by the next column choice, never lost and never doubled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"

// A rectangle of the picture (edges included) that types one key: a key cap,
// or the line of text a cap labels.
struct ClickBox {
    std::int16_t left, top, right, bottom;
    KeyEntry key;
};

// A row of equally spaced columns (a board): a click over column k, between
// `top` and `bottom`, steps the chooser there from `current` with `step_left`
// or `step_right`, one column per key, then types `choose`.
struct ClickColumns {
    std::int16_t first_centre = 0, spacing = 0;  // column 1's centre x; centre to centre
    std::int8_t count = 0;                       // 0: no columns on this screen
    std::int16_t top = 0, bottom = 0;
    KeyEntry step_left = 0, step_right = 0, choose = 0;
    std::int8_t current = 1;  // where the chooser stands now, 1…count
};

// Everything the screen waiting for keys lets a pointer type. A plain value:
// a screen states its whole set at once, and an empty set types nothing.
// A pad (gamepad.h) moves a focus over the same boxes.
struct ClickTargets {
    static constexpr int MAX_BOXES = 8;
    ClickBox boxes[MAX_BOXES] = {};
    int box_count = 0;
    KeyEntry anywhere = 0;  // 0: none; else a click outside every box types this
    ClickColumns columns = {};
    KeyEntry back = 0;            // 0: none; else the screen's own way back, a pad's B
    std::int8_t first_focus = 0;  // the box a pad's focus starts on
};

// How many of `targets.boxes` are in use, within the room there is.
constexpr int listed_boxes(const ClickTargets& targets) {
    return targets.box_count < 0                         ? 0
           : targets.box_count > ClickTargets::MAX_BOXES ? ClickTargets::MAX_BOXES
                                                         : targets.box_count;
}

// The targets of a screen whose keys a pointer types through `boxes` alone,
// counted from the list itself; a list longer than MAX_BOXES does not compile.
//   set_click_targets(click_boxes({yes_box, no_box}));
template <std::size_t N>
constexpr ClickTargets click_boxes(const ClickBox (&boxes)[N]) {
    static_assert(N <= ClickTargets::MAX_BOXES, "more boxes than ClickTargets holds");
    ClickTargets targets;
    for (std::size_t i = 0; i < N; ++i) targets.boxes[i] = boxes[i];
    targets.box_count = static_cast<int>(N);
    return targets;
}

// The screen now waiting for keys states what a pointer types on it; a
// pad's focus starts again on its first_focus.
void set_click_targets(const ClickTargets& targets);
// The screen shows no key a pointer could type.
void clear_click_targets();
const ClickTargets& click_targets();

// The box of `targets` that a press at (x, y) is on: the first listed that
// holds the point; else, when `reach` > 0, the nearest whose edge is no more
// than `reach` pixels away (of equally near ones the first listed); -1 for
// none. A finger covers more than a point: with its reach every box grows
// on all sides, and where grown boxes meet, the nearer box wins.
int box_at(const ClickTargets& targets, int x, int y, int reach);

// The keys a click at (x, y) types on `targets`, in `out`; how many (0: none).
// With a reach (a tap), a press on no box and no column of the picture takes
// the nearest box within reach (box_at) before `anywhere`; off the picture
// it takes that box or nothing.
int click_keys(const ClickTargets& targets, int x, int y, KeyEntry (&out)[MAX_CLICK_KEYS],
               int reach = 0);

// A backend's click or tap at (x, y) of the picture; outside it, nothing.
// False when the key queue is full, as for a key.
bool push_click(int x, int y);
// A touch screen's tap at (x, y), on the picture or up to `reach` pixels
// off it, that reaches the boxes up to `reach` pixels away (at most
// MAX_TAP_REACH); with no reach, a click. False when it lands too far off
// the picture or the key queue is full.
bool push_tap(int x, int y, int reach);
