// SPDX-License-Identifier: MIT
// A key must reach the game as the same bytes whichever way it is typed: in
// the window, on the browser page, or named in a replay script. Each case
// types one key all three ways and compares what the game reads.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/web/web_keys.h"

namespace {
// What the game read until the keys ran out, and whether that ended it.
struct Reading {
    std::vector<int> bytes;
    bool exited = false;
    int exit_code = 0;
    bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& r) {
    out << "bytes {";
    for (int b : r.bytes) out << " " << b;
    out << " }";
    if (r.exited) out << ", exit " << r.exit_code;
    return out;
}

// The run inside the replay engine talks through these: the engine wants a plain function.
std::optional<KeyEntry> backend_entry;
std::vector<int> bytes_read;

void read_until_no_key_is_left() {
    bytes_read.clear();
    // As a backend does: its entry goes into the queue, then the game reads.
    if (backend_entry) push_key(*backend_entry);
    for (;;) bytes_read.push_back(read_key());  // ends when the queue runs dry
}

Reading read_with(const std::vector<ScriptItem>& script, std::optional<KeyEntry> entry) {
    backend_entry = entry;
    ReplayResult r = run_replay(script, {}, read_until_no_key_is_left);
    return {bytes_read, r.exited, r.exit_code};
}

Reading read_replay_token(const std::string& token) {
    std::string error;
    std::optional<std::vector<ScriptItem>> script = parse_script({token}, error);
    EXPECT_TRUE(script) << error;
    return script ? read_with(*script, std::nullopt) : Reading{};
}

Reading read_entry(KeyEntry entry) { return read_with({}, entry); }

Reading read_sdl(SDL_Scancode scancode, Uint16 mod) {
    SDL_Keysym key{};
    key.scancode = scancode;
    key.sym = SDL_GetKeyFromScancode(scancode);
    key.mod = mod;
    KeyAction action = translate_key(key);
    EXPECT_EQ(action.kind, KeyAction::PUSH) << SDL_GetScancodeName(scancode);
    return read_entry(action.key);
}

Reading read_web(const WebKeyEvent& event) {
    int entry = web_key_entry(event);
    EXPECT_NE(entry, NO_KEY) << event.key;
    return read_entry(static_cast<KeyEntry>(entry));
}

struct SameKey {
    const char* token;  // the replay script's name for the key
    SDL_Scancode sdl;
    Uint16 sdl_mod;
    WebKeyEvent web;
};

TEST(KeyAgreement, WindowBrowserAndReplayScriptGiveTheGameTheSameBytes) {
    const SameKey cases[] = {
        {"enter", SDL_SCANCODE_RETURN, KMOD_NONE, {"Enter"}},
        {"enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, {"Enter"}},
        {"backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, {"Backspace"}},
        {"tab", SDL_SCANCODE_TAB, KMOD_NONE, {"Tab"}},
        {"esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, {"Escape"}},
        {"home", SDL_SCANCODE_HOME, KMOD_NONE, {"Home"}},
        {"up", SDL_SCANCODE_UP, KMOD_NONE, {"ArrowUp"}},
        {"pgup", SDL_SCANCODE_PAGEUP, KMOD_NONE, {"PageUp"}},
        {"left", SDL_SCANCODE_LEFT, KMOD_NONE, {"ArrowLeft"}},
        {"right", SDL_SCANCODE_RIGHT, KMOD_NONE, {"ArrowRight"}},
        {"end", SDL_SCANCODE_END, KMOD_NONE, {"End"}},
        {"down", SDL_SCANCODE_DOWN, KMOD_NONE, {"ArrowDown"}},
        {"pgdn", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, {"PageDown"}},
        {"insert", SDL_SCANCODE_INSERT, KMOD_NONE, {"Insert"}},
        {"delete", SDL_SCANCODE_DELETE, KMOD_NONE, {"Delete"}},
        // The keypad with Num Lock off is the grey keys, as on a PC; the
        // browser already names them so.
        {"home", SDL_SCANCODE_KP_7, KMOD_NONE, {"Home"}},
        {"up", SDL_SCANCODE_KP_8, KMOD_NONE, {"ArrowUp"}},
        {"pgup", SDL_SCANCODE_KP_9, KMOD_NONE, {"PageUp"}},
        {"left", SDL_SCANCODE_KP_4, KMOD_NONE, {"ArrowLeft"}},
        {"right", SDL_SCANCODE_KP_6, KMOD_NONE, {"ArrowRight"}},
        {"end", SDL_SCANCODE_KP_1, KMOD_NONE, {"End"}},
        {"down", SDL_SCANCODE_KP_2, KMOD_NONE, {"ArrowDown"}},
        {"pgdn", SDL_SCANCODE_KP_3, KMOD_NONE, {"PageDown"}},
        {"insert", SDL_SCANCODE_KP_0, KMOD_NONE, {"Insert"}},
        {"delete", SDL_SCANCODE_KP_PERIOD, KMOD_NONE, {"Delete"}},
        // Ctrl+Break, under both of its names: no byte, the game ends.
        {"ctrl-break", SDL_SCANCODE_PAUSE, KMOD_LCTRL, {"Pause", true}},
        {"ctrl-break", SDL_SCANCODE_CANCEL, KMOD_RCTRL, {"Cancel", true}},
    };
    for (const SameKey& c : cases) {
        SCOPED_TRACE(c.token);
        Reading script = read_replay_token(c.token);
        EXPECT_EQ(read_sdl(c.sdl, c.sdl_mod), script) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(read_web(c.web), script) << c.web.key;
    }
}

TEST(KeyAgreement, EveryFunctionKeyPlainAndShiftedGivesTheSameBytes) {
    // F11 is the window's and the browser's full-screen key, never the game's.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        for (bool shift : {false, true}) {
            const std::string name = "F" + std::to_string(n);
            SCOPED_TRACE(name + (shift ? " with Shift" : ""));
            Reading script = read_replay_token((shift ? "shift-f" : "f") + std::to_string(n));
            auto sdl = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + n - 1);
            EXPECT_EQ(read_sdl(sdl, shift ? KMOD_LSHIFT : KMOD_NONE), script);
            EXPECT_EQ(read_web({name, false, false, shift}), script);
        }
    }
}

TEST(KeyAgreement, TypedCharactersGiveTheSameBytesOnThePageAsInAScript) {
    // The window's characters come as text and go through the same code page
    // 437 conversion; the page's come one keydown at a time.
    struct Typed {
        const char* token;
        WebKeyEvent web;
    };
    const Typed cases[] = {
        {"space", {" "}}, {"r", {"r"}}, {"R", {"R", false, false, true}},
        {"1", {"1"}},     {"è", {"è"}}, {"§", {"§"}},
        {"£", {"£"}},     {"°", {"°"}}, {"@", {"@", true, true}},  // AltGr: Ctrl and Alt
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.token);
        Reading script = read_replay_token(c.token);
        EXPECT_EQ(script.bytes.size(), 1u);
        EXPECT_EQ(read_web(c.web), script);
    }
}
}  // namespace
