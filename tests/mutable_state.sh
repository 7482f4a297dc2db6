#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# No file-scope mutable state outside the machine's owner: lists every
# writable object (.data, .bss) that the program's libraries define and
# fails on any that is not named below with the reason it may stay (the
# tables of type information and the sanitizers' own markers aside).
# Usage: tests/mutable_state.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: mutable_state.sh BUILD_DIR}

# object file:symbol (demangled, as objdump and c++filt print it), and why.
allowed='
machine.cpp.o:machine_detail::instance                  the machine itself
backend.cpp.o:(anonymous namespace)::stand_in           the stand-in backend; it has no data of its own
raster.cpp.o:floodfill(int, int, int)::stack            scratch of one fill; nothing is kept between calls
raster.cpp.o:floodfill(int, int, int)::visited          scratch of one fill; nothing is kept between calls
program.cpp.o:user_name                                 the game'"'"'s own record, set afresh when the program starts
sdl_backend.cpp.o:(anonymous namespace)::the_backend    the window backend: one real window and device a process
sdl_audio.cpp.o:(anonymous namespace)::program_clock    the sound device, shared with its audio thread
sdl_audio.cpp.o:(anonymous namespace)::speaker          the sound device, shared with its audio thread
sdl_audio.cpp.o:(anonymous namespace)::audio_ready      the sound device, shared with its audio thread
sdl_audio.cpp.o:(anonymous namespace)::device           the sound device, shared with its audio thread
sdl_audio.cpp.o:(anonymous namespace)::playing          the sound device, shared with its audio thread
monotonic_clock.cpp.o:(anonymous namespace)::monotonic_start  the real clock'"'"'s start
signal_watch.cpp.o:(anonymous namespace)::wake_mutex    signal handlers can reach only file-scope flags
signal_watch.cpp.o:(anonymous namespace)::quit          signal handlers can reach only file-scope flags
signal_watch.cpp.o:(anonymous namespace)::wake_pipe     signal handlers can reach only file-scope flags
signal_watch.cpp.o:(anonymous namespace)::wake_event    signal handlers can reach only file-scope flags
signal_watch.cpp.o:(anonymous namespace)::break_requested  signal handlers can reach only file-scope flags
cannot_run.cpp.o:(anonymous namespace)::crash_line      written by a crash handler, which can reach only file scope
cannot_run.cpp.o:(anonymous namespace)::crash_line_size written by a crash handler, which can reach only file scope
cannot_run.cpp.o:(anonymous namespace)::saved           written by a crash handler, which can reach only file scope
terminal_input.cpp.o:(anonymous namespace)::terminal_raw     the terminal as the process found it, put back at exit
terminal_input.cpp.o:(anonymous namespace)::saved_terminal   the terminal as the process found it, put back at exit
x_errors.cpp.o:(anonymous namespace)::destroyed         set by the X error handler, which can reach only file scope
'

found=$(find "$build" -name 'liblumbo4_*.a' -not -path '*/_deps/*' | sort | while read -r lib; do
  objdump -t "$lib" | awk '
    /^[^ ]+\.o: +file format/ { sub(/:.*/, ""); member = $0; next }
    $4 ~ /^\.(data|bss)/ && $4 !~ /^\.data\.rel\.ro/ && $3 == "O" && $NF !~ /^(_ZTV|_ZTI|_ZTS|_ZGV|DW\.ref\.|__odr_asan|__asan|__ubsan|\.L)/ {
      print member ":" $NF
    }'
done | c++filt | sort -u)

unknown=""
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  grep -qF "$entry " <<<"$allowed" || unknown+="  $entry"$'\n'
done <<<"$found"
if [ -n "$unknown" ]; then
  echo "Writable file-scope state outside the machine (platform/machine.h):"
  printf '%s' "$unknown"
  echo "Move it into the machine, or name it in $0 with the reason it stays."
  exit 1
fi
echo "mutable state: $(grep -c . <<<"$found") writable objects, each named with its reason"
