// The Y/N answer the questions wait for.
#pragma once

// Reads keys until Y or N in either case and returns 'Y' or 'N'. A key
// without a character is passed over whole, its scan code included.
int read_yes_no();
