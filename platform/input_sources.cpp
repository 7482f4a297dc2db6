// SPDX-License-Identifier: MIT
#include "platform/input_sources.h"

#include "platform/machine.h"

bool attach_source(InputSource& source) {
    SourceList& list = machine().sources;
    if (list.count >= SourceList::MAX_SOURCES) return false;
    list.sources[list.count++] = &source;
    return true;
}

void detach_source(InputSource& source) {
    SourceList& list = machine().sources;
    int kept = 0;
    for (int i = 0; i < list.count; ++i)
        if (list.sources[i] != &source) list.sources[kept++] = list.sources[i];
    for (int i = kept; i < list.count; ++i) list.sources[i] = nullptr;
    list.count = kept;
}

void poll_input_sources(bool waiting) {
    const SourceList& list = machine().sources;
    for (int i = 0; i < list.count; ++i) list.sources[i]->poll(waiting);
}
