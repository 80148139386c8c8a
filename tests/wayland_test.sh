#!/usr/bin/env bash
# Starts the built program as a Wayland client of weston, whose output is an X window under
# Xvfb, and drives it with xdotool through the compositor: the menu highlight under the pointer
# and none with the pointer off the picture, the dialog on a click, a typed name previewed as
# the chart, Escape ending it with status 0 and nothing on the console. Then SDL_VIDEODRIVER
# picks Wayland although DISPLAY is set, and the compositor going away ends the program with one
# line and status 1.
#   wayland_test.sh FONTPEEK SOURCE_DIR
set -u
fontpeek=$(realpath "$1") source=$(realpath "$2")
source "$(dirname "$0")/xvfb_lib.sh"
expect_seconds=10  # every step goes through the compositor too
# Mesa's GL driver and libdecor's plug-in leave allocations behind and are unloaded before the
# leak check runs, so their leaks cannot be told from ours by name; ASan's other checks stay on.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
start_xvfb || fail "no X server"
start_weston "$work/xdg" || fail "no compositor"

# weston's kiosk shell makes the window 1280x980: the picture scaled by 2 with 10 rows of black
# above and below. These take screen pixels.
move() { xdotool mousemove --window "$wid" $((2 * $1)) $((10 + 2 * $2)) "${@:3}"; }
expect_at() { expect_pixel $((2 * $1)) $((10 + 2 * $2)) "$3" "$4"; }
lit_at() { lit $((2 * $1)) $((10 + 2 * $2)) $((2 * $3)) $((2 * $4)); }
# wait_for_picture WHAT: the menu bar's captions drawn, within 60 s (a renderer on a loaded
# machine starts slowly)
wait_for_picture() {
  for _ in $(seq 600); do
    [ "$(lit_at 0 0 200 18)" = 1 ] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "$1: the program ended"
    sleep 0.1
  done
  fail "$1: no menu bar within 60 s"
}

cyan=0,170,170 black=0,0,0 grey=170,170,170 red=255,85,85
launch_app "$source" env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY="$wayland_display" "$fontpeek"
wait_for_picture "WAYLAND_DISPLAY only"

# The first move may reach the compositor while the window is still being set up (SDL makes it
# anew for its renderer) and be lost with it; a user would move again, and so does this.
for _ in 1 2 3 4 5; do
  move 31 10
  move 30 10
  for _ in $(seq 20); do [ "$(pixel 4 14)" = "$cyan" ] && break 2; sleep 0.1; done
done
expect_at 2 2 "$cyan" "first entry under the pointer"
expect_pixel 4 9 "$black" "the border above the scaled picture"
# The entry's right edge (screen columns 71 and 72) stays sharp: no smoothing.
expect_pixel 143 20 "$cyan" "the first entry's last column, scaled by 2"
expect_pixel 144 20 "$black" "the column right of the first entry, scaled by 2"
expect_at 75 2 "$black" "second entry away from the pointer"
move 100 10
expect_at 75 2 "$cyan" "second entry under the pointer"
expect_at 2 2 "$black" "first entry away from the pointer"
# Above the picture, straight over the first entry: the pointer is off the picture.
move 30 10
expect_at 2 2 "$cyan" "first entry under the pointer again"
xdotool mousemove --window "$wid" 60 4
expect_at 2 2 "$black" "no entry lit with the pointer in the border"

move 30 10 click 1
expect_at 20 60 "$grey" "the dialog's outline after a click on the first entry"
expect_at 619 60 "$red" "the dialog's corner disc"
move 300 300
xdotool type --delay 50 cp866-8x16.fnt
for _ in $(seq 100); do [ "$(lit_at 350 96 248 256)" = 1 ] && break; sleep 0.1; done
[ "$(lit_at 350 96 248 256)" = 1 ] || fail "no glyph chart for the typed name"
[ "$(lit_at 342 372 200 16)" = 1 ] || fail "no file length caption for the typed name"
xdotool key Escape
expect_at 20 60 "$black" "the screen after Escape in the dialog"
xdotool key Escape
wait_exit 20
[ "$status" -eq 0 ] || fail "exit status $status"
[ -s "$work/out.txt" ] && fail "stdout not empty: $(cat "$work/out.txt")"
[ -s "$work/err.txt" ] && fail "stderr not empty: $(cat "$work/err.txt")"

# The user's choice of driver stands even where X11 would be taken.
launch_app "$source" env SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$wayland_display" "$fontpeek"
wait_for_picture "SDL_VIDEODRIVER=wayland beside DISPLAY"
[ -z "$(xdotool search --name '^fontpeek$' 2>/dev/null)" ] || fail "an X window opened"
move 30 10
expect_at 2 2 "$cyan" "first entry under the pointer, DISPLAY set"
kill_server "$weston_pid"
weston_pid=
expect_display_lost 20 "the compositor went away"
echo "wayland: highlight, pointer off the picture, dialog, typed preview, Escape, driver choice and lost compositor behave"
