#!/usr/bin/env bash
# bench/sheet.sh [BUILD_DIR] [RUNS]: fontpeek-export --sheet against fontpeek-import of the same
# folder, each timed over RUNS fresh runs (default 3), medians printed: Debian's console fonts
# imported as they are (about 400 fonts) and with --codepage 437,866,1251 (about 1,200); then,
# on the larger sheet at 1280x800 in headless Chromium, its first paint and the time from a
# keystroke in the filter box to the frame that shows the cards it keeps.
#   defaults: build 3
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

median() {  # median COMMAND...: the median wall time of RUNS runs, each after $PREPARE
  python3 - "$runs" "$@" <<'PY'
import os, statistics, subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2:]
times = []
for _ in range(runs):
    subprocess.run(['bash', '-c', os.environ['PREPARE']], check=True)
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    times.append(time.monotonic() - start)
print(f'{statistics.median(times):.2f} s (of {", ".join(f"{t:.2f}" for t in times)})')
PY
}

for pages in "" "437,866,1251"; do
  collection=$scratch/collection${pages:+-pages}
  label=${pages:+"--codepage $pages"}
  import=("$build/fontpeek-import" ${pages:+--codepage "$pages"} /usr/share/consolefonts -o "$collection")
  PREPARE="rm -rf '$collection'" export PREPARE
  echo "import ${label:-as they are}: $(median "${import[@]}")"
  "${import[@]}" >/dev/null
  echo "  fonts: $(find "$collection" -maxdepth 1 -name '*.fnt' | wc -l)"
  PREPARE="rm -rf '$scratch/sheet'" export PREPARE
  echo "sheet of it: $(median "$build/fontpeek-export" --sheet "$collection" -o "$scratch/sheet/index.html")"
  PREPARE=":" export PREPARE
  echo "sheet again over itself (--force): $(median "$build/fontpeek-export" --sheet --force "$collection" -o "$scratch/sheet/index.html")"
  echo "  page $(du -k "$scratch/sheet/index.html" | cut -f1) KB, its folder $(du -sk "$scratch/sheet/index_files" | cut -f1) KB in $(ls "$scratch/sheet/index_files" | wc -l) files"
done
python3 "$root/bench/sheet_browser.py" "$scratch/sheet/index.html" "$runs"
