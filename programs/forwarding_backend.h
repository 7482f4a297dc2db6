// SPDX-License-Identifier: MIT
// A backend that hands every call to another one, for tools that watch or
// drive the game from inside: they override only what they look at.
#pragma once

#include <cstdlib>

#include "platform/backend.h"

class ForwardingBackend : public Backend {
public:
    explicit ForwardingBackend(Backend& inner) : inner_(inner) {}

    bool open_display() override { return inner_.open_display(); }
    void close_display() override { inner_.close_display(); }
    void look_for_input(bool block) override { inner_.look_for_input(block); }
    void delay(int ms) override { inner_.delay(ms); }
    std::int64_t now_ms() override { return inner_.now_ms(); }
    void tone(int hz) override { inner_.tone(hz); }
    void console_line(std::string_view text) override { inner_.console_line(text); }
    [[noreturn]] void exit(int code) override {
        inner_.exit(code);
        std::abort();
    }
    std::uint64_t clock_seed() override { return inner_.clock_seed(); }
    void text_entry(bool on) override { inner_.text_entry(on); }
    void key_read(int byte) override { inner_.key_read(byte); }
    void click_read(int x, int y, int keys) override { inner_.click_read(x, y, keys); }
    void text_drawn(int x, int y, const char* text) override { inner_.text_drawn(x, y, text); }

private:
    Backend& inner_;
};
