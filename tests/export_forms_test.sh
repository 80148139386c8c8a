#!/usr/bin/env bash
# Every form fontpeek-export writes, checked by tools no one here wrote: kbd's psfgettable reads
# each PSF2's Unicode table, which must name every glyph's character as Python's own codecs give
# it, and kbd's psfxtable writes the same font back byte for byte; bdftopcf compiles each BDF,
# an X server lists it and draws every glyph exactly as the font file holds it; ImageMagick
# decodes each PNG chart, whose every glyph cell must be the font's bits. And fontpeek-import of
# each PSF2, BDF, PCF and raw table gives back the font file byte for byte, for every bundled
# font and a sample of Debian's console fonts (imported first).
#   export_forms_test.sh FONTPEEK_EXPORT FONTPEEK_IMPORT EXPORT_X11_GLYPHS SOURCE_DIR
set -u
export_tool=$(realpath "$1") import_tool=$(realpath "$2") x11_glyphs=$(realpath "$3")
source=$(realpath "$4")
source "$(dirname "$0")/xvfb_lib.sh"

# The fonts: the bundled ones, and Debian console fonts brought in by fontpeek-import.
fonts=$work/fonts
mkdir "$fonts"
cp "$source"/fonts/*.fnt "$fonts/"
for f in Uni2-VGA16 Lat2-Terminus16 CyrKoi-VGA8 LatArCyrHeb-16 default8x16; do
  "$import_tool" "/usr/share/consolefonts/$f.psf.gz" -o "$fonts" >/dev/null ||
    fail "fontpeek-import of $f"
done

out=$work/out
mkdir "$out"
for form in psf bdf raw png; do
  "$export_tool" --to "$form" "$fonts"/*.fnt -o "$out" >"$work/$form.lines" ||
    fail "--to $form: $(cat "$work/$form.lines")"
done
page_of() {  # the code page the export wrote NAME in (the options test checks the choice)
  sed -n "s|^written $out/$1\.psf from .*: [0-9]*x[0-9]*, code page \([^ ]*\).*|\1|p" "$work/psf.lines"
}

# ---- PSF2: the Unicode table, as psfgettable reads it, against Python's codecs and the PC's
# symbols at 1-31 and 127.
cat >"$work/table.py" <<'EOF'
import sys
# whole: a font without facts, whose every code names its page's character; imported: a font
# whose facts say what each code shows, which is its page's character (among the others its
# source named on the glyph) or nothing where the source had no glyph of it.
page, table, kind = sys.argv[1], open(sys.argv[2]).read().split('\n'), sys.argv[3]
symbols = [0, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
           0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
           0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]
codec = page.replace('-', '_') if page[0].isalpha() else 'cp' + page
got = {}
for line in table:
    if line.startswith('0x'):
        code, *chars = line.split()
        got[int(code, 16)] = [int(c[2:], 16) for c in chars]
bad = []
for code in range(256):
    if code == 0:
        want = []
    elif code < 32:
        want = [symbols[code]]
    elif code == 127:
        want = [0x2302]
    else:
        try:
            want = [ord(bytes([code]).decode(codec))]
        except UnicodeDecodeError:
            want = []
    named = got.get(code, [])
    if kind == 'whole' and named != want:
        bad.append(f'{code:#04x}: {named} not {want}')
    if kind == 'imported' and named and want and want[0] not in named:
        bad.append(f'{code:#04x}: {named}, without {want}')
if kind == 'imported' and sum(1 for named in got.values() if named) < 64:
    bad.append(f'only {sum(1 for named in got.values() if named)} codes named')
print('\n'.join(bad[:5]))
sys.exit(1 if bad else 0)
EOF
for f in "$fonts"/*.fnt; do
  name=$(basename "$f" .fnt) page=$(page_of "$name")
  psfgettable "$out/$name.psf" >"$work/table" 2>&1 || fail "psfgettable $name.psf: $(cat "$work/table")"
  kind=whole
  [ -e "$source/fonts/$name.fnt" ] || kind=imported
  python3 "$work/table.py" "$page" "$work/table" $kind >"$work/diff" ||
    fail "$name.psf's table in code page $page: $(cat "$work/diff")"
  # kbd's own writer, given the font and its table, writes the very same bytes: the layout is
  # the one kbd's tools (setfont among them) read and write.
  psfxtable -i "$out/$name.psf" -o "$work/kbd.psf" 2>"$work/err" || fail "psfxtable $name.psf: $(cat "$work/err")"
  cmp -s "$work/kbd.psf" "$out/$name.psf" || fail "psfxtable writes $name.psf otherwise"
done

# ---- BDF through bdftopcf, then the round trip of every form through fontpeek-import.
xdir=$work/x11
mkdir "$xdir"
for f in "$fonts"/*.fnt; do
  name=$(basename "$f" .fnt)
  # A character the page shows at two codes (850's 0x14 and 0xF4) is encoded once.
  [ -z "$(grep '^ENCODING ' "$out/$name.bdf" | sort | uniq -d)" ] || fail "$name.bdf encodes a character twice"
  bdftopcf -o "$xdir/$name.pcf" "$out/$name.bdf" 2>"$work/err" || fail "bdftopcf $name.bdf: $(cat "$work/err")"
  [ -s "$work/err" ] && fail "bdftopcf $name.bdf says: $(cat "$work/err")"
  page=$(page_of "$name")
  ext=$(basename "$(ls "$out/$name".f[01]*)")
  for input in "$out/$name.psf" "$out/$name.bdf" "$xdir/$name.pcf" "$out/$ext"; do
    back=$work/back/$(basename "$input")
    mkdir -p "$back"
    option=(--codepage "$page")
    case $input in *.f0? | *.f1?) option=() ;; esac
    "$import_tool" "${option[@]}" "$input" -o "$back" >/dev/null || fail "fontpeek-import $input"
    cmp -s "$back"/*.fnt "$f" || fail "$(basename "$input") does not import back to $name.fnt"
  done
done

# ---- X11: the server lists each compiled font and draws its glyphs as the font file holds them.
start_xvfb || exit 1
mkfontdir "$xdir" || fail "mkfontdir"
xset +fp "$xdir" && xset fp rehash || fail "xset +fp"
for f in "$fonts"/*.fnt; do
  name=$(basename "$f" .fnt)
  xlfd=$(sed -n 's/^FONT //p' "$out/$name.bdf")
  xlsfonts -fn "$xlfd" 2>/dev/null | grep -qix -- "$xlfd" || fail "xlsfonts does not list $xlfd"
  "$x11_glyphs" "$xlfd" "$f" "$(page_of "$name")" >"$work/x11.txt" 2>&1 ||
    fail "the server draws $name otherwise: $(cat "$work/x11.txt")"
done

# ---- PNG: each glyph cell of the chart, as ImageMagick decodes it, is the font's bits in white
# on black with black round it; scale 3 is scale 1 with each pixel 3x3.
check_chart() {  # check_chart PNG FONT SCALE
  local size
  size=$(identify -format '%w %h' "$1") || fail "ImageMagick cannot read $1"
  convert "$1" -depth 8 rgb:"$work/chart.rgb" || fail "ImageMagick cannot decode $1"
  python3 "$(dirname "$0")/export_chart_check.py" "$work/chart.rgb" $size "$2" "$3" >"$work/diff" ||
    fail "$(basename "$1") at scale $3: $(cat "$work/diff")"
}
for f in "$fonts"/*.fnt; do
  check_chart "$out/$(basename "$f" .fnt).png" "$f" 2
done
for scale in 1 3 8; do
  mkdir "$work/s$scale"
  "$export_tool" --to png --scale $scale "$fonts/cp866-8x8.fnt" -o "$work/s$scale" >/dev/null ||
    fail "--scale $scale"
  check_chart "$work/s$scale/cp866-8x8.png" "$fonts/cp866-8x8.fnt" $scale
done
convert "$work/s1/cp866-8x8.png" -scale 300% "$work/s1x3.png"
[ "$(compare -metric AE "$work/s1x3.png" "$work/s3/cp866-8x8.png" null: 2>&1)" = 0 ] ||
  fail "scale 3 is not scale 1 with each pixel 3x3"
# The caption and the labels are there: text rows above the grid and at its left are not empty.
caption=$(convert "$work/s1/cp866-8x8.png" -crop 200x16+8+8 -format '%[fx:maxima]' info:)
[ "$caption" != 0 ] || fail "the chart has no caption"
echo "PASS"
