#!/usr/bin/env bash
# Plays the real game in a real X window (Xvfb) and checks that the window
# shows, pixel for pixel, what the replay tool draws for the same keys; then
# the ways out: Y at the exit question, Ctrl+Break, SIGINT, SIGTERM and a
# machine without a display.
# Usage: tests/real_window_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: real_window_test.sh BUILD_DIR}" && pwd)
game=$build/lumbo4
replay=$build/lumbo4-replay
for tool in Xvfb xdotool import compare setxkbmap; do
  command -v "$tool" >/dev/null || { echo "real window test: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill -KILL "$game_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "real window test: FAIL: $*" >&2
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
  exit 1
}
note() { echo "real window test: $*"; }

# Xvfb picks a free display itself and names it once it is ready for clients.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display within 10 s"
export DISPLAY=":$(head -n 1 "$work/display")"
# The Italian layout, so that typed accented letters reach the game as text.
setxkbmap it || fail "setxkbmap it"
note "Xvfb on $DISPLAY, layout it"

# Starts the game on the Xvfb display; sets game_pid and window.
start_game() {
  local name=$1
  LUMBO4_DEBUG_VIDEO=1 "$game" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  game_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Lumbo 4$' | head -n 1) ||
    fail "$name: no window named \"Lumbo 4\" within 10 s"
  [ -n "$window" ] || fail "$name: no window named \"Lumbo 4\""
  grep -q '^lumbo4: video driver x11$' "$work/$name.err" ||
    fail "$name: the game did not report the x11 video driver"
  timeout 5 xdotool windowfocus --sync "$window" || fail "$name: cannot focus the window"
}

# Waits (at most 10 s) until the screen equals the replay tool's last screen
# after the given tokens.
expect_screen() {
  local what=$1
  shift
  "$replay" --shot "$work/expected.png" "$@" >/dev/null || fail "$what: replay $*"
  local ae=""
  for _ in $(seq 50); do
    timeout 10 import -silent -window root "$work/actual.png" || fail "$what: screenshot"
    ae=$(compare -metric AE "$work/actual.png" "$work/expected.png" null: 2>&1) || true
    [ "$ae" = 0 ] && { note "$what: identical to the replay"; return; }
    sleep 0.2
  done
  cp "$work/actual.png" "${TMPDIR:-/tmp}/lumbo4-real-window-$what.png" 2>/dev/null || true
  fail "$what: screen differs from the replay of '$*' in $ae pixels"
}

# Waits (at most 10 s) for the game to end; sets exit_code.
expect_exit() {
  local what=$1 want=$2
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "$what: the game still runs after 10 s"
  exit_code=0
  wait "$game_pid" || exit_code=$?
  game_pid=""
  [ "$exit_code" = "$want" ] || fail "$what: exit code $exit_code, expected $want"
  note "$what: exit code $exit_code"
}

# CPU time the game used over a few idle seconds, as a share of one core.
idle_cpu() {
  local what=$1 seconds=3 ticks a b
  ticks=$(getconf CLK_TCK)
  a=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  sleep "$seconds"
  b=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  note "$(awk -v d=$((b - a)) -v t="$ticks" -v s="$seconds" -v w="$what" \
    'BEGIN { printf "idle CPU %s: %.2f %% of a core over %d s", w, 100 * d / t / s, s }')"
}

# The title, the menu after a key, a name typed on the Italian keyboard,
# the exit question, Y.
start_game main
expect_screen title
idle_cpu "during the title's delays"
xdotool key space
expect_screen menu space
idle_cpu "at the menu"
name_keys=(P e r ugrave space eacute space sterling degree section ccedilla Return)
name_tokens=(P e r ù space é space £ ° § ç enter)
xdotool type U
expect_screen name-question space U
idle_cpu "at the name question"
xdotool type Y
xdotool key --delay 40 "${name_keys[@]}"
expect_screen typed-name space U Y "${name_tokens[@]}"
xdotool type N
xdotool type E
expect_screen exit-question space U Y "${name_tokens[@]}" N E
xdotool type Y
expect_exit "Y at the exit question" 0
xdotool search --name '^Lumbo 4$' >/dev/null && fail "the window stayed after the end"

# Ctrl+Break from the keyboard at the menu: the mark on standard output, 255.
start_game break
expect_screen break-title
xdotool key space
expect_screen break-menu space
xdotool key ctrl+Pause
expect_exit "Ctrl+Break" 255
[ "$(cat "$work/break.out")" = "^C" ] || fail "Ctrl+Break wrote '$(cat "$work/break.out")', not ^C"

# The terminal's Ctrl+C (SIGINT) is a break too, even while the title waits.
start_game sigint
expect_screen sigint-title
kill -INT "$game_pid"
expect_exit "SIGINT during the title" 255
[ "$(cat "$work/sigint.out")" = "^C" ] || fail "SIGINT wrote '$(cat "$work/sigint.out")', not ^C"

# SIGTERM while the menu waits for a key: gone at once, exit code 0.
start_game sigterm
xdotool key space
expect_screen sigterm-menu space
kill -TERM "$game_pid"
expect_exit "SIGTERM at the menu" 0

# No display: the console message right-aligned in 59 columns, one key, 0.
printf '%59s\n' "Errore grafico: premi INVIO per uscire" >"$work/console.expected"
for how in "no DISPLAY" "invisible driver"; do
  if [ "$how" = "no DISPLAY" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" "$game" </dev/null >"$work/console.out" 2>"$work/console.err" &
  else
    SDL_VIDEODRIVER=offscreen "$game" </dev/null >"$work/console.out" 2>"$work/console.err" &
  fi
  game_pid=$!
  expect_exit "$how" 0
  cmp -s "$work/console.out" "$work/console.expected" ||
    fail "$how: console output '$(cat "$work/console.out")'"
done

note "passed"
