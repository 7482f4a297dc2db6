// The two rules pages, and the key wait every information page shares.
#pragma once

#include <cstdint>

// One body row: a left part drawn at the left margin and a right part
// right-aligned at the right margin on the same row, so the paragraph looks
// justified at both edges. The last row of a paragraph has no right part.
struct BodyRow {
    std::int16_t y;
    const char* left;
    const char* right;  // nullptr: none
};

// Each draws at the current colour, style and justification.
void draw_left_parts(const BodyRow* rows, int count, std::int16_t x);
void draw_right_parts(const BodyRow* rows, int count, std::int16_t x);

// Waits for `target` (a scan code: 77 Right, 75 Left, 71 Home) or X, beeps
// and returns it. Shift+F5, whose scan code is 88, counts as X.
std::uint8_t wait_page_key(std::uint8_t target);

// Returns when X is pressed on either page.
void show_rules();
