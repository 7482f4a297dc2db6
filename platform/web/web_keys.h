// SPDX-License-Identifier: MIT
// The browser's keydown events as keyboard queue entries: the same bytes a
// PC keyboard delivers, and that the desktop window delivers.
#pragma once

#include <string_view>

#include "platform/cp437.h"
#include "platform/keyboard.h"

// A keydown as the page reports it: KeyboardEvent.key and its modifiers.
struct WebKeyEvent {
    std::string_view key;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool meta = false;
};

inline constexpr int NO_KEY = -1;
// Scroll Lock: the player asks to hear the screen read out. It never goes
// into the queue (see ask_for_reading), so no screen of the game takes it.
inline constexpr int READ_SCREEN = -2;

// The queue entry for a keydown, READ_SCREEN for Scroll Lock, or NO_KEY for
// one the game never hears of: modifiers alone, dead keys, characters
// outside code page 437 and browser shortcuts (Ctrl, Alt or Meta with a
// character; Ctrl and Alt together are AltGr and type as usual).
constexpr int web_key_entry(const WebKeyEvent& e) {
    struct Named {
        std::string_view name;
        int entry;
    };
    constexpr Named NAMED[] = {
        {"Enter", BYTE_ENTER},
        {"Backspace", BYTE_BACKSPACE},
        {"Tab", BYTE_TAB},
        {"Escape", BYTE_ESCAPE},
        {"Home", extended_key(SCAN_HOME)},
        {"ArrowUp", extended_key(SCAN_UP)},
        {"PageUp", extended_key(SCAN_PAGE_UP)},
        {"ArrowLeft", extended_key(SCAN_LEFT)},
        {"ArrowRight", extended_key(SCAN_RIGHT)},
        {"End", extended_key(SCAN_END)},
        {"ArrowDown", extended_key(SCAN_DOWN)},
        {"PageDown", extended_key(SCAN_PAGE_DOWN)},
        {"Insert", extended_key(SCAN_INSERT)},
        {"Delete", extended_key(SCAN_DELETE)},
    };
    if (e.key == "ScrollLock") return READ_SCREEN;
    // Ctrl+Pause reaches the page as "Pause" or, on some systems, "Cancel".
    if (e.key == "Pause" || e.key == "Cancel") return e.ctrl ? KEY_BREAK : NO_KEY;
    for (const Named& n : NAMED)
        if (e.key == n.name) return n.entry;
    // F1-F12, plain or shifted, but F11: it stays the browser's full-screen key.
    if (e.key.size() >= 2 && e.key.size() <= 3 && e.key[0] == 'F') {
        int n = 0;
        for (char c : e.key.substr(1)) {
            if (c < '0' || c > '9') return NO_KEY;
            n = n * 10 + (c - '0');
        }
        if (e.key[1] == '0' || n < 1 || n > 12 || n == 11) return NO_KEY;
        return extended_key(function_key_scan(n, e.shift));
    }
    if (e.meta || e.ctrl != e.alt) return NO_KEY;
    // A named key ("Shift", "Dead", "CapsLock", ...) is more than one character.
    std::size_t i = 0;
    if (e.key.empty()) return NO_KEY;
    char32_t cp = decode_utf8(e.key, i);
    if (i != e.key.size()) return NO_KEY;
    int byte = unicode_to_cp437(cp);
    return byte > 0 ? byte : NO_KEY;
}
