#!/usr/bin/env bash
# Drives the real program (build it with AddressSanitizer) under Xvfb with random pointer moves,
# clicks and keys for SECONDS, never Escape until the end; then ends it with Escape. Fails on
# any sanitizer report, a non-zero exit, or resident memory that keeps growing after the first
# seconds.
#   soak_test.sh FONTPEEK SOURCE_DIR SECONDS
set -u
fontpeek=$(realpath "$1") source=$(realpath "$2") seconds=${3:-20}
source "$(dirname "$0")/xvfb_lib.sh"
# A small quarantine keeps ASan's own bookkeeping from looking like growth.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=8:abort_on_error=0:exitcode=99
export LSAN_OPTIONS=suppressions=$source/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
start_xvfb || fail "no X server"
start_app "$source" "$fontpeek"
rss() { awk '/VmRSS/ {print $2}' "/proc/$app_pid/status"; }

keys=(a b c x 0 9 period minus BackSpace Delete Left Right Home End Up Down Prior Next Tab
  Return KP_5 F1 F12 space ctrl+a shift+a)
RANDOM=42
step() {  # one batch of random actions, as one xdotool call
  local args=() i
  for i in 1 2 3 4 5 6 7 8; do
    case $((RANDOM % 4)) in
      0 | 1) args+=(mousemove --window "$wid" $((RANDOM % 700)) $((RANDOM % 520))) ;;
      2) args+=(click 1) ;;
      3) args+=(key "${keys[RANDOM % ${#keys[@]}]}") ;;
    esac
  done
  xdotool "${args[@]}" 2>/dev/null
}
# Half the time the pointer goes for the menu, so the dialog opens and closes often.
end=$((SECONDS + seconds))
warm=$((SECONDS + seconds / 5 + 2))
first=
actions=0
while [ $SECONDS -lt $end ]; do
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the soak"
  if [ $((RANDOM % 6)) -eq 0 ]; then
    xdotool mousemove --window "$wid" $((RANDOM % 160)) $((RANDOM % 20)) click 1 2>/dev/null
  fi
  step
  actions=$((actions + 8))
  if [ -z "$first" ] && [ $SECONDS -ge $warm ]; then first=$(rss); fi
done
last=$(rss)
xdotool mousemove --window "$wid" 300 300 key Escape
sleep 0.3
kill -0 "$app_pid" 2>/dev/null && xdotool key Escape
wait_exit 20
[ "$status" -eq 0 ] || fail "exit status $status"
[ -s "$work/err.txt" ] && fail "stderr not empty"
growth=$((last - first))
[ "$growth" -lt 4096 ] || fail "resident memory grew by $growth KiB after the warm-up ($first -> $last)"
echo "soak: $actions actions in $seconds s, resident memory $first -> $last KiB, clean exit"
