// SPDX-License-Identifier: MIT
// Keys as the replay script writes them: the names it knows, and the token
// that types any key a window's game pushes, for a recording of it.
#pragma once

#include <string>
#include <string_view>

#include "platform/keyboard.h"

struct NamedKey {
    std::string_view name;
    KeyEntry key;
};

inline constexpr NamedKey NAMED_KEYS[] = {
    {"space", ' '},
    {"enter", BYTE_ENTER},
    {"esc", BYTE_ESCAPE},
    {"backspace", BYTE_BACKSPACE},
    {"tab", BYTE_TAB},
    {"home", extended_key(SCAN_HOME)},
    {"up", extended_key(SCAN_UP)},
    {"pgup", extended_key(SCAN_PAGE_UP)},
    {"left", extended_key(SCAN_LEFT)},
    {"right", extended_key(SCAN_RIGHT)},
    {"end", extended_key(SCAN_END)},
    {"down", extended_key(SCAN_DOWN)},
    {"pgdn", extended_key(SCAN_PAGE_DOWN)},
    {"insert", extended_key(SCAN_INSERT)},
    {"delete", extended_key(SCAN_DELETE)},
    {"ctrl-break", KEY_BREAK},
};

// The one token that types `key`: its name above, the character itself
// (printable ASCII, and the code page's letters beyond it), byte:N, ext:N
// click:X,Y or pad:BUTTON. A tap (push_tap, from the page alone) has no
// token of its own: it comes out as the click at its point, without its
// reach.
std::string key_token(KeyEntry key);
