// SPDX-License-Identifier: MIT
// The help page; Home opens the hidden page behind it.
#pragma once

#include "pages/page_layout.h"

// The body of the help page, kept as data so that its fit on the screen can
// be checked against the fonts.
extern const BodyRow HELP_BODY[10];

// Returns when X is pressed on either page; Home turns between them.
void show_help();
