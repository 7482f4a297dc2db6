#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program around the game, with real parts: the command line, the
# settings file under a real window manager (openbox on Xvfb), PrintScreen,
# a match recorded with --record and killed, the volume through SDL's disk
# audio driver and the stream on a real PulseAudio server. Every wait is
# bounded.
# Usage: tests/program_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: program_test.sh BUILD_DIR}" && pwd)
session="program test"
source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb openbox xdotool xprop import compare setpriv pulseaudio pactl od c++

pulse_pid=""
stop_helpers() {
  stop_window_manager
  [ -z "$pulse_pid" ] || { kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; }
  cleanup
}
trap stop_helpers EXIT

# English messages, a home of the test's own with no settings yet, and no
# sound but where the sound is tried.
export LC_ALL=C LANG=C SDL_AUDIODRIVER=dummy
unset LC_MESSAGES XDG_CONFIG_HOME
export HOME=$work/home
mkdir -p "$HOME"
settings=$HOME/.config/lumbo4/lumbo4.conf

# --- The command line, answered before any window opens. -------------------
start_xvfb 1600x1200
no_window_opened() {
  [ -z "$(xdotool search --name '^Lumbo 4$' 2>/dev/null)" ] || fail "$1: a window opened"
}
"$game" --help >"$work/help.out" 2>"$work/help.err" || fail "--help: exit code $?"
head -n 1 "$work/help.out" | grep -qx 'Usage: lumbo4 \[OPTION\]...' || fail "--help: $(head -n 1 "$work/help.out")"
grep -q -- '--record FILE' "$work/help.out" || fail "--help does not list --record"
[ ! -s "$work/help.err" ] || fail "--help wrote on standard error"
"$game" -V >"$work/version.out" || fail "-V: exit code $?"
head -n 1 "$work/version.out" | grep -q '^lumbo4 (Lumbo 4) [0-9]' || fail "-V: $(head -n 1 "$work/version.out")"
LANG=it_IT.UTF-8 LC_ALL= "$game" --help | head -n 1 | grep -qx 'Uso: lumbo4 \[OPZIONE\]...' ||
  fail "--help in Italian"
for args in "--bogus" "--volume 101" "--scale" "extra" "--mute=1" "--scale 3"; do
  code=0
  # shellcheck disable=SC2086
  timeout 10 "$game" $args </dev/null >"$work/bad.out" 2>"$work/bad.err" || code=$?
  [ "$code" = 2 ] || fail "lumbo4 $args: exit code $code, expected 2"
  [ "$(wc -l <"$work/bad.err")" = 1 ] || fail "lumbo4 $args: not one line on stderr: $(cat "$work/bad.err")"
  grep -q "lumbo4 --help" "$work/bad.err" || fail "lumbo4 $args: no hint to --help"
  no_window_opened "lumbo4 $args"
  note "lumbo4 $args: exit 2, \"$(cat "$work/bad.err")\""
done
[ ! -e "$settings" ] || fail "the command line alone wrote settings"

# --- A real window manager: without one full screen is refused. -----------
cat >"$work/openbox.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<!-- No key bindings: Openbox's own take PrintScreen for a screenshot tool. -->
<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard/><mouse/></openbox_config>
EOF
openbox --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
note "openbox on $DISPLAY (1600x1200)"

# start_lumbo NAME [VAR=VALUE...] [-- OPTION...]: the game with that
# environment and those options; sets game_pid and window.
start_lumbo() {
  local name=$1 vars=() options=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
  [ $# -eq 0 ] || { shift; options=("$@"); }
  env "${vars[@]}" "$game" "${options[@]}" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  game_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Lumbo 4$' | head -n 1) ||
    fail "$name: no window within 10 s"
  timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || timeout 5 xdotool windowfocus --sync "$window" ||
    fail "$name: cannot focus the window"
}
# expect_size WHAT WIDTH HEIGHT: the window reaches that size within 10 s.
expect_size() {
  local size=""
  for _ in $(seq 50); do
    size=$(xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH/ {w = $2} /^HEIGHT/ {h = $2} END {print w "x" h}')
    [ "$size" = "$2x$3" ] && { note "$1: $size"; return; }
    sleep 0.2
  done
  fail "$1: the window is $size, not $2x$3"
}
# expect_picture WHAT TOKEN...: a 640x480 window shows what the replay draws.
expect_picture() {
  local what=$1
  shift
  "$replay" --shot "$work/expected.png" "$@" >/dev/null || fail "$what: replay $*"
  expect_window "$what" "$work/expected.png"
}
leave_by_the_menu() {
  xdotool type E
  sleep 0.3
  xdotool type Y
  expect_exit "$1" 0
}
settings_lines() { grep -v '^#' "$settings"; }

# --- Settings: full screen at a first start, F11 remembered. ---------------
start_lumbo first
expect_size "first start, no settings: full screen" 1600 1200
sleep 0.5
xdotool key F11
expect_size "after F11" 1280 960
xdotool key space
sleep 0.3
leave_by_the_menu "F11, then the exit question"
[ -f "$settings" ] || fail "no settings file after F11"
note "the settings file as written:"
sed 's/^/    /' "$settings"
settings_lines | grep -qx 'fullscreen off' || fail "the settings do not say fullscreen off"
start_lumbo second
expect_size "the next start: a window" 1280 960
# The window system's own answers to the game's sizes take a moment; the
# game takes sizes as the player's a second after it last set one.
sleep 1.2
xdotool windowsize "$window" 900 700
expect_size "resized by the player" 900 700
for _ in $(seq 50); do grep -qx 'window-size 900x700' "$settings" && break; sleep 0.1; done
grep -qx 'window-size 900x700' "$settings" || fail "the new size was not saved: $(settings_lines)"
kill -TERM "$game_pid"
expect_exit "SIGTERM in the resized window" 0
start_lumbo third
expect_size "the next start: the saved size" 900 700
kill -TERM "$game_pid"
expect_exit "SIGTERM" 0

# --- The pointer in full screen: shown while it moves, hidden at rest or a key.
cat >"$work/cursor_shown.cpp" <<'EOF'
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdio>
// "shown" when the pointer's current image has a visible pixel.
int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image) return 2;
    bool visible = false;
    for (int i = 0; i < image->width * image->height; ++i) visible |= (image->pixels[i] >> 24) != 0;
    std::puts(visible ? "shown" : "hidden");
    return 0;
}
EOF
c++ -O1 -o "$work/cursor_shown" "$work/cursor_shown.cpp" -lXfixes -lX11 || fail "cannot build the pointer helper"
expect_pointer() {
  for _ in $(seq 30); do
    [ "$("$work/cursor_shown")" = "$2" ] && { note "$1: the pointer is $2"; return; }
    sleep 0.1
  done
  fail "$1: the pointer is not $2"
}
mv "$settings" "$work/settings.saved"
start_lumbo pointer
expect_size "full screen" 1600 1200
xdotool mousemove 700 500
expect_pointer "full screen, the mouse moved" shown
sleep 2.5
expect_pointer "2.5 s at rest" hidden
xdotool mousemove 800 600
expect_pointer "moved again" shown
xdotool key space
expect_pointer "a key" hidden
kill -TERM "$game_pid"
expect_exit "SIGTERM" 0
mv "$work/settings.saved" "$settings"

# --- Options over the settings, never written back. ------------------------
cp "$settings" "$work/settings.before"
start_lumbo option-fullscreen -- --fullscreen
expect_size "--fullscreen over a window setting" 1600 1200
xdotool key space
sleep 0.3
leave_by_the_menu "--fullscreen, then the exit question"
cmp -s "$settings" "$work/settings.before" || fail "--fullscreen was written back: $(settings_lines)"
start_lumbo option-scale -- --window --scale 2
expect_size "--window --scale 2" 1280 960
kill -TERM "$game_pid"
expect_exit "SIGTERM" 0
cmp -s "$settings" "$work/settings.before" || fail "--scale was written back: $(settings_lines)"
note "options not written back: the settings file is unchanged"

# --- Settings the game cannot use: it plays, says so once, keeps the bytes.
# case NAME: sets up $settings (or what stands in its place) and the
# environment of the run in `env_vars`.
bad_settings_case() {
  rm -rf "$HOME/.config" "$work/xdg-file"
  mkdir -p "$(dirname "$settings")"
  env_vars=()
  case $1 in
    garbage) printf 'Lumbo! 4\nvolume loud\n' >"$settings" ;;
    truncated) printf 'fullscreen off\nvolu' >"$settings" ;;
    binary) head -c 3000 "$game" >"$settings" ;;
    huge) head -c 1000000 /dev/zero | tr '\0' '#' >"$settings" ;;
    impossible) printf 'window-size 16000x16000\nfullscreen off\n' >"$settings" ;;
    folder) mkdir -p "$settings" ;;
    xdg-file) echo "a file" >"$work/xdg-file"; env_vars=(XDG_CONFIG_HOME="$work/xdg-file") ;;
  esac
}
for how in garbage truncated binary huge impossible folder xdg-file; do
  bad_settings_case "$how"
  before=$({ cat "$settings" 2>/dev/null || true; } | md5sum)
  start_lumbo "bad-$how" "${env_vars[@]}" -- --window --scale 1
  expect_picture "$how settings: the title"
  xdotool key space
  expect_picture "$how settings: the menu" space
  if [ "$how" = impossible ]; then
    [ ! -s "$work/bad-$how.err" ] || fail "$how: $(cat "$work/bad-$how.err")"
  else
    [ "$(wc -l <"$work/bad-$how.err")" = 1 ] || fail "$how: not one line on stderr: $(cat "$work/bad-$how.err")"
    note "$how: $(cat "$work/bad-$how.err")"
  fi
  xdotool key F11
  sleep 0.5
  leave_by_the_menu "$how settings, F11, the exit question"
  case $how in
    garbage | truncated | binary | huge)
      [ "$(md5sum <"$settings.bad")" = "$before" ] || fail "$how: the bytes were not kept in lumbo4.conf.bad"
      settings_lines | grep -qx 'fullscreen on' || fail "$how: F11 not saved afresh" ;;
    folder) [ -d "$settings" ] || fail "folder: the folder was replaced" ;;
    xdg-file) [ "$(cat "$work/xdg-file")" = "a file" ] || fail "xdg-file: the file was changed" ;;
  esac
done
# Unreadable: a player who may not read it (root reads everything).
rm -rf "$HOME/.config"
mkdir -p "$(dirname "$settings")"
printf 'fullscreen off\n' >"$settings"
chmod 000 "$settings"
chmod 755 "$work" "$HOME" "$HOME/.config" "$(dirname "$settings")"
env HOME="$HOME" setpriv --reuid=65534 --regid=65534 --clear-groups "$game" --window --scale 1 \
  </dev/null >"$work/unreadable.out" 2>"$work/unreadable.err" &
game_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Lumbo 4$' | head -n 1) || fail "unreadable: no window"
timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key space
expect_picture "unreadable settings: the menu" space
xdotool key F11
sleep 0.5
leave_by_the_menu "unreadable settings, F11, the exit question"
grep -q 'Permission denied; using the defaults' "$work/unreadable.err" || fail "unreadable: $(cat "$work/unreadable.err")"
note "unreadable: $(head -n 1 "$work/unreadable.err")"
[ "$(cat "$settings")" = "fullscreen off" ] || fail "unreadable: the file was changed"
rm -rf "$HOME/.config"

# --- PrintScreen: the replay's menu, in the pictures folder, never over a file.
mkdir -p "$HOME/.config" "$HOME/Immagini"
echo 'XDG_PICTURES_DIR="$HOME/Immagini"' >"$HOME/.config/user-dirs.dirs"
start_lumbo picture -- --window --scale 1
xdotool key space
expect_picture "PrintScreen: the menu" space
xdotool key Print
xdotool key Print
for _ in $(seq 50); do [ "$(wc -l <"$work/picture.out")" = 2 ] && break; sleep 0.1; done
[ "$(wc -l <"$work/picture.out")" = 2 ] || fail "PrintScreen: stdout says '$(cat "$work/picture.out")'"
"$replay" space shot:"$work/menu.png" >/dev/null
first=$(sed -n 's/^lumbo4: the screen saved as //p' "$work/picture.out" | head -n 1)
second=$(sed -n 's/^lumbo4: the screen saved as //p' "$work/picture.out" | tail -n 1)
case $first in "$HOME/Immagini/lumbo4-"[0-9]*-[0-9]*.png) ;; *) fail "PrintScreen: saved as '$first'" ;; esac
[ "$first" != "$second" ] || fail "PrintScreen: the second picture went over the first"
cmp -s "$first" "$work/menu.png" || fail "PrintScreen: $first is not the replay's menu"
cmp -s "$second" "$work/menu.png" || fail "PrintScreen: $second is not the replay's menu"
note "PrintScreen twice: $(basename "$first"), $(basename "$second"), each byte for byte the replay's shot"
# The game never saw the key: the exit question still comes at E.
leave_by_the_menu "after PrintScreen, the exit question"

# --- A match recorded, killed at its end, played back. ---------------------
recording=$work/match.txt
start_lumbo record -- --window --scale 1 --record "$recording"
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# The window shows what the recording so far plays back to.
expect_recording() {
  local what=$1 ae=""
  for _ in $(seq 50); do
    "$replay" --shot "$work/expected.png" - <"$recording" >"$work/recording.log" || fail "$what: the recording does not replay"
    timeout 10 import -silent -window "$window" "$work/actual.png" || fail "$what: screenshot"
    ae=$(compare -metric AE "$work/actual.png" "$work/expected.png" null: 2>&1) || true
    [ "$ae" = 0 ] && return
    sleep 0.2
  done
  fail "$what: the window differs from the recording's replay in $ae pixels"
}
click_at 320 240
click_at 200 202
expect_recording "the match prompt"
grep -q '^seed:[0-9]' "$recording" || fail "the recording has no seed"
click_at 20 300
columns=(164 216 268 320 372 424 476)
moves=0
for turn in $(seq 42); do
  click_at "${columns[$(((turn * 3) % 7))]}" 200
  expect_recording "turn $turn"
  if grep -q "Premi un tasto per tornare al titolo" "$work/recording.log"; then
    moves=$turn
    break
  fi
done
[ "$moves" -gt 0 ] || fail "the recorded match did not end"
cp "$work/actual.png" "$work/last-window.png"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
"$replay" --shot "$work/played-back.png" - <"$recording" >/dev/null || fail "the killed game's recording does not replay"
[ "$(compare -metric AE "$work/last-window.png" "$work/played-back.png" null: 2>&1)" = 0 ] ||
  fail "the recording's replay does not end on the window's last screen"
note "a match of $moves clicks recorded and killed: $(grep -c . "$recording") lines, its replay ends on the window's last screen"

# --- Volume through SDL's disk audio driver: peaks at 100, 50 and mute. -----
peak() { od -An -v -td2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'; }
for volume in 100 50 mute; do
  raw=$work/sound-$volume.raw
  options=(--window --scale 1 --volume "$volume")
  [ "$volume" != mute ] || options=(--window --scale 1 --mute)
  start_lumbo "sound-$volume" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" -- "${options[@]}"
  xdotool key space
  sleep 0.3
  # R and X each sound the menu's beep.
  xdotool type R
  sleep 0.3
  xdotool type X
  sleep 0.8
  kill -TERM "$game_pid"
  expect_exit "sound at $volume" 0
  if [ "$volume" = mute ]; then
    [ ! -e "$raw" ] || fail "--mute opened the audio device"
    note "--mute: no audio device opened, nothing played"
  else
    [ -s "$raw" ] || fail "volume $volume: nothing was played"
    eval "peak_$volume=$(peak "$raw")"
  fi
done
note "peaks: $peak_100 at --volume 100, $peak_50 at --volume 50 ($(awk -v a="$peak_50" -v b="$peak_100" 'BEGIN { printf "%.1f dB", 20 * log(a / b) / log(10) }'))"
[ "$peak_100" -gt 0 ] && [ "$peak_50" -gt 0 ] && [ "$peak_50" -lt "$peak_100" ] || fail "the peak at 50 is not lower"

# --- The stream on a real PulseAudio server with a null sink. ---------------
mkdir -p "$work/pulse-runtime"
chmod 700 "$work/pulse-runtime"
export PULSE_SERVER=unix:$work/pulse-runtime/native
env XDG_RUNTIME_DIR="$work/pulse-runtime" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --use-pid-file=no --log-target=stderr --load="module-null-sink sink_name=lumbo4_test" \
  --load="module-native-protocol-unix socket=$work/pulse-runtime/native auth-anonymous=1" \
  >"$work/pulse.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(tail -n 5 "$work/pulse.log")"
start_lumbo pulse SDL_AUDIODRIVER=pulseaudio LUMBO4_DEBUG=1 -- --window --scale 1 --volume 50
xdotool key space
sleep 0.3
stream=""
for _ in $(seq 20); do
  xdotool type R
  stream=$(pactl list sink-inputs)
  grep -q 'application.name = "Lumbo 4"' <<<"$stream" && break
  xdotool type X
  stream=$(pactl list sink-inputs)
  grep -q 'application.name = "Lumbo 4"' <<<"$stream" && break
  sleep 0.2
done
grep -q 'application.name = "Lumbo 4"' <<<"$stream" || fail "no stream of Lumbo 4 on PulseAudio: $stream"
grep -q 'media.name = "PC speaker"' <<<"$stream" || fail "the stream's name: $stream"
note "PulseAudio: $(grep -E 'application.name|media.name' <<<"$stream" | tr -s ' \t' ' ' | tr '\n' ';') $(grep -m1 'Volume:' <<<"$stream" | tr -s ' \t' ' ')"
kill -TERM "$game_pid"
expect_exit "SIGTERM with sound on PulseAudio" 0

note "passed"
