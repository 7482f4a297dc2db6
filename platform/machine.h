// SPDX-License-Identifier: MIT
// The machine under the game: everything it runs on that outlives a single
// call, in one owner. The BGI-style free functions (graphics.h, keyboard.h,
// pointer.h, services.h) are the game's way in; they all work on this.
// One reset puts it back as a fresh process would have it, so a replay is a
// pure function of its script however many ran before it in the process.
#pragma once

#include "platform/backend.h"
#include "platform/gamepad.h"
#include "platform/input_sources.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "platform/raster.h"
#include "platform/sinks.h"

struct Machine {
    Raster raster;
    KeyQueue keys;
    ClickTargets click_targets;
    PadFocus pad_focus;
    RandomState random;
    ShownTexts shown_texts;
    SourceList sources;
    SinkList sinks;
    Backend* backend = nullptr;          // none chosen: a stand-in that shows nothing
    std::int64_t stand_in_clock_ms = 0;  // the stand-in's own virtual time
};

namespace machine_detail {
extern Machine instance;  // reach it through machine()
}
inline Machine& machine() { return machine_detail::instance; }
// Everything back to a fresh start: a clear raster, empty queue, no click
// targets, the pad's focus hidden, the generator at seed 1 with nothing
// scripted, no sources or sinks, no backend chosen.
void reset_machine();
