// SPDX-License-Identifier: MIT
// A whole text to a file: the settings' new copy, a recording's lines, the
// answer to --help.
#pragma once

#include <string_view>

// Writes all of `text` to `fd`, going on after a signal; false on an error
// (errno says which), with part of it perhaps written.
bool write_all(int fd, std::string_view text);
