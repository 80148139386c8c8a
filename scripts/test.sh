#!/usr/bin/env bash
# Checks the format and runs clang-tidy; builds everything with warnings as errors and runs every
# test: once as built (which also packages that build and checks the package), once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded platform tests under
# ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-packages.sh" build test window wayland fonts fuzz package browser
jobs=$(nproc)

echo "== format"
(cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)

build() {  # build DIR EXTRA-FLAGS [TARGET...]; more cmake options in $OPTIONS
  local dir=$1 flags=$2
  shift 2
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$root/$dir" -G Ninja -DFONTPEEK_WERROR=ON -DFONTPEEK_TESTS=ON ${OPTIONS:-} \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
  cmake --build "$root/$dir" -j "$jobs" "$@"
}

echo "== plain build"
build build ""

echo "== clang-tidy (.clang-tidy) on the plain build's sources"
# Any finding fails the run; only the findings are shown, not clang-tidy's chatter.
tidy_log=$(mktemp)
if ! run-clang-tidy -p "$root/build" -j "$jobs" -quiet \
  "^$root/(app|bench|cli|controls|dialog|fontfile|fontlib|platform|preview|tests|text|tools)/" >"$tidy_log" 2>&1; then
  grep -v -e ' warnings\? generated\.$' -e '^clang-tidy' "$tidy_log" >&2
  rm -f "$tidy_log"
  exit 1
fi
rm -f "$tidy_log"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== address and undefined-behaviour sanitizers"
build build-asan "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== thread sanitizer: the shared parts, and the real window's threads (the browser's loader too)"
build build-tsan "-fsanitize=thread -fno-omit-frame-pointer" \
  --target platform_thread_tests preview_thread_tests fontpeek x11_close panel_picture
# Only the X11 window here: it drives the same two threads as the Wayland one, and on two
# cores the sanitizer's slowness on top of Mesa's software renderer made the Wayland test miss
# its 10 s waits (2 runs in 3; the plain and address-sanitizer builds pass it every time).
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build-tsan" --output-on-failure \
  -R '^Threads\.|^real_window$|^real_window_browser$'

echo "== fuzz targets, a short fixed run each"
CXX=clang++ OPTIONS="-DFONTPEEK_FUZZ=ON -DFONTPEEK_BENCH=OFF" build build-fuzz \
  "-fsanitize=address,undefined,float-cast-overflow,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
ctest --test-dir "$root/build-fuzz" --output-on-failure -j "$jobs" -R '^fuzz_'
