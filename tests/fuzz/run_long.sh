#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 300) on a clang build of its own.
#   tests/fuzz/run_long.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
"$root/scripts/ensure-packages.sh" build test fuzz
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DFONTPEEK_FUZZ=ON -DFONTPEEK_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all" >/dev/null
cmake --build "$root/build-fuzz" >/dev/null
for target in fuzz_font_preview fuzz_startup_font fuzz_text_field fuzz_key_translation; do
  echo "== $target, $seconds s"
  "$root/tests/fuzz/run_fuzzer.sh" "$root/build-fuzz/tests/fuzz/$target" \
    "$root/tests/fuzz/corpus/$target" 0 -max_total_time="$seconds" 2>&1 |
    grep -E 'stat::(number_of_executed_units|new_units_added)|ERROR|SUMMARY'
done
