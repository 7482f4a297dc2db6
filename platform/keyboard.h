// The keyboard as the game sees it: one byte per read_key, a key without a
// character arriving as 0 and then its PC scan code.
#pragma once

#include <cstdint>

#include "platform/scan_codes.h"

// One queued key: a character byte, KEY_EXTENDED | scan code, or KEY_BREAK.
using KeyEntry = std::uint16_t;
constexpr KeyEntry KEY_EXTENDED = 0x100;
constexpr KeyEntry KEY_BREAK = 0x200;  // Ctrl+Break

// The entry of a key without a character, from its scan code.
constexpr KeyEntry extended_key(int scan) { return static_cast<KeyEntry>(KEY_EXTENDED | scan); }

// Bounded like a PC's type-ahead buffer: a full queue drops new keys, never
// old ones. Ctrl+Break, like the PC's keyboard handler, first throws away
// every key typed before it (all but the scan code of a key whose leading 0
// was already read), so it always gets in and nothing typed ahead of it runs.
struct KeyQueue {
    static constexpr int CAPACITY = 15;
    KeyEntry entries[CAPACITY];
    int head = 0;
    int count = 0;
    bool scan_pending = false;  // the leading 0 of the front key was already read
};

KeyQueue& key_queue();
void reset_key_queue();
// False when the key was dropped because the queue is full.
bool push_key(KeyEntry key);
bool queue_empty();

// Waits for a key and returns one byte (see above). Ctrl+Break never comes
// out of here: it empties the queue, writes "^C" and ends with exit code 255.
int read_key();
// True when a key, or the second byte of one, is waiting; consumes nothing.
bool key_waiting();
