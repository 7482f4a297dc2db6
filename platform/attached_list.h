// SPDX-License-Identifier: MIT
// The machine's lists of what watches it (sinks) and what feeds it (input
// sources): fixed room, by address, in the order they were attached.
#pragma once

template <typename T, int ROOM>
struct AttachedList {
    static constexpr int MAX = ROOM;
    T* items[ROOM] = {};
    int count = 0;
};

// False when there is no room left: the item is not attached.
template <typename T, int ROOM>
bool attach_to(AttachedList<T, ROOM>& list, T& item) {
    if (list.count >= ROOM) return false;
    list.items[list.count++] = &item;
    return true;
}

// Takes the item out wherever it is, keeping the others' order; an item
// not attached leaves the list as it is.
template <typename T, int ROOM>
void detach_from(AttachedList<T, ROOM>& list, T& item) {
    int kept = 0;
    for (int i = 0; i < list.count; ++i)
        if (list.items[i] != &item) list.items[kept++] = list.items[i];
    for (int i = kept; i < list.count; ++i) list.items[i] = nullptr;
    list.count = kept;
}

// Attached for its lifetime.
template <typename T, bool (*ATTACH)(T&), void (*DETACH)(T&)>
class Attachment {
public:
    explicit Attachment(T& item) : item_(item) { ATTACH(item_); }
    ~Attachment() { DETACH(item_); }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

private:
    T& item_;
};
