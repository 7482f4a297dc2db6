// SPDX-License-Identifier: MIT
#include "platform/recording.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/key_tokens.h"

void Recorder::key_pushed(KeyEntry key) {
    // The replay times a key from the one before it, so the waits add up to
    // each key's own time and never drift.
    const std::int64_t now = std::max(backend().now_ms(), last_ms_);
    // A key that came within the same millisecond as the one before, once
    // the game had read that one, goes in untimed: the replay then gives it
    // when the game next looks for a key, after the read, as it came here,
    // and not together with the key before (Ctrl+Break would throw that away).
    const bool after_the_read = key_queue().count == 1 && now == last_ms_ && pushed_any_;
    write_((after_the_read ? "" : "wait:" + std::to_string(now - last_ms_) + " ") + key_token(key) +
           "\n");
    last_ms_ = now;
    pushed_any_ = true;
}

void Recorder::random_seeded(std::uint64_t seed) { write_("seed:" + std::to_string(seed) + "\n"); }
