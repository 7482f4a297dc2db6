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

// The queue entry for a keydown, or NO_KEY for one the game never hears of:
// modifiers alone, dead keys, characters outside code page 437 and browser
// shortcuts (Ctrl, Alt or Meta with a character; Ctrl and Alt together are
// AltGr and type as usual).
constexpr int web_key_entry(const WebKeyEvent& e) {
    struct Named {
        std::string_view name;
        int entry;
    };
    constexpr Named NAMED[] = {
        {"Enter", 13},
        {"Backspace", 8},
        {"Tab", 9},
        {"Escape", 27},
        {"Home", KEY_EXTENDED | 71},
        {"ArrowUp", KEY_EXTENDED | 72},
        {"PageUp", KEY_EXTENDED | 73},
        {"ArrowLeft", KEY_EXTENDED | 75},
        {"ArrowRight", KEY_EXTENDED | 77},
        {"End", KEY_EXTENDED | 79},
        {"ArrowDown", KEY_EXTENDED | 80},
        {"PageDown", KEY_EXTENDED | 81},
        {"Insert", KEY_EXTENDED | 82},
        {"Delete", KEY_EXTENDED | 83},
        {"F12", KEY_EXTENDED | 134},
    };
    // Ctrl+Pause reaches the page as "Pause" or, on some systems, "Cancel".
    if (e.key == "Pause" || e.key == "Cancel") return e.ctrl ? KEY_BREAK : NO_KEY;
    for (const Named& n : NAMED)
        if (e.key == n.name) return n.entry;
    // F1-F10, shifted F1-F10 (F11 stays the browser's full-screen key).
    if (e.key.size() >= 2 && e.key.size() <= 3 && e.key[0] == 'F') {
        int n = 0;
        for (char c : e.key.substr(1)) {
            if (c < '0' || c > '9') return NO_KEY;
            n = n * 10 + (c - '0');
        }
        if (e.key[1] == '0' || n < 1 || n > 10) return NO_KEY;
        return KEY_EXTENDED | (e.shift ? 83 + n : 58 + n);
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
