#!/usr/bin/env bash
# Measures the real program in a real window under Xvfb, beside xfd -fn fixed (the X font
# displayer) run the same way in the same run:
#   - time from start until the window is mapped; peak resident memory, proportional set size
#     and private dirty memory (the program's own pages, not the shared libraries');
#   - CPU over IDLE seconds (default 10) idle on the main screen and idle in the dialog;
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
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
idle=${IDLE:-10}
runs=${RUNS:-3}
"$root/scripts/ensure-packages.sh" build window wayland
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
# Everything: the installed desktop entry needs what the install copies (manual pages and all).
cmake --build "$root/build" >/dev/null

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
read -r fp fp_ms wid < <(start '^fontpeek$' "$work/trace.txt" "$root/build/fontpeek")
pids+=("$fp")
sleep 1
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" 300 300
sleep 0.5
fp_cpu=$(cpu_percent "$fp" "$idle")
# The pointer enters the first menu entry and leaves it again, at uneven moments.
for i in $(seq 40); do
  xdotool mousemove --window "$wid" 30 10 sleep "0.0$((3 + i % 5))" \
    mousemove --window "$wid" 300 300 sleep "0.0$((3 + (i * 7) % 5))"
done
# The dialog, the pointer over none of its controls.
xdotool mousemove --window "$wid" 30 10 click 1 mousemove --window "$wid" 470 440
sleep 1
fp_dialog_cpu=$(cpu_percent "$fp" "$idle")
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
read -r fp_end fp_escape_ms < <(escape_to_end "$fp")
wait "$fp" 2>/dev/null || true

# Escape to the end of the process, from a terminal and from the desktop entry.
terminal_ms=("$fp_escape_ms") desktop_ms=() traces=("$work/trace.txt:$fp_end")
for r in $(seq "$runs"); do
  if [ "$r" -gt 1 ]; then
    read -r pid _ wid < <(start '^fontpeek$' "$work/trace-t$r.txt" "$root/build/fontpeek")
    sleep 1
    read -r end ms < <(escape_to_end "$pid")
    terminal_ms+=("$ms") traces+=("$work/trace-t$r.txt:$end")
  fi
  (cd / && exec gio launch "$work/prefix/share/applications/fontpeek.desktop" >/dev/null \
    2>"$work/trace-d$r.txt") &
  wid=$(find_window '^fontpeek$')
  pid=$(xdotool getwindowpid "$wid")
  sleep 1
  read -r end ms < <(escape_to_end "$pid")
  desktop_ms+=("$ms") traces+=("$work/trace-d$r.txt:$end")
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
on_wayland "$root/build/fontpeek"
wl=$pid
xdotool mousemove --window "$wid" 300 300
sleep 0.5
read -r wl_cpu weston_cpu < <(cpu_during "$wl" "$weston_pid" "$idle")
xdotool mousemove --window "$wid" 30 10 click 1 mousemove --window "$wid" 470 440
sleep 1
read -r wl_dialog_cpu weston_dialog_cpu < <(cpu_during "$wl" "$weston_pid" "$idle")
read -r wl_peak wl_pss wl_dirty < <(memory "$wl")
xdotool key Escape key Escape
for _ in $(seq 100); do kill -0 "$wl" 2>/dev/null || break; sleep 0.05; done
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

median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
printf '%-44s %14s %14s\n' "" fontpeek "xfd -fn fixed"
printf '%-44s %11s ms %11s ms\n' "start until the window is mapped" "$fp_ms" "$xfd_ms"
printf '%-44s %10s MiB %10s MiB\n' "peak resident memory" "$fp_peak" "$xfd_peak"
printf '%-44s %10s MiB %10s MiB\n' "proportional set size" "$fp_pss" "$xfd_pss"
printf '%-44s %10s MiB %10s MiB\n' "private dirty memory" "$fp_dirty" "$xfd_dirty"
printf '%-44s %12s %% %12s %%\n' "CPU, idle on the main screen (${idle} s)" "$fp_cpu" "$xfd_cpu"
printf '%-44s %12s %% %14s\n' "CPU, idle with the dialog open" "$fp_dialog_cpu" "-"
printf '%-44s %12s %%\n' "CPU of a bare 1 ms sleep loop" "$floor_cpu"
awk -v a="$thumb0" -v b="$thumb1" -v c="$thumb2" 'BEGIN {
  n = 332 / 260  # entries per thumb pixel
  printf "%-44s %11.0f entries (thumb %d px, 1 px = %.1f entries)\n", \
    "scroll, a 100 ms click on the down arrow", (b - a) * n, b - a, n
  printf "%-44s %11.0f entries a second\n", "scroll, a 0.5 s hold on the down arrow", (c - b) * n / 0.5
}'
printf '%-44s %11s ms (runs: %s)\n' "Escape to process end, from a terminal" "$(median "${terminal_ms[@]}")" \
  "${terminal_ms[*]}"
printf '%-44s %11s ms (runs: %s)\n' "Escape to process end, from the desktop entry" \
  "$(median "${desktop_ms[@]}")" "${desktop_ms[*]}"
python3 "$root/bench/trace_figures.py" "${traces[@]}"
echo
printf '%-44s %14s %16s %14s\n' "" "fontpeek X11" "fontpeek Wayland" "weston"
printf '%-44s %10s MiB %12s MiB\n' "peak resident memory" "$fp_peak" "$wl_peak"
printf '%-44s %10s MiB %12s MiB\n' "proportional set size" "$fp_pss" "$wl_pss"
printf '%-44s %10s MiB %12s MiB\n' "private dirty memory" "$fp_dirty" "$wl_dirty"
printf '%-44s %12s %% %14s %% %12s %%\n' "CPU, idle on the main screen" "$fp_cpu" "$wl_cpu" "$weston_cpu"
printf '%-44s %12s %% %14s %% %12s %%\n' "CPU, idle with the dialog open" "$fp_dialog_cpu" "$wl_dialog_cpu" \
  "$weston_dialog_cpu"
printf '%-44s %12s %% %14s %% %12s %%\n' "CPU, every row changing, 640x480" "$churn_cpu" "$wl_churn_cpu" \
  "$weston_churn_cpu"
printf '%-44s %12s %% %14s %% %12s %%\n' "CPU, every row changing, 1280x980 (scale 2)" "$churn2_cpu" \
  "$wl_churn2_cpu" "$weston_churn2_cpu"
