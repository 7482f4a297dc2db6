// SPDX-License-Identifier: MIT
// The browser's keydown events as keyboard queue entries: the same bytes a
// PC keyboard delivers, and that the desktop window delivers. The page learns
// the tables here (web_page_facts.h), so the page and the program judge every
// key by one rule.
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

// The modifiers of a keydown as the page passes them, one bit each.
enum WebModifier : int { WEB_CTRL = 1, WEB_ALT = 2, WEB_SHIFT = 4, WEB_META = 8 };

constexpr int web_modifier_bits(const WebKeyEvent& e) {
    return (e.ctrl ? WEB_CTRL : 0) | (e.alt ? WEB_ALT : 0) | (e.shift ? WEB_SHIFT : 0) |
           (e.meta ? WEB_META : 0);
}

constexpr WebKeyEvent web_key_event(std::string_view key, int modifiers) {
    return {key, (modifiers & WEB_CTRL) != 0, (modifiers & WEB_ALT) != 0,
            (modifiers & WEB_SHIFT) != 0, (modifiers & WEB_META) != 0};
}

// Whether the page stops the browser's own action for a key (scrolling, a
// focused button's click, quick find), because it would get in the game's
// way. Keys the game only seldom reads keep theirs.
enum class BrowserAction { KEPT, STOPPED };

struct WebNamedKey {
    std::string_view name;  // KeyboardEvent.key
    int entry;
    BrowserAction browser;
};

inline constexpr WebNamedKey WEB_NAMED_KEYS[] = {
    {"Enter", BYTE_ENTER, BrowserAction::STOPPED},
    {"Backspace", BYTE_BACKSPACE, BrowserAction::KEPT},
    {"Tab", BYTE_TAB, BrowserAction::KEPT},
    {"Escape", BYTE_ESCAPE, BrowserAction::KEPT},
    {"Home", extended_key(SCAN_HOME), BrowserAction::STOPPED},
    {"ArrowUp", extended_key(SCAN_UP), BrowserAction::KEPT},
    {"PageUp", extended_key(SCAN_PAGE_UP), BrowserAction::KEPT},
    {"ArrowLeft", extended_key(SCAN_LEFT), BrowserAction::STOPPED},
    {"ArrowRight", extended_key(SCAN_RIGHT), BrowserAction::STOPPED},
    {"End", extended_key(SCAN_END), BrowserAction::KEPT},
    {"ArrowDown", extended_key(SCAN_DOWN), BrowserAction::KEPT},
    {"PageDown", extended_key(SCAN_PAGE_DOWN), BrowserAction::KEPT},
    {"Insert", extended_key(SCAN_INSERT), BrowserAction::KEPT},
    {"Delete", extended_key(SCAN_DELETE), BrowserAction::KEPT},
};

// Ctrl+Pause reaches the page as "Pause" or, on some systems, "Cancel": with
// these modifiers among its own it is Ctrl+Break, and the page stops the
// browser's action for it and queues it even into a full buffer.
inline constexpr std::string_view WEB_BREAK_KEYS[] = {"Pause", "Cancel"};
inline constexpr int WEB_BREAK_MODIFIERS = WEB_CTRL;

// A single character with one of these sets of modifiers (Shift aside) is
// typed; with any other it is a browser shortcut. Ctrl and Alt together are
// AltGr. The page stops the browser's action for every typed character.
inline constexpr int WEB_TYPING_MODIFIERS[] = {0, WEB_CTRL | WEB_ALT};

constexpr bool web_is_break(const WebKeyEvent& e) {
    if ((web_modifier_bits(e) & WEB_BREAK_MODIFIERS) != WEB_BREAK_MODIFIERS) return false;
    for (std::string_view name : WEB_BREAK_KEYS)
        if (e.key == name) return true;
    return false;
}

constexpr bool web_types_character(const WebKeyEvent& e) {
    const int modifiers = web_modifier_bits(e) & ~WEB_SHIFT;
    for (int typing : WEB_TYPING_MODIFIERS)
        if (modifiers == typing) return true;
    return false;
}

inline constexpr int NO_KEY = -1;
// Scroll Lock: the player asks to hear the screen read out. It never goes
// into the queue (see ask_for_reading), so no screen of the game takes it.
inline constexpr int READ_SCREEN = -2;

// The queue entry for a keydown, READ_SCREEN for Scroll Lock, or NO_KEY for
// one the game never hears of: modifiers alone, dead keys, characters
// outside code page 437 and browser shortcuts.
constexpr int web_key_entry(const WebKeyEvent& e) {
    if (e.key == "ScrollLock") return READ_SCREEN;
    for (std::string_view name : WEB_BREAK_KEYS)
        if (e.key == name) return web_is_break(e) ? KEY_BREAK : NO_KEY;
    for (const WebNamedKey& n : WEB_NAMED_KEYS)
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
    if (!web_types_character(e)) return NO_KEY;
    // A named key ("Shift", "Dead", "CapsLock", ...) is more than one character.
    std::size_t i = 0;
    if (e.key.empty()) return NO_KEY;
    char32_t cp = decode_utf8(e.key, i);
    if (i != e.key.size()) return NO_KEY;
    int byte = unicode_to_cp437(cp);
    return byte > 0 ? byte : NO_KEY;
}
