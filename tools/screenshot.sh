#!/usr/bin/env bash
# Takes docs/dialog.png: the real window under Xvfb with the file dialog previewing a bundled
# font. Needs a built fontpeek (build/fontpeek), Xvfb, xdotool and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
font=${1:-cp866-8x16.fnt}
display=:$((RANDOM % 100 + 150))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; [ -n "${app:-}" ] && kill $app 2>/dev/null' EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done
cd "$root"
"$root/build/fontpeek" &
app=$!
wid=$(xdotool search --sync --name '^fontpeek$' | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" 30 10 click 1
sleep 0.3
xdotool mousemove --window "$wid" 40 300
for c in $(echo "$font" | grep -o .); do xdotool type --delay 20 "$c"; done
sleep 0.5
import -window "$wid" "$root/docs/dialog.png"
xdotool key Escape key Escape
wait $app
echo "wrote docs/dialog.png"
