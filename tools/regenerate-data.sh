#!/usr/bin/env bash
# Rebuilds font16rus, fonts/ and the built-in glyph table from Debian's console-setup fonts
# (package console-setup-linux, public domain). Run from anywhere; needs a built fontgen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
gen=${FONTGEN:-$root/build/fontgen}
src=/usr/share/consolefonts
[ -x "$gen" ] || { echo "build fontgen first: cmake --build build --target fontgen" >&2; exit 1; }
[ -d "$src" ] || { echo "missing $src: apt-get install console-setup-linux" >&2; exit 1; }

make() {  # make PAGE HEIGHT --out|--table FILE SOURCE...
  local page=$1 height=$2 flag=$3 out=$4
  shift 4
  local args=()
  # The named fonts come first; the rest of the VGA family fills what they lack.
  local fallback=(Uni2 Uni1 Lat15 Lat2 Lat7 Lat38 FullGreek FullCyrSlav Vietnamese Arabic)
  for s in "$@"; do args+=("$src/$s.psf.gz"); done
  for f in "${fallback[@]}"; do
    [ -f "$src/$f-VGA$height.psf.gz" ] && args+=("$src/$f-VGA$height.psf.gz")
  done
  "$gen" --codepage "$page" --height "$height" "$flag" "$out" "${args[@]}"
}

make 437 16 --table "$root/platform/builtin_font.inc" Uni2-VGA16 Lat15-VGA16 FullGreek-VGA16
make 1251 16 --out "$root/font16rus" FullCyrSlav-VGA16 Uni2-VGA16
mkdir -p "$root/fonts"
make 437 14 --out "$root/fonts/cp437-8x14.fnt" Uni2-VGA14 Lat15-VGA14 FullGreek-VGA14
make 437 16 --out "$root/fonts/cp437-8x16.fnt" Uni2-VGA16 Lat15-VGA16 FullGreek-VGA16
make 850 8 --out "$root/fonts/cp850-8x8.fnt" Uni2-VGA8 Lat15-VGA8
make 866 8 --out "$root/fonts/cp866-8x8.fnt" FullCyrSlav-VGA8 Uni2-VGA8
make 866 16 --out "$root/fonts/cp866-8x16.fnt" FullCyrSlav-VGA16 Uni2-VGA16
make 1251 14 --out "$root/fonts/cp1251-8x14.fnt" FullCyrSlav-VGA14 Uni2-VGA14 Uni2-Fixed14
make 1253 16 --out "$root/fonts/cp1253-8x16.fnt" FullGreek-VGA16 Uni2-VGA16
make koi8-r 16 --out "$root/fonts/koi8-r-8x16.fnt" CyrKoi-VGA16 FullCyrSlav-VGA16 Uni2-VGA16
make 1251 16 --out "$root/fonts/terminus-1251-8x16.fnt" CyrSlav-Terminus16 FullCyrSlav-Terminus16 Uni2-Terminus16 FullCyrSlav-VGA16
echo "regenerated font16rus, fonts/ and platform/builtin_font.inc"
