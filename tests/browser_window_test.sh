#!/usr/bin/env bash
# The browser in a real window under Xvfb, driven with xdotool: a folder holding a font of each
# form the font library reads is walked with Down, and each file's panel in the window is the
# program's own drawing of it, pixel for pixel (tests/panel_picture.cpp draws it); Enter shows
# the last on the main screen; a subfolder is entered. Debian's console fonts scroll under the
# wheel. The close box ends the program with status 0 and nothing on the console.
#   browser_window_test.sh FONTPEEK X11_CLOSE PANEL_PICTURE SOURCE_DIR
set -u
fontpeek=$(realpath "$1") x11close=$(realpath "$2") panel=$(realpath "$3") source=$(realpath "$4")
source "$(dirname "$0")/xvfb_lib.sh"
expect_seconds=10  # a loaded machine refreshes late; each wait ends as soon as it is met
corpus=$source/tests/fuzz/corpus

# ---- a folder of every form, and a folder inside it
forms=$work/forms
mkdir -p "$forms/more" "$work/run"
cp "$source/font16rus" "$work/run/"
cp "$source/fonts/cp866-8x16.fnt" "$forms/own-cp866-8x16.fnt"
cp "$source/fonts/cp437-8x14.fnt" "$forms/more/"
cp /usr/share/consolefonts/Lat2-Terminus16.psf.gz /usr/share/consolefonts/737.cp "$forms/" &&
  cp /usr/share/fonts/X11/misc/6x13.pcf.gz /usr/share/wine/fonts/vgafix.fon "$forms/" &&
  pcf2bdf -o "$forms/6x13.bdf" /usr/share/fonts/X11/misc/6x13.pcf.gz ||
  fail "Debian's fonts are missing (console-setup-linux, console-data, xfonts-base, fonts-wine, pcf2bdf)"
cp "$corpus/fuzz_import_containers/dos-437-850-8x8.cpi" "$forms/dos-437-850.cpi"
cp "$corpus/fuzz_import_fnt/vgafix-0.fnt" "$forms/vgafix.fnt"
cp "$corpus/fuzz_import_hex/unifont-0000-007f" "$forms/unifont-ascii.hex"
cp "$corpus/fuzz_import_fontx2/default8x16" "$forms/default8x16.fx"
cp "$corpus/fuzz_import_xbin/font-palette" "$forms/font-palette.xb"
cp "$corpus/fuzz_import_raw/Lat15-VGA14" "$forms/Lat15-VGA14.f14"
files=("$forms"/*.*)

# want_md5 FILE: the MD5 of the panel the program draws for FILE
want_md5() { "$panel" "$work/run/font16rus" "$1" | md5sum | cut -d' ' -f1; }
# panel_md5: the MD5 of the panel the window shows
panel_md5() {
  import -window "$wid" "$work/shot.ppm" 2>/dev/null || return 1
  convert "$work/shot.ppm" -crop 270x300+340+90 +repage -depth 8 ppm:- | md5sum | cut -d' ' -f1
}
declare -A wanted=()
for f in "${files[@]}"; do wanted[$(want_md5 "$f")]=$(basename "$f"); done
[ ${#wanted[@]} -eq ${#files[@]} ] || fail "two files of different forms draw the same panel"

start_xvfb || fail "no X server"
launch_app_in "$work/run" "$fontpeek" "$forms"
wait_for_window "^fontpeek - $forms\$"
grey=170,170,170 black=0,0,0 cyan=0,170,170
# open_dialog: "Открыть" clicked once the program has seen the pointer on it (a slow start, as
# under ThreadSanitizer, might not have the window's focus yet at the click).
open_dialog() {
  xdotool mousemove --window "$wid" 30 10
  expect_pixel 2 2 "$cyan" "the first entry under the pointer"
  xdotool click 1
  expect_pixel 20 60 "$grey" "the dialog's outline"
  xdotool mousemove --window "$wid" 300 470
}
open_dialog

# Down through the list: the folder first, then each file's panel, as the program draws it.
declare -A seen=()
xdotool key Down  # "more/"
for _ in "${files[@]}"; do
  last=$(panel_md5)
  xdotool key Down
  got=
  for _ in $(seq $((expect_seconds * 10))); do
    got=$(panel_md5)
    [ -n "${wanted[$got]:-}" ] && [ "$got" != "$last" ] && break
    sleep 0.1
  done
  [ -n "${wanted[$got]:-}" ] || fail "after Down, the panel is none of the forms' panels"
  seen[${wanted[$got]}]=1
done
[ ${#seen[@]} -eq ${#files[@]} ] ||
  fail "panels shown: ${!seen[*]}; wanted all of: ${wanted[*]}"

# Enter opens the last: the dialog closes and the main screen shows its chart.
xdotool key Return
expect_pixel 20 60 "$black" "the dialog closed by Enter"
for _ in $(seq $((expect_seconds * 10))); do [ "$(lit 0 100 640 370)" = 1 ] && break; sleep 0.1; done
[ "$(lit 0 100 640 370)" = 1 ] || fail "no chart on the main screen after Enter"

# The next opening stands where the last ended; up to the folder, Enter lists it, and Down
# chooses its one font.
open_dialog
for _ in "${files[@]}"; do xdotool key Up; done
xdotool key Return Down Down
want=$(want_md5 "$forms/more/cp437-8x14.fnt")
for _ in $(seq $((expect_seconds * 10))); do [ "$(panel_md5)" = "$want" ] && break; sleep 0.1; done
[ "$(panel_md5)" = "$want" ] || fail "in more/, the panel is not cp437-8x14.fnt's"
xdotool key Escape
expect_pixel 20 60 "$black" "the dialog closed by Escape"

# The close box ends the browser, status 0, nothing on the console.
"$x11close" "$wid" || fail "could not send the close message"
wait_exit 10
[ "$status" -eq 0 ] || fail "the close box: exit status $status"
[ -s "$work/out.txt" ] || [ -s "$work/err.txt" ] && fail "the console: $(cat "$work/out.txt" "$work/err.txt")"

# Debian's console fonts (hundreds): the wheel scrolls the list three names a notch, and the
# thumb (10 rows, at the top) moves down the track with it.
launch_app_in "$work/run" "$fontpeek" /usr/share/consolefonts
wait_for_window '^fontpeek - /usr/share/consolefonts$'
open_dialog
xdotool mousemove --window "$wid" 150 200
blue=0,0,170
expect_pixel 311 112 "$blue" "the thumb at the top"
xdotool click --repeat 5 5
expect_pixel 311 112 "$black" "the thumb moved down by the wheel"
expect_pixel 311 120 "$blue" "the thumb a little lower"
xdotool key Escape
expect_pixel 20 60 "$black" "the dialog closed"
xdotool key Escape
wait_exit 10
[ "$status" -eq 0 ] || fail "Escape: exit status $status"
echo "browser in a real window: every form previewed as drawn, Enter, a folder, the wheel, the close box"
