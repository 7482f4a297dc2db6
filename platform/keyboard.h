// SPDX-License-Identifier: MIT
// The keyboard as the game sees it: one byte per read_key, a key without a
// character arriving as 0 and then its PC scan code.
#pragma once

#include <cstdint>

#include "platform/scan_codes.h"

// One queued key: a character byte, KEY_EXTENDED | scan code, KEY_BREAK, or
// a click at a point of the picture or a pad press (gamepad.h) still to be
// turned into keys.
using KeyEntry = std::uint32_t;
constexpr KeyEntry KEY_EXTENDED = 0x100;
constexpr KeyEntry KEY_BREAK = 0x200;  // Ctrl+Break
constexpr KeyEntry KEY_CLICK = 0x100000;

// A click at (x, y), 0 <= x, y < 1024.
constexpr KeyEntry click_entry(int x, int y) {
    return KEY_CLICK | static_cast<KeyEntry>(y) << 10 | static_cast<KeyEntry>(x);
}
// A tap: a click whose finger also reaches the boxes up to `reach` pixels
// away (1…MAX_TAP_REACH), at a point that may lie off the picture by as
// much. Its point is kept TAP_OFFSET pixels further in, so it is never
// negative; a click has no reach and keeps its point as it is. The reach
// sits above the pad's bit (gamepad.h).
constexpr int MAX_TAP_REACH = 127;
constexpr int TAP_OFFSET = 128;
constexpr int TAP_REACH_SHIFT = 22;
constexpr KeyEntry tap_entry(int x, int y, int reach) {
    return click_entry(x + TAP_OFFSET, y + TAP_OFFSET) | static_cast<KeyEntry>(reach)
                                                             << TAP_REACH_SHIFT;
}
constexpr bool is_click(KeyEntry key) { return (key & KEY_CLICK) != 0; }
constexpr int click_reach(KeyEntry key) {
    return static_cast<int>(key >> TAP_REACH_SHIFT & MAX_TAP_REACH);
}
constexpr int click_x(KeyEntry key) {
    return static_cast<int>(key & 1023) - (click_reach(key) > 0 ? TAP_OFFSET : 0);
}
constexpr int click_y(KeyEntry key) {
    return static_cast<int>(key >> 10 & 1023) - (click_reach(key) > 0 ? TAP_OFFSET : 0);
}
// The most keys one click types: every step across a board, then the choice.
constexpr int MAX_CLICK_KEYS = 8;

// The entry of a key without a character, from its scan code.
constexpr KeyEntry extended_key(int scan) { return static_cast<KeyEntry>(KEY_EXTENDED | scan); }

// Bounded like a PC's type-ahead buffer: a full queue drops new keys, never
// old ones. Ctrl+Break, like the PC's keyboard handler, first throws away
// every key typed before it (all but the scan code of a key whose leading 0
// was already read), so it always gets in and nothing typed ahead of it runs.
// A click takes one place; when it reaches the front and is read, the keys it
// types take its place there, in room kept for them beyond the capacity.
struct KeyQueue {
    static constexpr int CAPACITY = 15;
    static constexpr int SLOTS = CAPACITY - 1 + MAX_CLICK_KEYS;
    KeyEntry entries[SLOTS];
    int head = 0;
    int count = 0;
    bool scan_pending = false;  // the leading 0 of the front key was already read
};

KeyQueue& key_queue();
void reset_key_queue();
// False when the key was dropped because the queue is full.
bool push_key(KeyEntry key);
bool queue_empty();

// Waits for a key and returns one byte (see above). A click or a pad press is
// read as the keys it types on the screen reading it (see pointer.h,
// gamepad.h); one that types none is passed over as if it had never been.
// Ctrl+Break never comes out of here: it empties the queue, writes "^C" and
// ends with exit code 255.
int read_key();
// True when a key, or the second byte of one, is waiting; consumes nothing.
bool key_waiting();

// The screen takes typed characters (on) or no longer (off), so that a
// touch screen can raise its keyboard while it does.
void set_text_entry(bool on);
