// SPDX-License-Identifier: MIT
#include "platform/backend.h"

#include <cstdlib>

namespace {
// Stands in before any backend is chosen, so the raster can be drawn on by
// itself (tools, unit tests).
class NoBackend final : public Backend {
public:
    bool open_display() override { return false; }
    void close_display() override {}
    void look_for_input(bool) override {}
    void delay(int ms) override { now_ += ms; }
    std::int64_t now_ms() override { return now_; }
    void tone(int) override {}
    void console_line(std::string_view) override {}
    [[noreturn]] void exit(int code) override { std::exit(code); }
    std::uint64_t clock_seed() override { return 1; }

private:
    std::int64_t now_ = 0;
};

NoBackend no_backend;
Backend* current = &no_backend;
}  // namespace

Backend& backend() { return *current; }

void set_backend(Backend* chosen) { current = chosen ? chosen : &no_backend; }
