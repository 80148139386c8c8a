#!/usr/bin/env bash
# Runs every fuzz target (each one with a seed corpus) for SECONDS each (default 300) on a clang
# build of its own, and prints its inputs run, new units, coverage at the start and the end.
#   tests/fuzz/run_long.sh [SECONDS [TARGET...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}
"$root/scripts/ensure-packages.sh" build test fuzz
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DFONTPEEK_FUZZ=ON -DFONTPEEK_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,float-cast-overflow,fuzzer-no-link -fno-sanitize-recover=all" >/dev/null
cmake --build "$root/build-fuzz" >/dev/null
shift $(($# > 0 ? 1 : 0))
[ $# -gt 0 ] || set -- $(ls "$root/tests/fuzz/corpus")
for target in "$@"; do
  echo "== $target, $seconds s"
  "$root/tests/fuzz/run_fuzzer.sh" "$root/build-fuzz/tests/fuzz/$target" \
    "$root/tests/fuzz/corpus/$target" 0 -max_total_time="$seconds" 2>&1 |
    grep -E 'INITED|DONE|stat::(number_of_executed_units|new_units_added)|ERROR|SUMMARY'
done
