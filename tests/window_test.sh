#!/usr/bin/env bash
# Starts the built program in a real window under Xvfb and drives it with xdotool: the title,
# the menu highlight under the pointer, the dialog with a preview, the close box leaving it open, Escape ending it with
# status 0 and nothing on the console.
#   window_test.sh FONTPEEK X11_CLOSE SOURCE_DIR
set -u
fontpeek=$(realpath "$1") x11close=$(realpath "$2") source=$(realpath "$3")
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb || fail "no X server"
start_app "$source" "$fontpeek"
[ "$(xdotool getwindowname "$wid")" = fontpeek ] || fail "title is not fontpeek"

cyan=0,170,170 black=0,0,0

xdotool mousemove --window "$wid" 30 10
expect_pixel 2 2 "$cyan" "first entry under the pointer"
expect_pixel 75 2 "$black" "second entry away from the pointer"
xdotool mousemove --window "$wid" 100 10
expect_pixel 75 2 "$cyan" "second entry under the pointer"
expect_pixel 2 2 "$black" "first entry away from the pointer"
xdotool mousemove --window "$wid" 300 300
expect_pixel 75 2 "$black" "no entry under the pointer"

# The dialog: open it, pick the first font, see its preview, cancel, and find the screen back.
grey=170,170,170 red=255,85,85
xdotool mousemove --window "$wid" 30 10 click 1
expect_pixel 20 60 "$grey" "the dialog's outline after a click on the first entry"
expect_pixel 619 60 "$red" "the dialog's corner disc"
xdotool mousemove --window "$wid" 40 97 click 1
for _ in $(seq 60); do [ "$(lit 350 96 248 256)" = 1 ] && break; sleep 0.05; done
[ "$(lit 350 96 248 256)" = 1 ] || fail "no glyph chart after picking the first font"
[ "$(lit 342 372 200 16)" = 1 ] || fail "no file length caption"
xdotool mousemove --window "$wid" 540 435 click 1
expect_pixel 20 60 "$black" "the screen after cancelling"
expect_pixel 619 60 "$black" "the disc's place after cancelling"
xdotool mousemove --window "$wid" 100 10 click 1
expect_pixel 20 60 "$grey" "the dialog after a click on the second entry"
xdotool mousemove --window "$wid" 300 300
xdotool key Escape
expect_pixel 20 60 "$black" "the screen after Escape in the dialog"

# A larger window shows the picture scaled by 2 (1300x1000: 10 columns and 20 rows of border),
# and the pointer maps back to screen pixels.
xdotool windowsize --sync "$wid" 1300 1000 2>/dev/null || xdotool windowsize "$wid" 1300 1000
xdotool mousemove --window "$wid" 70 40
expect_pixel 10 24 "$cyan" "first entry under the pointer, scaled by 2"
expect_pixel 9 24 "$black" "the border left of the scaled picture"
expect_pixel 10 19 "$black" "the border above the scaled picture"
expect_pixel 160 24 "$black" "the second entry, scaled"

"$x11close" "$wid" || fail "could not send the close message"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the close box ended the program"

xdotool key Escape
wait_exit 5
[ "$status" -eq 0 ] || fail "exit status $status"
[ -s "$work/out.txt" ] && fail "stdout not empty: $(cat "$work/out.txt")"
[ -s "$work/err.txt" ] && fail "stderr not empty: $(cat "$work/err.txt")"
echo "real window: title, highlight, dialog, preview, close box and Escape behave"
