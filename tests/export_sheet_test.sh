#!/usr/bin/env bash
# fontpeek-export --sheet: one page and a folder of charts for every font of a folder (font
# files, PSF, a container), sorted by name, each linked to its chart; what is no font is refused
# with its line. In headless Chromium every chart loads, the first one on the screenshot is its
# font's bits pixel for pixel, and typing into the filter box leaves only the fonts whose names
# hold the text. Refusals leave the old page or nothing: no --force, an input as the page, a
# folder that cannot be read, a full disk.
#   export_sheet_test.sh FONTPEEK_EXPORT SOURCE_DIR
set -u
export_tool=$(realpath "$1") source=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work" || exit 1

mkdir in out
cp "$source"/fonts/*.fnt in/
cp /usr/share/consolefonts/Uni2-VGA16.psf.gz in/uni2-vga16.psf.gz
cp /usr/share/consolefonts/737.cp in/vga737.cp
cp "$source/fonts/cp437-8x16.fnt" "in/q&a <1>%.fnt"  # a name to escape in HTML and in a URL
echo "no font" >in/notes.txt
"$export_tool" --sheet --scale 1 in -o out/page.html >lines
status=$?
[ $status -eq 0 ] || fail "status $status with a file that is no font: $(cat lines)"
grep -q "^skipped in/notes.txt: not a font" lines || fail "notes.txt not passed over: $(cat lines)"
fonts=$(($(ls in | wc -l) - 2 + 3))  # notes.txt none, 737.cp three
grep -qx "written out/page.html from in: $fonts fonts, charts in out/page_files" lines ||
  fail "the page line: $(cat lines)"
[ "$(ls out/page_files | wc -l)" -eq "$fonts" ] || fail "not $fonts charts: $(ls out/page_files)"
[ -z "$(ls -A out | grep '^\.')" ] || fail "left $(ls -A out)"
# Every link names a chart that is there.
grep -o 'href="[^"]*"' out/page.html | sed 's/^href="//; s/"$//' | sort -u |
  python3 -c 'import sys, urllib.parse; [print(urllib.parse.unquote(l.strip())) for l in sys.stdin]' |
  while read -r chart; do [ -f "out/$chart" ] || echo "$chart"; done >missing
[ -s missing ] && fail "links to missing charts: $(cat missing)"

# ---- in the browser
python3 "$here/export_sheet_cdp.py" out/page.html shot.png 866 >cdp.json || fail "chromium: $(cat cdp.json)"
python3 - "$fonts" <<'EOF' || fail "the listing: $(cat cdp.json)"
import json, sys
got = json.load(open('cdp.json'))
names = sorted(got['before'], key=lambda n: n.encode())
assert got['before'] == names, f"not sorted by name: {got['before']}"
assert len(names) == int(sys.argv[1]), f"{len(names)} fonts shown"
assert 'q&a <1>%.fnt' in names and 'uni2-vga16.psf.gz' in names and 'vga737.cp 737-8x16' in names, names
assert got['typed'] == '866', got['typed']
assert got['after'] == [n for n in names if '866' in n.lower()] == ['cp866-8x16.fnt', 'cp866-8x8.fnt'], got['after']
EOF
read -r x y w h < <(python3 -c 'import json; print(*json.load(open("cdp.json"))["first"])')
convert shot.png -crop "${w%.*}x${h%.*}+${x%.*}+${y%.*}" +repage -depth 8 rgb:first.rgb ||
  fail "ImageMagick cannot crop the screenshot"
python3 "$here/export_chart_check.py" first.rgb "${w%.*}" "${h%.*}" in/cp1251-8x14.fnt 1 >diff ||
  fail "the first chart on the screen is not cp1251-8x14's glyphs: $(cat diff)"

# ---- refusals
cp out/page.html old.html
width1=$(identify -format '%w' "out/page_files/cp437-8x16.fnt.png")
"$export_tool" --sheet in -o out/page.html >lines
[ $? -eq 1 ] && grep -q "^refused out/page.html: out/page.html exists (--force replaces it)" lines ||
  fail "an existing page without --force: $(cat lines)"
cmp -s out/page.html old.html || fail "the page was replaced without --force"
"$export_tool" --sheet --scale 2 --force in -o out/page.html >lines || true
grep -q "^written out/page.html" lines || fail "--force: $(cat lines)"
[ "$(identify -format '%w' "out/page_files/cp437-8x16.fnt.png")" -eq $((2 * width1)) ] ||
  fail "--force did not put the new charts in place"
[ -z "$(ls -A out | grep '^\.')" ] || fail "--force left $(ls -A out)"
"$export_tool" --sheet --force in -o in/cp437-8x16.fnt >lines
[ $? -eq 1 ] && grep -q "is an input of this run, never replaced" lines || fail "input as page: $(cat lines)"
cmp -s in/cp437-8x16.fnt "$source/fonts/cp437-8x16.fnt" || fail "an input was replaced"
"$export_tool" --sheet no-such-folder -o out/other.html >lines
[ $? -eq 1 ] && grep -q "^refused no-such-folder: cannot be read: No such file or directory" lines ||
  fail "a folder that cannot be read: $(cat lines)"
[ -e out/other.html ] && fail "a page for a folder that cannot be read"
if unshare -rm true 2>/dev/null; then
  unshare -rm bash -c '
    mkdir -p full && mount -t tmpfs -o size=64k tmpfs full || exit 3
    "$0" --sheet --scale 8 in -o full/page.html >lines 2>&1; echo $? >status; ls -A full >left' \
    "$export_tool"
  [ "$(cat status)" = 1 ] && grep -q "No space left on device" lines || fail "full disk: $(cat lines)"
  [ -z "$(cat left)" ] || fail "a full disk left $(cat left)"
else
  echo "note: no mount namespace here, the full disk is not tried"
fi
echo PASS
