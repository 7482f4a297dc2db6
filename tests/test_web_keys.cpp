// SPDX-License-Identifier: MIT
// What only the browser page does with keys: the keydowns the game never
// hears of. The keys it does hand on are compared with the window's and the
// replay script's in test_key_agreement.
#include <gtest/gtest.h>

#include "platform/web/web_keys.h"

namespace {
std::string describe(const WebKeyEvent& e) {
    return std::string(e.key) + (e.ctrl ? " ctrl" : "") + (e.alt ? " alt" : "") +
           (e.shift ? " shift" : "") + (e.meta ? " meta" : "");
}
}  // namespace

TEST(WebKeys, ShortcutsModifiersAndCharactersOutsideCodePage437GiveNoKey) {
    const WebKeyEvent none[] = {
        // No code page 437 byte.
        {"€"},
        {"😀"},
        // F11 stays the browser's full-screen key; there is no F13 on a PC.
        {"F11"},
        {"F11", false, false, true},
        {"F13"},
        {"F0"},
        {"F01"},
        {"Pause"},
        // Shortcuts stay the browser's; lone modifiers and dead keys are nothing.
        {"r", true},
        {"x", false, true},
        {"c", false, false, false, true},
        {"Shift", false, false, true},
        {"Control", true},
        {"Dead"},
        {"Unidentified"},
        {""},
    };
    for (const WebKeyEvent& e : none) EXPECT_EQ(web_key_entry(e), NO_KEY) << describe(e);
}
