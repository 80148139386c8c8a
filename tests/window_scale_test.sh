#!/usr/bin/env bash
# The picture at 2x and 3x in a real window under Xvfb: after a change (the dialog opening over
# the main screen), every window line of every changed row shows that row. The whole picture is
# compared with the same moment at 1x, scaled by ImageMagick, not one line of it. Then the
# pointer off the picture or the window, and Alt+F4.
#   window_scale_test.sh FONTPEEK SOURCE_DIR
set -u
fontpeek=$(realpath "$1") source=$(realpath "$2")
source "$(dirname "$0")/xvfb_lib.sh"
expect_seconds=10  # a loaded machine refreshes late; each wait ends as soon as it is met
start_xvfb 1920x1440x24 || fail "no X server"
start_app "$source" "$fontpeek"
xdotool windowmove --sync "$wid" 0 0 2>/dev/null || xdotool windowmove "$wid" 0 0

grey=170,170,170 black=0,0,0

# shot SCALE FILE: the window's picture, 640·SCALE × 480·SCALE from its top-left, with the
# caret (screen columns 32-33, rows 412-427) painted black, since it blinks.
shot() {
  local s=$1
  import -window "$wid" "$work/raw.ppm" 2>/dev/null || return 1
  convert "$work/raw.ppm" -crop "$((640 * s))x$((480 * s))+0+0" +repage -fill black \
    -draw "rectangle $((32 * s)),$((412 * s)) $((34 * s - 1)),$((428 * s - 1))" "$2"
}

# open_dialog SCALE: a click on "Открыть", then the pointer off the dialog's parts.
open_dialog() {
  xdotool mousemove --window "$wid" $((10 * $1)) $((10 * $1)) click 1
  xdotool mousemove --window "$wid" $((300 * $1)) $((470 * $1))
}

# The reference: the dialog just opened at 1x, its empty text field and no hover.
open_dialog 1
expect_pixel 20 60 "$grey" "the dialog at 1x"
# Taken once two shots in a row agree: every refresh of the opening has reached the window.
stable=
for _ in $(seq 50); do
  shot 1 "$work/one.ppm" || fail "no screenshot at 1x"
  [ -n "$stable" ] && [ "$(compare -metric AE "$work/one.ppm" "$work/prev.ppm" null: 2>&1)" = 0 ] &&
    break
  stable=1
  cp "$work/one.ppm" "$work/prev.ppm"
  sleep 0.1
done
xdotool key Escape
expect_pixel 20 60 "$black" "the dialog closed at 1x"

for scale in 2 3; do
  xdotool windowsize --sync "$wid" $((640 * scale)) $((480 * scale)) 2>/dev/null ||
    xdotool windowsize "$wid" $((640 * scale)) $((480 * scale))
  # The resize repaints the whole window; the dialog that opens after it is a change.
  expect_pixel $((20 * scale)) $((60 * scale)) "$black" "the main screen at ${scale}x"
  expect_pixel 0 0 "$black" "the menu bar at ${scale}x before the click"
  open_dialog "$scale"
  convert "$work/one.ppm" -sample "$((100 * scale))%" "$work/want.ppm"
  differing=unknown
  for _ in $(seq 100); do  # up to about 20 s on a loaded machine
    if shot "$scale" "$work/got.ppm"; then
      differing=$(compare -metric AE "$work/want.ppm" "$work/got.ppm" null: 2>&1)
      [ "$differing" = 0 ] && break
    fi
    sleep 0.1
  done
  if [ "$differing" != 0 ]; then
    # Where they are, as the box around them (WxH+X+Y in window pixels), for the log.
    box=$(convert "$work/want.ppm" "$work/got.ppm" -compose difference -composite -threshold 0 \
      -format %@ info: 2>/dev/null)
    fail "${scale}x: $differing pixels differ from the 1x picture scaled (within $box)"
  fi
  xdotool key Escape
  expect_pixel $((20 * scale)) $((60 * scale)) "$black" "the dialog closed at ${scale}x"
done

# A pointer on the border round the picture, or outside the window, is on no screen pixel: the
# entry it left is no longer highlighted (1300x1000: scale 2, 10 columns of border).
cyan=0,170,170
xdotool windowsize --sync "$wid" 1300 1000 2>/dev/null || xdotool windowsize "$wid" 1300 1000
for away in "9 40 the border left of the picture" "1500 40 outside the window"; do
  read -r x y what <<<"$away"
  xdotool mousemove --window "$wid" 70 40
  expect_pixel 10 24 "$cyan" "the first entry under the pointer, before $what"
  if [ "$x" -lt 1300 ]; then xdotool mousemove --window "$wid" "$x" "$y"; else xdotool mousemove "$x" "$y"; fi
  expect_pixel 10 24 "$black" "the first entry with the pointer on $what"
done

# Alt+F4 asks to close, as the close box does: it reaches the program as a key, and the window
# stays.
xdotool mousemove --window "$wid" 600 600
xdotool key alt+F4
for _ in $(seq 10); do kill -0 "$app_pid" 2>/dev/null || fail "Alt+F4 ended the program"; sleep 0.05; done
[ -n "$(xdotool search --name '^fontpeek$' 2>/dev/null)" ] || fail "Alt+F4 closed the window"

xdotool key Escape
wait_exit 5
[ "$status" -eq 0 ] || fail "exit status $status"
echo "real window at 2x and 3x: every window line of every changed row shows the picture"
