// SPDX-License-Identifier: MIT
#include "headless.h"

#include <string>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/random.h"
#include "platform/voice.h"

namespace {
// Thrown to unwind the program when the replay is over.
struct ReplayOver {};

// The backend, the sink that writes the log of what the game does, and the
// voice that writes what it says there.
class HeadlessBackend final : public Backend, public Sink, public Voice {
public:
    // The script is copied, but options and result are kept by reference, so both must outlive the
    // backend.
    HeadlessBackend(const std::vector<ScriptItem>& script, const ReplayOptions& options,
                    ReplayResult& result)
        : options_(options), result_(result) {
        // The seeds go to the draws of lots in their order, apart from the
        // timed items.
        for (const ScriptItem& item : script)
            if (item.kind == ScriptItem::SEED)
                seeds_.push_back(item.seed);
            else
                script_.push_back(item);
    }

    bool open_display() override { return !options_.no_graphics; }
    void close_display() override {}

    // Delivers script items until one puts a key in the queue; shots and readings on the way are
    // handled in passing. An item without a wait is due at once. A poll (block false) returns at
    // an item still in the future, while a blocking call jumps the clock to it. Running out of
    // script ends the replay even on a poll.
    void look_for_input(bool block) override {
        if (!queue_empty()) return;
        // Only a blocking call counts as waiting, and the breach is noted before the clock moves,
        // so it carries the time the wait began.
        if (block) note_tone_breach(ToneBreach::WAITING_FOR_KEY);
        for (;;) {
            if (next_ >= script_.size()) {
                log("idle");
                throw ReplayOver{};
            }
            const ScriptItem& item = script_[next_];
            if (item.wait) {
                // With the last item delivered at 500 and a wait of 200, this is due at 700: at
                // 650 a blocking call moves to 700, while at 900 the item goes out at once,
                // stamped 900.
                std::int64_t due = last_item_time_ + *item.wait;
                if (due > now_) {
                    if (!block) return;
                    advance_to(due);  // nothing happens until then
                }
            }
            deliver(item);
            if (item.kind == ScriptItem::KEY) return;
        }
    }

    // Delivers the timed items that fall due within the pause, including one due exactly at its
    // end, then finishes the pause. From 1000, delay(100) with an item due at 1030 stops there to
    // deliver it and goes on to 1100. An item without a wait stops the loop and stays for
    // look_for_input, so wait:0 and no wait differ here.
    void delay(int ms) override {
        std::int64_t end = now_ + ms;
        while (next_ < script_.size() && script_[next_].wait) {
            std::int64_t due = last_item_time_ + *script_[next_].wait;
            if (due > end) break;
            if (due > now_) advance_to(due);
            deliver(script_[next_]);
        }
        advance_to(end);
    }

    std::int64_t now_ms() override { return now_; }

    void tone(int hz) override {
        tone_contract_.tone(hz);
        log(hz > 0 ? "sound " + std::to_string(hz) : "sound off");
    }
    void console_line(std::string_view text) override { log("console " + cp437_to_utf8(text)); }
    // Unwinds by exception up to run_replay, so a catch-all in the program that swallowed it would
    // let the program run on.
    [[noreturn]] void exit(int code) override {
        note_tone_breach(ToneBreach::AT_END);
        log("exit " + std::to_string(code));
        result_.exited = true;
        result_.exit_code = code;
        throw ReplayOver{};
    }
    // Seeds are used once each in script order; after the last, every call gets options_.seed.
    std::uint64_t clock_seed() override {
        return next_seed_ < seeds_.size() ? seeds_[next_seed_++] : options_.seed;
    }

    // Kept beside the log, which stays what it was before pointers.
    void text_entry(bool on) override { result_.text_entry.push_back({now_, on}); }

    Voice* voice() override { return options_.speech ? this : nullptr; }
    void say(std::string_view utf8) override { log("say " + std::string(utf8)); }
    void hush() override { log("hush"); }

    void key_read(int byte) override { log("key " + std::to_string(byte)); }
    void click_read(int x, int y, int keys) override {
        log("click " + std::to_string(x) + "," + std::to_string(y) + " types " +
            std::to_string(keys));
    }
    void pad_read(PadButton button, int keys) override {
        log("pad " + std::string(pad_button_name(button)) + " types " + std::to_string(keys));
    }
    void text_drawn(int x, int y, const char* text) override {
        log("text " + std::to_string(x) + " " + std::to_string(y) + " " + cp437_to_utf8(text));
    }

    std::int64_t now() const { return now_; }

private:
    // Landing exactly on the bound is allowed: with a bound of 1000, a move to 1001 sets the clock
    // to 1000 and ends the replay.
    void advance_to(std::int64_t t) {
        if (options_.max_time_ms > 0 && t > options_.max_time_ms) {
            now_ = options_.max_time_ms;
            log("time bound");
            result_.timed_out = true;
            throw ReplayOver{};
        }
        now_ = t;
    }

    void deliver(const ScriptItem& item) {
        ++next_;
        // The actual delivery time, not the due time, so a late item pushes back the waits after
        // it.
        last_item_time_ = now_;
        if (item.kind == ScriptItem::KEY) {
            push_key(item.key);
        } else if (item.kind == ScriptItem::READ) {
            ask_for_reading();
        } else {
            Shot shot{item.file, now_, screen_raster().pixels};
            if (options_.shot_sink)
                options_.shot_sink(shot);
            else
                result_.shots.push_back(std::move(shot));
        }
    }

    // Beside the log, not in it: the logs stay what they were.
    void note_tone_breach(ToneBreach::Where where) {
        if (auto breach = tone_contract_.breach(where, now_))
            result_.tone_breaches.push_back(*breach);
    }

    void log(const std::string& event) {
        std::string line = std::to_string(now_) + " " + event;
        if (options_.log_sink)
            options_.log_sink(line);
        else
            result_.log.push_back(std::move(line));
    }

    std::vector<ScriptItem> script_;
    std::vector<std::uint64_t> seeds_;
    std::size_t next_seed_ = 0;
    const ReplayOptions& options_;
    ReplayResult& result_;
    std::size_t next_ = 0;
    std::int64_t now_ = 0;
    std::int64_t last_item_time_ = 0;
    ToneContract tone_contract_;
};
}  // namespace

ReplayResult run_replay(const std::vector<ScriptItem>& script, const ReplayOptions& options,
                        const std::function<void()>& program) {
    ReplayResult result;
    HeadlessBackend headless(script, options, result);
    reset_machine();
    seed_random(options.seed);
    script_random(options.random);
    set_backend(&headless);
    attach_sink(headless);
    try {
        program();
        result.exited = true;  // returned without calling exit: same as exit 0
    } catch (const ReplayOver&) {}
    // Reached on exit, idle and time bound alike. The backend is a local, so it must be unhooked
    // before this function returns.
    detach_sink(headless);
    set_backend(nullptr);
    result.end_time_ms = headless.now();
    result.final_screen = screen_raster().pixels;
    return result;
}
