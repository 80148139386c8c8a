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
check "no DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY
check "a display nobody serves" -u WAYLAND_DISPLAY DISPLAY=:59999
echo "no display: one line, status 1"
