#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays the real game in a real X window (Xvfb) by pad: SDL virtual
# controllers, plugged into the game as it is built by a small library
# loaded with LD_PRELOAD (tests/virtual_pad). Every screen must be, pixel for
# pixel, what the replay tool draws after the keys the presses stand for,
# apart from the focus frame, which must show only after pad input and
# round the target the focus is on. Then the faults: a pad pulled out
# during a drop, two pads pressing at once, a joystick with no mapping,
# stick noise inside the dead zone; and a mapping given by
# SDL_GAMECONTROLLERCONFIG.
# Usage: tests/gamepad_window_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: gamepad_window_test.sh BUILD_DIR}" && pwd)
session="gamepad window test"
source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import compare convert

pad_library=$build/tests/liblumbo4-virtual-pad.so
[ -f "$pad_library" ] || fail "no $pad_library: build the tests first"
frame_colour="#FF8000"  # FOCUS_FRAME_RGB in platform/gamepad.h
fifo=$work/pad.fifo
acks=$work/pad.acks
mkfifo "$fifo"
sent=0

start_xvfb

# start_pad_game NAME [VAR=VALUE...]: the game with the virtual pads loaded.
start_pad_game() {
  local name=$1
  shift
  : >"$acks"
  sent=0
  start_game "$name" LUMBO4_DEBUG=1 LD_PRELOAD="$pad_library" LUMBO4_TEST_PAD_FIFO="$fifo" \
    LUMBO4_TEST_PAD_ACK="$acks" "$@"
}

# pad_last COMMAND: a command to the virtual pads (see virtual_pad.cpp)
# that may end the game before it is done.
pad_last() {
  timeout 10 bash -c 'printf "%s\n" "$1" >"$2"' _ "$1" "$fifo" ||
    fail "the virtual pads took no command '$1'"
  sent=$((sent + 1))
}

# pad COMMAND...: each command to the virtual pads, waiting until it is done.
pad() {
  for command in "$@"; do
    pad_last "$command"
    for _ in $(seq 500); do
      [ "$(grep -c . "$acks")" -ge "$sent" ] && break
      sleep 0.02
    done
    [ "$(grep -c . "$acks")" -ge "$sent" ] || fail "the virtual pads did not finish '$command'"
  done
}

# expect_pad_screen WHAT FOCUS TOKEN...: waits at most 10 s until the screen
# is the replay's last screen after the same keys, the focus frame aside.
# FOCUS is "none" (no frame at all) or X,Y: a picture point inside the
# frame, which spans one target (under 100 pixels high).
expect_pad_screen() {
  local what=$1 focus=$2 ae="" frame="" box=""
  shift 2
  "$replay" --shot "$work/expected.png" "$@" >/dev/null || fail "$what: replay $*"
  for _ in $(seq 50); do
    timeout 10 import -silent -window root "$work/actual.png" || fail "$what: screenshot"
    convert "$work/actual.png" -alpha off -fill black +opaque "$frame_colour" \
      -fill white -opaque "$frame_colour" "$work/mask.png"
    frame=$(convert "$work/mask.png" -format "%[fx:round(mean*w*h)]" info:)
    convert "$work/actual.png" "$work/expected.png" "$work/mask.png" -composite "$work/merged.png"
    ae=$(compare -metric AE "$work/merged.png" "$work/expected.png" null: 2>&1) || true
    if [ "$ae" = 0 ]; then
      if [ "$focus" = none ]; then
        [ "$frame" = 0 ] && { note "$what: identical to the replay, no focus frame"; return; }
      elif [ "$frame" -gt 0 ]; then
        box=$(convert "$work/mask.png" -format "%@" info:)
        if awk -v box="$box" -v at="$focus" 'BEGIN {
            split(box, b, /[x+]/); split(at, p, ",")
            exit !(p[1] >= b[3] && p[1] < b[3] + b[1] && p[2] >= b[4] && p[2] < b[4] + b[2] && b[2] < 100)
          }'; then
          note "$what: identical to the replay, the focus framed at $box round $focus"
          return
        fi
      fi
    fi
    sleep 0.2
  done
  cp "$work/actual.png" "${TMPDIR:-/tmp}/lumbo4-pad-$what.png" 2>/dev/null || true
  fail "$what: after '$*' the screen differs from the replay in $ae pixels, or its focus frame ($frame pixels at '$box') is not round '$focus'"
}

# Where the focus is on each screen: a point of the target it frames.
menu_entry() { echo "100,$((160 + 47 * $1))"; }
turn_page=500,450
exit_no=543,290
exit_yes=543,245

# A whole game by pad: the menu by the focus, both rules pages, a match to
# its end, the exit question answered by B and then by A on Y.
start_pad_game game
pad "plug 0"
expect_pad_screen title none
pad "tap 0 a"
tokens=(space)
expect_pad_screen menu "$(menu_entry 0)" "${tokens[@]}"
pad "tap 0 down" "tap 0 down"
expect_pad_screen menu-down-2 "$(menu_entry 2)" "${tokens[@]}"
pad "tap 0 up" "tap 0 up" "tap 0 up"
expect_pad_screen menu-up-to-top "$(menu_entry 0)" "${tokens[@]}"
# A key the menu ignores, and a click on nothing: the frame goes.
xdotool key x
expect_pad_screen menu-after-a-key none "${tokens[@]}"
pad "tap 0 down"
expect_pad_screen menu-pad-again "$(menu_entry 1)" "${tokens[@]}"
xdotool mousemove --window "$window" 600 300 click 1
expect_pad_screen menu-after-a-click none "${tokens[@]}" click:600,300
pad "tap 0 up" "tap 0 a"
tokens+=(R)
expect_pad_screen rules-1 "$turn_page" "${tokens[@]}"
pad "tap 0 right"
tokens+=(right)
expect_pad_screen rules-2 "$turn_page" "${tokens[@]}"
pad "tap 0 a"
tokens+=(left)
expect_pad_screen rules-1-again "$turn_page" "${tokens[@]}"
pad "tap 0 a"
tokens+=(right)
expect_pad_screen rules-2-again "$turn_page" "${tokens[@]}"
pad "tap 0 b"
tokens+=(X)
expect_pad_screen rules-closed "$(menu_entry 0)" "${tokens[@]}"

# The match, its draw of lots found from the screen.
pad "tap 0 down" "tap 0 start"
tokens+=(1)
find_random "match prompt" "$WHO_BEGINS" "${tokens[@]}"
pad "tap 0 a"
tokens+=(space)
if [ "$random" = 0.7 ]; then
  find_random "CPU's opening" "$CPU_OPENINGS" "${tokens[@]}"
fi
moves=0
for turn in $(seq 42); do
  column=$((((turn * 3) % 7) + 1))
  at=4
  steps=()
  if [ "$turn" = 2 ]; then
    # The stick, once: pushed well past the dead zone, then let go.
    pad "axis 0 x -30000" "sleep 80" "axis 0 x 0"
    steps=(left)
    at=3
  fi
  for (( ; at > column; at--)); do pad "tap 0 left"; steps+=(left); done
  for (( ; at < column; at++)); do pad "tap 0 right"; steps+=(right); done
  pad "tap 0 a"
  tokens+=("${steps[@]}" space)
  if match_over "${tokens[@]}"; then
    moves=$turn
    break
  fi
  expect_pad_screen "match-turn-$turn" none --random "$random" "${tokens[@]}"
done
[ "$moves" -gt 0 ] || fail "the match by pad did not end"
note "a match of $moves turns played by pad to its end"
pad "tap 0 a"
tokens+=(space)
expect_pad_screen match-closed "$(menu_entry 0)" --random "$random" "${tokens[@]}"
pad "tap 0 b"
tokens+=(E)
expect_pad_screen exit-question "$exit_no" --random "$random" "${tokens[@]}"
pad "tap 0 b"
tokens+=(N)
expect_pad_screen exit-refused "$(menu_entry 0)" --random "$random" "${tokens[@]}"
pad "tap 0 b"
tokens+=(E)
expect_pad_screen exit-question-2 "$exit_no" --random "$random" "${tokens[@]}"
pad "tap 0 up"
expect_pad_screen exit-on-yes "$exit_yes" --random "$random" "${tokens[@]}"
pad_last "tap 0 a"
expect_exit "A on Y at the exit question" 0

# The faults: none types a key, loses one or brings the game down.
start_pad_game faults
pad "plug 0" "plug 1" "plug 2 raw"
pad "tap 2 b0" "tap 2 b1" "tap 2 b2" "tap 2 b3" "tap 2 b7" "axis 2 x -30000" "axis 2 y 30000"
expect_pad_screen unmapped-at-title none
grep -q "pad plugged in: Lumbo 4 test joystick" "$work/faults.err" &&
  fail "a joystick with no mapping was taken for a pad"
pad "tap 0 a"
tokens=(space)
pad "both down"
expect_pad_screen two-pads-at-once "$(menu_entry 2)" "${tokens[@]}"
pad "noise 0 1500" "noise 1 500"
expect_pad_screen stick-noise "$(menu_entry 2)" "${tokens[@]}"
pad "tap 1 up" "tap 0 up" "tap 1 a"
tokens+=(R)
expect_pad_screen two-pads-in-turn "$turn_page" "${tokens[@]}"
pad "tap 0 b" "tap 1 down" "tap 0 start"
tokens+=(X 1)
find_random "faults: match prompt" "$WHO_BEGINS" "${tokens[@]}"
pad "tap 1 a"
tokens+=(space)
if [ "$random" = 0.7 ]; then
  find_random "faults: CPU's opening" "$CPU_OPENINGS" "${tokens[@]}"
fi
# Pad 0 drops, then, while the token falls, holds Right and is pulled out
# with it held: the one press it made waits for the next column choice,
# and nothing repeats or lets go after it has gone.
pad "tap 0 a" "down 0 right" "sleep 150" "unplug 0"
tokens+=(space right)
expect_pad_screen unplugged-during-a-drop none --random "$random" "${tokens[@]}"
pad "sleep 1000"
expect_pad_screen nothing-after-the-unplug none --random "$random" "${tokens[@]}"
pad "plug 0" "tap 0 a"
tokens+=(space)
expect_pad_screen plugged-again none --random "$random" "${tokens[@]}"
kill -TERM "$game_pid"
expect_exit "SIGTERM after the faults" 0

# A mapping from SDL_GAMECONTROLLERCONFIG: the joystick no database knows,
# with its buttons where the mapping puts them.
start_pad_game guid
pad "plug 0 raw" "guid 0 $work/guid"
kill -TERM "$game_pid"
expect_exit "SIGTERM after the GUID" 0
mapping="$(cat "$work/guid"),Lumbo 4 test joystick,a:b3,b:b2,start:b0,dpup:b4,dpdown:b5,dpleft:b6,dpright:b7,leftx:a0,lefty:a1,"
start_pad_game mapped SDL_GAMECONTROLLERCONFIG="$mapping"
pad "plug 0 raw" "tap 0 b3" "tap 0 b5" "tap 0 b5"
expect_pad_screen mapped-by-the-environment "$(menu_entry 2)" space
pad "tap 0 b2" "tap 0 b4"
pad_last "tap 0 b0"
expect_exit "the mapped joystick's B, Up and Start at the exit question" 0

note "passed"
