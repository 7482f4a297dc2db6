// SPDX-License-Identifier: MIT
#include "match/play_match.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/services.h"

void blink_prompt(const char* text) {
    // A click anywhere is space: a plain key, with no scan code left over
    // for whatever reads next.
    ClickTargets targets;
    targets.anywhere = ' ';
    set_click_targets(targets);

    // A key is looked for only once a round is over, so every prompt shows
    // at least one whole round and ends blank.
    do {
        outtextxy(320, 430, text);
        delay_ms(700);
        bar(0, 415, 640, 480);
        delay_ms(200);
    } while (!key_waiting());
    // One byte: of a key without a character the scan code stays waiting.
    read_key();
}
