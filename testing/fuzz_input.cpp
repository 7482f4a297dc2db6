// SPDX-License-Identifier: MIT
#include "testing/fuzz_input.h"

#include <optional>

#include "platform/gamepad.h"

namespace {
// Level-7 searches cost about 15 ms each: a cap on keys keeps every input quick.
constexpr int MAX_KEYS = 96;
// Longest stretch of program time a single key can cause before the program
// waits again (two drops of about 2 s and the blinking prompts' rounds).
constexpr std::int64_t TIME_PER_KEY_MS = 10000;
constexpr std::int64_t TITLE_MS = 30000;
}  // namespace

FuzzInput decode_fuzz_input(const std::uint8_t* data, std::size_t size) {
    FuzzInput in;
    std::size_t i = 0;
    auto next = [&]() -> int { return i < size ? data[i++] : 0; };
    int flags = next();
    in.options.no_graphics = (flags & 0x80) != 0;
    for (int n = flags & 3; n > 0 && i < size; --n) in.options.random.push_back(next() / 256.0);

    std::optional<int> wait;
    std::int64_t waited = 0;
    int keys = 0;
    while (i < size && keys < MAX_KEYS) {
        int op = next();
        ScriptItem item;
        switch (op) {
            case 0x00: item.key = static_cast<KeyEntry>(KEY_EXTENDED | next()); break;
            case 0x01: {
                int b = next();
                if (b == 0) continue;
                item.key = static_cast<KeyEntry>(b);
                break;
            }
            case 0x02:
                item.key = KEY_BREAK;
                in.has_break = true;
                break;
            case 0x05: {
                const int x = next() * 5 / 2;
                item.key = click_entry(x, next() * 15 / 8);
                break;
            }
            case 0x06: item.key = pad_entry(static_cast<PadButton>(next() % PAD_BUTTONS)); break;
            case 0x03:
            case 0x04: {
                int ms = op == 0x03 ? next() * 100 : next();
                wait = wait.value_or(0) + ms;
                waited += ms;
                continue;
            }
            default: item.key = static_cast<KeyEntry>(op); break;
        }
        item.wait = wait;
        wait.reset();
        in.script.push_back(item);
        ++keys;
    }
    in.options.max_time_ms = TITLE_MS + waited + TIME_PER_KEY_MS * (keys + 1);
    return in;
}
