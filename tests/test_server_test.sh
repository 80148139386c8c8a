#!/usr/bin/env bash
# The X server the real-window tests start (xvfb_lib.sh) keeps every client: one that connects
# just as the last other client leaves must not be dropped, or the program a test starts right
# after a short xdotool call (or after the previous instance ended) cannot open the screen.
#   test_server_test.sh X11_RECONNECT
set -u
reconnect=$(realpath "$1")
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb || fail "no X server"
"$reconnect" 300 >"$work/out.txt" || fail "clients were dropped: $(cat "$work/out.txt")"
echo "test server: $(cat "$work/out.txt")"
