// SPDX-License-Identifier: MIT
// A tone lasts until the program stops it (Backend::tone). The program breaks
// that contract when it leaves a tone sounding where nothing it does next can
// end it: when it waits for a key (the tone would last as long as the player
// takes) or when it ends. The headless backend reports each such tone once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ToneBreach {
    enum Where { WAITING_FOR_KEY, AT_END };
    Where where = WAITING_FOR_KEY;
    std::int64_t time_ms = 0;
    int hz = 0;
    bool operator==(const ToneBreach&) const = default;
};

// The tone sounding now, and whether it already broke the contract.
class ToneContract {
public:
    void tone(int hz) {
        hz_ = hz;
        reported_ = false;
    }
    // The program waits for a key or ends at `time_ms`: a breach when a tone
    // sounds that has not broken the contract before.
    std::optional<ToneBreach> breach(ToneBreach::Where where, std::int64_t time_ms) {
        if (hz_ == 0 || reported_) return std::nullopt;
        reported_ = true;
        return ToneBreach{where, time_ms, hz_};
    }

private:
    int hz_ = 0;
    bool reported_ = false;
};

inline std::string describe(const ToneBreach& b) {
    return "at " + std::to_string(b.time_ms) + " ms a tone of " + std::to_string(b.hz) +
           " Hz still sounds " +
           (b.where == ToneBreach::WAITING_FOR_KEY ? "while the program waits for a key"
                                                   : "as the program ends");
}
