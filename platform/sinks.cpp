// SPDX-License-Identifier: MIT
#include "platform/sinks.h"

#include "platform/machine.h"

SinkList& current_sinks() { return machine().sinks; }

bool attach_sink(Sink& sink) { return attach_to(machine().sinks, sink); }

void detach_sink(Sink& sink) { detach_from(machine().sinks, sink); }

void ask_for_reading() { notify_sinks(&Sink::reading_asked); }

namespace {
// FNV-1a: texts are short, and a clash only makes a changed text count as a repeat.
std::uint32_t text_hash(const char* text) {
    std::uint32_t hash = 2166136261u;
    for (const char* c = text; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    return hash;
}
}  // namespace

bool newly_shown(int x, int y, const char* cp437) {
    ShownTexts& shown = machine().shown_texts;
    const std::uint32_t hash = text_hash(cp437);
    for (int i = 0; i < shown.count; ++i) {
        ShownTexts::Entry& entry = shown.entries[i];
        if (entry.x != x || entry.y != y) continue;
        if (entry.hash == hash) return false;
        entry.hash = hash;
        return true;
    }
    // A screen with more texts than the table holds still shows each new one.
    if (shown.count < ShownTexts::MAX_TEXTS)
        shown.entries[shown.count++] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                        hash};
    return true;
}

void forget_shown_texts() { machine().shown_texts.count = 0; }
