// SPDX-License-Identifier: MIT
#include "platform/input_sources.h"

#include "platform/machine.h"

// Keeps the attached sources in the machine's own list and polls them in list order, passing
// `waiting` to each unchanged.
bool attach_source(InputSource& source) { return attach_to(machine().sources, source); }

void detach_source(InputSource& source) { detach_from(machine().sources, source); }

void poll_input_sources(bool waiting) {
    const SourceList& list = machine().sources;
    for (int i = 0; i < list.count; ++i) list.items[i]->poll(waiting);
}
