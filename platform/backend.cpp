// SPDX-License-Identifier: MIT
#include "platform/backend.h"

#include <cstdlib>

#include "platform/machine.h"

namespace {
// Stands in before any backend is chosen, so the raster can be drawn on by
// itself (tools, unit tests). Its clock lives in the machine, so a reset
// starts it again too.
class NoBackend final : public Backend {
public:
    bool open_display() override { return false; }
    void close_display() override {}
    void look_for_input(bool) override {}
    void delay(int ms) override { machine().stand_in_clock_ms += ms; }
    std::int64_t now_ms() override { return machine().stand_in_clock_ms; }
    void tone(int) override {}
    void console_line(std::string_view) override {}
    [[noreturn]] void exit(int code) override { std::exit(code); }
    std::uint64_t clock_seed() override { return 1; }
};

// Holds no state of its own: every stand-in is the same.
NoBackend stand_in;
}  // namespace

Backend& backend() {
    Backend* chosen = machine().backend;
    return chosen ? *chosen : stand_in;
}

void set_backend(Backend* chosen) { machine().backend = chosen; }
