#!/usr/bin/env bash
# fontpeek-export's command line as a user meets it: --help and --version; each usage error with
# status 2; the code page an input's name carries, else --codepage, else 437; PSF inputs mapped
# to the page and containers kept in theirs; and each refusal, one line with its reason, status 1,
# leaving nothing under an output name: no font, a clash of names, an existing file without
# --force, an input as output even with --force, a full disk, control bytes in a name.
#   export_options_test.sh FONTPEEK_EXPORT FONTPEEK_IMPORT SOURCE_DIR
set -u
export_tool=$(realpath "$1") import_tool=$(realpath "$2") source=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work" || exit 1

"$export_tool" --help >help.txt || fail "--help status $?"
for word in "--to psf" "--to bdf" "--to png" "--to raw" "--sheet" "--codepage" "--scale" "--force"; do
  grep -q -- "$word" help.txt || fail "--help does not mention $word"
done
[ "$("$export_tool" --version)" = "fontpeek-export 0.1.0" ] || fail "--version"

# ---- usage errors: status 2, the reason on the first line of stderr, nothing written
mkdir out
usage_cases=(
  "unknown form|--to svg a -o out"
  "unknown code page|--to psf --codepage 999 a -o out"
  "out of range|--to png --scale 0 a -o out"
  "out of range|--to png --scale 9 a -o out"
  "out of range|--to png --scale x a -o out"
  "--scale goes with|--to psf --scale 2 a -o out"
  "no input|--to psf -o out"
  "no output folder|--to psf a"
  "give one of|--to psf --sheet a -o out"
  "give one of|a -o out"
  "one folder|--sheet a b -o page.html"
  "unknown option|--to psf --frobnicate a -o out"
  "needs a value|--to psf a -o"
)
for c in "${usage_cases[@]}"; do
  want=${c%%|*}
  read -r -a args <<<"${c#*|}"
  "$export_tool" "${args[@]}" >stdout 2>stderr
  status=$?
  [ $status -eq 2 ] || fail "${c#*|}: status $status, not 2"
  head -1 stderr | grep -q "^fontpeek-export: .*$want" || fail "${c#*|}: stderr $(cat stderr)"
  [ -z "$(ls -A out)" ] || fail "${c#*|} wrote $(ls -A out)"
done

# ---- the code page: the name's, else --codepage, else 437 (psfgettable reads the table)
char_at() {  # char_at PSF CODE: the characters psfgettable gives the glyph of CODE
  psfgettable "$1" | awk -v code="$2" '$1 == code { $1 = ""; print substr($0, 2) }'
}
cp "$source/fonts/cp866-8x16.fnt" plain.fnt
"$export_tool" --to psf --codepage 437 "$source/fonts/cp866-8x16.fnt" -o out >lines || fail "named page"
grep -qx "written out/cp866-8x16.psf from $source/fonts/cp866-8x16.fnt: 8x16, code page 866" lines || fail "the name's page: $(cat lines)"
[ "$(char_at out/cp866-8x16.psf 0x080)" = U+0410 ] || fail "866's 0x80 is not named U+0410"
"$export_tool" --to psf --codepage koi8-r plain.fnt -o out >lines || fail "--codepage"
[ "$(char_at out/plain.psf 0x0c1)" = U+0430 ] || fail "--codepage koi8-r: 0xC1 not U+0430: $(cat lines)"
mkdir default
"$export_tool" --to psf plain.fnt -o default >lines || fail "default page"
[ "$(char_at default/plain.psf 0x080)" = U+00c7 ] || fail "no page given: 0x80 not 437's U+00C7"
[ "$(char_at default/plain.psf 0x07f)" = U+2302 ] || fail "127 is not named U+2302"

# Names as collections spell them: the last part that is a page wins, pages with dashes too.
mkdir named
name_cases=(
  "Lat2-Terminus16-852.fnt|852" "CyrKoi-VGA8-koi8-r.fnt|koi8-r" "EGA-437-8x16.fnt|437"
  "x-ISO-8859-5.fnt|iso8859-5" "cp1251.fnt|1251" "ibm850-8x8.fnt|850" "koi8-u_8x16.fnt|koi8-u" "cp866_8x16.fnt|866" "cp437_koi8r.fnt|437"
  "VGA16.fnt|866"
)
for c in "${name_cases[@]}"; do
  cp "$source/fonts/cp437-8x16.fnt" "named/${c%|*}"
  "$export_tool" --to raw --codepage 866 "named/${c%|*}" -o out >lines || fail "${c%|*}: $(cat lines)"
  grep -q "^written .*: 8x16, code page ${c#*|}$" lines || fail "${c%|*} is not taken as ${c#*|}: $(cat lines)"
done

# A PSF that names its characters is mapped to the page: fontpeek-import gives the same font of
# the exported file as of the original; a container's font keeps its own page.
mkdir mapped back1 back2
"$export_tool" --to psf --codepage 866 /usr/share/consolefonts/Uni2-VGA16.psf.gz -o mapped >lines ||
  fail "PSF input: $(cat lines)"
grep -qx "written mapped/Uni2-VGA16.psf from /usr/share/consolefonts/Uni2-VGA16.psf.gz: 8x16, code page 866" lines || fail "PSF input: $(cat lines)"
"$import_tool" --codepage 866 /usr/share/consolefonts/Uni2-VGA16.psf.gz -o back1 >/dev/null
"$import_tool" --codepage 866 mapped/Uni2-VGA16.psf -o back2 >/dev/null
cmp -s back1/*.fnt back2/*.fnt || fail "the PSF input was not mapped to 866 glyph for glyph"
mkdir container
"$export_tool" --to raw /usr/share/consolefonts/737.cp -o container >lines || fail "container: $(cat lines)"
grep -q "^written container/737-737-8x16.f16 from /usr/share/consolefonts/737.cp, code page 737: 8x16, code page 737$" lines ||
  fail "container font: $(cat lines)"

# ---- refusals: one line each, status 1, the summary counts them, nothing partial left
refuse() {  # refuse WANT DIR ARGS...: status 1, a refused line with WANT, no dot-file left in DIR
  local want=$1 dir=$2
  shift 2
  "$export_tool" "$@" >lines 2>stderr
  local status=$?
  [ $status -eq 1 ] || fail "$*: status $status, not 1: $(cat lines stderr)"
  grep -q "^refused .*$want" lines || fail "$*: no refusal for $want: $(cat lines)"
  [ "$(grep -c . lines)" -eq "$(($(grep -c '^refused ' lines) + $(grep -c '^written ' lines) + 1))" ] ||
    fail "$*: lines other than written/refused/summary: $(cat lines)"
  tail -1 lines | grep -q '^summary: [0-9]* written, [1-9][0-9]* refused: ' || fail "$*: summary $(tail -1 lines)"
  [ -z "$(ls -A "$dir" | grep '^\.')" ] || fail "$*: left $(ls -A "$dir")"
}
mkdir r
echo "not a font" >notes.txt
refuse "notes.txt: " r --to bdf notes.txt -o r
[ -z "$(ls -A r)" ] || fail "a refused input left $(ls -A r)"
refuse "missing.fnt: " r --to bdf missing.fnt -o r
printf 'x' >$'bad\x01name.fnt'
refuse 'bad\\x01name.fnt: ' r --to psf $'bad\x01name.fnt' -o r
grep -q $'\x01' lines && fail "a control byte reached the terminal"
mkdir twin
cp plain.fnt twin/plain.fnt
refuse "another input of this run was written as plain.psf" r --to psf plain.fnt twin/plain.fnt -o r
cmp -s r/plain.psf default/plain.psf || fail "the first of two twins was not written whole"
echo old >r/keep.psf
cp plain.fnt keep.fnt
refuse "r/keep.psf exists (--force replaces it)" r --to psf keep.fnt -o r
[ "$(cat r/keep.psf)" = old ] || fail "an existing file was replaced without --force"
"$export_tool" --to psf --force keep.fnt -o r >lines || fail "--force: $(cat lines)"
cmp -s r/keep.psf default/plain.psf || fail "--force did not replace the file whole"
mkdir raw
"$export_tool" --to raw plain.fnt -o raw >/dev/null
cp raw/plain.f16 raw/copy.f16
refuse "is an input of this run, never replaced" raw --to raw --force raw/plain.f16 -o raw
cmp -s raw/plain.f16 raw/copy.f16 || fail "an input was replaced"

# A font with nothing to place on its page is refused before any form is written: one whose only
# lit glyph is at code 0, and Debian's braille font, whose characters 437 has none of.
python3 -c '
import sys
glyphs = bytearray(256 * 8); glyphs[0] = 0xFF
sys.stdout.buffer.write(bytes([254]) + (len(glyphs)).to_bytes(4, "little") + glyphs)' >code0.fnt
mkdir blank
for form in psf bdf png raw; do
  refuse "code0.fnt: no glyph of it has a character of code page 437" blank --to $form code0.fnt -o blank
  refuse "brl-16.psf.gz: no glyph of it has a character of code page 437" blank \
    --to $form /usr/share/consolefonts/brl-16.psf.gz -o blank
  grep -q "internal error" lines && fail "--to $form: $(cat lines)"
  [ -z "$(ls -A blank)" ] || fail "--to $form of a blank font wrote $(ls -A blank)"
done

# A full disk: a small tmpfs of its own, filled, in a mount namespace where one can be made.
if unshare -rm true 2>/dev/null; then
  unshare -rm bash -c '
    mkdir -p full && mount -t tmpfs -o size=16k tmpfs full || exit 3
    dd if=/dev/zero of=full/filler bs=1k count=64 2>/dev/null
    "$0" --to bdf "$1" -o full >lines 2>&1; echo $? >status; ls -A full >left' \
    "$export_tool" plain.fnt
  [ "$(cat status)" = 1 ] || fail "full disk: status $(cat status): $(cat lines)"
  grep -q "^refused plain.fnt: full/plain.bdf: .*No space left on device" lines ||
    fail "full disk: $(cat lines)"
  [ "$(cat left)" = filler ] || fail "full disk left $(cat left)"
else
  echo "note: no mount namespace here, the full disk is not tried"
fi
echo PASS
