#!/usr/bin/env bash
# The installed program. cmake --install puts every file in its place; the desktop entry, the
# AppStream metadata and the manual pages pass their validators; cpack builds a Debian package
# on which lintian finds no error and no warning. The package, unpacked into a scratch root, is
# run under Xvfb: from an empty folder it draws its captions and lists its fonts from its own
# installed data, and from a folder with a font16rus and a fonts/ of its own, those win. From a
# terminal it answers --help and --version, with or without a display, with the package's
# version. Its desktop entry, launched by gio from a home folder, lists the user's collection
# (filled by fontpeek-import given no -o) or the folder it is given, and the window carries the
# installed icon.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$1") source=$(realpath "$2")
source "$(dirname "$0")/xvfb_lib.sh"

# ---- cmake --install
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" --strip >/dev/null || fail "cmake --install failed"
for f in bin/fontpeek bin/fontpeek-import bin/fontpeek-export share/fontpeek/font16rus share/fontpeek/fonts/cp437-8x16.fnt \
  share/applications/fontpeek.desktop share/metainfo/org.fontpeek.fontpeek.metainfo.xml \
  share/man/man1/fontpeek.1.gz share/man/man1/fontpeek-import.1.gz share/man/man1/fontpeek-export.1.gz \
  share/doc/fontpeek/copyright share/doc/fontpeek/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/fontpeek.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x$size" ] ||
    fail "no ${size}x$size icon in the hicolor theme"
done
entry=$prefix/share/applications/fontpeek.desktop
grep -qx "Exec=$prefix/bin/fontpeek %f" "$entry" ||
  fail "the desktop entry does not run $prefix/bin/fontpeek on a folder"
grep -q '^MimeType=' "$entry" && fail "the desktop entry claims a MIME type"
grep -q '^Path=' "$entry" && fail "the desktop entry chooses the working directory"

# ---- validators: each must say nothing but success, hints included
out=$(desktop-file-validate "$prefix/share/applications/fontpeek.desktop" 2>&1) ||
  fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --pedantic \
  "$prefix/share/metainfo/org.fontpeek.fontpeek.metainfo.xml" 2>&1) || fail "appstreamcli: $out"
for page in fontpeek fontpeek-import fontpeek-export; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man $page: $out"
done

# ---- the Debian package
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.txt" 2>&1) ||
  fail "cpack: $(cat "$work/cpack.txt")"
deb=$(ls "$work"/pkg/*.deb)
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's version is not the package's $version"
grep -q "<release version=\"$version\"" "$source/packaging/org.fontpeek.fontpeek.metainfo.xml" ||
  fail "the AppStream metadata has no release $version"
for page in fontpeek fontpeek-import fontpeek-export; do
  grep -q "^\.TH .* \"fontpeek $version\"" "$source/docs/man/$page.1" ||
    fail "the manual page $page is not of version $version"
done
tags=$(lintian --pedantic -I "$deb" 2>/dev/null)
echo "$tags" | grep -q '^[EW]: ' && fail "lintian:
$(echo "$tags" | grep '^[EW]: ')"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependency on libc6"
root=$work/root
dpkg-deb -x "$deb" "$root"
entry=$root/usr/share/applications/fontpeek.desktop
grep -qx "Exec=/usr/bin/fontpeek %f" "$entry" && ! grep -q '^Path=' "$entry" ||
  fail "the packaged desktop entry does not run /usr/bin/fontpeek on a folder where it is started"
[ -z "$(file "$root/usr/bin/fontpeek" "$root/usr/bin/fontpeek-import" "$root/usr/bin/fontpeek-export" | grep -v ', stripped')" ] ||
  fail "unstripped binaries in the package"
# The packaged export runs, and makes a console font of a packaged one.
mkdir "$work/exported"
"$root/usr/bin/fontpeek-export" --to psf "$root/usr/share/fontpeek/fonts/cp866-8x16.fnt" \
  -o "$work/exported" >/dev/null && psfgettable "$work/exported/cp866-8x16.psf" | grep -q $'^0x080\tU+0410$' ||
  fail "the packaged fontpeek-export does not write cp866-8x16.fnt as PSF2"

# ---- what the installed program shows, compared with what its font files hold
# The glyph table of a font file of 8x16 glyphs into the array glyphs.
load_font() {
  mapfile -t glyphs < <(od -An -tu1 -v -j5 -N4096 "$1" | tr -s ' ' '\n' | grep -v '^$')
  [ ${#glyphs[@]} -eq 4096 ] || fail "$1 is not an 8x16 font file"
}
codes_of() {  # the byte values of an ASCII text
  local text=$1 i
  for ((i = 0; i < ${#text}; i++)); do printf '%d ' "'${text:i:1}"; done
}
# drawn_md5 CELLS R,G,B CODE...: the MD5 of the raw RGB picture of CELLS 8x16 cells holding
# glyphs CODE... of the loaded font in colour R,G,B on black, drawn here from the font's bits.
drawn_md5() {
  local cells=$1 colour=$2
  shift 2
  local codes=("$@") ink row cell bit byte picture=""
  ink=$(printf '\\x%02x' ${colour//,/ })
  for ((row = 0; row < 16; row++)); do
    for ((cell = 0; cell < cells; cell++)); do
      byte=0
      [ "$cell" -lt ${#codes[@]} ] && byte=${glyphs[16 * ${codes[cell]} + row]}
      for ((bit = 0; bit < 8; bit++)); do
        if (((byte >> bit) & 1)); then picture+=$ink; else picture+='\x00\x00\x00'; fi
      done
    done
  done
  printf "$picture" | md5sum
}
shot() { import -window "$wid" "$work/shot.png" 2>/dev/null; }
shown_md5() {  # shown_md5 X Y CELLS: the same of the window's last shot
  convert "$work/shot.png" -crop "$(($3 * 8))x16+$1+$2" +repage -depth 8 rgb:- | md5sum
}
white=255,255,255 grey=170,170,170
open_caption="206 242 234 240 251 242 252" save_caption="209 238 245 240 224 237 232 242 252"

# expect_captions FONT WHAT: both menu captions show FONT's glyphs (one blank cell after each).
expect_captions() {
  load_font "$1"
  local want
  want="$(drawn_md5 8 $white $open_caption) $(drawn_md5 10 $white $save_caption)"
  xdotool mousemove --window "$wid" 300 300
  for _ in $(seq 60); do
    shot
    [ "$(shown_md5 8 2 8) $(shown_md5 80 2 10)" = "$want" ] && return 0
    sleep 0.05
  done
  fail "$2: the menu captions are not drawn from $1"
}
# expect_listed FONT NAME...: the dialog's rows show exactly these names, in any order, drawn
# with FONT's glyphs, and the row after them is empty.
expect_listed() {
  load_font "$1"
  shift
  local -A want=()
  local name i seen
  for name in "$@"; do want[$(drawn_md5 24 $grey $(codes_of "$name"))]=$name; done
  local empty
  empty=$(drawn_md5 24 $grey)
  for _ in $(seq 60); do
    shot
    seen=()
    for ((i = 0; i < $#; i++)); do
      name=${want[$(shown_md5 32 $((92 + 16 * i)) 24)]:-}
      [ -n "$name" ] && seen+=("$name")
    done
    if [ ${#seen[@]} -eq $# ] && [ "$(printf '%s\n' "${seen[@]}" | sort -u | wc -l)" -eq $# ] &&
      [ "$(shown_md5 32 $((92 + 16 * $#)) 24)" = "$empty" ]; then
      return 0
    fi
    sleep 0.05
  done
  fail "the dialog does not list exactly: $*"
}
# dialog_lists FONT NAME...: the menu's first entry opens the dialog, which lists exactly these
# names drawn in FONT's glyphs, and Escape closes it, the screen as before.
dialog_lists() {
  xdotool mousemove --window "$wid" 30 10 click 1
  expect_pixel 20 60 "$grey" "the dialog's outline"
  expect_listed "$@"
  xdotool key Escape
  expect_pixel 20 60 0,0,0 "the screen after Escape in the dialog"
}

# run_in DIR CAPTION-FONT LIST-FONT NAME...: the installed program started in DIR draws its
# captions from CAPTION-FONT and lists exactly NAME... in its dialog; Escape twice ends it
# with status 0 and an empty console.
run_in() {
  local dir=$1 captions=$2 listing=$3
  shift 3
  start_app_in "$dir" "$root/usr/bin/fontpeek"
  expect_captions "$captions" "started in $dir"
  dialog_lists "$listing" "$@"
  xdotool key Escape
  wait_exit 10
  [ "$status" -eq 0 ] || fail "started in $dir: exit status $status"
  [ -s "$work/out.txt" ] || [ -s "$work/err.txt" ] &&
    fail "started in $dir: the console is not empty: $(cat "$work/out.txt" "$work/err.txt")"
}

# ---- the installed program and tool from a terminal, with no display and with one
# answer WHAT ARGS...: the installed program's stdout in $answer, run with the display
# use_display ("" for none)
answer() {
  local what=$1
  shift
  answer=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY ${use_display:+DISPLAY=$use_display} \
    "$root/usr/bin/fontpeek" "$@" 2>"$work/err.txt") || fail "$what: status $?"
  [ -s "$work/err.txt" ] && fail "$what: stderr: $(cat "$work/err.txt")"
}
for display in "" x11; do
  use_display=
  [ -n "$display" ] && { start_xvfb || fail "no X server"; use_display=$DISPLAY; }
  answer "--version ${display:-without a display}" --version
  [ "$answer" = "fontpeek $version" ] || fail "fontpeek --version says $answer, the package $version"
  answer "--help ${display:-without a display}" --help
  [[ $answer == "usage: fontpeek [DIR]"* ]] || fail "fontpeek --help: $answer"
done
[ "$("$root/usr/bin/fontpeek-import" --version)" = "fontpeek-import $version" ] ||
  fail "fontpeek-import --version is not $version"
# refused STATUS ARGS...: the installed program refuses ARGS in one line with STATUS, no window
refused() {
  local want=$1
  shift
  (cd "$work" && "$root/usr/bin/fontpeek" "$@" >"$work/out.txt" 2>"$work/err.txt")
  local got=$?
  [ "$got" -eq "$want" ] && [ ! -s "$work/out.txt" ] && [ "$(wc -l <"$work/err.txt")" -eq 1 ] ||
    fail "fontpeek $*: status $got, not $want, or not one line: $(cat "$work/err.txt")"
}
refused 1 "$work/missing"
refused 1 "$deb"
refused 2 --bogus
refused 2 "$work" "$work"
[ -z "$(xdotool search --name '^fontpeek' 2>/dev/null)" ] || fail "a window opened for the command line"

installed=$root/usr/share/fontpeek
mapfile -t bundled < <(ls "$installed/fonts")
[ ${#bundled[@]} -gt 1 ] || fail "the package holds no fonts"

mkdir "$work/empty"
run_in "$work/empty" "$installed/font16rus" "$installed/font16rus" "${bundled[@]}"

# A folder of one's own: a font16rus of other glyphs (code page 437 ones, which draw the
# captions unlike the installed glyphs) and a fonts/ holding one font.
own=$work/own
mkdir -p "$own/fonts"
cp "$source/fonts/cp437-8x16.fnt" "$own/font16rus"
cp "$source/fonts/cp866-8x8.fnt" "$own/fonts/mine.fnt"
load_font "$own/font16rus"
a=$(drawn_md5 8 $white $open_caption)
load_font "$installed/font16rus"
[ "$a" != "$(drawn_md5 8 $white $open_caption)" ] || fail "the two font16rus draw the same captions"
run_in "$own" "$own/font16rus" "$own/font16rus" mine.fnt

# ---- the desktop entry, launched as a desktop does (GLib's gio expands its Exec line), from a
# home folder of no fonts whose collection the installed fontpeek-import, given no -o, fills
home=$work/home
mkdir "$home"
sed "s|^Exec=/usr/bin/|Exec=$root/usr/bin/|" "$entry" >"$work/fontpeek.desktop"
(cd "$home" && env -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/fontpeek-import" \
  "$source/fonts/cp866-8x8.fnt" >"$work/import.txt" 2>&1) || fail "import: $(cat "$work/import.txt")"
collection=$home/.local/share/fontpeek/fonts
grep -qx "written $collection/cp866-8x8.fnt from $source/fonts/cp866-8x8.fnt: .*" "$work/import.txt" &&
  [ -f "$collection/cp866-8x8.fnt" ] ||
  fail "fontpeek-import without -o did not write into $collection: $(cat "$work/import.txt")"
# launch TITLE [FOLDER]: the entry launched from the home folder, its window titled TITLE in wid
launch() {
  local title=$1
  shift
  (cd "$home" && exec env -u XDG_DATA_HOME HOME="$home" gio launch "$work/fontpeek.desktop" "$@" \
    >"$work/out.txt" 2>"$work/err.txt") || fail "gio launch: status $?"
  wid=
  for _ in $(seq 400); do
    wid=$(xdotool search --name "^fontpeek" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || fail "the desktop entry ${1:+with $1 }opened no window"
  [ "$(xdotool getwindowname "$wid")" = "$title" ] ||
    fail "the desktop entry's window is titled $(xdotool getwindowname "$wid"), not $title"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}
# listed_and_quit NAME...: the dialog lists exactly NAME... with the installed captions; then
# Escape twice ends the program, leaving the console empty.
listed_and_quit() {
  local pid
  pid=$(xprop -id "$wid" _NET_WM_PID | grep -o '[0-9]*$')
  expect_captions "$installed/font16rus" "launched from the desktop"
  dialog_lists "$installed/font16rus" "$@"
  xdotool key Escape
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "the program launched from the desktop did not end"
  [ -s "$work/out.txt" ] || [ -s "$work/err.txt" ] &&
    fail "launched from the desktop: the console is not empty: $(cat "$work/out.txt" "$work/err.txt")"
}
launch fontpeek
# Its icon on the way: the installed 64x64 one, as the window system holds it.
icon=$(xprop -notype -id "$wid" 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' | tr -d ' ' |
  tr ',' '\n' | awk 'NR > 2 { printf "%d,%d,%d\n", int($1 / 65536) % 256, int($1 / 256) % 256, $1 % 256 }')
[ "$icon" = "$(convert "$root/usr/share/icons/hicolor/64x64/apps/fontpeek.png" -depth 8 rgb:- |
  od -An -tu1 -v | tr -s ' ' '\n' | grep -v '^$' | paste -d, - - -)" ] ||
  fail "the window's icon is not the installed fontpeek.png"
listed_and_quit cp866-8x8.fnt
folder="$work/a folder"
mkdir "$folder"
cp "$source/fonts/cp437-8x16.fnt" "$source/fonts/cp437-8x14.fnt" "$folder/"
launch "fontpeek - $folder" "$folder"
listed_and_quit cp437-8x16.fnt cp437-8x14.fnt

echo "installed and packaged, lintian clean: $(basename "$deb"); the installed program finds its data"
