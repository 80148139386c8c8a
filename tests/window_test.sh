#!/usr/bin/env bash
# Starts the built program in a real window under Xvfb and drives it with xdotool: the title,
# the menu highlight under the pointer, the dialog with a preview, the close box leaving it open, Escape ending it with
# status 0 and nothing on the console.
#   window_test.sh FONTPEEK X11_CLOSE SOURCE_DIR
set -u
fontpeek=$(realpath "$1") x11close=$(realpath "$2") source=$(realpath "$3")
work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  cat "$work/err.txt" 2>/dev/null
  exit 1
}

# A display number nobody uses.
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

cp "$source/font16rus" "$work/" && cp -r "$source/fonts" "$work/"
(cd "$work" && exec "$fontpeek" >"$work/out.txt" 2>"$work/err.txt") &
app_pid=$!

wid=
for _ in $(seq 200); do
  wid=$(xdotool search --name '^fontpeek$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || fail "no window titled fontpeek appeared"
[ "$(xdotool getwindowname "$wid")" = fontpeek ] || fail "title is not fontpeek"
xdotool windowfocus --sync "$wid" 2>/dev/null

# pixel X Y: the window's colour there as "r,g,b"
pixel() {
  import -window "$wid" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
# expect_pixel X Y RGB WHAT: waits up to a second for the refresh to show it
expect_pixel() {
  local got
  for _ in $(seq 20); do
    got=$(pixel "$1" "$2")
    [ "$got" = "$3" ] && return 0
    sleep 0.05
  done
  fail "$4: pixel ($1,$2) is $got, not $3"
}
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
lit() {  # lit X Y W H: whether any pixel of that rectangle is not black
  import -window "$wid" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop "$3x$4+$1+$2" -format '%[fx:maxima.r>0||maxima.g>0]' info:
}
for _ in $(seq 20); do [ "$(lit 350 96 248 256)" = 1 ] && break; sleep 0.05; done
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

"$x11close" "$wid" || fail "could not send the close message"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the close box ended the program"

xdotool key Escape
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "Escape did not end the program"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
[ -s "$work/out.txt" ] && fail "stdout not empty: $(cat "$work/out.txt")"
[ -s "$work/err.txt" ] && fail "stderr not empty: $(cat "$work/err.txt")"
echo "real window: title, highlight, dialog, preview, close box and Escape behave"
