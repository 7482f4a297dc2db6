// SPDX-License-Identifier: MIT
// The names the desktop shows for the game: its sound stream in the mixer
// (PulseAudio, PipeWire) and the program itself.
#pragma once

// SDL's application and stream names, at default priority (SDL's own
// variables still win). Before SDL starts its subsystems.
void name_the_program_for_the_desktop();
