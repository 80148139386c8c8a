#!/usr/bin/env bash
# Measures the real program in a real window under Xvfb, beside xfd -fn fixed (the X font
# displayer) run the same way in the same script: time from start until its window is mapped,
# peak resident memory, and CPU use over IDLE seconds (default 10) idle on the main screen and
# idle with the dialog open.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
idle=${IDLE:-10}
"$root/scripts/ensure-packages.sh" build window
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target fontpeek sleep_floor >/dev/null

# shellcheck source=../tests/xvfb_lib.sh
source "$root/tests/xvfb_lib.sh" --start-only
pids=()
trap 'kill "${pids[@]}" $xvfb_pid 2>/dev/null || true' EXIT
start_xvfb
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# cpu_percent PID SECONDS: share of one core used over that many seconds
cpu_percent() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$2"
  after=$(cpu_ticks "$1")
  awk -v d=$((after - before)) -v t="$ticks" -v s="$2" 'BEGIN { printf "%.2f", 100 * d / t / s }'
}
peak_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }
# start NAME-PATTERN COMMAND...: starts it, waits for its window; prints "PID MILLISECONDS WID"
start() {
  local pattern=$1 t0 t1 wid pid
  shift
  t0=$(date +%s%N)
  (cd "$root" && exec "$@" >/dev/null 2>&1) &
  pid=$!
  until wid=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1) && [ -n "$wid" ]; do
    sleep 0.002
  done
  t1=$(date +%s%N)
  echo "$pid $(((t1 - t0) / 1000000)) $wid"
}

read -r xfd xfd_ms _ < <(start '^xfd' xfd -fn fixed)
pids+=("$xfd")
sleep 1
xfd_cpu=$(cpu_percent "$xfd" "$idle")
xfd_kb=$(peak_kb "$xfd")
kill "$xfd"

read -r fp fp_ms wid < <(start '^fontpeek$' "$root/build/fontpeek")
pids+=("$fp")
sleep 1
xdotool mousemove --window "$wid" 300 300
fp_cpu=$(cpu_percent "$fp" "$idle")
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" 30 10 click 1 mousemove --window "$wid" 300 300
sleep 1
fp_dialog_cpu=$(cpu_percent "$fp" "$idle")
fp_kb=$(peak_kb "$fp")
xdotool key Escape key Escape
for _ in $(seq 100); do kill -0 "$fp" 2>/dev/null || break; sleep 0.05; done

# The floor of any loop that sleeps 1 ms a frame.
"$root/build/bench/sleep_floor" &
floor=$!
pids+=("$floor")
sleep 1
floor_cpu=$(cpu_percent "$floor" "$idle")
kill "$floor"

printf '%-36s %12s %12s\n' "" fontpeek "xfd -fn fixed"
printf '%-36s %10s ms %10s ms\n' "start until the window is mapped" "$fp_ms" "$xfd_ms"
printf '%-36s %9s MiB %9s MiB\n' "peak resident memory" "$(awk -v k="$fp_kb" 'BEGIN{printf "%.1f", k/1024}')" \
  "$(awk -v k="$xfd_kb" 'BEGIN{printf "%.1f", k/1024}')"
printf '%-36s %10s %% %10s %%\n' "CPU, idle on the main screen (${idle} s)" "$fp_cpu" "$xfd_cpu"
printf '%-36s %10s %% %12s\n' "CPU, idle with the dialog open" "$fp_dialog_cpu" "-"
printf '%-36s %10s %%\n' "CPU of a bare 1 ms sleep loop" "$floor_cpu"
