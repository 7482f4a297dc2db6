// SPDX-License-Identifier: MIT
#include "screen/confirm_beep.h"

#include "platform/services.h"

// Switches the tone on, waits, then switches it off, so no sound outlasts the call.
void beep_confirm() {
    sound_on(440);
    delay_ms(15);
    sound_off();
}
