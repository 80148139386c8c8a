#!/usr/bin/env bash
# Runs a test program against an X server of its own.
#   under_xvfb.sh PROGRAM [ARGUMENTS...]
set -u
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb || fail "no X server"
"$@"
