#!/usr/bin/env bash
# The X server going away under the running program ends it promptly with one error line.
#   display_lost_test.sh FONTPEEK SOURCE_DIR
set -u
fontpeek=$(realpath "$1") source=$(realpath "$2")
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb || fail "no X server"
start_app "$source" "$fontpeek"
# A write to a server that has gone raises SIGPIPE: the program must ignore it, or it dies of the
# signal instead of saying what happened (a race with the caret's wake-up, so shown this way).
sigign=$(awk '/^SigIgn:/ { print $2 }' "/proc/$app_pid/status")
[ $(((0x$sigign >> 12) & 1)) -eq 1 ] || fail "SIGPIPE is not ignored (SigIgn $sigign)"
xdotool mousemove --window "$wid" 30 10 click 1  # with the dialog open, for good measure
sleep 0.3
kill_server "$xvfb_pid"
xvfb_pid=
expect_display_lost 5 "the X server went away"

# Lost during start-up, within the first ~120 ms, at spread-out moments: still one line of the
# program's own (Xlib's handler would print two of its own), and status 1.
for run in $(seq 0 19); do
  start_xvfb
  (cd "$work" && exec "$fontpeek" >"$work/out.txt" 2>"$work/err.txt") &
  app_pid=$!
  sleep "0.$(printf %03d $((run * 6)))"
  kill_server "$xvfb_pid"
  xvfb_pid=
  wait_exit 10
  err=$(cat "$work/err.txt")
  case $err in
    "fontpeek: lost the connection to the display" | "fontpeek: cannot open the screen: "*) ;;
    *) fail "lost after $((run * 6)) ms: status $status, stderr: $err" ;;
  esac
  [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "lost after $((run * 6)) ms: stderr: $err"
  [ "$status" -eq 1 ] || fail "lost after $((run * 6)) ms: exit status $status, not 1"
done
echo "display lost: ended with status 1 and one line, also during start-up"
