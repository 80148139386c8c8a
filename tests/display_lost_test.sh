#!/usr/bin/env bash
# The X server going away under the running program ends it promptly with one error line.
#   display_lost_test.sh FONTPEEK SOURCE_DIR
set -u
fontpeek=$(realpath "$1") source=$(realpath "$2")
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb || fail "no X server"
start_app "$source" "$fontpeek"
xdotool mousemove --window "$wid" 30 10 click 1  # with the dialog open, for good measure
sleep 0.3
kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
wait_exit 5
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$(cat "$work/err.txt")" = "fontpeek: lost the connection to the display" ] ||
  fail "stderr: $(cat "$work/err.txt")"
echo "display lost: ended with status 1 and one line"
