// The hidden page's own texts, kept as data so their fit on the screen can
// be checked against the fonts.
#pragma once

#include <cstdint>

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
