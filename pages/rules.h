// SPDX-License-Identifier: MIT
// The two rules pages.
#pragma once

#include "pages/page_layout.h"

// The bodies of the two pages, kept as data so that their fit on the screen
// can be checked against the fonts.
extern const BodyRow RULES_PAGE_1_BODY[5];
extern const BodyRow RULES_PAGE_2_BODY[6];

// Returns when X is pressed on either page.
void show_rules();
