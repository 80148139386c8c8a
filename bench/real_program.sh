#!/usr/bin/env bash
# Measures the real program in a real window under Xvfb, beside xfd -fn fixed (the X font
# displayer) run the same way in the same run:
#   - time from start until the window is mapped; peak resident memory, proportional set size
#     and private dirty memory (the program's own pages, not the shared libraries');
#   - CPU and wake-ups a second (every thread's, from /proc/PID/task/*/schedstat) idle on the
#     main screen and idle in the dialog: the medians of WINDOWS (default 3) windows of IDLE
#     seconds (default 10) one after another, with the lowest and highest CPU figure beside;
#   - from an input event to the refresh that shows its effect, for the pointer entering a menu
#     entry and for a key typed in the dialog, and the caret's blink, all from the program's own
#     trace (FONTPEEK_TRACE=1: when each event reached the window and when each refresh carried
#     changed rows; see platform/sdl/frame_trace.h);
#   - how far the file list scrolls for a 100 ms click and a 0.5 s hold on its down arrow, read
#     from the scroll bar's thumb in the window (332 fonts, as a real collection);
#   - from Escape to the end of the process, started from a terminal and from the installed
#     desktop entry (gio launch), RUNS times each (default 3);
#   - the window's presentation at its worst: bench/every_row_changes, whose every screen row
#     changes between any two refreshes, at 640x480 and at 1280x980 (scaled by 2);
#   - on Wayland, as a client of weston nested in the same Xvfb (kiosk shell, 640x480 output like
#     the X11 window): memory, the two idle CPU figures and the presentation at its worst, with
#     weston's own CPU beside them.
# With BEFORE=DIR (a build folder of another version, holding its fontpeek), that version is
# driven the same way in the same run, straight after this one, and shown beside it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
idle=${IDLE:-10}
runs=${RUNS:-3}
windows=${WINDOWS:-3}
before=${BEFORE:-}
tags=(after)
[ -n "$before" ] && tags+=(before)
# bin TAG: the program of that version
bin() { if [ "$1" = before ]; then echo "$before/fontpeek"; else echo "$root/build/fontpeek"; fi; }
"$root/scripts/ensure-packages.sh" build window wayland
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
# Everything: the installed desktop entry needs what the install copies (manual pages and all).
cmake --build "$root/build" >/dev/null
# A program just linked lies in page-cache pages not yet written back, which a process mapping
# it counts as its own private dirty memory; the memory figures must not depend on that.
sync

work=$(mktemp -d)
# shellcheck source=../tests/xvfb_lib.sh
source "$root/tests/xvfb_lib.sh" --start-only
pids=()
trap 'kill "${pids[@]}" $weston_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
start_xvfb

# The program's working folder: its glyphs and a collection of 332 fonts.
mkdir -p "$work/run/fonts"
cp "$root/font16rus" "$work/run/"
for i in $(seq -w 1 332); do cp "$root/fonts/cp437-8x16.fnt" "$work/run/fonts/font$i.fnt"; done
cmake --install "$root/build" --prefix "$work/prefix" >/dev/null

# cpu_ns PID: CPU time of all its threads so far, in nanoseconds (finer than the clock ticks of
# /proc/PID/stat, which are 10 ms); printf, since a plain print turns a sum past 2^31 into 2.6e+09
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
# cpu_percent PID SECONDS: share of one core used over that many seconds
cpu_percent() {
  local before after
  before=$(cpu_ns "$1")
  sleep "$2"
  after=$(cpu_ns "$1")
  awk -v d=$((after - before)) -v s="$2" 'BEGIN { printf "%.2f", 100 * d / 1e9 / s }'
}
# idle PID SECONDS: "CPU-PERCENT WAKEUPS-A-SECOND" over that many seconds, all threads (the
# third field of schedstat counts the times a thread was put on a CPU)
idle() {
  local before after
  before=$(awk '{ s += $1; n += $3 } END { printf "%.0f %.0f\n", s, n }' /proc/"$1"/task/*/schedstat)
  sleep "$2"
  after=$(awk '{ s += $1; n += $3 } END { printf "%.0f %.0f\n", s, n }' /proc/"$1"/task/*/schedstat)
  awk -v b="$before" -v a="$after" -v s="$2" 'BEGIN {
    split(b, x, " "); split(a, y, " ")
    printf "%.2f %.1f\n", 100 * (y[1] - x[1]) / 1e9 / s, (y[2] - x[2]) / s }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# idle_windows PID SECONDS: idle's figures over $windows windows of that many seconds, one after
# another: "MEDIAN-CPU MEDIAN-WAKEUPS LOWEST-CPU–HIGHEST-CPU"
idle_windows() {
  local cpus=() wakes=() c w
  for _ in $(seq "$windows"); do
    read -r c w < <(idle "$1" "$2")
    cpus+=("$c") wakes+=("$w")
  done
  echo "$(median "${cpus[@]}") $(median "${wakes[@]}")" \
    "$(printf '%s\n' "${cpus[@]}" | sort -g | head -1)–$(printf '%s\n' "${cpus[@]}" | sort -g | tail -1)"
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# memory PID: "PEAK-RSS PSS PRIVATE-DIRTY" in MiB
memory() {
  echo "$(mib "$(awk '/^VmHWM/ {print $2}' "/proc/$1/status")")" \
    "$(mib "$(awk '/^Pss:/ {print $2}' "/proc/$1/smaps_rollup")")" \
    "$(mib "$(awk '/^Private_Dirty:/ {print $2}' "/proc/$1/smaps_rollup")")"
}
# find_window PATTERN: waits (up to 10 s) for a visible window of that name; prints its id
find_window() {
  local wid
  for _ in $(seq 5000); do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.002
  done
  echo "no window named $1 appeared" >&2
  exit 1
}
# start NAME-PATTERN STDERR COMMAND...: starts it in the working folder, waits for its window;
# prints "PID MILLISECONDS WID"
start() {
  local pattern=$1 err=$2 t0 t1 wid pid
  shift 2
  t0=$(date +%s%N)
  (cd "$work/run" && exec "$@" >/dev/null 2>"$err") &
  pid=$!
  wid=$(find_window "$pattern")
  t1=$(date +%s%N)
  echo "$pid $(((t1 - t0) / 1000000)) $wid"
}
# escape_to_end PID: presses Escape and waits for the process to end; prints the milliseconds
# from the moment before the key was sent (the trace gives the key's own arrival)
escape_to_end() {
  python3 - "$1" <<'PY'
import os, select, subprocess, sys, time
fd = os.pidfd_open(int(sys.argv[1]))
t0 = time.monotonic()
# Not waited for first: xdotool lingers after the key (its delay between keystrokes).
key = subprocess.Popen(["xdotool", "key", "Escape"])
select.select([fd], [], [], 10)
end = time.monotonic()
key.wait()
print(f"{end * 1e6:.0f} {(end - t0) * 1000:.1f}")
PY
}
# thumb: the thumb's offset in its track, in pixels (the first blue row of the bar's fill column)
thumb() {
  import -window "$wid" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop 1x260+311+110 -depth 8 txt:- |
    awk -F'[ ,:]+' '!found && /#0000AA|#5555FF/ { print $2; found = 1 }'
}

read -r xfd xfd_ms _ < <(start '^xfd' /dev/null xfd -fn fixed)
pids+=("$xfd")
sleep 1
xfd_cpu=$(cpu_percent "$xfd" "$idle")
read -r xfd_peak xfd_pss xfd_dirty < <(memory "$xfd")
kill "$xfd"

export FONTPEEK_TRACE=1
# drive TAG: the session with that version; its figures go to $work/TAG.fig as NAME=VALUE lines
drive() {
  local tag=$1 fp fp_ms wid thumb0 thumb1 thumb2 end ms r pid
  local terminal_ms=() traces=()
  read -r fp fp_ms wid < <(start '^fontpeek$' "$work/trace-$tag.txt" "$(bin "$tag")")
  pids+=("$fp")
  sleep 1
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool mousemove --window "$wid" 300 300
  sleep 0.5
  read -r fp_cpu fp_wake fp_cpu_range < <(idle_windows "$fp" "$idle")
  # The pointer enters the first menu entry and leaves it again, at uneven moments.
  for i in $(seq 40); do
    xdotool mousemove --window "$wid" 30 10 sleep "0.0$((3 + i % 5))" \
      mousemove --window "$wid" 300 300 sleep "0.0$((3 + (i * 7) % 5))"
  done
  # The dialog, the pointer over none of its controls.
  xdotool mousemove --window "$wid" 30 10 click 1 mousemove --window "$wid" 470 440
  sleep 1
  read -r fp_dialog_cpu fp_dialog_wake fp_dialog_cpu_range < <(idle_windows "$fp" "$idle")
  read -r fp_peak fp_pss fp_dirty < <(memory "$fp")
  for i in $(seq 40); do
    xdotool key a sleep "0.0$((4 + i % 5))" key BackSpace sleep "0.0$((4 + (i * 3) % 5))"
  done
  # The file list's down arrow: a click of 100 ms, then a hold of 0.5 s.
  thumb0=$(thumb)
  xdotool mousemove --window "$wid" 320 380 sleep 0.2 mousedown 1 sleep 0.1 mouseup 1 sleep 0.3
  thumb1=$(thumb)
  xdotool mousedown 1 sleep 0.5 mouseup 1 sleep 0.3
  thumb2=$(thumb)
  xdotool mousemove --window "$wid" 470 440 key Escape
  sleep 0.5
  read -r end ms < <(escape_to_end "$fp")
  wait "$fp" 2>/dev/null || true
  terminal_ms=("$ms") traces=("$work/trace-$tag.txt:$end")
  # Escape to the end of the process, from a terminal.
  for r in $(seq 2 "$runs"); do
    read -r pid _ wid < <(start '^fontpeek$' "$work/trace-$tag-t$r.txt" "$(bin "$tag")")
    sleep 1
    read -r end ms < <(escape_to_end "$pid")
    terminal_ms+=("$ms") traces+=("$work/trace-$tag-t$r.txt:$end")
  done
  {
    for v in fp_ms fp_cpu fp_cpu_range fp_wake fp_dialog_cpu fp_dialog_cpu_range fp_dialog_wake \
      fp_peak fp_pss fp_dirty thumb0 thumb1 thumb2; do
      echo "$v=${!v}"
    done
    echo "terminal_ms=(${terminal_ms[*]})"
    echo "traces=(${traces[*]})"
  } >"$work/$tag.fig"
}
for tag in "${tags[@]}"; do drive "$tag"; done
# Escape to the end of the process from the desktop entry (this version's install).
desktop_ms=() desktop_traces=()
for r in $(seq "$runs"); do
  (cd / && exec gio launch "$work/prefix/share/applications/fontpeek.desktop" >/dev/null \
    2>"$work/trace-d$r.txt") &
  wid=$(find_window '^fontpeek$')
  pid=$(xdotool getwindowpid "$wid")
  sleep 1
  read -r end ms < <(escape_to_end "$pid")
  desktop_ms+=("$ms") desktop_traces+=("$work/trace-d$r.txt:$end")
done

# Every row changing between refreshes, in a 640x480 window and in one of 1280x980.
read -r churn _ churn_wid < <(start '^every_row_changes$' /dev/null "$root/build/bench/every_row_changes")
pids+=("$churn")
sleep 1
churn_cpu=$(cpu_percent "$churn" "$idle")
xdotool windowsize --sync "$churn_wid" 1280 980 2>/dev/null || xdotool windowsize "$churn_wid" 1280 980
sleep 1
churn2_cpu=$(cpu_percent "$churn" "$idle")
kill "$churn"

# Wayland. wid is weston's output window from here on.
start_weston "$work/xdg" 640 480
# on_wayland COMMAND...: starts it in the working folder as a client of weston only; sets pid
on_wayland() {
  (cd "$work/run" && exec env -u DISPLAY WAYLAND_DISPLAY="$wayland_display" "$@" >/dev/null 2>&1) &
  pid=$!
  pids+=("$pid")
  sleep 3  # its first picture; no X window to wait for
}
# cpu_during PID SECONDS COMMAND-PID: the first's CPU share over that many seconds, then the
# second's over the same seconds (weston's)
cpu_during() {
  local before after
  before=$(cpu_ns "$2")
  cpu_percent "$1" "$3"
  after=$(cpu_ns "$2")
  awk -v d=$((after - before)) -v s="$3" 'BEGIN { printf " %.2f\n", 100 * d / 1e9 / s }'
}
# idle_beside PID SECONDS OTHER-PID: idle's figures, then the other's CPU over the same seconds
idle_beside() {
  local before after
  before=$(cpu_ns "$3")
  printf '%s' "$(idle "$1" "$2")"
  after=$(cpu_ns "$3")
  awk -v d=$((after - before)) -v s="$2" 'BEGIN { printf " %.2f\n", 100 * d / 1e9 / s }'
}
# wayland_idle TAG: idle figures of that version under weston, to $work/TAG-wl.fig
wayland_idle() {
  local wl wl_cpu wl_wake weston_cpu wl_dialog_cpu wl_dialog_wake weston_dialog_cpu
  on_wayland "$(bin "$1")"
  wl=$pid
  xdotool mousemove --window "$wid" 300 300
  sleep 0.5
  read -r wl_cpu wl_wake weston_cpu < <(idle_beside "$wl" "$idle" "$weston_pid")
  xdotool mousemove --window "$wid" 30 10 click 1 mousemove --window "$wid" 470 440
  sleep 1
  read -r wl_dialog_cpu wl_dialog_wake weston_dialog_cpu < <(idle_beside "$wl" "$idle" "$weston_pid")
  read -r wl_peak wl_pss wl_dirty < <(memory "$wl")
  xdotool key Escape key Escape
  for _ in $(seq 100); do kill -0 "$wl" 2>/dev/null || break; sleep 0.05; done
  for v in wl_cpu wl_wake weston_cpu wl_dialog_cpu wl_dialog_wake weston_dialog_cpu wl_peak \
    wl_pss wl_dirty; do
    echo "$v=${!v}"
  done >"$work/$1-wl.fig"
}
for tag in "${tags[@]}"; do wayland_idle "$tag"; done
on_wayland "$root/build/bench/every_row_changes"
read -r wl_churn_cpu weston_churn_cpu < <(cpu_during "$pid" "$weston_pid" "$idle")
kill "$pid"
kill "$weston_pid"
wait "$weston_pid" 2>/dev/null || true
start_weston "$work/xdg2" 1280 980
on_wayland "$root/build/bench/every_row_changes"
read -r wl_churn2_cpu weston_churn2_cpu < <(cpu_during "$pid" "$weston_pid" "$idle")
kill "$pid"

# The floor of any loop that sleeps 1 ms a frame.
"$root/build/bench/sleep_floor" &
floor=$!
pids+=("$floor")
sleep 1
floor_cpu=$(cpu_percent "$floor" "$idle")
kill "$floor"

# shellcheck disable=SC1090
fig() { (source "$work/$1.fig"; eval "echo \"\${$2}\""); }
# row LABEL UNIT NAME: the figure of each version
row() {
  local line
  line=$(printf '%-46s' "$1")
  for tag in "${tags[@]}"; do line+=$(printf ' %12s %-4s' "$(fig "$tag" "$3")" "$2"); done
  echo "$line"
}
scroll() {  # scroll TAG: "CLICK-ENTRIES HOLD-ENTRIES-A-SECOND"
  awk -v a="$(fig "$1" thumb0)" -v b="$(fig "$1" thumb1)" -v c="$(fig "$1" thumb2)" 'BEGIN {
    n = 332 / 260  # entries per thumb pixel
    printf "%.0f %.0f\n", (b - a) * n, (c - b) * n / 0.5 }'
}
header=$(printf '%-46s' "")
for tag in "${tags[@]}"; do header+=$(printf ' %17s' "fontpeek $tag"); done
echo "$header"
row "start until the window is mapped" ms fp_ms
row "peak resident memory" MiB fp_peak
row "proportional set size" MiB fp_pss
row "private dirty memory" MiB fp_dirty
row "CPU, idle on the main screen (${windows} × ${idle} s)" % fp_cpu
row "  lowest–highest of the ${windows}" % fp_cpu_range
row "wake-ups a second, idle on the main screen" /s fp_wake
row "CPU, idle with the dialog open (${windows} × ${idle} s)" % fp_dialog_cpu
row "  lowest–highest of the ${windows}" % fp_dialog_cpu_range
row "wake-ups a second, idle with the dialog open" /s fp_dialog_wake
line=$(printf '%-46s' "scroll, a 100 ms click on the down arrow")
for tag in "${tags[@]}"; do read -r c _ < <(scroll "$tag"); line+=$(printf ' %12s %-4s' "$c" entries); done
echo "$line"
line=$(printf '%-46s' "scroll, a 0.5 s hold on the down arrow")
for tag in "${tags[@]}"; do read -r _ h < <(scroll "$tag"); line+=$(printf ' %12s %-4s' "$h" "/s"); done
echo "$line"
line=$(printf '%-46s' "Escape to process end, from a terminal")
for tag in "${tags[@]}"; do
  # shellcheck disable=SC1090
  line+=$(source "$work/$tag.fig"; printf ' %12s %-4s' "$(median "${terminal_ms[@]}")" ms)
done
echo "$line"
printf '%-46s %12s ms (runs: %s)\n' "Escape to process end, from the desktop entry" \
  "$(median "${desktop_ms[@]}")" "${desktop_ms[*]}"
printf "%-46s %12s %%   window in %s ms; %s MiB peak, %s MiB PSS, %s MiB private dirty\n" "xfd -fn fixed: idle CPU" \
  "$xfd_cpu" "$xfd_ms" "$xfd_peak" "$xfd_pss" "$xfd_dirty"
printf '%-46s %12s %%\n' "CPU of a bare 1 ms sleep loop" "$floor_cpu"
for tag in "${tags[@]}"; do
  echo "-- trace, $tag"
  # shellcheck disable=SC1090
  (source "$work/$tag.fig"; python3 "$root/bench/trace_figures.py" "${traces[@]}")
done
python3 "$root/bench/trace_figures.py" "$work/trace-after.txt:0" "${desktop_traces[@]}" | grep desktop
echo
header=$(printf '%-46s' "Wayland")
for tag in "${tags[@]}"; do header+=$(printf ' %17s %14s' "fontpeek $tag" "weston"); done
echo "$header"
wrow() {  # wrow LABEL UNIT NAME [WESTON-NAME]
  local line
  line=$(printf '%-46s' "$1")
  for tag in "${tags[@]}"; do
    line+=$(printf ' %12s %-4s' "$(fig "$tag-wl" "$3")" "$2")
    line+=$(printf ' %12s %-2s' "${4:+$(fig "$tag-wl" "${4:-}")}" "${4:+%}")
  done
  echo "$line"
}
wrow "peak resident memory" MiB wl_peak
wrow "proportional set size" MiB wl_pss
wrow "private dirty memory" MiB wl_dirty
wrow "CPU, idle on the main screen" % wl_cpu weston_cpu
wrow "wake-ups a second, idle on the main screen" /s wl_wake
wrow "CPU, idle with the dialog open" % wl_dialog_cpu weston_dialog_cpu
wrow "wake-ups a second, idle with the dialog open" /s wl_dialog_wake
echo
printf '%-44s %14s %16s %14s\n' "every row changing (this version)" "fontpeek X11" "fontpeek Wayland" "weston"
printf '%-44s %12s %% %14s %% %12s %%\n' "CPU, every row changing, 640x480" "$churn_cpu" "$wl_churn_cpu" \
  "$weston_churn_cpu"
printf '%-44s %12s %% %14s %% %12s %%\n' "CPU, every row changing, 1280x980 (scale 2)" "$churn2_cpu" \
  "$wl_churn2_cpu" "$weston_churn2_cpu"
