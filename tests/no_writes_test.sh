#!/usr/bin/env bash
# Runs a scripted session of the real program under strace and fails on any file opened for
# writing, created, renamed, removed or truncated. The X connection is a socket (connect, not
# open) and the window's pixels are System V shared memory, so nothing of theirs is excused
# beyond anonymous memory files and /dev/null: with no session bus running, the D-Bus library
# under SDL forks a helper to start one, which points its standard streams at /dev/null.
#   no_writes_test.sh FONTPEEK SOURCE_DIR
set -u
fontpeek=$(realpath "$1") source=$(realpath "$2")
source "$(dirname "$0")/xvfb_lib.sh"
# LeakSanitizer cannot run under ptrace; a sanitized build still reports everything else.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_xvfb || fail "no X server"
trace="$work/trace.txt"
start_app "$source" strace -f -qq -o "$trace" \
  -e trace=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,rmdir,mkdir,mkdirat,truncate,ftruncate,link,linkat,symlink,symlinkat,chmod,fchmodat,memfd_create \
  "$fontpeek"
xdotool mousemove --window "$wid" 30 10 click 1
sleep 0.3
xdotool mousemove --window "$wid" 40 97 click 1 mousemove --window "$wid" 40 113 click 1
xdotool type --delay 30 "x.fnt"
xdotool key BackSpace Left Delete
xdotool mousemove --window "$wid" 540 415 click 1
sleep 0.3
xdotool mousemove --window "$wid" 100 10 click 1
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key Escape
wait_exit 10
[ "$status" -eq 0 ] || fail "exit status $status"
# Anything that may change a file. memfd_create and ftruncate on its descriptor are memory.
bad=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|rename|unlink|rmdir|mkdir|truncate\(|link\(|linkat|symlink|chmod' "$trace" |
  grep -v -E 'ftruncate\(' | grep -v -F '"/dev/null", O_RDWR' || true)
# ftruncate is allowed only on descriptors that memfd_create made.
memfds=$(grep -oE 'memfd_create\(.*\) = [0-9]+' "$trace" | grep -oE '[0-9]+$' | sort -u)
while read -r line; do
  fd=$(echo "$line" | grep -oE 'ftruncate\([0-9]+' | grep -oE '[0-9]+')
  echo "$memfds" | grep -qx "$fd" || bad+=$'\n'"$line"
done < <(grep -E 'ftruncate\(' "$trace" || true)
bad=$(echo "$bad" | sed '/^$/d')
[ -z "$bad" ] || fail "the program wrote:"$'\n'"$bad"
echo "no writes: $(wc -l <"$trace") file calls traced, none writes"
