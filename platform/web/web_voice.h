// SPDX-License-Identifier: MIT
// The page's voice: what the game says goes into a polite ARIA live region,
// which a screen reader reads out, and the canvas is an image labelled with
// what it shows (web/speech.js). Always on: sighted players see nothing of it.
#pragma once

#include "platform/voice.h"

Voice& web_voice();
