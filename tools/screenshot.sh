#!/usr/bin/env bash
# Takes docs/dialog.png: the real window under Xvfb with the file dialog previewing a bundled
# font. Needs a built fontpeek (build/fontpeek), Xvfb, xdotool and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
font=${1:-cp866-8x16.fnt}
# shellcheck source=../tests/xvfb_lib.sh
source "$root/tests/xvfb_lib.sh" --start-only
trap 'kill $xvfb_pid 2>/dev/null || true; if [ -n "${app:-}" ]; then kill $app 2>/dev/null || true; fi' EXIT
start_xvfb 1024x768x24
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
