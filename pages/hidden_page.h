// SPDX-License-Identifier: MIT
// The hidden page behind the help page. Its texts are kept as data so that
// their fit on the screen can be checked against the fonts.
#pragma once

#include <cstdint>

#include "pages/page_layout.h"

struct Quotation {
    std::int16_t y;    // the quotation's row; its source sits 20 pixels lower
    const char* text;  // in single quotes
    const char* source;
};

// One row of the audio-CD list: left column, centre column, right column.
struct CreditRow {
    std::int16_t y;
    const char* left;
    const char* centre;  // nullptr: none on this row
    const char* right;
};

constexpr std::int16_t CREDIT_LEFT_X = 19, CREDIT_CENTRE_X = 360, CREDIT_RIGHT_X = 621;

extern const Quotation HIDDEN_QUOTATIONS[2];
extern const CreditRow CD_CREDITS[5];
// The prize notice, larger and wider than the other pages' bodies.
extern const BodyRow PRIZE_NOTICE[6];
inline constexpr BodyStyle PRIZE_BODY_STYLE{LIGHTRED, 7, 15, 625};

// Draws the hidden page only, starting from the help page's centred
// justification; the caller waits for the key.
void show_hidden_page();
