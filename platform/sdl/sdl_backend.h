// SPDX-License-Identifier: MIT
// The real backend: an SDL2 window with sound, or the terminal when there is
// no display to open.
#pragma once

#include "platform/backend.h"
#include "signal_watch.h"  // SIGINT is Ctrl+Break, SIGTERM an immediate quit

Backend& sdl_backend();
// Reads the game aloud through speech-dispatcher, from now on (off until
// called, as the original had no speech).
void enable_speech();

struct RunOptions;
struct Settings;
// Before the display opens: reads the saved settings and lays this run's
// options over them.
void use_run_options(const RunOptions& options);
// This run's settings (full screen, window size, volume, mute, speech).
const Settings& run_settings();
