# Starts Xvfb for whatever drives a real window; sourced, not run. The tests that run the real
# program source all of it:
#   start_xvfb; start_app SOURCE-DIR FONTPEEK; then wid holds its window, app_pid its process,
#   work a scratch directory (the program's working directory, with font16rus and fonts/).
#   start_app_in DIR FONTPEEK runs it in DIR instead, as DIR is.
#   Under Wayland: start_xvfb; start_weston "$work/xdg"; launch_app SOURCE-DIR COMMAND...; wid
#   is then weston's output window.
# Tools and benchmarks source only the starts, with their own clean-up (kill "$xvfb_pid", and
# "$weston_pid" after start_weston):
#   source tests/xvfb_lib.sh --start-only; start_xvfb [SCREEN] || exit 1

# start_xvfb [SCREEN]: Xvfb on a display it picks itself, so that runs may go side by side, with
# one screen of SCREEN (1280x1024x24 unless given); exports DISPLAY, sets xvfb_pid and returns
# once it answers. Non-zero, with the cause on stderr, when it does not.
# -noreset: otherwise the server resets whenever its last client leaves (each short xdotool
# call, the instance a test has just ended) and drops any client still connecting at that
# moment, such as the program a test starts next: it then cannot open the screen.
xvfb_pid=
start_xvfb() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp -noreset 3>"$display_file" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$display_file" ] && break; sleep 0.05; done
  if ! [ -s "$display_file" ]; then
    rm -f "$display_file"
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -1 "$display_file")"
  rm -f "$display_file"
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "Xvfb did not answer" >&2
  return 1
}

# start_weston DIR [WIDTH HEIGHT]: a Wayland compositor whose output is an X window (wid) of
# the display, 1280x980 unless given, with the kiosk shell, which makes each program fill it;
# DIR (a new, private folder) holds its socket. Exports XDG_RUNTIME_DIR, sets wayland_display (the socket's name) and
# weston_pid. Non-zero, with the cause on stderr, when it does not start.
weston_pid=
start_weston() {
  mkdir -m 700 "$1" || return 1
  export XDG_RUNTIME_DIR=$1
  wayland_display=wayland-test
  weston --backend=x11-backend.so --use-pixman --shell=kiosk-shell.so --width="${2:-1280}" --height="${3:-980}" \
    --socket="$wayland_display" --idle-time=0 >"$1/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 600); do
    wid=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -1) || true
    [ -n "$wid" ] && [ -S "$1/$wayland_display" ] && break
    wid=
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$wid" ]; then
    echo "weston did not start: $(cat "$1/weston.log")" >&2
    return 1
  fi
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

[ "${1:-}" = --start-only ] && return 0

work=$(mktemp -d)
app_pid= wid=
expect_seconds=3
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  cat "$work/err.txt" 2>/dev/null
  exit 1
}

# start_app SOURCE-DIR COMMAND...: runs COMMAND in $work with the bundled fonts, waits for the
# window.
start_app() {
  launch_app "$@"
  wait_for_window
}

# launch_app SOURCE-DIR COMMAND...: runs COMMAND in $work with the bundled fonts.
launch_app() {
  local source=$1
  shift
  cp "$source/font16rus" "$work/" && cp -r "$source/fonts" "$work/"
  launch_app_in "$work" "$@"
}

# start_app_in DIR COMMAND...: runs COMMAND in DIR as it is, waits for the window.
start_app_in() {
  launch_app_in "$@"
  wait_for_window
}

launch_app_in() {
  local dir=$1
  shift
  (cd "$dir" && exec "$@" >"$work/out.txt" 2>"$work/err.txt") &
  app_pid=$!
}

# wait_for_window [TITLE-PATTERN]: waits for the window whose title matches (the program's
# alone, "^fontpeek$", unless given: a folder named puts it in the title) and focuses it.
wait_for_window() {
  local pattern=${1:-^fontpeek\$}
  wid=
  for _ in $(seq 400); do
    wid=$(xdotool search --name "$pattern" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || fail "no window titled $pattern appeared"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

# wait_exit SECONDS: waits for the program to end; sets status, fails if it does not.
wait_exit() {
  for _ in $(seq $(($1 * 20))); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end within $1 s"
  wait "$app_pid"
  status=$?
  app_pid=
}

# kill_server PID: kills a display server (Xvfb, weston) at once and reaps it.
kill_server() {
  kill -9 "$1"
  wait "$1" 2>/dev/null
}

# expect_display_lost SECONDS WHAT: the program, its server gone, must end within SECONDS with
# status 1 and its one line.
expect_display_lost() {
  wait_exit "$1"
  [ "$status" -eq 1 ] || fail "$2: exit status $status, not 1"
  [ "$(cat "$work/err.txt")" = "fontpeek: lost the connection to the display" ] ||
    fail "$2: stderr: $(cat "$work/err.txt")"
}

# pixel X Y: the window's colour there as "r,g,b"
pixel() {
  import -window "$wid" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
# lit X Y W H: whether any pixel of that rectangle is not black
lit() {
  import -window "$wid" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop "$3x$4+$1+$2" -format '%[fx:maxima.r>0||maxima.g>0]' info:
}

# expect_pixel X Y RGB WHAT: waits up to expect_seconds (a loaded machine) for the refresh to
# show it
expect_pixel() {
  local got
  for _ in $(seq $((expect_seconds * 20))); do
    got=$(pixel "$1" "$2")
    [ "$got" = "$3" ] && return 0
    sleep 0.05
  done
  fail "$4: pixel ($1,$2) is $got, not $3"
}
