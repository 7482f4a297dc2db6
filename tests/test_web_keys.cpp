// SPDX-License-Identifier: MIT
// What only the browser page does with keys: the keydowns the game never
// hears of. The keys it does hand on are compared with the window's and the
// replay script's in test_key_agreement.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/web_keys.h"
#include "platform/web/web_page_facts.h"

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

TEST(WebKeys, ModifierBitsSayEachModifier) {
    for (int bits = 0; bits <= (WEB_CTRL | WEB_ALT | WEB_SHIFT | WEB_META); ++bits)
        EXPECT_EQ(web_modifier_bits(web_key_event("a", bits)), bits);
    const WebKeyEvent only_ctrl = web_key_event("a", WEB_CTRL);
    EXPECT_TRUE(only_ctrl.ctrl && !only_ctrl.alt && !only_ctrl.shift && !only_ctrl.meta);
    const WebKeyEvent only_meta = web_key_event("a", WEB_META);
    EXPECT_TRUE(only_meta.meta && !only_meta.ctrl && !only_meta.alt && !only_meta.shift);
}

// The page stops the browser's action only for keys the game hears, by the
// tables it is told.
TEST(WebKeys, TheKeysThePageKeepsFromTheBrowserAreKeysTheGameHears) {
    for (const WebNamedKey& k : WEB_NAMED_KEYS) {
        SCOPED_TRACE(std::string(k.name));
        EXPECT_EQ(web_key_entry({k.name}), k.entry);
        if (k.browser == BrowserAction::STOPPED) {
            EXPECT_NE(k.entry, NO_KEY);
        }
    }
    for (std::string_view name : WEB_BREAK_KEYS) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(web_key_entry(web_key_event(name, WEB_BREAK_MODIFIERS)), KEY_BREAK);
        EXPECT_EQ(web_key_entry(web_key_event(name, WEB_BREAK_MODIFIERS | WEB_SHIFT)), KEY_BREAK);
        EXPECT_EQ(web_key_entry({name}), NO_KEY);
    }
    for (int bits = 0; bits <= (WEB_CTRL | WEB_ALT | WEB_SHIFT | WEB_META); ++bits) {
        bool typing = false;
        for (int t : WEB_TYPING_MODIFIERS) typing = typing || (bits & ~WEB_SHIFT) == t;
        SCOPED_TRACE(describe(web_key_event("q", bits)));
        EXPECT_EQ(web_key_entry(web_key_event("q", bits)) != NO_KEY, typing);
    }
}

TEST(WebKeys, ThePageIsToldEveryNamedKeyBreakKeyAndNote) {
    const std::string facts = web_page_facts_json();
    for (const WebNamedKey& k : WEB_NAMED_KEYS) {
        const std::string entry = "{\"key\":\"" + std::string(k.name) + "\",\"stopped\":" +
                                  (k.browser == BrowserAction::STOPPED ? "true" : "false") + "}";
        EXPECT_NE(facts.find(entry), std::string::npos) << entry << " in " << facts;
    }
    for (std::string_view name : WEB_BREAK_KEYS)
        EXPECT_NE(facts.find("\"" + std::string(name) + "\""), std::string::npos) << name;
    const std::pair<const char*, WebNote> notes[] = {{"look", NOTE_LOOK},
                                                     {"waiting", NOTE_WAITING},
                                                     {"woken", NOTE_WOKEN},
                                                     {"keyRead", NOTE_KEY_READ}};
    for (const auto& [name, note] : notes) {
        const std::string field = "\"" + std::string(name) + "\":" + std::to_string(note);
        EXPECT_NE(facts.find(field), std::string::npos) << field << " in " << facts;
    }
}
