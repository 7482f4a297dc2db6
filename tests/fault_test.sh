#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the world around the real game can do to it, under Xvfb: no audio
# device or sound server, a sound device slow to open or failing to open
# once, no display (standard input closed or at its end), the window's close
# button and SIGTERM at the title, the menu, during a drop and during a
# blinking prompt, Ctrl+Break and SIGINT during a match, floods of key
# presses, a huge window, and the X server killed. Every wait is bounded.
# Usage: tests/fault_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: fault_test.sh BUILD_DIR}" && pwd)
session="fault test"
source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwininfo import compare convert identify c++ python3

# What a window manager sends when the close button is pressed: a
# WM_DELETE_WINDOW client message (xdotool only destroys or kills).
cat >"$work/wm_delete.cpp" <<'EOF'
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (!d || argc != 2) return 2;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = std::strtoul(argv[1], nullptr, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
EOF
c++ -O1 -o "$work/wm_delete" "$work/wm_delete.cpp" -lX11 || fail "cannot build the close-button helper"

start_xvfb
note "Xvfb on $DISPLAY"

# The colour at a screen point as #RRGGBB.
pixel() {
  timeout 10 import -silent -window root "$work/pixel.png" || fail "screenshot"
  convert "$work/pixel.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}

# Every visible top-level window is the game's: no message box came up.
only_the_game_window() {
  local what=$1 id name
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    [ "$name" = "Lumbo 4" ] || fail "$what: another window showed: '$name'"
  done
}

# --- No audio: a dummy driver, a driver that does not exist, no sound server.
# PipeWire's client library, where it is installed, is loaded by SDL and
# would speak for itself without a daemon.
[ -n "$(ldconfig -p | grep 'libpipewire-0\.3\.so\.0')" ] ||
  fail "libpipewire-0.3-0 is not installed: the sound-server cases would not meet it"
empty_runtime=$work/runtime
mkdir -p "$empty_runtime"
chmod 700 "$empty_runtime"
for how in dummy missing-driver no-server no-runtime-dir; do
  case $how in
    no-runtime-dir) start_game "audio-$how" -u PULSE_SERVER -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR ;;
    dummy) start_game "audio-$how" SDL_AUDIODRIVER=dummy ;;
    missing-driver) start_game "audio-$how" SDL_AUDIODRIVER=no-such-driver ;;
    no-server) start_game "audio-$how" -u PULSE_SERVER -u SDL_AUDIODRIVER XDG_RUNTIME_DIR="$empty_runtime" ;;
  esac
  xdotool key space
  sleep 0.3
  xdotool type 1
  sleep 0.3
  xdotool key space
  sleep 1.2
  xdotool key space
  sleep 2.5
  kill -0 "$game_pid" 2>/dev/null || fail "audio $how: the game died while sounding"
  only_the_game_window "audio $how"
  kill -TERM "$game_pid"
  expect_exit "no audio ($how), tones played" 0 2
  # No library's complaint reaches the terminal; the game says why it is
  # silent only when asked to (LUMBO4_DEBUG).
  [ ! -s "$work/audio-$how.err" ] || fail "audio $how: the terminal got '$(head -n 3 "$work/audio-$how.err")'"
done

# --- The sound device through SDL's disk driver, which writes what it plays
# into a file, anew each time the device opens: 48000 samples a second, the
# tone's square wave never 0.
build_helper slow_open -shared -fPIC -ldl
disk_file=$work/disk.raw
# tone_lengths: the milliseconds of each tone in the disk driver's file.
tone_lengths() {
  python3 - "$disk_file" <<'EOF'
import array, sys
samples = array.array("h")
samples.frombytes(open(sys.argv[1], "rb").read())
runs, run = [], 0
for s in samples:
    if s:
        run += 1
    elif run:
        runs.append(run)
        run = 0
if run:
    runs.append(run)
print(" ".join("%.2f" % (r / 48) for r in runs))
EOF
}
# expect_tone WHAT: the file holds one tone of the menu beep's 15 ms.
expect_tone() {
  local what=$1 lengths
  [ -f "$disk_file" ] || fail "$what: no sound device was opened"
  lengths=$(tone_lengths)
  awk -v l="$lengths" 'BEGIN { exit !(split(l, t, " ") == 1 && t[1] >= 14.5 && t[1] <= 15.5) }' ||
    fail "$what: tones of '$lengths' ms, not one of 15 ms"
  note "$what: a tone of $lengths ms"
}
disk_audio=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$disk_file")

# Every opening of the device takes 50 ms (a slow sound server): the beep of
# R at the menu, after a silence, still lasts its 15 ms.
start_game slow-open "${disk_audio[@]}" LD_PRELOAD="$work/slow_open" \
  SLOW_OPEN_FILE="$disk_file" SLOW_OPEN_MS=50
xdotool key space
sleep 0.3
xdotool type R
sleep 1.2  # the device closes half a second after the tone
expect_tone "R's beep, the device opened in 50 ms"
kill -TERM "$game_pid"
expect_exit "SIGTERM after a slow opening" 0

# The device fails to open once (its file is a folder: a headset switching,
# a sound server restarting) and then works again: the next tone is heard.
rm -f "$disk_file"
mkdir "$disk_file"
start_game failed-open "${disk_audio[@]}" LUMBO4_DEBUG=1
xdotool key space
sleep 0.3
xdotool type R
sleep 0.3
grep -q '^lumbo4: silent: no audio device' "$work/failed-open.err" ||
  fail "failed open: the device did not fail to open"
rmdir "$disk_file"
xdotool type X
sleep 1.2
expect_tone "X's beep after a failed opening"
kill -TERM "$game_pid"
expect_exit "SIGTERM after a failed opening" 0

# --- No display: the console line, one key (or the end of input), exit 0.
printf '%59s\n' "Errore grafico: premi INVIO per uscire" >"$work/console.expected"
for how in closed "at end of file"; do
  if [ "$how" = closed ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY "$game" <&- >"$work/console.out" 2>"$work/console.err" &
  else
    env -u DISPLAY -u WAYLAND_DISPLAY "$game" </dev/null >"$work/console.out" 2>"$work/console.err" &
  fi
  game_pid=$!
  expect_exit "no display, standard input $how" 0 5
  cmp -s "$work/console.out" "$work/console.expected" ||
    fail "no display, standard input $how: console '$(cat "$work/console.out")'"
  [ ! -s "$work/console.err" ] || fail "no display, standard input $how: the terminal got '$(head -n 3 "$work/console.err")'"
done

# In a terminal without a display: SIGQUIT (Ctrl+\ there) and SIGHUP while the
# game waits for its key end it with 0 and leave the terminal as it was (echo
# and line mode back on).
cat >"$work/in_terminal.py" <<'EOF'
import os, pty, select, signal, sys, termios, time
game, sig = sys.argv[1], getattr(signal, sys.argv[2])
master, slave = pty.openpty()
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
pid = os.fork()
if pid == 0:
    os.setsid()
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.execve(game, [game], env)
seen, deadline = b"", time.time() + 5
while b"INVIO" not in seen and time.time() < deadline:
    if select.select([master], [], [], 0.1)[0]:
        seen += os.read(master, 1024)
time.sleep(0.2)  # into the key read, the terminal raw
raw = not termios.tcgetattr(slave)[3] & termios.ECHO
os.kill(pid, sig)
_, status = os.waitpid(pid, 0)
lflag = termios.tcgetattr(slave)[3]
restored = bool(lflag & termios.ECHO and lflag & termios.ICANON)
print(os.waitstatus_to_exitcode(status), "raw" if raw else "cooked", "restored" if restored else "left raw")
EOF
for sig in SIGQUIT SIGHUP; do
  result=$(timeout 10 python3 "$work/in_terminal.py" "$game" $sig) || fail "$sig in a terminal: the helper failed"
  [ "$result" = "0 raw restored" ] || fail "$sig in a terminal: '$result', expected '0 raw restored'"
  note "$sig in a terminal without a display: $result"
done

# Video drivers that show nothing count as no display: the same line, exit 0.
for driver in offscreen dummy evdev; do
  env SDL_VIDEODRIVER=$driver "$game" </dev/null >"$work/console.out" 2>"$work/console.err" &
  game_pid=$!
  expect_exit "video driver $driver" 0 5
  cmp -s "$work/console.out" "$work/console.expected" ||
    fail "video driver $driver: console '$(cat "$work/console.out")'"
done

# --- The console can never stop or kill the game. Standard output is a pipe
# that is full and nobody reads, or a pipe whose reader has gone: the game
# still ends at once, with its own exit code (0, or 255 after a break).
mkfifo "$work/full.fifo"
exec {full_fd}<>"$work/full.fifo"
timeout 1 cat /dev/zero >&"$full_fd" || true  # filled until cat blocks
exec {gone_fd}> >(exec true)
wait $!  # the only reader is gone
for stream in full gone; do
  if [ $stream = full ]; then out_fd=$full_fd; else out_fd=$gone_fd; fi
  env -u DISPLAY -u WAYLAND_DISPLAY "$game" </dev/null >&"$out_fd" 2>"$work/pipe-$stream.err" &
  game_pid=$!
  expect_exit "no display, standard output a $stream pipe" 0 2
  game_stdout_fd=$out_fd start_game "pipe-$stream-break" SDL_AUDIODRIVER=dummy
  xdotool key space
  sleep 0.3
  xdotool key ctrl+Pause
  expect_exit "Ctrl+Break, standard output a $stream pipe" 255 1
  game_stdout_fd=$out_fd start_game "pipe-$stream-term" SDL_AUDIODRIVER=dummy
  xdotool key space
  sleep 0.3
  kill -TERM "$game_pid"
  expect_exit "SIGTERM, standard output a $stream pipe" 0 1
done
exec {full_fd}>&- {gone_fd}>&-

# --- Under an address-space limit the game either runs (a window comes up)
# or ends with one line saying why and exit code 1; never an abort (134) or
# a segfault (139). The small limit refuses the signal watcher's thread, the
# middle ones the GL stack under SDL.
for limit_kb in 30000 150000 600000 1500000; do
  (ulimit -v "$limit_kb" && exec env SDL_AUDIODRIVER=dummy "$game") \
    </dev/null >"$work/limit.out" 2>"$work/limit-$limit_kb.err" &
  game_pid=$!
  for _ in $(seq 60); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    [ -n "$(xdotool search --onlyvisible --name '^Lumbo 4$' 2>/dev/null)" ] ||
      fail "address space $limit_kb kB: running after 3 s without a window"
    kill -TERM "$game_pid"
    expect_exit "address space $limit_kb kB: runs" 0 2
  else
    expect_exit "address space $limit_kb kB: cannot run" 1 1
    grep -q '^lumbo4: cannot run: ' "$work/limit-$limit_kb.err" ||
      fail "address space $limit_kb kB: no line saying why"
  fi
done

# Standard output closed too: the break mark goes nowhere, the game still
# leaves with 255 and its window goes.
env SDL_AUDIODRIVER=dummy "$game" <&- >&- 2>"$work/closed-streams.err" &
game_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Lumbo 4$' | head -n 1) ||
  fail "closed streams: no window within 10 s"
timeout 5 xdotool windowfocus --sync "$window" || fail "closed streams: cannot focus the window"
xdotool key space
sleep 0.3
xdotool key ctrl+Pause
expect_exit "Ctrl+Break with standard input and output closed" 255 5

# --- Closing: the close button and SIGTERM, wherever the game is.
# Each place is reached by a few keys; the state is then held long enough.
goto_place() {
  case $1 in
    title) sleep 0.5 ;;
    menu) xdotool key space; sleep 0.5 ;;
    drop)  # the user's drop, or the CPU's opening: both last about 2 s
      xdotool key space; sleep 0.3; xdotool type 1; sleep 0.3; xdotool key space
      sleep 1.0; xdotool key space; sleep 0.5 ;;
    prompt) xdotool key space; sleep 0.3; xdotool type 1; sleep 0.5 ;;
  esac
}
for place in title menu drop prompt; do
  for how in close-button destroyed SIGTERM SIGHUP SIGQUIT; do
    start_game "close-$place-$how" SDL_AUDIODRIVER=dummy
    goto_place "$place"
    kill -0 "$game_pid" 2>/dev/null || fail "$how at the $place: the game ended too early"
    case $how in
      close-button) "$work/wm_delete" "$window" ;;
      destroyed) xdotool windowclose "$window" ;;  # XDestroyWindow from outside
      *) kill -"${how#SIG}" "$game_pid" ;;
    esac
    expect_exit "$how at the $place" 0 1
    [ "$elapsed_ms" -lt 500 ] || fail "$how at the $place: took $elapsed_ms ms"
    [ ! -s "$work/close-$place-$how.err" ] ||
      fail "$how at the $place: printed '$(head -n 3 "$work/close-$place-$how.err")'"
  done
done

# --- Storms of full-screen toggles (no window manager grants full screen, so
# each is tried and undone): an even number of presses changes nothing, and
# right after the storm the close button and SIGTERM still end the game at once.
for how in close-button SIGTERM; do
  start_game "toggles-$how" SDL_AUDIODRIVER=dummy
  xdotool key space
  sleep 0.3
  storm=()
  for _ in $(seq 100); do storm+=(F11 alt+Return); done
  timeout 20 xdotool key --delay 2 "${storm[@]}" || fail "toggle storm: xdotool did not finish"
  if [ "$how" = SIGTERM ]; then kill -TERM "$game_pid"; else "$work/wm_delete" "$window"; fi
  expect_exit "$how after 200 full-screen toggles" 0 1
  [ "$elapsed_ms" -lt 200 ] || fail "$how after a storm of toggles: took $elapsed_ms ms"
done
start_game toggles-even SDL_AUDIODRIVER=dummy
xdotool key space
sleep 0.3
storm=()
for _ in $(seq 50); do storm+=(F11 F11); done
timeout 20 xdotool key --delay 1 "${storm[@]}" || fail "toggle storm: xdotool did not finish"
expect_screen "100 toggles, then the menu as it was" space
xdotool type E
expect_screen "after the toggles, E answers" space E
kill -TERM "$game_pid"
expect_exit "SIGTERM after the toggles" 0 1

# --- Breaks during a match: Ctrl+Break from the keyboard and SIGINT.
for place in drop prompt; do
  for how in ctrl+Pause SIGINT; do
    start_game "break-$place-$how" SDL_AUDIODRIVER=dummy
    goto_place "$place"
    if [ "$how" = SIGINT ]; then kill -INT "$game_pid"; else xdotool key ctrl+Pause; fi
    expect_exit "$how during the $place" 255 10
    [ "$(cat "$work/break-$place-$how.out")" = "^C" ] ||
      fail "$how during the $place: wrote '$(cat "$work/break-$place-$how.out")', not ^C"
  done
done

# --- Floods. First 600 presses typed live at the menu, none of them a menu
# key: afterwards the game still answers E at once.
start_game flood-live SDL_AUDIODRIVER=dummy
xdotool key space
sleep 0.3
flood=()
for _ in $(seq 300); do flood+=(a Left); done
start=$(date +%s)
timeout 20 xdotool key --delay 3 "${flood[@]}" || fail "live flood: xdotool did not finish"
note "live flood: 600 presses in $(($(date +%s) - start)) s"
kill -0 "$game_pid" 2>/dev/null || fail "live flood: the game died"
xdotool type E
expect_screen "live flood, then E" space E
xdotool type Y
expect_exit "live flood, then E Y" 0 5

# Then 400 presses that arrive while the game cannot read them (stopped, as
# on a busy machine): at the name entry only the first 15 get in, in order;
# the 16th is a Y that would open a new entry of z's.
start_game flood-bound SDL_AUDIODRIVER=dummy
xdotool key space
sleep 0.3
xdotool type U
sleep 0.3
xdotool type Y
sleep 0.3
kill -STOP "$game_pid"
flood=(a b c d f g i j k l m o p q r Y)
for _ in $(seq 384); do flood+=(z); done
timeout 20 xdotool key --delay 2 "${flood[@]}" || fail "bounded flood: xdotool did not finish"
kill -CONT "$game_pid"
expect_screen "flood at the name entry: the first 15 keys" space U Y a b c d f g i j k l m o p q r
kill -0 "$game_pid" 2>/dev/null || fail "bounded flood: the game died"
xdotool type N
sleep 0.3
xdotool type E
sleep 0.3
xdotool type Y
expect_exit "bounded flood, then N E Y" 0 5

# --- A huge window (the largest X allows) and back to 640x480: the memory
# the huge picture took is given back.
"$replay" --shot "$work/menu.png" space >/dev/null || fail "replay of the menu"
start_game huge SDL_AUDIODRIVER=dummy
xdotool key space
sleep 0.3
xdotool windowsize "$window" 32767 32767
peak_kb=0
for _ in $(seq 150); do
  peak_kb=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$game_pid/status")
  [ "$peak_kb" -lt 1000000 ] || break
  sleep 0.1
done
[ "$peak_kb" -ge 1000000 ] || fail "huge window: the game never drew it (peak $peak_kb kB)"
xdotool windowsize "$window" 640 480
# The huge picture takes a second or two to draw, and only then the small
# one: the memory must be back within 20 s.
for _ in $(seq 100); do
  rss_kb=$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$game_pid/status")
  [ "$rss_kb" -ge 51200 ] || break
  sleep 0.2
done
peak_kb=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$game_pid/status")
note "huge window and back: $((peak_kb / 1024)) MB at the peak, $((rss_kb / 1024)) MB after"
[ "$rss_kb" -lt 51200 ] || fail "huge window and back: the game still holds $((rss_kb / 1024)) MB"
expect_window "huge window and back" "$work/menu.png"
kill -TERM "$game_pid"
expect_exit "SIGTERM after the huge window" 0

# --- The X server killed under the game: its own line and exit code 3.
start_game display-lost SDL_AUDIODRIVER=dummy
xdotool key space
sleep 0.3
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
expect_exit "the X server killed" 3 5
grep -q '^lumbo4: display lost: ' "$work/display-lost.err" ||
  fail "the X server killed: the game said '$(head -n 3 "$work/display-lost.err")'"
[ "$(wc -l <"$work/display-lost.err")" = 1 ] ||
  fail "the X server killed: more than the game's line: '$(head -n 3 "$work/display-lost.err")'"

note "passed"
