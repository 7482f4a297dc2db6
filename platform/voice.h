// SPDX-License-Identifier: MIT
// A voice that reads the game aloud: speech-dispatcher in the window, a live
// region in the browser, `say` lines in a replay's log. It is handed phrases
// already made, one line of UTF-8 each, and never holds up the game.
#pragma once

#include <string_view>

class Voice {
public:
    virtual ~Voice() = default;

    // Says `utf8` once what was said before it has been.
    virtual void say(std::string_view utf8) = 0;
    // Stops what is being said and drops what waits to be said.
    virtual void hush() = 0;
    // What the picture shows now, in words, for whoever cannot see it (the
    // page's label on its canvas); a voice without a picture to label
    // ignores it.
    virtual void describe(std::string_view /*utf8*/) {}
};
