// SPDX-License-Identifier: MIT
// What the information pages (rules, help, hidden page) share: the title,
// the justified body and the wait for a page key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/colors.h"
#include "platform/pointer.h"

// One body row: a left part drawn at the left margin and a right part
// right-aligned at the right margin on the same row, so the paragraph looks
// justified at both edges. The last row of a paragraph has no right part.
struct BodyRow {
    std::int16_t y;
    const char* left;
    const char* right;  // nullptr: none
};

// How a page sets its body: colour, small-font size and the two margins.
struct BodyStyle {
    Color colour;
    int size;
    std::int16_t left_x;
    std::int16_t right_x;
};

// The body of the rules and help pages.
inline constexpr BodyStyle PAGE_BODY_STYLE{DARKGRAY, 6, 25, 615};

// Clears the screen and centres the title at the top in blue.
void draw_page_title(const char* title);

// All left parts, then all right parts; leaves the text right-justified.
void draw_page_body(std::span<const BodyRow> rows, const BodyStyle& style);

// "X   Torna al titolo." at (x, 450) in the current colour, justified by
// `horiz` (LEFT_TEXT or CENTER_TEXT), with a bare small cap round its X.
// Returns where a pointer types the X: its cap and its line.
ClickBox draw_back_to_title(int horiz, std::int16_t x, std::int16_t cap_x);

// The key that leaves every page, in either case; Shift+F5, whose scan code
// is 88, counts as it too.
inline constexpr std::uint8_t PAGE_KEY_BACK = 'X';

// A page's targets: its `boxes`, and X as its way back (a pad's B).
template <std::size_t N>
constexpr ClickTargets page_targets(const ClickBox (&boxes)[N]) {
    ClickTargets targets = click_boxes(boxes);
    targets.back = PAGE_KEY_BACK;
    return targets;
}

// Waits for `target` (a scan code: Right, Left or Home) or X, beeps and
// returns it.
std::uint8_t wait_page_key(std::uint8_t target);
