// SPDX-License-Identifier: MIT
// Output sinks: observers that watch the game as it runs, whatever backend
// runs it (the replay's log, a recording, speech, the tools' match watch).
// A sink sees every event below the moment it happens and may read the
// raster and the clock then; it changes nothing the game sees.
#pragma once

#include <cstdint>

#include "platform/attached_list.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"

class Sink {
public:
    virtual ~Sink() = default;

    // Input: a key, click or pad press went into the queue (typed, clicked,
    // pressed, scripted).
    virtual void key_pushed(KeyEntry /*key*/) {}
    // The game read `byte` (a key's 0 and its scan code are two reads).
    virtual void key_read(int /*byte*/) {}
    // A click at (x, y) was read and typed `keys` keys.
    virtual void click_read(int /*x*/, int /*y*/, int /*keys*/) {}
    // The draw of lots seeded the random generator with `seed` (from the clock).
    virtual void random_seeded(std::uint64_t /*seed*/) {}
    // A pad's press of `button` was read and typed `keys` keys.
    virtual void pad_read(PadButton /*button*/, int /*keys*/) {}
    // A tone of `hz` starts now; 0 stops it.
    virtual void sound_changed(int /*hz*/) {}
    // The whole screen was cleared: a new screen begins.
    virtual void screen_cleared() {}
    // Every drawing of a text, repeats included (code page 437 bytes).
    virtual void text_drawn(int /*x*/, int /*y*/, const char* /*cp437*/) {}
    // A text appears or changes: drawn where, since the screen was last
    // cleared, this text was not drawn before. A prompt that blinks by
    // being drawn again unchanged shows once.
    virtual void text_shown(int /*x*/, int /*y*/, const char* /*cp437*/) {}
    // A filled bar covers (x1, y1)-(x2, y2), corners in any order, and
    // whatever was drawn there.
    virtual void bar_drawn(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
    // The game stops to wait, for a key or for time to pass: what it drew
    // since it last waited is on view now.
    virtual void waiting() {}
    // The program ends with `code`.
    virtual void program_exit(int /*code*/) {}

    // A match: its empty board was drawn; its tokens come as token_dropped.
    virtual void board_drawn() {}
    // The user's token hovers over `column` (1 at the left) for a choice.
    virtual void token_over(int /*column*/) {}
    // A token of `player` (0 the user's, 1 the CPU's) falls into `column`,
    // to rest in `row` (1 at the top, 6 at the bottom).
    virtual void token_dropped(int /*player*/, int /*column*/, int /*row*/) {}

    // The player asked to hear the screen read out, with a key that no
    // screen of the game reads (see ask_for_reading).
    virtual void reading_asked() {}
};

// The sinks watching now, in the order they were attached. Fixed room: a
// sink that finds no place is refused (false).
using SinkList = AttachedList<Sink, 6>;

SinkList& current_sinks();
bool attach_sink(Sink& sink);
void detach_sink(Sink& sink);

using SinkAttachment = Attachment<Sink, attach_sink, detach_sink>;

// Tells every sink: notify_sinks(&Sink::key_read, byte).
template <typename... Params, typename... Args>
void notify_sinks(void (Sink::*event)(Params...), Args... args) {
    const SinkList& list = current_sinks();
    for (int i = 0; i < list.count; ++i) (list.items[i]->*event)(args...);
}

// The backends' key for hearing the screen read out (Scroll Lock): it never
// goes into the key queue, so no screen of the game can take it; every sink
// is told instead.
void ask_for_reading();

// Texts on the screen since it was last cleared, as (place, contents) pairs,
// so that a text drawn again unchanged is known as a repeat.
struct ShownTexts {
    static constexpr int MAX_TEXTS = 96;
    struct Entry {
        std::int16_t x, y;
        std::uint32_t hash;
    };
    Entry entries[MAX_TEXTS] = {};
    int count = 0;
};

// Notes a text drawn at (x, y): true when it is new there since the screen
// was last cleared (a different text in its place counts as new).
bool newly_shown(int x, int y, const char* cp437);
void forget_shown_texts();
