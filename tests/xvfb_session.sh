# SPDX-License-Identifier: MIT
# Shared by the tests that play the real game in an X server of its own:
# sourced after setting `session` (the name in messages) and `build`.
# Gives a scratch folder, Xvfb on a free display, and the game's start,
# screens and exits, every wait bounded; everything is cleaned up on exit.

game=$build/lumbo4
replay=$build/lumbo4-replay
helpers=$(cd "$(dirname "${BASH_SOURCE[0]}")/helpers" && pwd)
work=$(mktemp -d)
# The game keeps its settings in the scratch folder: a test never reads or
# changes the settings of whoever runs it.
export XDG_CONFIG_HOME=$work/config
xvfb_pid=""
game_pid=""
wm_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill -KILL "$game_pid" 2>/dev/null || true
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "$session: FAIL: $*" >&2
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
  local settings=${XDG_CONFIG_HOME:-$HOME/.config}/lumbo4/lumbo4.conf
  [ -s "$settings" ] && { echo "--- settings" >&2; cat "$settings" >&2; }
  exit 1
}
note() { echo "$session: $*"; }

require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$session: $tool is missing" >&2; exit 1; }
  done
}

# start_xvfb [WIDTHxHEIGHT]: a screen of that size (default 640x480), with no
# window manager. Xvfb picks a free display itself and names it once it is
# ready for clients. It keeps what a test set (the keyboard layout) when its
# last client leaves, rather than starting afresh.
stop_xvfb() {
  stop_window_manager
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  xvfb_pid=""
}
start_xvfb() {
  stop_xvfb
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-640x480}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb gave no display within 10 s"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# build_helper NAME [LIBRARY...]: compiles tests/helpers/NAME.cpp into $work/NAME.
build_helper() {
  local name=$1
  shift
  c++ -std=c++20 -O1 -o "$work/$name" "$helpers/$name.cpp" "$@" || fail "cannot build the helper $name"
}

# start_window_manager GRANT_MS | refuse: the test window manager on the
# Xvfb display, granting full screen that late or never.
stop_window_manager() {
  [ -z "$wm_pid" ] || { kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; }
  wm_pid=""
}
start_window_manager() {
  stop_window_manager
  [ -x "$work/slow_window_manager" ] || build_helper slow_window_manager -lX11
  "$work/slow_window_manager" "$1" >"$work/wm.out" 2>"$work/wm.err" &
  wm_pid=$!
  for _ in $(seq 100); do
    grep -q '^ready$' "$work/wm.out" && return
    kill -0 "$wm_pid" 2>/dev/null || fail "the test window manager did not start"
    sleep 0.05
  done
  fail "the test window manager was not ready within 5 s"
}

# start_game NAME [VAR=VALUE...]: starts the game on the Xvfb display with
# that extra environment and the options in the array game_args; sets
# game_pid and window. Standard output goes to NAME.out, or to the open file
# descriptor $game_stdout_fd when it is set.
game_args=()
start_game() {
  local name=$1
  shift
  if [ -n "${game_stdout_fd:-}" ]; then
    env "$@" "$game" "${game_args[@]}" </dev/null >&"$game_stdout_fd" 2>"$work/$name.err" &
  else
    env "$@" "$game" "${game_args[@]}" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  fi
  game_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Lumbo 4$' | head -n 1) ||
    fail "$name: no window named \"Lumbo 4\" within 10 s"
  [ -n "$window" ] || fail "$name: no window named \"Lumbo 4\""
  timeout 5 xdotool windowfocus --sync "$window" || fail "$name: cannot focus the window"
}

# expect_screen WHAT TOKEN...: waits at most 10 s until the screen equals the
# replay tool's last screen after the same tokens.
expect_screen() {
  local what=$1 ae=""
  shift
  "$replay" --shot "$work/expected.png" "$@" >/dev/null || fail "$what: replay $*"
  for _ in $(seq 50); do
    timeout 10 import -silent -window root "$work/actual.png" || fail "$what: screenshot"
    ae=$(compare -metric AE "$work/actual.png" "$work/expected.png" null: 2>&1) || true
    [ "$ae" = 0 ] && { note "$what: identical to the replay"; return; }
    sleep 0.2
  done
  cp "$work/actual.png" "${TMPDIR:-/tmp}/lumbo4-$what.png" 2>/dev/null || true
  fail "$what: screen differs from the replay of '$*' in $ae pixels"
}

# A match's draw of lots comes from the clock, so the replay's random numbers
# are found from the screen: find_random WHAT CANDIDATES TOKEN... sets
# `random` to the first candidate list whose replay after the tokens shows
# exactly the screen, trying again for up to 10 s (who begins, then the
# CPU's opening column).
matches_replay() {
  "$replay" --shot "$work/candidate.png" "$@" >/dev/null || fail "replay $*"
  timeout 10 import -silent -window root "$work/actual.png" || fail "screenshot"
  [ "$(compare -metric AE "$work/actual.png" "$work/candidate.png" null: 2>&1)" = 0 ]
}
find_random() {
  local what=$1 candidates=$2
  shift 2
  for _ in $(seq 50); do
    for r in $candidates; do
      matches_replay --random "$r" "$@" && { random=$r; note "$what: the replay's random $r"; return; }
    done
    sleep 0.2
  done
  fail "$what: no replay matches"
}
# The candidates: who begins (the player, then the CPU), and when the CPU
# begins, its opening column, each of the seven.
WHO_BEGINS="0.3 0.7"
CPU_OPENINGS="0.7,0 0.7,0.063 0.7,0.153 0.7,0.5 0.7,0.847 0.7,0.937 0.7,0.99"

# match_over TOKEN...: the replay with `random` has ended the match by then.
match_over() { "$replay" --random "$random" "$@" | grep -q "Premi un tasto per tornare al titolo"; }

# expect_window WHAT EXPECTED.png: waits at most 10 s until the game's
# window shows exactly that picture.
expect_window() {
  local what=$1 expected=$2 ae=""
  for _ in $(seq 50); do
    timeout 10 import -silent -window "$window" "$work/window.png" || fail "$what: screenshot"
    ae=$(compare -metric AE "$work/window.png" "$expected" null: 2>&1) || true
    [ "$ae" = 0 ] && { note "$what: the window is the replay's picture"; return; }
    sleep 0.2
  done
  cp "$work/window.png" "${TMPDIR:-/tmp}/lumbo4-$what.png" 2>/dev/null || true
  fail "$what: the window differs from the expected picture in $ae pixels ($(identify -format %wx%h "$work/window.png"))"
}

# window_geometry: the game's window as X,Y,WIDTHxHEIGHT.
window_geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x "," y "," w "x" h }'
}

# expect_exit WHAT CODE [SECONDS]: waits at most SECONDS (default 10) for the
# game to end with CODE; sets exit_code and elapsed_ms.
expect_exit() {
  local what=$1 want=$2 limit=${3:-10} start now
  start=$(date +%s%N)
  while kill -0 "$game_pid" 2>/dev/null; do
    now=$(date +%s%N)
    [ $(((now - start) / 1000000)) -lt $((limit * 1000)) ] || fail "$what: still running after $limit s"
    sleep 0.02
  done
  now=$(date +%s%N)
  exit_code=0
  wait "$game_pid" || exit_code=$?
  game_pid=""
  elapsed_ms=$(((now - start) / 1000000))
  [ "$exit_code" = "$want" ] || fail "$what: exit code $exit_code, expected $want"
  note "$what: exit code $exit_code after $elapsed_ms ms"
}
