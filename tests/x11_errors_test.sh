#!/usr/bin/env bash
# The program's X error handlers: SDL's late wake-up to a window already gone is ignored;
# any other protocol error still ends the process through Xlib's own report.
#   x11_errors_test.sh X11_ERRORS_PROBE
set -u
probe=$(realpath "$1")
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb || fail "no X server"

"$probe" stale-wakeup >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "a late wake-up ended the process with status $status"
[ ! -s "$work/err.txt" ] || fail "a late wake-up printed: $(cat "$work/err.txt")"

"$probe" bad-pixmap >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "another X error gave status $status, not Xlib's 1"
grep -q 'BadPixmap' "$work/err.txt" || fail "Xlib's report is missing: $(cat "$work/err.txt")"
echo "ok"
