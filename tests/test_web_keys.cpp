#include <gtest/gtest.h>

#include "platform/web/web_keys.h"

namespace {
struct KeyCase {
    WebKeyEvent event;
    int entry;
};

std::string describe(const WebKeyEvent& e) {
    return std::string(e.key) + (e.ctrl ? " ctrl" : "") + (e.alt ? " alt" : "") +
           (e.shift ? " shift" : "") + (e.meta ? " meta" : "");
}
}  // namespace

TEST(WebKeys, BrowserKeysBecomeTheBytesOfAPcKeyboard) {
    const KeyCase cases[] = {
        // Characters, by their code page 437 byte; Shift only chose the character.
        {{"r"}, 'r'},
        {{"R", false, false, true}, 'R'},
        {{" "}, 32},
        {{"1"}, '1'},
        {{"è"}, 138},
        {{"à"}, 133},
        {{"§"}, 21},
        {{"£"}, 156},
        {{"°"}, 248},
        // AltGr types characters: Ctrl and Alt together on some systems.
        {{"@", true, true}, '@'},
        {{"€"}, NO_KEY},
        {{"😀"}, NO_KEY},
        // Keys the PC sends as control bytes.
        {{"Enter"}, 13},
        {{"Backspace"}, 8},
        {{"Tab"}, 9},
        {{"Escape"}, 27},
        // Keys without a character: 0 and the PC scan code.
        {{"Home"}, KEY_EXTENDED | 71},
        {{"ArrowUp"}, KEY_EXTENDED | 72},
        {{"PageUp"}, KEY_EXTENDED | 73},
        {{"ArrowLeft"}, KEY_EXTENDED | 75},
        {{"ArrowRight"}, KEY_EXTENDED | 77},
        {{"End"}, KEY_EXTENDED | 79},
        {{"ArrowDown"}, KEY_EXTENDED | 80},
        {{"PageDown"}, KEY_EXTENDED | 81},
        {{"Insert"}, KEY_EXTENDED | 82},
        {{"Delete"}, KEY_EXTENDED | 83},
        {{"F1"}, KEY_EXTENDED | 59},
        {{"F10"}, KEY_EXTENDED | 68},
        {{"F1", false, false, true}, KEY_EXTENDED | 84},
        {{"F10", false, false, true}, KEY_EXTENDED | 93},
        {{"F12"}, KEY_EXTENDED | 134},
        {{"F11"}, NO_KEY},
        {{"F13"}, NO_KEY},
        // Ctrl+Break, under either name.
        {{"Pause", true}, KEY_BREAK},
        {{"Cancel", true}, KEY_BREAK},
        {{"Pause"}, NO_KEY},
        // Shortcuts stay the browser's; lone modifiers and dead keys are nothing.
        {{"r", true}, NO_KEY},
        {{"x", false, true}, NO_KEY},
        {{"c", false, false, false, true}, NO_KEY},
        {{"Shift", false, false, true}, NO_KEY},
        {{"Control", true}, NO_KEY},
        {{"Dead"}, NO_KEY},
        {{"Unidentified"}, NO_KEY},
        {{""}, NO_KEY},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(web_key_entry(c.event), c.entry) << describe(c.event);
}
