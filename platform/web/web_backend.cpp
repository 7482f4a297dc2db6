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

#include "platform/changed_area.h"
#include "platform/cp437.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "platform/picture_scale.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "platform/raster.h"
#include "platform/sinks.h"
#include "platform/timeline.h"
#include "web_keys.h"
#include "web_pads.h"
#include "web_page_facts.h"
#include "web_voice.h"

// The page's side of each operation lives in LumboPage (web/page.js).
// The bodies are JavaScript: clang-format would split its operators (=>,
// ===) as C++ tokens, and the split ones no longer parse.
// clang-format off
EM_JS(int, web_open_display, (), { return LumboPage.openDisplay() ? 1 : 0; });
EM_JS(void, web_close_display, (), { LumboPage.closeDisplay(); });
// Columns left…right - 1 of rows top…bottom - 1 of the RGBA picture at
// `rgba` changed; the rest is as last shown.
EM_JS(void, web_present, (const std::uint8_t* rgba, int left, int top, int right, int bottom), {
    LumboPage.present(HEAPU8, rgba, { left, top, right, bottom });
});
// A key's modifier bits, or WEB_TAKEN_CLICK with the point on the page's
// frame for the picture and the frame's size, all in device pixels, and a
// tap's reach in picture pixels (0 for a click), in `click`, or
// WEB_TAKEN_PAD with a pad's report (WebPadReport's numbers) there, or
// WEB_TAKEN_NOTHING: the codes the page learned from web_page_facts.
EM_JS(int, web_take_key, (char* key, int size, int* click), {
    const e = LumboPage.takeKey();
    if (!e) return LumboPage.facts.nothing;
    if (e.pad) {
        HEAP32.set([e.index, e.connected ? 1 : 0, e.standard ? 1 : 0, e.buttons, e.x, e.y], click >> 2);
        return LumboPage.facts.pad;
    }
    if (e.click) {
        HEAP32.set([e.x, e.y, e.width, e.height, e.reach || 0], click >> 2);
        return LumboPage.facts.click;
    }
    stringToUTF8(e.key, key, size);
    return LumboPage.modifierBits(e);
});
// At most `timeout_ms` (-1: for ever), for a held pad's repeat.
EM_ASYNC_JS(void, web_wait_key, (int timeout_ms), { await LumboPage.keyArrived(timeout_ms); });
EM_JS(void, web_tone, (int hz, double program_ms), { LumboPage.tone(hz, program_ms); });
EM_JS(void, web_tone_may_end, (double program_ms), { LumboPage.toneMayEnd(program_ms); });
EM_JS(void, web_tone_goes_on, (), { LumboPage.toneGoesOn(); });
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
EM_JS(void, web_focus, (int on, int left, int top, int right, int bottom), {
    LumboPicture.focus(on ? [left, top, right, bottom] : null);
});
// clang-format on

namespace {
// key_waiting lets the browser run (and deliver keys) at most this often;
// every yield costs milliseconds, and the title polls between short delays.
constexpr double POLL_YIELD_MS = 10;

// The query's value for `name` (empty when absent), every byte of it: a
// long value is not cut short, and a %00 in it stays for the reader to refuse.
std::string url_param(const char* name) {
    const int n = web_url_param(name, nullptr, 0);
    if (n <= 0) return std::string();
    std::string value(static_cast<std::size_t>(n) + 1, '\0');  // room for the page's NUL
    web_url_param(name, value.data(), n + 1);
    value.resize(static_cast<std::size_t>(n));
    return value;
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
            present();
            web_note(NOTE_WAITING);
            web_wait_key(pads_.wait_limit_ms(static_cast<std::int64_t>(clock())));
            last_yield_ = clock();
            web_note(NOTE_WOKEN);
            take_keys();
        }
    }

    void delay(int ms) override {
        const std::int64_t deadline_us = timeline_.now_us(clock_us()) + std::int64_t{ms} * 1000;
        const double deadline = deadline_us / 1000.0;
        // A tone that sounds may well be stopped at the deadline (every beep
        // of the game is): that end goes on the audio clock now, so a late
        // wake-up of the page cannot stretch the beep. It is withdrawn below
        // when the program goes on, as the tone lasts until it is stopped.
        if (tone_sounding_) web_tone_may_end(deadline);
        for (;;) {
            take_keys();
            double left = deadline - clock();
            if (left <= 0) break;
            yield(left);
        }
        take_keys();
        if (tone_sounding_) web_tone_goes_on();
        timeline_.went_on_from(deadline_us, clock_us());
    }

    std::int64_t now_ms() override { return timeline_.now_us(clock_us()) / 1000; }

    void tone(int hz) override {
        const std::int64_t at_us = timeline_.now_us(clock_us());
        web_tone(hz, at_us / 1000.0);
        tone_sounding_ = hz > 0;
        timeline_.went_on_from(at_us, clock_us());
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
    Voice* voice() override { return &web_voice(); }

    void set_seed(std::uint64_t seed) { seed_ = seed; }

private:
    static double clock() { return emscripten_get_now() - start_; }
    static std::int64_t clock_us() { return static_cast<std::int64_t>(clock() * 1000); }

    void yield(double ms) {
        present();
        emscripten_sleep(static_cast<unsigned>(ms + 0.999));
        last_yield_ = clock();
    }

    void take_keys() {
        char key[64];
        int click[6];
        for (int taken; (taken = web_take_key(key, sizeof key, click)) != WEB_TAKEN_NOTHING;) {
            if (taken == WEB_TAKEN_CLICK) {
                take_click(click);
                continue;
            }
            if (taken == WEB_TAKEN_PAD) {
                pads_.take({click[0], click[1] != 0, click[2] != 0,
                            static_cast<std::uint32_t>(click[3]), click[4], click[5]},
                           static_cast<std::int64_t>(clock()));
                continue;
            }
            int entry = web_key_entry(web_key_event(key, taken));
            if (entry == READ_SCREEN) ask_for_reading();
            if (entry >= 0) push_key(static_cast<KeyEntry>(entry));
        }
        pads_.tick(static_cast<std::int64_t>(clock()));
    }

    // The page's frame may hold bars around the picture: the point goes
    // back through the same fit that placed the picture there. A tap with a
    // reach may land on the bars and still reach a box.
    static void take_click(const int (&click)[6]) {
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
    // gets only the area that differs from the picture it has, and a
    // picture drawn again as it was costs it nothing. And the pad's focus
    // when it moved.
    void present() {
        const Raster& r = screen_raster();
        if (display_open_) show_focus();
        if (!display_open_ || (shown_ && r.generation == shown_generation_)) return;
        const ChangedArea area = shown_ ? changed_area(shown_pixels_, r.pixels)
                                        : ChangedArea{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        shown_ = true;
        shown_generation_ = r.generation;
        if (area.empty()) return;
        // Aligned for the page, which reads it a pixel (4 bytes) at a time.
        alignas(4) static std::array<std::uint8_t, 4 * SCREEN_WIDTH * SCREEN_HEIGHT> rgba;
        const int first = area.top * SCREEN_WIDTH;
        const int count = (area.bottom - area.top) * SCREEN_WIDTH;
        std::copy_n(r.pixels.begin() + first, count, shown_pixels_.begin() + first);
        palette_to_rgba(r.pixels.data() + first, count, rgba.data() + 4 * first);
        web_present(rgba.data(), area.left, area.top, area.right, area.bottom);
    }

    // The page frames the focused box over its picture (web/picture.js).
    void show_focus() {
        ClickBox box{};
        const bool on = focused_box(box);
        const bool same_box = box.left == focus_.left && box.top == focus_.top &&
                              box.right == focus_.right && box.bottom == focus_.bottom;
        if (on == focus_shown_ && (!on || same_box)) return;
        web_focus(on ? 1 : 0, box.left, box.top, box.right, box.bottom);
        focus_shown_ = on;
        focus_ = box;
    }

    static inline const double start_ = emscripten_get_now();
    bool display_open_ = false;
    bool shown_ = false;
    std::uint32_t shown_generation_ = 0;
    Pixels shown_pixels_{};  // the picture the page has
    ProgramTimeline timeline_;
    bool tone_sounding_ = false;
    double last_yield_ = 0;
    std::optional<std::uint64_t> seed_;
    WebPads pads_;
    bool focus_shown_ = false;
    ClickBox focus_{};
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

// The page (web/picture.js) asks here how to fit the picture into its frame
// of `out_width` x `out_height` device pixels, so the page and the window
// share one rule. One field a call (0 whole, 1 x, 2 y, 3 width, 4 height,
// 5 exact: 1 or 0): plain numbers need no memory shared with the page. Safe
// to call while the program waits for a key: it neither waits nor touches
// the program's state.
extern "C" EMSCRIPTEN_KEEPALIVE int web_picture_scale(int out_width, int out_height, int field) {
    const PictureScale s = plan_picture_scale(out_width, out_height);
    switch (field) {
        case 0: return s.whole;
        case 1: return s.x;
        case 2: return s.y;
        case 3: return s.width;
        case 4: return s.height;
        case 5: return s.exact() ? 1 : 0;
        default: return -1;
    }
}

// The page (web/page.js) asks here, before the program starts, for what it
// must agree on with the program: a JSON object (web_page_facts.h) in the
// program's memory, for the life of the program.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_page_facts() {
    static const std::string facts = web_page_facts_json();
    return facts.c_str();
}

// The frame the page draws round the focused box (left, top, right,
// bottom in the picture) on its frame of `out_width` x `out_height`
// device pixels: one field a call (0 x, 1 y, 2 width, 3 height, 4 the
// bars' width, 5 the colour as 0xRRGGBB), like web_picture_scale.
extern "C" EMSCRIPTEN_KEEPALIVE int web_focus_frame(int out_width, int out_height, int left,
                                                    int top, int right, int bottom, int field) {
    const ClickBox box{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                       static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom), 0};
    const FocusFrame f = focus_frame(plan_picture_scale(out_width, out_height), box);
    switch (field) {
        case 0: return f.x;
        case 1: return f.y;
        case 2: return f.width;
        case 3: return f.height;
        case 4: return f.thickness;
        case 5: return static_cast<int>(FOCUS_FRAME_RGB);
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
