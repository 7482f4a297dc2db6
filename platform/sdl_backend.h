// The real backend: an SDL2 window with sound, or the terminal when there is
// no display to open.
#pragma once

#include "backend.h"

Backend& sdl_backend();

// Turns SIGINT into Ctrl+Break and SIGTERM into an immediate quit. Call first
// thing in main, before any thread exists: the signals are blocked in every
// thread and taken by one watcher thread.
void watch_signals();
