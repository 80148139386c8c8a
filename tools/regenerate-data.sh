#!/usr/bin/env bash
# Rebuilds the code page tables from the C library's iconv, then font16rus, fonts/ and the
# built-in glyph table from Debian's console-setup fonts (package console-setup-linux, public
# domain) with fontpeek-import. Needs a built fontpeek-import, code-page-tables and font-c-table
# (in build/, or IMPORT=, TABLES= and CTABLE=path).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
import=${IMPORT:-$root/build/fontpeek-import}
tables=${TABLES:-$root/build/code-page-tables}
ctable=${CTABLE:-$root/build/font-c-table}
src=/usr/share/consolefonts
[ -x "$import" ] || { echo "build it first: cmake --build build --target fontpeek-import" >&2; exit 1; }
[ -x "$ctable" ] || { echo "build it first: cmake --build build --target font-c-table" >&2; exit 1; }
[ -x "$tables" ] || { echo "build it first: cmake --build build --target code-page-tables" >&2; exit 1; }
"$tables" >"$root/text/code_page_tables.inc"
[ -d "$src" ] || { echo "missing $src: apt-get install console-setup-linux" >&2; exit 1; }

# make PAGE HEIGHT OUTPUT-DIR NAME SOURCE...: the first source is converted; the others, then
# the rest of the VGA family, then the hand-drawn font of that height, fill the codes it lacks.
make() {
  local page=$1 height=$2 dir=$3 name=$4
  shift 4
  local extra=()
  local main=$src/$1.psf.gz
  shift
  for s in "$@"; do extra+=(--fill "$src/$s.psf.gz"); done
  for f in Uni2 Uni1 Lat15 Lat2 Lat7 Lat38 FullGreek FullCyrSlav Vietnamese Arabic; do
    [ -f "$src/$f-VGA$height.psf.gz" ] && extra+=(--fill "$src/$f-VGA$height.psf.gz")
  done
  # Last, the few characters no console font has (₧ ⌐ ∞ ∩ ≡ ‗), drawn by hand.
  extra+=(--fill "$root/tools/hand-drawn-8x$height.bdf")
  out=$("$import" --force --codepage "$page" --name "$name" "${extra[@]}" "$main" -o "$dir")
  echo "$out"
  case $out in *"without a glyph"*) echo "some codes have no glyph: draw them in tools/hand-drawn-8x$height.bdf" >&2; exit 1 ;; esac
}

make 1251 16 "$root" font16rus FullCyrSlav-VGA16 Uni2-VGA16
mkdir -p "$root/fonts"
make 437 14 "$root/fonts" cp437-8x14.fnt Uni2-VGA14 Lat15-VGA14 FullGreek-VGA14
make 437 16 "$root/fonts" cp437-8x16.fnt Uni2-VGA16 Lat15-VGA16 FullGreek-VGA16
make 850 8 "$root/fonts" cp850-8x8.fnt Uni2-VGA8 Lat15-VGA8
make 866 8 "$root/fonts" cp866-8x8.fnt FullCyrSlav-VGA8 Uni2-VGA8
make 866 16 "$root/fonts" cp866-8x16.fnt FullCyrSlav-VGA16 Uni2-VGA16
make 1251 14 "$root/fonts" cp1251-8x14.fnt FullCyrSlav-VGA14 Uni2-VGA14 Uni2-Fixed14
make 1253 16 "$root/fonts" cp1253-8x16.fnt FullGreek-VGA16 Uni2-VGA16
make koi8-r 16 "$root/fonts" koi8-r-8x16.fnt CyrKoi-VGA16 FullCyrSlav-VGA16 Uni2-VGA16
make 1251 16 "$root/fonts" terminus-1251-8x16.fnt CyrSlav-Terminus16 FullCyrSlav-Terminus16 Uni2-Terminus16 FullCyrSlav-VGA16
# The renderer's built-in glyphs are those of the 437 8x16 font.
"$ctable" "$root/fonts/cp437-8x16.fnt" >"$root/platform/builtin_font.inc"
