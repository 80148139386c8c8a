#!/usr/bin/env bash
# bench/import_fill.sh [TOOL] [FOLDER] [RUNS]: times fontpeek-import over a whole folder without
# and with a --fill of a code page file of 4096 8x16 fonts (256 entries of page 437 that share
# one area of 16 fonts, 73 KB), printing seconds and peak memory of each run.
#   defaults: build/fontpeek-import /usr/share/consolefonts 3
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/fontpeek-import}
folder=${2:-/usr/share/consolefonts}
runs=${3:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 - "$scratch/big.cpi" <<'PY'
import struct, sys
entries, per = 256, 16
data = bytearray(b"\xffFONT   " + bytes(8) + struct.pack("<HBI", 1, 1, 0x17) + struct.pack("<H", entries))
fonts_at = len(data) + 28 * entries
for i in range(entries):
    at = len(data)
    data += struct.pack("<HIH8sH6sI", 28, at + 28 if i + 1 < entries else 0, 1, b"EGA     ", 437,
                        bytes(6), fonts_at)
data += struct.pack("<HHH", 1, per, 0)
for _ in range(per):
    data += bytes([16, 8, 0, 0]) + struct.pack("<H", 256)
    data += bytes((g * 7 + r * 3) & 0xFF for g in range(256) for r in range(16))
open(sys.argv[1], "wb").write(data)
PY
for fill in "" "--fill $scratch/big.cpi"; do
  for _ in $(seq "$runs"); do
    rm -rf "$scratch/out" && mkdir "$scratch/out"
    # shellcheck disable=SC2086
    /usr/bin/time -f "${fill:+with the fill: }%e s, %M KB" "$tool" $fill "$folder" -o "$scratch/out" \
      >/dev/null 2>"$scratch/time" || true
    tail -1 "$scratch/time"
  done
done
