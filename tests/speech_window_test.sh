#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window read aloud (lumbo4 --speech) against a stand-in for
# speech-dispatcher (tests/ssip_test_server.py, reached through
# SPEECHD_ADDRESS): a session played by xdotool through every screen and a
# whole match, with Scroll Lock on the way, must make the server hear, line
# for line, what the replay tool says for the same keys, in Italian. Then a
# server that is missing and one that never answers: the game plays on
# silently, answers keys at once, says why on LUMBO4_DEBUG and ends with 0.
# Usage: tests/speech_window_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: speech_window_test.sh BUILD_DIR}" && pwd)
session="speech window test"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_session.sh"
require_tools Xvfb xdotool import compare python3

server_pid=""
stop_server() {
  [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
  server_pid=""
}
trap 'stop_server; cleanup' EXIT

# start_server NAME [--silent]: the stand-in on $work/NAME.sock, writing
# down what it hears in $work/NAME.heard.
start_server() {
  local name=$1
  shift
  rm -f "$work/$name.sock"
  : >"$work/$name.heard"
  python3 "$here/ssip_test_server.py" "$work/$name.sock" "$work/$name.heard" "$@" \
    2>"$work/$name-server.err" &
  server_pid=$!
  for _ in $(seq 100); do
    [ -S "$work/$name.sock" ] && return
    sleep 0.05
  done
  fail "$name: the test server made no socket"
}

game_args=(--speech)
start_xvfb
note "Xvfb on $DISPLAY"

# What the replay says for these tokens: its say and hush lines.
replay_heard() {
  "$replay" --speech "$@" | sed -n 's/^[0-9]* \(say .*\|hush\)$/\1/p'
}
# What the server heard, without the language it was asked for.
server_heard() {
  grep -E '^(say |hush$)' "$work/$1.heard" || true
}
# Waits up to 10 s until the server has heard what the replay says.
expect_heard() {
  local name=$1 what=$2
  shift 2
  replay_heard "$@" >"$work/expected.heard"
  for _ in $(seq 100); do
    server_heard "$name" >"$work/actual.heard"
    cmp -s "$work/actual.heard" "$work/expected.heard" && {
      note "$what: heard $(wc -l <"$work/expected.heard") lines, as the replay says them"
      return
    }
    sleep 0.1
  done
  diff "$work/expected.heard" "$work/actual.heard" | head -n 20 >&2 || true
  fail "$what: the server heard other lines than the replay says (replay <, server >)"
}

# --- A session: the screens, Scroll Lock at the menu, a match by keys with
# Scroll Lock in it and at its end, the exit.
start_server spoken
start_game spoken LUMBO4_DEBUG=1 SPEECHD_ADDRESS="unix_socket:$work/spoken.sock"
tokens=()
# step KEYS_FOR_XDOTOOL -- TOKENS: types the keys, then the screen must be
# the replay's after all tokens so far.
steps=0
step() {
  local keys=()
  while [ "$1" != -- ]; do keys+=("$1"); shift; done
  shift
  tokens+=("$@")
  xdotool key --delay 60 "${keys[@]}"
  steps=$((steps + 1))
  expect_screen "spoken-step-$steps" "${tokens[@]}"
}
expect_screen spoken-title
step space -- space
xdotool key Scroll_Lock
tokens+=(scroll-lock)
expect_heard spoken "Scroll Lock at the menu" "${tokens[@]}"
step r -- r
step Right -- right
step x -- x
step h -- h
step Home -- home
step x -- x
step u -- u
step n -- n

# A match, its draw of lots found from the screen.
xdotool key 1
tokens+=(1)
sleep 1
find_random "match prompt" "$WHO_BEGINS" "${tokens[@]}"
xdotool key space
tokens+=(space)
if [ "$random" = 0.7 ]; then
  find_random "CPU's opening" "$CPU_OPENINGS" "${tokens[@]}"
fi
expect_screen match-start --random "$random" "${tokens[@]}"
over=""
for turn in $(seq 21); do
  # Columns 1 to 7 in turn, from the hovering token's column 4.
  column=$(((turn * 3) % 7 + 1))
  keys=() moves=()
  for ((c = 4; c > column; c--)); do keys+=(Left); moves+=(left); done
  for ((c = 4; c < column; c++)); do keys+=(Right); moves+=(right); done
  xdotool key --delay 60 "${keys[@]}" space
  tokens+=("${moves[@]}" space)
  if match_over "${tokens[@]}"; then
    over=$turn
    break
  fi
  expect_screen "match-turn-$turn" --random "$random" "${tokens[@]}"
  # Now and then the board read out.
  if [ $((turn % 3)) = 2 ]; then
    xdotool key Scroll_Lock
    tokens+=(scroll-lock)
  fi
done
[ -n "$over" ] || fail "the match did not end"
# The last drops (the CPU's answer too, if it wins), the outcome and its
# prompt, then the board read out.
sleep 5
xdotool key Scroll_Lock
tokens+=(scroll-lock)
expect_heard spoken "a match of $over turns, to its end" --random "$random" "${tokens[@]}"
xdotool key space
tokens+=(space)
step e -- e
xdotool key y
tokens+=(y)
expect_exit "Y at the exit question" 0
expect_heard spoken "the whole session" --random "$random" "${tokens[@]}"
first=$(head -n 1 "$work/spoken.heard")
[ "$first" = "language it" ] || fail "the first thing asked of the server was '$first', not Italian"
grep -q '^lumbo4: speech through speech-dispatcher, in Italian$' "$work/spoken.err" ||
  fail "no LUMBO4_DEBUG line for speech: $(cat "$work/spoken.err")"
note "Italian asked for before anything was said"
stop_server

# --- No server, and a server that takes the connection and never answers:
# the game starts, answers keys at once and leaves at once, silently.
# key_to_screen WHAT KEY TOKEN...: ms from the key to the replay's screen.
key_to_screen() {
  local what=$1 key=$2 start now
  shift 2
  "$replay" --shot "$work/expected.png" "$@" >/dev/null || fail "$what: replay $*"
  start=$(date +%s%N)
  xdotool key "$key"
  for _ in $(seq 200); do
    timeout 10 import -silent -window root "$work/actual.png" || fail "$what: screenshot"
    if [ "$(compare -metric AE "$work/actual.png" "$work/expected.png" null: 2>&1)" = 0 ]; then
      now=$(date +%s%N)
      note "$what: the screen after $(((now - start) / 1000000)) ms"
      return
    fi
  done
  fail "$what: the screen never became the replay's"
}
for how in missing silent; do
  if [ "$how" = silent ]; then
    start_server silent --silent
    address="unix_socket:$work/silent.sock"
    why="did not answer within 2000 ms"
  else
    address="unix_socket:$work/no-such-folder/speechd.sock"
    why="Can't connect to unix socket"
  fi
  start_game "$how" LUMBO4_DEBUG=1 SPEECHD_ADDRESS="$address"
  expect_screen "$how-title"
  # At once, while a silent server still keeps the connection waiting.
  key_to_screen "$how server: space at the title" space space
  sleep 2.5
  key_to_screen "$how server: E at the menu" e space e
  grep -q "^lumbo4: no speech: .*$why" "$work/$how.err" ||
    fail "$how server: no LUMBO4_DEBUG line saying why: $(cat "$work/$how.err")"
  [ "$(grep -c '^lumbo4: .*speech' "$work/$how.err")" = 1 ] ||
    fail "$how server: more than one line about speech: $(cat "$work/$how.err")"
  note "$how server: $(grep '^lumbo4: no speech' "$work/$how.err")"
  xdotool key y
  expect_exit "$how server: Y at the exit question" 0 2
  stop_server
done

note "passed"
