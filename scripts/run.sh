#!/usr/bin/env bash
# Builds fontpeek and runs it on the bundled font16rus and fonts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-packages.sh" build
cmake -S "$root" -B "$root/build-run" -G Ninja -DFONTPEEK_TESTS=OFF -DFONTPEEK_BENCH=OFF >/dev/null
cmake --build "$root/build-run" --target fontpeek >/dev/null
cd "$root"
exec "$root/build-run/fontpeek"
