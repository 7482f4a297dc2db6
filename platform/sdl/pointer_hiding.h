// SPDX-License-Identifier: MIT
// The pointer over a full-screen game: shown while the mouse moves, so that
// a click can aim; hidden once it rests for 2 s or a key is pressed, so that
// it never sits over the picture of a keyboard player.
#pragma once

#include <cstdint>
#include <limits>

class PointerHiding {
public:
    static constexpr std::int64_t REST_US = 2'000'000;
    static constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::max();

    void moved(std::int64_t now_us) {
        shown_ = true;
        hide_at_us_ = now_us + REST_US;
    }
    void key_pressed() { hide(); }
    void hide() {
        shown_ = false;
        hide_at_us_ = NEVER;
    }
    // True once the rest is over: the pointer should go now.
    bool rest_over(std::int64_t now_us) const { return shown_ && now_us >= hide_at_us_; }
    bool shown() const { return shown_; }
    // When rest_over next turns true; NEVER while hidden.
    std::int64_t due_us() const { return hide_at_us_; }

private:
    bool shown_ = false;
    std::int64_t hide_at_us_ = NEVER;
};
