// SPDX-License-Identifier: MIT
// The small parsers and folders that the program's own text files and its
// command line share: the settings file, the options, user-dirs.dirs.
#pragma once

#include <string>
#include <string_view>

#include "message_language.h"

// A blank: a space or a tab.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// `text` without blanks at either end, or a carriage return at its end.
std::string_view trimmed(std::string_view text);

// A whole decimal number in [lo, hi], nothing around it, in `out`.
bool whole_number(std::string_view text, int lo, int hi, int& out);

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config, with no slash at the end; "" with neither.
std::string config_folder(const char* xdg_config_home, const char* home);
// Why there is no such folder.
inline constexpr Text NO_HOME = {"no home folder (HOME is not set)",
                                 "nessuna cartella home (HOME non c'è)"};
