#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays the real game in a real X window (Xvfb) and checks that the window
# shows, pixel for pixel, what the replay tool draws for the same keys; then
# the ways out: Y at the exit question, Ctrl+Break, SIGINT, SIGTERM and a
# machine without a display; then the window on screens of other sizes, with
# no window manager and with one that is slow to grant full screen or
# refuses it.
# Usage: tests/real_window_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: real_window_test.sh BUILD_DIR}" && pwd)
session="real window test"
source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwininfo import compare convert identify setxkbmap c++

start_xvfb
# The Italian layout, so that typed accented letters reach the game as text
# from their own keys. setxkbmap can leave the layout as it was and still
# succeed: the layout is read back.
setxkbmap it || fail "setxkbmap it"
layout=$(setxkbmap -query | awk '$1 == "layout:" { print $2 }')
[ "$layout" = it ] || fail "the keyboard layout is '$layout' after setxkbmap it"
note "Xvfb on $DISPLAY, layout $layout"

# Starts the game and checks it opened a real X11 window.
start_x11_game() {
  local name=$1
  start_game "$name" LUMBO4_DEBUG=1
  grep -q '^lumbo4: video driver x11$' "$work/$name.err" ||
    fail "$name: the game did not report the x11 video driver"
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
start_x11_game main
expect_screen title
idle_cpu "during the title's delays"
xdotool key space
expect_screen menu space
idle_cpu "at the menu"
name_keys=(P e r ugrave space eacute space sterling degree section ccedilla Return)
name_tokens=(P e r ù space é space £ ° § ç enter)
# Alt and Super with a letter type nothing, as on the PC: U must then still
# find the menu.
xdotool key alt+e super+r alt+y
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

# The mouse: clicks at picture points (the window has the picture's size
# here) type what the replay's click: tokens type.
click_at() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
start_x11_game mouse
expect_screen mouse-title
click_at 600 20
expect_screen mouse-menu click:600,20
click_at 300 160
expect_screen mouse-rules click:600,20 click:300,160
click_at 500 450
expect_screen mouse-rules-2 click:600,20 click:300,160 click:500,450
click_at 60 450
expect_screen mouse-back click:600,20 click:300,160 click:500,450 click:60,450
click_at 100 442
expect_screen mouse-exit-question click:600,20 click:300,160 click:500,450 click:60,450 click:100,442
click_at 200 285
expect_screen mouse-exit-refused click:600,20 click:300,160 click:500,450 click:60,450 click:100,442 \
  click:200,285
click_at 100 442
click_at 543 245
expect_exit "a click on Y at the exit question" 0

# A whole match by clicks, its draw of lots found from the screen.
start_x11_game match
click_at 320 240
click_at 200 202
sleep 1
find_random "match prompt" "$WHO_BEGINS" click:320,240 click:200,202
tokens=(click:320,240 click:200,202 click:20,300)
click_at 20 300
if [ "$random" = 0.7 ]; then
  find_random "CPU's opening" "$CPU_OPENINGS" "${tokens[@]}"
fi
columns=(164 216 268 320 372 424 476)
moves=0
for turn in $(seq 42); do
  x=${columns[$(((turn * 3) % 7))]}
  tokens+=("click:$x,200")
  click_at "$x" 200
  if match_over "${tokens[@]}"; then
    moves=$turn
    break
  fi
  expect_screen "match-turn-$turn" --random "$random" "${tokens[@]}"
done
[ "$moves" -gt 0 ] || fail "the match by clicks did not end"
click_at 630 470
expect_screen match-over --random "$random" "${tokens[@]}" click:630,470
note "a match of $moves clicks played to its end"
kill -TERM "$game_pid"
expect_exit "SIGTERM after the match" 0

# Ctrl+Break from the keyboard at the menu: the mark on standard output, 255.
start_x11_game break
expect_screen break-title
xdotool key space
expect_screen break-menu space
xdotool key ctrl+Pause
expect_exit "Ctrl+Break" 255
[ "$(cat "$work/break.out")" = "^C" ] || fail "Ctrl+Break wrote '$(cat "$work/break.out")', not ^C"

# The terminal's Ctrl+C (SIGINT) is a break too, even while the title waits.
start_x11_game sigint
expect_screen sigint-title
kill -INT "$game_pid"
expect_exit "SIGINT during the title" 255
[ "$(cat "$work/sigint.out")" = "^C" ] || fail "SIGINT wrote '$(cat "$work/sigint.out")', not ^C"

# SIGTERM while the menu waits for a key: gone at once, exit code 0.
start_x11_game sigterm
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

# A larger screen and no window manager to grant full screen: the game falls
# back to a window of twice the size, which shows the whole picture, every
# pixel doubled.
start_xvfb 1600x1000
start_x11_game big
xdotool key space
"$replay" --shot "$work/small.png" space >/dev/null || fail "big: replay"
convert "$work/small.png" -filter point -resize 200% "$work/doubled.png" || fail "big: convert"
for _ in $(seq 50); do
  timeout 10 import -silent -window "$window" "$work/big.png" || fail "big: screenshot"
  ae=$(compare -metric AE "$work/big.png" "$work/doubled.png" null: 2>&1) || true
  [ "$ae" = 0 ] && break
  sleep 0.2
done
[ "$ae" = 0 ] || fail "big: the window is not the menu at twice the size ($ae pixels differ)"
note "no window manager on 1600x1000: a 1280x960 window, the menu doubled"
kill -TERM "$game_pid"
expect_exit "SIGTERM in the big window" 0

# A size that is no whole multiple (1000x700: the picture 933x700 beside
# bars): the picture is enlarged with square pixels and fitted smoothly,
# so the lines of a key cap come out equally wide, not some one pixel and
# others two. For each side of both outlines of the menu's first key cap:
# the ink across the line, in pixels of full ink, averaged along it.
start_xvfb 1000x700
start_x11_game odd
xdotool key space
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1000 700
"$replay" --shot "$work/menu.png" space >/dev/null || fail "odd: replay"
line_grey=$(convert "$work/menu.png" -colorspace gray -format "%[fx:round(255*p{79,160})]" info:)
# The cap at (100,160): inner square 85..115 x 145..175, outer 79..118 x 142..181.
sides="inner-left v 85 147 173
inner-right v 115 147 173
inner-top h 145 87 113
inner-bottom h 175 87 113
outer-left v 79 144 179
outer-right v 118 144 179
outer-top h 142 81 116
outer-bottom h 181 81 116"
for _ in $(seq 50); do
  sleep 0.2
  timeout 10 import -silent -window "$window" "$work/odd.png" || fail "odd: screenshot"
  size=$(identify -format "%wx%h" "$work/odd.png")
  [ "$size" = 1000x700 ] || continue
  profile=$(convert "$work/odd.png" -colorspace gray -depth 8 txt:- |
    awk -v sides="$sides" -v grey="$line_grey" -v s="$(awk 'BEGIN { print 700 / 480 }')" -v ox=33 -v oy=0 '
      BEGIN {
        n = split(sides, line, "\n")
        for (i = 1; i <= n; i++) {
          split(line[i], f, " "); name[i] = f[1]
          # Across: one picture pixel either side of the line; along: its middle.
          a1[i] = int(f[3] - 1) * s; a2[i] = (f[3] + 2) * s
          b1[i] = f[4] * s; b2[i] = (f[5] + 1) * s
          vert[i] = f[2] == "v"
        }
      }
      /^[0-9]/ {
        split($1, xy, "[,:]"); x = xy[1]; y = xy[2]
        g = $0; sub(/.*gray\(/, "", g); sub(/[)%].*/, "", g); g += 0
        for (i = 1; i <= n; i++) {
          across = vert[i] ? x - ox : y - oy; along = vert[i] ? y - oy : x - ox
          if (across >= a1[i] && across < a2[i] && along >= b1[i] && along + 1 <= b2[i]) {
            ink[i] += (255 - g) / (255 - grey); seen[i, along] = 1
          }
        }
      }
      END {
        for (i = 1; i <= n; i++) {
          rows = 0; for (k in seen) { split(k, p, SUBSEP); if (p[1] == i) rows++ }
          printf "%s %.2f\n", name[i], rows ? ink[i] / rows : 0
        }
      }')
  break
done
[ -n "${profile:-}" ] || fail "odd: the window never became 1000x700 with the menu"
note "1000x700, key cap line widths in window pixels: $(echo $profile)"
awk '{ w[NR] = $2; if (NR == 1 || $2 < lo) lo = $2; if ($2 > hi) hi = $2 }
     END { exit !(lo > 0.5 && hi <= 1.25 * lo) }' <<<"$profile" ||
  fail "odd: the key cap's lines differ in width by more than 25 %: $(echo $profile)"
kill -TERM "$game_pid"
expect_exit "SIGTERM in the 1000x700 window" 0

# Clicks there reach the picture through the same fit: the menu's E line
# at picture (100,442) and the exit question's Y cap at (543,245), each
# mapped into the 933x700 picture 33 pixels from the window's left edge.
start_x11_game odd-click
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1000 700
sleep 0.5
xdotool key space
sleep 0.3
picture_click() {
  xdotool mousemove --window "$window" $((33 + $1 * 933 / 640)) $(($2 * 700 / 480)) click 1
  sleep 0.3
}
picture_click 100 442
picture_click 543 245
expect_exit "clicks on E and Y in the 1000x700 window" 0

# The pictures the window must show from here on: the title and the menu as
# the replay draws them, doubled, and doubled between the bars of a
# 1280x1024 screen.
"$replay" --shot "$work/title.png" >/dev/null || fail "replay of the title"
"$replay" --shot "$work/menu.png" space >/dev/null || fail "replay of the menu"
convert "$work/title.png" -filter point -resize 200% "$work/title-doubled.png" || fail "convert"
convert "$work/title-doubled.png" -background black -gravity center -extent 1280x1024 \
  "$work/title-full.png" || fail "convert"

# No window manager on a screen of another size (a Raspberry Pi touch
# screen, an old monitor, a laptop): the window has the picture's size and
# shows all of it, and clicks find the entries there.
for size in 800x480 1024x768 1366x768; do
  start_xvfb "$size"
  start_x11_game "no-wm-$size"
  xdotool key space
  expect_window "no window manager on $size, the menu" "$work/menu.png"
  click_at 100 442
  click_at 543 245
  expect_exit "no window manager on $size, clicks on E and Y" 0
done

# wait_for_geometry WHAT PATTERN: at most 5 s until the window's
# X,Y,WIDTHxHEIGHT matches the pattern.
wait_for_geometry() {
  local what=$1 pattern=$2 geometry=""
  for _ in $(seq 50); do
    geometry=$(window_geometry)
    # shellcheck disable=SC2053 # the pattern is a glob
    [[ $geometry == $pattern ]] && return
    sleep 0.1
  done
  fail "$what: the window is at $geometry, not $pattern"
}

# A window manager that grants full screen 150 ms after it is asked, later
# than SDL waits: the game still takes it, at the start and after F11, and
# F11 leaves it again for the window (1280x960 on a 1280x1024 screen).
start_xvfb 1280x1024
start_window_manager 150
start_x11_game slow-wm
wait_for_geometry "slow window manager, at the start" "0,0,1280x1024"
expect_window "slow window manager, full screen at the start" "$work/title-full.png"
xdotool key F11
wait_for_geometry "slow window manager, F11" "*,*,1280x960"
expect_window "slow window manager, the window after F11" "$work/title-doubled.png"
xdotool key F11
wait_for_geometry "slow window manager, F11 again" "0,0,1280x1024"
expect_window "slow window manager, full screen after F11 twice" "$work/title-full.png"
kill -TERM "$game_pid"
expect_exit "SIGTERM under the slow window manager" 0

# A window manager that never grants full screen: once the game has waited
# for it, the window, the whole picture in it, and clicks that find E and Y.
start_xvfb 1366x768
start_window_manager refuse
start_x11_game refusing-wm
xdotool key space
expect_window "refusing window manager, the menu" "$work/menu.png"
wait_for_geometry "refusing window manager" "*,*,640x480"
click_at 100 442
click_at 543 245
expect_exit "refusing window manager, clicks on E and Y" 0

note "passed"
