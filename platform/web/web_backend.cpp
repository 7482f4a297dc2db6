// SPDX-License-Identifier: MIT
#include "web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/changed_rows.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "platform/picture_scale.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "platform/raster.h"
#include "web_keys.h"

// The page's side of each operation lives in LumboPage (web/page.js).
// The bodies are JavaScript: clang-format would split its operators (=>,
// ===) as C++ tokens, and the split ones no longer parse.
// clang-format off
EM_JS(int, web_open_display, (), { return LumboPage.openDisplay() ? 1 : 0; });
EM_JS(void, web_close_display, (), { LumboPage.closeDisplay(); });
// Rows top…bottom - 1 of the RGBA picture at `rgba` changed; the rest is as last shown.
EM_JS(void, web_present, (const std::uint8_t* rgba, int top, int bottom), {
    LumboPage.present(HEAPU8, rgba, top, bottom);
});
// A key's modifiers (0…15), or TAKEN_CLICK with the point on the page's
// frame for the picture and the frame's size, all in device pixels, and a
// tap's reach in picture pixels (0 for a click), in `click`; -1: nothing.
EM_JS(int, web_take_key, (char* key, int size, int* click), {
    const e = LumboPage.takeKey();
    if (!e) return -1;
    if (e.click) {
        HEAP32.set([e.x, e.y, e.width, e.height, e.reach || 0], click >> 2);
        return 16;
    }
    stringToUTF8(e.key, key, size);
    return (e.ctrl ? 1 : 0) | (e.alt ? 2 : 0) | (e.shift ? 4 : 0) | (e.meta ? 8 : 0);
});
EM_ASYNC_JS(void, web_wait_key, (), { await LumboPage.keyArrived(); });
EM_JS(void, web_tone, (int hz, double program_ms), { LumboPage.tone(hz, program_ms); });
EM_JS(void, web_tone_ends, (double program_ms), { LumboPage.toneEnds(program_ms); });
EM_JS(void, web_console_line, (const char* utf8), { LumboPage.consoleLine(UTF8ToString(utf8)); });
EM_JS(void, web_ended, (int code), { LumboPage.ended(code); });
// Never resumes: the ended program stays suspended, so no exit unwinds
// through the browser's callbacks.
EM_ASYNC_JS(void, web_halt, (), { await new Promise(() => {}); });
EM_JS(void, web_note, (int event), { LumboPage.note(event); });
EM_JS(int, web_url_param, (const char* name, char* out, int size), {
    const v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v === null) return -1;
    stringToUTF8(v, out, size);
    return lengthBytesUTF8(v);
});
EM_JS(double, web_date_now, (), { return Date.now(); });
EM_JS(void, web_text_entry, (int on), { LumboPage.textEntry(on != 0); });
// clang-format on

namespace {
// What web_note reports, for the page's status (and the browser test).
constexpr int NOTE_LOOK = 0, NOTE_WAITING = 1, NOTE_WOKEN = 2, NOTE_KEY_READ = 3;
// What web_take_key returns for a click.
constexpr int TAKEN_CLICK = 16;

// A delay starts from the previous timeline point (a delay's deadline or a
// tone) when the program left that point no more than this long ago: the
// browser's late timers and the polls' yields then do not add up.
constexpr double ON_TIMELINE_MS = 10;
// key_waiting lets the browser run (and deliver keys) at most this often;
// every yield costs milliseconds, and the title polls between short delays.
constexpr double POLL_YIELD_MS = 10;

std::string url_param(const char* name) {
    char buffer[256];
    int n = web_url_param(name, buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, n < 255 ? n : 255);
}

class WebBackend final : public Backend {
public:
    bool open_display() override {
        display_open_ = web_open_display() != 0;
        return display_open_;
    }

    void close_display() override {
        present();
        display_open_ = false;
        web_close_display();
    }

    void look_for_input(bool block) override {
        web_note(NOTE_LOOK);
        take_keys();
        if (!block) {
            if (queue_empty() && clock() - last_yield_ >= POLL_YIELD_MS) {
                yield(0);
                take_keys();
            }
            return;
        }
        while (queue_empty()) {
            on_timeline_ = false;
            present();
            web_note(NOTE_WAITING);
            web_wait_key();
            last_yield_ = clock();
            web_note(NOTE_WOKEN);
            take_keys();
        }
    }

    void delay(int ms) override {
        const double deadline = program_time() + ms;
        // Every tone of the game lasts one delay: its end goes on the audio
        // clock now, so a late wake-up of the page cannot stretch it.
        if (tone_without_end_) web_tone_ends(deadline);
        tone_without_end_ = false;
        for (;;) {
            take_keys();
            double left = deadline - clock();
            if (left <= 0) break;
            yield(left);
        }
        take_keys();
        mark(deadline);
    }

    std::int64_t now_ms() override { return static_cast<std::int64_t>(clock()); }

    void tone(int hz) override {
        const double t = program_time();
        web_tone(hz, t);
        tone_without_end_ = hz > 0;
        mark(t);
    }

    void console_line(std::string_view text) override {
        web_console_line(cp437_to_utf8(text).c_str());
    }

    [[noreturn]] void exit(int code) override {
        if (display_open_) present();
        web_ended(code);
        for (;;) web_halt();
    }

    std::uint64_t clock_seed() override {
        if (seed_) return *seed_;
        return static_cast<std::uint64_t>(web_date_now());
    }

    void text_entry(bool on) override { web_text_entry(on ? 1 : 0); }

    void set_seed(std::uint64_t seed) { seed_ = seed; }

private:
    static double clock() { return emscripten_get_now() - start_; }

    // Where the program stands on its own timeline.
    double program_time() {
        const double now = clock();
        if (on_timeline_ && now - left_mark_ <= ON_TIMELINE_MS) return mark_;
        on_timeline_ = false;
        return now;
    }

    void mark(double t) {
        mark_ = t;
        left_mark_ = clock();
        on_timeline_ = true;
    }

    void yield(double ms) {
        present();
        emscripten_sleep(static_cast<unsigned>(ms + 0.999));
        last_yield_ = clock();
    }

    void take_keys() {
        char key[64];
        int click[5];
        for (int mods; (mods = web_take_key(key, sizeof key, click)) >= 0;) {
            if (mods == TAKEN_CLICK) {
                take_click(click);
                continue;
            }
            int entry = web_key_entry(
                {key, (mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0, (mods & 8) != 0});
            if (entry != NO_KEY) push_key(static_cast<KeyEntry>(entry));
        }
    }

    // The canvas may hold bars around the picture: the point goes back
    // through the same fit that placed the picture there. A tap with a
    // reach may land on the bars and still reach a box.
    static void take_click(const int (&click)[5]) {
        const PictureScale plan = plan_picture_scale(click[2], click[3]);
        int x = 0, y = 0;
        if (click[4] > 0) {
            picture_point_anywhere(plan, click[0], click[1], x, y);
            push_tap(x, y, click[4]);
        } else if (picture_point(plan, click[0], click[1], x, y)) {
            push_click(x, y);
        }
    }

    // Shows the raster when it changed since it was last shown: the page
    // gets only the rows that differ from the picture it has, and a picture
    // drawn again as it was costs it nothing.
    void present() {
        const Raster& r = screen_raster();
        if (!display_open_ || (shown_ && r.generation == shown_generation_)) return;
        const RowBand band =
            shown_ ? changed_rows(shown_pixels_, r.pixels) : RowBand{0, SCREEN_HEIGHT};
        shown_ = true;
        shown_generation_ = r.generation;
        if (band.empty()) return;
        static std::array<std::uint8_t, 4 * SCREEN_WIDTH * SCREEN_HEIGHT> rgba;
        const int first = band.top * SCREEN_WIDTH;
        const int count = (band.bottom - band.top) * SCREEN_WIDTH;
        std::copy_n(r.pixels.begin() + first, count, shown_pixels_.begin() + first);
        palette_to_rgba(r.pixels.data() + first, count, rgba.data() + 4 * first);
        web_present(rgba.data(), band.top, band.bottom);
    }

    static inline const double start_ = emscripten_get_now();
    bool display_open_ = false;
    bool shown_ = false;
    std::uint32_t shown_generation_ = 0;
    Pixels shown_pixels_{};  // the picture the page has
    double mark_ = 0;
    double left_mark_ = 0;
    bool on_timeline_ = false;
    bool tone_without_end_ = false;  // a tone sounds and its end is not scheduled
    double last_yield_ = 0;
    std::optional<std::uint64_t> seed_;
};

WebBackend the_backend;

// Tells the page (and the browser test) each key the game reads.
class KeyReadNotes final : public Sink {
public:
    void key_read(int) override { web_note(NOTE_KEY_READ); }
};

KeyReadNotes key_read_notes;

}  // namespace

void use_web_backend() {
    set_backend(&the_backend);
    attach_sink(key_read_notes);
}

// The page (web/picture.js) asks here how to fit the picture into its canvas
// of `out_width` x `out_height` device pixels, so the page and the window
// share one rule. One field a call (0 whole, 1 x, 2 y, 3 width, 4 height):
// plain numbers need no memory shared with the page. Safe to call while the
// program waits for a key: it neither waits nor touches the program's state.
extern "C" EMSCRIPTEN_KEEPALIVE int web_picture_scale(int out_width, int out_height, int field) {
    const PictureScale s = plan_picture_scale(out_width, out_height);
    switch (field) {
        case 0: return s.whole;
        case 1: return s.x;
        case 2: return s.y;
        case 3: return s.width;
        case 4: return s.height;
        default: return -1;
    }
}

void apply_page_options() {
    // A bad list is ignored as a whole, and the page's console says why.
    std::string list = url_param("random"), error;
    std::vector<double> values;
    if (!list.empty() && !parse_random_list(list, values, error))
        std::fprintf(stderr, "lumbo4: ?random= ignored: %s\n", error.c_str());
    script_random(values);

    std::string seed = url_param("seed");
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), n);
    if (!seed.empty() && ec == std::errc{} && end == seed.data() + seed.size())
        the_backend.set_seed(n);
}
