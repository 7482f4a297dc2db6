// SPDX-License-Identifier: MIT
#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/gamepad.h"
#include "platform/input_sources.h"
#include "platform/machine.h"
#include "platform/pointer.h"
#include "platform/services.h"

namespace {
void pop_front(KeyQueue& queue) {
    queue.head = (queue.head + 1) % KeyQueue::SLOTS;
    --queue.count;
    queue.scan_pending = false;
}

// The keys a click or a pad press types on the screen reading now.
int keys_typed(KeyEntry entry, KeyEntry (&keys)[MAX_CLICK_KEYS]) {
    if (is_pad(entry)) {
        const int n = pad_keys(click_targets(), machine().pad_focus, pad_button(entry), keys);
        notify_sinks(&Sink::pad_read, pad_button(entry), n);
        return n;
    }
    const int n =
        click_keys(click_targets(), click_x(entry), click_y(entry), keys, click_reach(entry));
    notify_sinks(&Sink::click_read, click_x(entry), click_y(entry), n);
    return n;
}

// A click or a pad press at the front becomes the keys it types on the
// screen reading now, in its place; one that types nothing leaves no trace.
void turn_front_clicks_into_keys(KeyQueue& queue) {
    while (queue.count > 0 &&
           (is_click(queue.entries[queue.head]) || is_pad(queue.entries[queue.head]))) {
        const KeyEntry entry = queue.entries[queue.head];
        pop_front(queue);
        KeyEntry keys[MAX_CLICK_KEYS];
        const int n = keys_typed(entry, keys);
        for (int i = n - 1; i >= 0; --i) {
            queue.head = (queue.head + KeyQueue::SLOTS - 1) % KeyQueue::SLOTS;
            queue.entries[queue.head] = keys[i];
            ++queue.count;
        }
    }
}
}  // namespace

KeyQueue& key_queue() { return machine().keys; }

void reset_key_queue() { machine().keys = KeyQueue{}; }

bool push_key(KeyEntry key) {
    KeyQueue& queue = machine().keys;
    // The focus shows while the player uses a pad, and goes at a key or a click.
    machine().pad_focus.shown = is_pad(key);
    if (key == KEY_BREAK) queue.count = queue.scan_pending ? 1 : 0;
    if (queue.count >= KeyQueue::CAPACITY) return false;
    queue.entries[(queue.head + queue.count) % KeyQueue::SLOTS] = key;
    ++queue.count;
    notify_sinks(&Sink::key_pushed, key);
    return true;
}

bool queue_empty() { return machine().keys.count == 0; }

int read_key() {
    KeyQueue& queue = machine().keys;
    notify_sinks(&Sink::waiting);
    do {
        poll_input_sources(queue_empty());
        backend().look_for_input(queue_empty());
        turn_front_clicks_into_keys(queue);
    } while (queue_empty());
    KeyEntry front = queue.entries[queue.head];
    if (front == KEY_BREAK) {
        reset_key_queue();
        write_line("^C", 0);
        exit_program(255);
    }
    int byte;
    if ((front & KEY_EXTENDED) && !queue.scan_pending) {
        queue.scan_pending = true;
        byte = 0;
    } else {
        byte = front & 0xFF;
        pop_front(queue);
    }
    notify_sinks(&Sink::key_read, byte);
    return byte;
}

bool key_waiting() {
    notify_sinks(&Sink::waiting);
    poll_input_sources(false);
    backend().look_for_input(false);
    turn_front_clicks_into_keys(machine().keys);
    return !queue_empty();
}

void set_text_entry(bool on) { backend().text_entry(on); }
