#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/services.h"

namespace {
KeyQueue queue;

void pop_front() {
    queue.head = (queue.head + 1) % KeyQueue::CAPACITY;
    --queue.count;
    queue.scan_pending = false;
}
}  // namespace

KeyQueue& key_queue() { return queue; }

void reset_key_queue() { queue = KeyQueue{}; }

bool push_key(KeyEntry key) {
    if (key == KEY_BREAK) queue.count = queue.scan_pending ? 1 : 0;
    if (queue.count >= KeyQueue::CAPACITY) return false;
    queue.entries[(queue.head + queue.count) % KeyQueue::CAPACITY] = key;
    ++queue.count;
    return true;
}

bool queue_empty() { return queue.count == 0; }

int read_key() {
    backend().look_for_input(queue_empty());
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
        pop_front();
    }
    backend().key_read(byte);
    return byte;
}

bool key_waiting() {
    backend().look_for_input(false);
    return !queue_empty();
}
