# Helpers for the tests that run the real program under Xvfb; sourced, not run.
#   start_xvfb; start_app SOURCE-DIR FONTPEEK; then wid holds its window, app_pid its process, work a
#   scratch directory (the program's working directory, with font16rus and fonts/).
#   start_app_in DIR FONTPEEK runs it in DIR instead, as DIR is.

work=$(mktemp -d)
xvfb_pid= app_pid= wid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  cat "$work/err.txt" 2>/dev/null
  exit 1
}

# Xvfb picks a free display itself, so tests may run side by side.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.05; done
  fail "Xvfb did not answer"
}

# start_app SOURCE-DIR COMMAND...: runs COMMAND in $work with the bundled fonts, waits for the
# window.
start_app() {
  local source=$1
  shift
  cp "$source/font16rus" "$work/" && cp -r "$source/fonts" "$work/"
  start_app_in "$work" "$@"
}

# start_app_in DIR COMMAND...: runs COMMAND in DIR as it is, waits for the window.
start_app_in() {
  local dir=$1
  shift
  (cd "$dir" && exec "$@" >"$work/out.txt" 2>"$work/err.txt") &
  app_pid=$!
  for _ in $(seq 400); do
    wid=$(xdotool search --name '^fontpeek$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || fail "no window titled fontpeek appeared"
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

# pixel X Y: the window's colour there as "r,g,b"
pixel() {
  import -window "$wid" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
# expect_pixel X Y RGB WHAT: waits up to three seconds (a loaded machine) for the refresh to
# show it
expect_pixel() {
  local got
  for _ in $(seq 60); do
    got=$(pixel "$1" "$2")
    [ "$got" = "$3" ] && return 0
    sleep 0.05
  done
  fail "$4: pixel ($1,$2) is $got, not $3"
}
