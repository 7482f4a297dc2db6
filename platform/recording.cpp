// SPDX-License-Identifier: MIT
#include "platform/recording.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/key_tokens.h"

void Recorder::key_pushed(KeyEntry key) {
    // The replay times a key from the one before it, so the waits add up to
    // each key's own time and never drift.
    const std::int64_t now = std::max(backend().now_ms(), last_ms_);
    write_("wait:" + std::to_string(now - last_ms_) + " " + key_token(key) + "\n");
    last_ms_ = now;
}

void Recorder::random_seeded(std::uint64_t seed) { write_("seed:" + std::to_string(seed) + "\n"); }
