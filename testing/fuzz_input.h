// SPDX-License-Identifier: MIT
// The key fuzzer's inputs as replays: each input becomes a key script (any
// byte, keys without a character, Ctrl+Break, clicks, pad presses, keys typed
// at chosen moments) plus the values the random generator returns first.
//
// Input: byte 0 = flags (bit 7: graphics fail to start; bits 0-1: how many
// random values follow), then one byte per random value (value = byte / 256),
// then key operations:
//   0x00 S   the key without a character with scan code S
//   0x01 B   the byte B (1-255)
//   0x02     Ctrl+Break
//   0x03 N   the next key comes N x 100 ms after the previous one
//   0x04 N   the next key comes N ms after the previous one
//   0x05 X Y a click at (X * 5 / 2, Y * 15 / 8), anywhere on the picture
//   0x06 P   a pad's press of button P % 7 (A, B, Start, Up, Down, Left,
//            Right: the order of PadButton)
//   other    that byte as a key
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"

struct FuzzInput {
    ReplayOptions options;
    std::vector<ScriptItem> script;
    bool has_break = false;
};

// Always a replay, whatever the bytes; the time bound keeps it short.
FuzzInput decode_fuzz_input(const std::uint8_t* data, std::size_t size);
