#!/usr/bin/env bash
# With no display to reach, the program says so in one line and ends with status 1 instead of
# running unseen; so it does when the named display does not answer.
#   no_display_test.sh FONTPEEK
set -u
fontpeek=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() {  # check WHAT ENV...
  local what=$1
  shift
  (cd "$work" && timeout 20 env "$@" "$fontpeek" >"$work/out" 2>"$work/err")
  local status=$?
  [ "$status" -eq 1 ] || { echo "FAIL: $what: status $status"; exit 1; }
  [ -s "$work/out" ] && { echo "FAIL: $what: stdout not empty"; exit 1; }
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^fontpeek: cannot open the screen: ' "$work/err" ||
    { echo "FAIL: $what: stderr is: $(cat "$work/err")"; exit 1; }
}
mkdir -m 700 "$work/xdg"
check "no DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
# said WHAT REASON: the last check's line gave that reason
said() {
  [ "$(cat "$work/err")" = "fontpeek: cannot open the screen: $2" ] ||
    { echo "FAIL: $1: stderr is: $(cat "$work/err")"; exit 1; }
}
check "a display nobody serves" -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:59999
said "a display nobody serves" 'no connection to the X display ":59999"'
check "a compositor nobody serves" -u DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/xdg" \
  WAYLAND_DISPLAY=wayland-59999
said "a compositor nobody serves" 'no connection to the Wayland display "wayland-59999"'
check "both, nobody serving" -u SDL_VIDEODRIVER DISPLAY=:59999 XDG_RUNTIME_DIR="$work/xdg" \
  WAYLAND_DISPLAY=wayland-59999
said "both, nobody serving" \
  'no connection to the X display ":59999" or to the Wayland display "wayland-59999"'
# SDL's own variable is honoured, but not to run unseen.
for driver in offscreen dummy; do
  check "SDL_VIDEODRIVER=$driver" -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=$driver
  check "SDL_VIDEODRIVER=$driver beside DISPLAY" DISPLAY=:59999 SDL_VIDEODRIVER=$driver
done
check "SDL_VIDEODRIVER=wayland, nobody serving" -u DISPLAY XDG_RUNTIME_DIR="$work/xdg" \
  SDL_VIDEODRIVER=wayland
echo "no display: one line, status 1"
