// The help page and the hidden page of credits behind it.
#pragma once

// Returns when X is pressed on either page; Home turns between them.
void show_help();
// Draws the hidden page only; the caller waits for the key.
void show_hidden_page();
