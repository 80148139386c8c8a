#!/usr/bin/env bash
# The built program as a terminal and a desktop meet it. --help and --version answer at once
# with no display, with a display nobody serves and with a real one, and open no window; usage
# errors and folders that cannot be listed get one line and their status, no window. Under
# Xvfb, `fontpeek DIR` names the folder in its title (without a folder the title stays
# "fontpeek"), and the window's _NET_WM_ICON is the installed 64x64 icon, pixel for pixel.
# Under Wayland the window's app id names the desktop entry, whose icon compositors show. The
# desktop entry, launched by gio, passes a folder as DIR and leaves the working directory be;
# it claims no MIME type, so that it handles no folder it is not given.
# fontpeek-import given no -o writes into the user's collection, making it.
#   desktop_test.sh FONTPEEK FONTPEEK_IMPORT BUILD_DIR SOURCE_DIR
set -u
fontpeek=$(realpath "$1") import=$(realpath "$2") build=$(realpath "$3") source=$(realpath "$4")
source "$(dirname "$0")/xvfb_lib.sh"

# run WHERE ARGS...: the program run in $work/cwd with ARGS, no display unless WHERE is x11
# (the Xvfb below) or dead (a display nobody serves); sets status, out and err.
run() {
  local where=$1
  shift
  local env=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u DISPLAY XDG_DATA_HOME="$work/data")
  [ "$where" = x11 ] && env+=(DISPLAY="$DISPLAY")
  [ "$where" = dead ] && env+=(DISPLAY=:59999)
  (cd "$work/cwd" && timeout 20 "${env[@]}" "$fontpeek" "$@" >"$work/out" 2>"$work/err")
  status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}
# one_line WHAT STATUS PATTERN: the last run ended with STATUS, stdout empty, and one line on
# stderr matching PATTERN
one_line() {
  [ "$status" -eq "$2" ] || fail "$1: status $status, not $2 (stderr: $err)"
  [ -z "$out" ] || fail "$1: stdout is $out"
  [ "$(wc -l <"$work/err")" -eq 1 ] && [[ $err =~ $3 ]] || fail "$1: stderr is: $err"
}
windows() { xdotool search --name '^fontpeek' 2>/dev/null | wc -l; }

start_xvfb || fail "no X server"
mkdir -p "$work/cwd/fonts" "$work/dir with space" "$work/-x"
cp "$source/font16rus" "$work/cwd/"
cp "$source/fonts/cp866-8x8.fnt" "$work/dir with space/"
: >"$work/cwd/plain"
version=$("$import" --version) || fail "fontpeek-import --version: status $?"
version=${version#fontpeek-import }

for where in none dead x11; do
  run $where --help
  [ "$status" -eq 0 ] && [ -z "$err" ] || fail "--help ($where): status $status, stderr $err"
  [[ $out == "usage: fontpeek [DIR]"* ]] || fail "--help ($where) shows no usage: $out"
  [[ $out == *"
  $work/data/fontpeek/fonts
"* ]] || fail "--help ($where) does not name this user's collection: $out"
  run $where --version
  [ "$status" -eq 0 ] && [ -z "$err" ] && [ "$out" = "fontpeek $version" ] ||
    fail "--version ($where): status $status, stdout $out, stderr $err (the tool says $version)"
  run $where --help DIR --bogus  # the first of them wins
  [ "$status" -eq 0 ] && [[ $out == usage:* ]] || fail "--help before more words ($where): $status"

  run $where -x
  one_line "an unknown option ($where)" 2 '^fontpeek: unknown option -x '
  run $where --helpme
  one_line "an option that only starts like one ($where)" 2 '^fontpeek: unknown option --helpme '
  run $where "$work/dir with space" "$work/cwd"
  one_line "two folders ($where)" 2 '^fontpeek: one folder at most'
  run $where -- "$work/-x" --help
  one_line "two folders after -- ($where)" 2 '^fontpeek: one folder at most'
  run $where missing
  one_line "a missing folder ($where)" 1 '^fontpeek: "missing": No such file or directory$'
  run $where plain
  one_line "a plain file ($where)" 1 '^fontpeek: "plain" is not a folder$'
  run $where $'bad\nname'
  one_line "a name with a line feed ($where)" 1 '^fontpeek: "bad\\x0aname": No such file'
done
[ "$(windows)" -eq 0 ] || fail "a window appeared for the command line"
# A folder that can be listed gets as far as the screen, which is not there.
run none "$work/dir with space"
one_line "a good folder, no display" 1 '^fontpeek: cannot open the screen: '
run dead -- "$work/-x"
one_line "a folder named like an option, after --" 1 '^fontpeek: cannot open the screen: '
# A folder that can be read but not searched gives its names but none of its files: an empty
# dialog, so it is refused too. Root searches anything; "nobody" shows what a user meets.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
shut=$(mktemp -d)
mkdir "$shut/fonts" && cp "$source/fonts/cp866-8x8.fnt" "$shut/fonts/" && chmod 755 "$shut" &&
  chmod 644 "$shut/fonts"
if "${as_user[@]}" "$fontpeek" --version >/dev/null 2>&1; then
  (cd "$shut" && timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "${as_user[@]}" "$fontpeek" fonts \
    >"$work/out" 2>"$work/err")
  status=$? out=$(cat "$work/out") err=$(cat "$work/err")
  one_line "a folder without search right" 1 '^fontpeek: "fonts": Permission denied$'
else
  echo "skipped the folder without search right: no other user can run $fontpeek"
fi
chmod 755 "$shut/fonts" && rm -rf "$shut"

# ---- fontpeek-import given no -o fills the user's collection, making it
# import_into WHAT WANT ENV...: the built tool, given no -o under ENV, writes the font into WANT
font=$source/fonts/cp866-8x8.fnt
import_into() {
  local what=$1 want=$2
  shift 2
  (cd "$work" && env -u XDG_DATA_HOME "$@" "$import" "$font" >"$work/out" 2>"$work/err") ||
    fail "import $what: status $?: $(cat "$work/out" "$work/err")"
  grep -qx "written $want/cp866-8x8.fnt from $font: .*" "$work/out" &&
    cmp -s "$font" "$want/cp866-8x8.fnt" ||
    fail "import $what did not write into $want: $(cat "$work/out")"
}
import_into "with HOME" "$work/h1/.local/share/fontpeek/fonts" HOME="$work/h1"
[ "$(stat -c %a "$work/h1/.local")" = 700 ] || fail "the made data folder is not private"
import_into "with XDG_DATA_HOME" "$work/x/fontpeek/fonts" HOME="$work/h1" XDG_DATA_HOME="$work/x"
import_into "with a relative XDG_DATA_HOME" "$work/h2/.local/share/fontpeek/fonts" \
  HOME="$work/h2" XDG_DATA_HOME=relative
[ -e "$work/relative" ] && fail "import wrote under a relative XDG_DATA_HOME"
mkdir "$work/h3" && : >"$work/h3/.local"
(env -u XDG_DATA_HOME HOME="$work/h3" "$import" "$font" >"$work/out" 2>"$work/err")
status=$? out=$(cat "$work/out") err=$(cat "$work/err")
one_line "import where the collection cannot be made" 1 "^fontpeek-import: $work/h3/.local is not a folder\$"
(env -u XDG_DATA_HOME -u HOME "$import" "$font" >"$work/out" 2>"$work/err")
[ $? -eq 2 ] || fail "import with no -o and no home: not a usage error"
"$import" --help | grep -q '(by default ~/.local/share/fontpeek/fonts), made when missing' ||
  fail "fontpeek-import --help does not name the collection"

# ---- the window: its title and its icon
# title_is TITLE: the program's window appears with exactly TITLE
title_is() {
  for _ in $(seq 400); do
    wid=$(xdotool search --name '^fontpeek' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || fail "no window appeared (wanted \"$1\")"
  local name
  name=$(xprop -id "$wid" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
  [ "$name" = "$1" ] || fail "the title is \"$name\", not \"$1\""
}
quit() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key Escape
  wait_exit 10
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

launch_app_in "$work/cwd" "$fontpeek"
title_is fontpeek
# The icon: width, height, then ARGB pixels, against the installed PNG's RGB.
shown=$(xprop -notype -id "$wid" 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' | tr -d ' ' |
  tr ',' '\n' | awk 'NR <= 2 { print; next } { printf "%d,%d,%d,%d\n", int($1 / 16777216),
    int($1 / 65536) % 256, int($1 / 256) % 256, $1 % 256 }')
want=$(printf '64\n64\n'; convert "$build/icons/64x64/apps/fontpeek.png" -depth 8 rgb:- |
  od -An -tu1 -v | tr -s ' ' '\n' | grep -v '^$' | paste -d, - - - | sed 's/^/255,/')
[ "$(echo "$shown" | wc -l)" -eq $((2 + 64 * 64)) ] ||
  fail "the window's icon is not 64x64: $(echo "$shown" | head -2 | tr '\n' ' ')"
[ "$shown" = "$want" ] || fail "the window's icon is not fontpeek.png"
quit "no folder"

launch_app_in "$work/cwd" "$fontpeek" "../dir with space/"
title_is "fontpeek - $work/dir with space"
quit "a relative folder"
launch_app_in "$work/cwd" "$fontpeek" .
title_is "fontpeek - $work/cwd"
quit "the working directory named"
# ---- the desktop entry, made for the built program and launched by gio as desktops do: a
# folder given reaches the program as DIR, and the program runs where it is launched from
sed "s|@FONTPEEK_BIN@|$fontpeek|" "$source/packaging/fontpeek.desktop.in" >"$work/fontpeek.desktop"
out=$(desktop-file-validate "$work/fontpeek.desktop" 2>&1) && [ -z "$out" ] ||
  fail "desktop-file-validate: $out"
# It takes a folder (%f), and claims no kind of file: a program that answered for
# inode/directory would become the handler of every folder where no file manager is installed
# (xdg-open FOLDER would start it).
grep -qx "Exec=$fontpeek %f" "$work/fontpeek.desktop" ||
  fail "the desktop entry does not take a folder (%f)"
grep -q '^MimeType=' "$work/fontpeek.desktop" && fail "the desktop entry claims a MIME type"
# As a desktop without a file manager sees it: the entry installed alone, its MIME cache built,
# GLib names no application for folders (the entry that claimed them was made their default).
mkdir -p "$work/mime/applications" && cp "$work/fontpeek.desktop" "$work/mime/applications/"
update-desktop-database "$work/mime/applications" || fail "update-desktop-database: status $?"
handler=$(XDG_DATA_HOME=$work/mime XDG_DATA_DIRS=$work/no-data gio mime inode/directory 2>&1)
[[ $handler == *fontpeek* ]] && fail "fontpeek handles folders: $handler"
# desktop_launch TITLE [FOLDER]: gio launches the entry from $work/cwd; the window is titled
# TITLE, and the program's working directory is $work/cwd
desktop_launch() {
  local title=$1
  shift
  (cd "$work/cwd" && gio launch "$work/fontpeek.desktop" "$@" >"$work/out.txt" 2>"$work/err.txt") ||
    fail "gio launch: status $?"
  title_is "$title"
  local pid
  pid=$(xprop -id "$wid" _NET_WM_PID | grep -o '[0-9]*$')
  [ "$(readlink "/proc/$pid/cwd")" = "$work/cwd" ] ||
    fail "launched from the desktop, the program runs in $(readlink "/proc/$pid/cwd")"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key Escape
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "the program launched from the desktop did not end"
}
desktop_launch fontpeek
desktop_launch "fontpeek - $work/dir with space" "$work/dir with space"

# Under Wayland SDL 2 sets no picture; the compositor finds the icon through the desktop entry
# that the window's app id names, so the two must agree.
start_weston "$work/xdg" || fail "no compositor"
(cd "$work/cwd" && WAYLAND_DEBUG=client WAYLAND_DISPLAY=$wayland_display SDL_VIDEODRIVER=wayland \
  exec timeout 20 "$fontpeek" "$work/dir with space" 2>"$work/wayland.txt") &
wayland_pid=$!
for _ in $(seq 400); do grep -q 'set_title(' "$work/wayland.txt" && break; sleep 0.05; done
kill "$wayland_pid" 2>/dev/null
wait "$wayland_pid" 2>/dev/null
app_id=$(grep -o 'set_app_id("[^"]*")' "$work/wayland.txt" | head -1)
[ "$app_id" = "set_app_id(\"$(basename "$source/packaging/fontpeek.desktop.in" .desktop.in)\")" ] ||
  fail "under Wayland the window's app id is ${app_id:-not set}, not the desktop entry's name"
grep -q "set_title(\"fontpeek - $work/dir with space\")" "$work/wayland.txt" ||
  fail "under Wayland the title does not name the folder"
echo "command line answered without a window; title names the folder; the icon is fontpeek.png"
