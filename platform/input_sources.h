// SPDX-License-Identifier: MIT
// Input sources: what puts keys into the one queue. A device that delivers
// events (the keyboard, a pointer) pushes them as they come, through
// push_key and push_click, from whichever backend receives them. A source
// that makes input of its own accord (a robot player, a recording played
// back) attaches here and is asked each time the game looks for input.
#pragma once

#include "platform/attached_list.h"

class InputSource {
public:
    virtual ~InputSource() = default;
    // The game looks for input; with `waiting` it will wait until a key
    // comes. Push keys now, or nothing.
    virtual void poll(bool waiting) = 0;
};

using SourceList = AttachedList<InputSource, 4>;

// False when there is no room left.
bool attach_source(InputSource& source);
void detach_source(InputSource& source);
void poll_input_sources(bool waiting);

using SourceAttachment = Attachment<InputSource, attach_source, detach_source>;
