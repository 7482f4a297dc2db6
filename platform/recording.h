// SPDX-License-Identifier: MIT
// A recording of the game as it is played, as a script that lumbo4-replay
// plays back to the same screens: every key and click the moment it goes
// into the queue, each after a wait: of game time (but for one that came in
// the same millisecond after the key before it was read), and the seed of
// each draw of lots. An output sink, so any backend can be recorded alike.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/sinks.h"

class Recorder final : public Sink {
public:
    // `write` takes each line (ending in a newline) the moment it is made:
    // whatever it writes to keeps the recording up to the last key.
    explicit Recorder(std::function<void(std::string_view line)> write)
        : write_(std::move(write)) {}

    void key_pushed(KeyEntry key) override;
    void random_seeded(std::uint64_t seed) override;

private:
    std::function<void(std::string_view)> write_;
    std::int64_t last_ms_ = 0;  // the game time of the last key, 0 at the start
    bool pushed_any_ = false;
};
