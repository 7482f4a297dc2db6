#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays the real game in a Wayland session: weston (its X11 backend, in an
# Xvfb of the output's size, gives it a seat for xdotool's keys and clicks)
# with XWayland beside it, WAYLAND_DISPLAY and DISPLAY both set and no
# SDL_VIDEODRIVER, as on today's desktops. At output scales 1 and 2 the
# screens must equal the replay enlarged by the whole multiple, pixel for
# pixel but for the pointer's corner, in full screen, letterboxed, after F11
# there and back, and in a window; the close button and E, Y end the game
# with 0. XWayland at scale 2 is the control that shows the blur; the
# figures of the two ways (start-up, memory, threads, CPU) are printed.
# Usage: tests/wayland_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: wayland_test.sh BUILD_DIR}" && pwd)
session="wayland test"
source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb Xwayland weston weston-screenshooter xdotool convert compare

# The compositor's sockets in a folder of the test's own.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/shots"
socket=lumbo4-test
weston_pid=""
stop_weston() {
  [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; }
  weston_pid=""
}
trap 'stop_weston; cleanup' EXIT
# The desktop shell with its panel, as a session has it.
printf '[core]\nshell=desktop-shell.so\n[shell]\nbackground-color=0xff002244\n' >"$work/weston.ini"

# start_weston WIDTH HEIGHT SCALE: an output of WIDTH x HEIGHT points at
# SCALE device pixels a point, filling an Xvfb of its size. Sets
# out_width, out_height (device pixels), scale and xwayland_display.
start_weston() {
  stop_weston
  scale=$3 out_width=$(($1 * $3)) out_height=$(($2 * $3))
  start_xvfb "${out_width}x$out_height"
  rm -f "$XDG_RUNTIME_DIR/$socket"
  weston --backend=x11-backend.so --use-pixman --debug --xwayland --config="$work/weston.ini" \
    --socket="$socket" --width="$1" --height="$2" --scale="$3" >"$work/weston.log" 2>&1 &
  weston_pid=$!
  xwayland_display=""
  for _ in $(seq 100); do
    xwayland_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ -n "$xwayland_display" ] && break
    kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start: $(tail -n 5 "$work/weston.log")"
    sleep 0.1
  done
  [ -n "$xwayland_display" ] || fail "weston gave no socket and XWayland display within 10 s"
  export WAYLAND_DISPLAY=$socket
  # Weston moves its pointer by the X pointer's steps, and stops it at the
  # output's edges: once both are in the same corner, weston's pointer is
  # wherever xdotool puts the X pointer.
  sleep 0.5
  xdotool mousemove 0 0 sleep 0.1 mousemove $((out_width - 1)) $((out_height - 1)) sleep 0.1
  note "weston: $1x$2 at scale $3 in Xvfb $DISPLAY, XWayland on $xwayland_display"
}

# shoot FILE: the whole output, as weston draws it.
shoot() {
  rm -f "$work"/shots/*.png
  (cd "$work/shots" && timeout 10 weston-screenshooter >/dev/null 2>&1) || fail "weston-screenshooter"
  mv "$work"/shots/wayland-screenshot*.png "$1"
}

# The pointer rests in the output's bottom right corner, where at most a few
# pixels of it show; that corner is left out of every comparison.
park_pointer() { xdotool mousemove $((out_width - 1)) $((out_height - 1)); }
pointer_mask() {
  echo "rectangle $((out_width - 8 * scale)),$((out_height - 8 * scale)) $out_width,$out_height"
}
# differing A B: how many pixels of A and B differ, the pointer's corner aside.
differing() {
  convert "$1" -alpha off -fill magenta -draw "$(pointer_mask)" "$work/a.png"
  convert "$2" -alpha off -fill magenta -draw "$(pointer_mask)" "$work/b.png"
  { compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true; } | awk '{ printf "%d", $1 }'
}

# Every start is a first start, in full screen: the game remembers F11 in
# its settings file, and a window left by one case would start the next.
forget_settings() { rm -rf "$XDG_CONFIG_HOME"; }

# start_wayland_game NAME [VAR=VALUE...]: the game as a desktop starts it,
# once it has said which video driver it uses; sets game_pid.
start_wayland_game() {
  local name=$1
  shift
  forget_settings
  env -u SDL_VIDEODRIVER DISPLAY="$xwayland_display" LUMBO4_DEBUG=1 "$@" "$game" \
    </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  game_pid=$!
  for _ in $(seq 100); do
    grep -q '^lumbo4: renderer' "$work/$name.err" && break
    kill -0 "$game_pid" 2>/dev/null || fail "$name: the game ended at start"
    sleep 0.1
  done
  grep -q '^lumbo4: renderer' "$work/$name.err" || fail "$name: no window within 10 s"
  park_pointer
}
expect_driver() {
  grep -q "^lumbo4: video driver $2\$" "$work/$1.err" ||
    fail "$1: not the $2 video driver: $(grep '^lumbo4: video driver' "$work/$1.err")"
}

# expect_picture WHAT FILE: waits, for at most 40 screenshots, until the
# output equals FILE.
expect_picture() {
  local what=$1 expected=$2 ae=""
  for _ in $(seq 40); do
    shoot "$work/actual.png"
    ae=$(differing "$work/actual.png" "$expected")
    [ "$ae" = 0 ] && { note "$what: identical"; return; }
    sleep 0.2
  done
  cp "$work/actual.png" "${TMPDIR:-/tmp}/lumbo4-wayland-$what.png" 2>/dev/null || true
  fail "$what: the output differs in $ae pixels"
}
# enlarge IN OUT: the replay's picture IN enlarged by the output's scale and
# centred on the output with black bars.
enlarge() {
  convert "$1" -filter point -resize "$((scale * 100))%" -background black \
    -gravity center -extent "${out_width}x$out_height" "$2"
}
# enlarged FILE TOKEN...: the replay's screen after the tokens, so enlarged.
enlarged() {
  local file=$1
  shift
  "$replay" --shot "$work/replay.png" "$@" >/dev/null || fail "replay $*"
  enlarge "$work/replay.png" "$file"
}
# expect_screen WHAT TOKEN...: the output shows the replay's screen.
expect_screen() {
  local what=$1
  shift
  enlarged "$work/expected.png" "$@"
  expect_picture "$what" "$work/expected.png"
}
# expect_match_prompt WHAT TOKEN...: the match's first screen; the clock
# drew who begins, so either of the replay's two (0.3: the user, 0.7: the
# CPU), and its last line blinks, so with the line or without.
expect_match_prompt() {
  local what=$1 r prompt
  shift
  for r in $WHO_BEGINS; do
    enlarged "$work/prompt-$r-unlit.png" --random "$r" "$@"
    "$replay" --random "$r" "$@" wait:100 "shot:$work/replay.png" >/dev/null || fail "replay $*"
    enlarge "$work/replay.png" "$work/prompt-$r-lit.png"
  done
  for _ in $(seq 40); do
    shoot "$work/actual.png"
    for prompt in "$work"/prompt-*.png; do
      [ "$(differing "$work/actual.png" "$prompt")" = 0 ] &&
        { note "$what ($(basename "$prompt" .png)): identical"; return; }
    done
    sleep 0.2
  done
  fail "$what: the output is no match prompt"
}

# toggle_full_screen: F11, and the output changed from what it showed.
toggle_full_screen() {
  shoot "$work/before-toggle.png"
  xdotool key F11
  for _ in $(seq 40); do
    sleep 0.2
    shoot "$work/after-toggle.png"
    [ "$(differing "$work/before-toggle.png" "$work/after-toggle.png")" != 0 ] && return
  done
  fail "F11 changed nothing on the output"
}

# window_box: the window's picture on the output as WxH+X+Y, found on the
# title screen as the box of its white (the panel above it and the
# pointer's corner left out).
window_box() {
  shoot "$work/window.png"
  convert "$work/window.png" -alpha off -fill black +opaque white \
    -draw "rectangle 0,0 $out_width,$((32 * scale - 1))" -draw "$(pointer_mask)" -format "%@" info:
}

# expect_window_doubled WHAT: the window shows the title with every
# picture pixel doubled, 1280 x 960 output pixels.
# (The compositor may show the window a moment at its full-screen size.)
expect_window_doubled() {
  local box=""
  "$replay" --shot "$work/replay.png" >/dev/null || fail "$1: replay"
  convert "$work/replay.png" -filter point -resize 200% "$work/doubled.png"
  for _ in $(seq 40); do
    box=$(window_box)
    if [ "${box%%+*}" = 1280x960 ]; then
      convert "$work/window.png" -crop "$box" +repage "$work/in-window.png"
      [ "$(compare -metric AE "$work/in-window.png" "$work/doubled.png" null: 2>&1)" = 0 ] &&
        { note "$1: the window's picture at $box, the title doubled"; return; }
    fi
    sleep 0.2
  done
  fail "$1: the window's picture is $box, not the title doubled in 1280x960"
}

# The figures of one way of showing the game: start-up, memory and threads
# at the title, then CPU over 8.4 s of a level-1 match in which the user
# drops two tokens and the CPU answers each (a turn takes 4.1 s).
ticks_of() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
figures() {
  local what=$1 start ticks mark
  shift
  ticks=$(getconf CLK_TCK)
  forget_settings
  start=$(date +%s%N)
  env -u SDL_VIDEODRIVER DISPLAY="$xwayland_display" "$@" "$game" </dev/null >/dev/null 2>&1 &
  game_pid=$!
  park_pointer
  # Shown: the title on the output, sharp or not (XWayland blurs it at
  # scale 2, some 4 % of its pixels), rather than the empty desktop.
  enlarged "$work/expected.png"
  local shown=""
  for _ in $(seq 100); do
    shoot "$work/actual.png"
    [ "$(differing "$work/actual.png" "$work/expected.png")" -lt $((out_width * out_height / 4)) ] &&
      { shown=yes; break; }
  done
  [ -n "$shown" ] || fail "$what: the title never showed"
  local shown_ms=$((($(date +%s%N) - start) / 1000000)) start_ticks
  start_ticks=$(ticks_of)
  sleep 1
  local rss pss threads
  rss=$(awk '/^Rss/ { print $2 }' "/proc/$game_pid/smaps_rollup")
  pss=$(awk '/^Pss:/ { print $2 }' "/proc/$game_pid/smaps_rollup")
  threads=$(awk '/^Threads/ { print $2 }' "/proc/$game_pid/status")
  xdotool key space
  sleep 0.5
  xdotool key 1
  sleep 0.5
  xdotool key space
  sleep 1.5
  mark=$(ticks_of)
  for _ in 1 2; do
    xdotool key space
    sleep 4.2
  done
  local drops=$(($(ticks_of) - mark))
  kill -TERM "$game_pid"
  expect_exit "$what: SIGTERM" 0 >/dev/null
  note "$(awk -v w="$what" -v ms="$shown_ms" -v st="$start_ticks" -v rss="$rss" -v pss="$pss" -v th="$threads" \
    -v d="$drops" -v t="$ticks" 'BEGIN {
      printf "figures, %s: title shown after %d ms (%d ms of CPU), %.1f MB resident (%.1f MB proportional), %d threads, %.1f %% of a core over 8.4 s of drops",
        w, ms, 1000 * st / t, rss / 1024, pss / 1024, th, 100 * d / t / 8.4 }')"
}

# Scale 1 on an output of exactly the picture's size: every screen as the
# replay draws it, F11 there and back, then E and Y.
start_weston 640 480 1
start_wayland_game one
expect_driver one wayland
expect_screen "scale 1: title"
xdotool key space
expect_screen "scale 1: menu" space
toggle_full_screen
toggle_full_screen
expect_screen "scale 1: menu after F11 there and back" space
xdotool key r
expect_screen "scale 1: rules" space r
xdotool key x
expect_screen "scale 1: title again" space r x
xdotool key space
expect_screen "scale 1: menu again" space r x space
xdotool key 2
expect_match_prompt "scale 1: match" space r x space 2
kill -TERM "$game_pid"
expect_exit "scale 1: SIGTERM" 0
start_wayland_game one-exit
xdotool key space
expect_screen "scale 1: menu for E" space
xdotool type E
expect_screen "scale 1: exit question" space E
xdotool type Y
expect_exit "scale 1: E then Y" 0
figures "Wayland at scale 1"
figures "X11 through XWayland at scale 1" SDL_VIDEODRIVER=x11

# Scale 2 on the same output in points: every picture pixel a 2 x 2 block,
# F11 there and back, and clicks on E and Y through the doubled pixels.
start_weston 640 480 2
start_wayland_game two
expect_driver two wayland
expect_screen "scale 2: title"
xdotool key space
expect_screen "scale 2: menu" space
toggle_full_screen
toggle_full_screen
expect_screen "scale 2: menu after F11 there and back" space
xdotool key r
expect_screen "scale 2: rules" space r
xdotool key x
expect_screen "scale 2: title again" space r x
xdotool key space
expect_screen "scale 2: menu again" space r x space
xdotool key 2
expect_match_prompt "scale 2: match" space r x space 2
kill -TERM "$game_pid"
expect_exit "scale 2: SIGTERM" 0
start_wayland_game two-clicks
xdotool key space
expect_screen "scale 2: menu for the clicks" space
xdotool mousemove $((100 * 2)) $((442 * 2)) click 1
park_pointer
expect_screen "scale 2: exit question by a click" space click:100,442
xdotool mousemove $((543 * 2)) $((245 * 2)) click 1
expect_exit "scale 2: clicks on E and Y" 0
figures "Wayland at scale 2"
figures "X11 through XWayland at scale 2" SDL_VIDEODRIVER=x11

# The control: the same output through XWayland, which weston enlarges
# smoothly. The window is right there, but blurred.
start_wayland_game control SDL_VIDEODRIVER=x11
expect_driver control x11
enlarged "$work/expected.png"
sleep 2
shoot "$work/xwayland.png"
blurred=$(differing "$work/xwayland.png" "$work/expected.png")
colours=$(convert "$work/xwayland.png" -format %k info:)
[ "$blurred" -gt 10000 ] ||
  fail "XWayland at scale 2: only $blurred pixels differ from the sharp picture; no control"
[ "$blurred" -lt $((out_width * out_height / 4)) ] ||
  fail "XWayland at scale 2: $blurred pixels differ; the title is not there at all"
note "XWayland at scale 2 (the control): $blurred of $((out_width * out_height)) pixels blended, $colours colours where the picture has $(convert "$work/expected.png" -format %k info:)"
kill -TERM "$game_pid"
expect_exit "XWayland: SIGTERM" 0

# Letterboxed: 720 x 480 points at scale 2, the picture doubled between bars.
start_weston 720 480 2
start_wayland_game letterbox
expect_screen "720x480 at scale 2: title between bars"
kill -TERM "$game_pid"
expect_exit "720x480: SIGTERM" 0

# 1400 x 1100 points at scale 1: the window takes the whole multiple that
# fits, 2, so 1280 x 960 points.
start_weston 1400 1100 1
start_wayland_game wide
sleep 1
toggle_full_screen
expect_window_doubled "1400x1100 at scale 1, a window of 1280x960 points"
kill -TERM "$game_pid"
expect_exit "1400x1100: SIGTERM" 0

# 800 x 600 points at scale 2: full screen is the smooth fit of the doubled
# picture, and comes back the same after F11 there and back. The window in
# between has the whole multiple that fits, 1, so 640 x 480 points: the
# picture doubled, sharp, under the decorations. Moved clear of the panel
# (Super and a drag), its close button ends the game.
start_weston 800 600 2
start_wayland_game big
sleep 1
shoot "$work/full-screen.png"
toggle_full_screen
expect_window_doubled "800x600 at scale 2, a window of 640x480 points"
toggle_full_screen
expect_picture "800x600 at scale 2: full screen after F11 there and back" "$work/full-screen.png"
toggle_full_screen
box=$(window_box)
read -r x y < <(echo "$box" | awk -F'[x+]' '{ print $3 + $1 / 2, $4 + $2 / 2 }')
xdotool mousemove "$x" "$y" keydown super mousedown 1 mousemove $((x + 50 * scale)) $((y + 40 * scale)) \
  mousemove $((x + 100 * scale)) $((y + 80 * scale)) mouseup 1 keyup super
sleep 0.5
box=$(window_box)
read -r x y < <(echo "$box" | awk -F'[x+]' -v s="$scale" '{ print $3 + $1 - 16 * s, $4 - 12 * s }')
xdotool mousemove "$x" "$y" click 1
expect_exit "800x600 at scale 2: the close button" 0
# The settings remember the window the player chose last, and none of the
# sizes the compositor gave it on the way (full screen, the area beside the
# panel) as a size of the player's.
for line in "fullscreen off" "window-size auto"; do
  grep -qx "$line" "$XDG_CONFIG_HOME/lumbo4/lumbo4.conf" ||
    fail "800x600 at scale 2: the settings do not say \"$line\""
done
note "800x600 at scale 2: the settings remember the window, at no size of the compositor's"

note "passed"
