#!/usr/bin/env bash
# fontpeek-export --sheet: a page and a folder of its files for every font of a folder (font
# files, PSF, a container, a name of 250 bytes, fonts imported with what the collection
# remembers of them), each font a card; what it cannot show listed with the reason. In headless Chromium: a grid of at least four cards across at 1280 pixels,
# the names in their natural order, the first chart on the screen its font's bits pixel for
# pixel, the filter box matching names, pages, sizes and forms key by key and the choosers
# with their counts, images loading as they come into view without moving a card, and a page
# per font with its chart at 3x (its pixels checked too), its sample text and every code's
# character. No sheet lost: refusals leave the old page or nothing; a sheet may live in the
# folder it shows; runs at once into one place take turns and each leaves a whole sheet; a run
# ended by a signal leaves nothing, one killed outright leaves what the next run clears, and
# the old page whole meanwhile.
#   export_sheet_test.sh FONTPEEK_EXPORT FONTPEEK_IMPORT SOURCE_DIR
set -u
export_tool=$(realpath "$1") import_tool=$(realpath "$2") source=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work" || exit 1

# Every file a sheet's pages name is there, and every file of its folder is named by one: the
# page's links and pictures and those of each font's page.
whole() {  # whole PAGE
  python3 - "$1" <<'EOF'
import pathlib, re, sys, urllib.parse
page = pathlib.Path(sys.argv[1])
folder = page.with_name(re.sub(r'\.html?$', '', page.name) + '_files')
named, bad = set(), []
for html in [page, *folder.glob('*.html')]:
    for link in re.findall(r'(?:href|src)="([^"#]*)"|url\("([^"]*)"\)', html.read_text()):
        target = (html.parent / urllib.parse.unquote(link[0] or link[1])).resolve()
        if target.is_file():
            named.add(target)
        elif target != page.resolve():
            bad.append(f'{html.name} names {target}, which is not there')
for file in folder.iterdir():
    if file.resolve() not in named and file.resolve() != page.resolve():
        bad.append(f'{file.name} is named by no page')
    if len(file.name.encode()) > 80:
        bad.append(f'{file.name} is long')
print('\n'.join(bad))
sys.exit(1 if bad else 0)
EOF
}

mkdir in
cp "$source"/fonts/*.fnt in/
cp /usr/share/consolefonts/Uni2-VGA16.psf.gz in/uni2-vga16.psf.gz
cp /usr/share/consolefonts/737.cp in/vga737.cp
cp "$source/fonts/cp437-8x16.fnt" "in/q&a <1>%.fnt"  # a name to escape in HTML and in a URL
for name in f2 f10 lat2; do cp "$source/fonts/cp850-8x8.fnt" "in/$name.fnt"; done
cp "$source/fonts/cp437-8x14.fnt" in/Lat2.fnt     # a size and a page its name does not say
long=$(printf 'z%.0s' $(seq 250)).fnt             # longer than a file name and ".png" can be
cp "$source/fonts/cp850-8x8.fnt" "in/$long"
echo "no font" >in/notes.txt
# Imported: the collection remembers the size as read, the page and the form, or that the font
# keeps its own order (Armenian is in no code page here).
"$import_tool" /usr/share/consolefonts/Lat2-Terminus12x6.psf.gz \
  /usr/share/consolefonts/Armenian-Fixed14.psf.gz -o in >/dev/null || fail "the import"
zcat /usr/share/consolefonts/Uni2-VGA16.psf.gz | head -c 1000 >in/broken.psf  # cut short
fonts=$(($(ls in | wc -l) - 2 + 2))  # notes.txt and broken.psf none, 737.cp three
"$export_tool" --sheet --codepage 866 "$work/in" -o out/page.html >lines 2>stderr
status=$?
[ $status -eq 0 ] || fail "status $status with files that are no fonts: $(cat lines stderr)"
grep -q "^skipped $work/in/notes.txt: not a font" lines || fail "notes.txt not passed over: $(cat lines)"
grep -q "^refused $work/in/broken.psf: " lines || fail "broken.psf not refused: $(cat lines)"
grep -qx "written out/page.html from $work/in: $fonts fonts, charts in out/page_files" lines ||
  fail "the page line: $(cat lines)"
[ "$(ls -A out | tr '\n' ' ')" = "page.html page_files " ] || fail "left $(ls -A out)"
whole out/page.html >missing || fail "the sheet is not whole: $(cat missing)"
[ "$(ls out/page_files | wc -l)" -eq $((3 * fonts)) ] || fail "not 3 files a font: $(ls out/page_files)"

# ---- in the browser
words=(866 cp866 ibm866 KOI8-R 8x14 Psf "8x16 866" f1 "own order" 6x12 "no such font")
python3 "$here/export_sheet_cdp.py" out/page.html . --open cp437-8x14.fnt --open Armenian-Fixed14.fnt \
  "${words[@]}" >cdp.json 2>cdp.err ||
  fail "chromium: $(cat cdp.json cdp.err)"
python3 - "$fonts" "$long" <<'EOF' || fail "in the browser: $(cat cdp.json)"
import json, re, sys
fonts, long = int(sys.argv[1]), sys.argv[2]
got = json.load(open('cdp.json'))
names = got['names']
def natural(name):  # case aside, numbers by value
    return [(0, int(run), '') if run.isdigit() else (1, 0, run.lower()) for run in re.findall(r'\d+|\D', name)]
assert len(names) == fonts, f'{len(names)} fonts shown'
assert names == sorted(names, key=natural), f'not in natural order: {names}'
assert names.index('f2.fnt') + 1 == names.index('f10.fnt'), names
assert abs(names.index('Lat2.fnt') - names.index('lat2.fnt')) == 1, names
assert names.index('cp437-8x14.fnt') < names.index('cp1251-8x14.fnt'), names
assert {'q&a <1>%.fnt', 'uni2-vga16.psf.gz', 'vga737.cp 737-8x16', long} <= set(names), names
assert got['across'] >= 4, f"{got['across']} cards across at 1280 pixels"
assert got['title'] == 'in', f"the title names the path: {got['title']}"
assert len(got['missing']) == 2 and got['missing'][0].startswith('broken.psf: ') and got['missing'][1].startswith('notes.txt: not a font'), got['missing']
facts = dict(got['facts'])
for name, want in [('cp1251-8x14.fnt', '8x14, code page 1251, font file'), ('Lat2.fnt', '8x14, code page 866, font file'),
                   ('uni2-vga16.psf.gz', '8x16, code page 866, PSF1'), ('vga737.cp 737-8x14', '8x14, code page 737, CP'),
                   ('Lat2-Terminus12x6-852.fnt', '6x12 (cell 8x14), code page 852, PSF2'),
                   ('Armenian-Fixed14.fnt', '8x14, own order, PSF1')]:
    assert facts[name] == want, f'{name}: {facts[name]}'
samples = dict(got['samples'])
assert samples['cp866-8x16.fnt'] == 'Съешь же ещё этих мягких французских булок, да выпей чаю', samples
assert samples['cp1253-8x16.fnt'] == 'Ξεσκεπάζω την ψυχοφθόρα βδελυγμία', samples
assert samples['cp437-8x16.fnt'].startswith('The quick brown fox'), samples
# Every word typed key by key; each keeps the cards whose name or facts hold it, case aside.
def holds(name, word):
    page = re.search(r'code page ([^,]+)', facts[name])
    page = page.group(1) if page else 'own order'
    aliases = [page, 'cp' + page, 'ibm' + page] if page.isdigit() else [page]
    return any(word.lower() in text.lower() for text in [name, facts[name], *aliases])
typed = got['filters']['typed']
for word, seen in typed.items():
    assert seen['value'] == word, seen
    want = [n for n in names if all(holds(n, w) for w in word.split())]
    assert seen['names'] == want, f'{word}: {seen["names"]}, not {want}'
    assert seen['count'] == str(len(want)), seen
assert 'f2.fnt' in typed['cp866']['names'] and 'koi8-r-8x16.fnt' not in typed['cp866']['names'], typed['cp866']
assert typed['KOI8-R']['names'] == ['koi8-r-8x16.fnt'], typed['KOI8-R']
assert 'Lat2.fnt' in typed['8x14']['names'] and len(typed['8x14']['names']) == 6, typed['8x14']
assert typed['own order']['names'] == ['Armenian-Fixed14.fnt'], typed['own order']
assert typed['6x12']['names'] == ['Lat2-Terminus12x6-852.fnt'], typed['6x12']
assert typed['Psf']['names'] == ['Armenian-Fixed14.fnt', 'Lat2-Terminus12x6-852.fnt', 'uni2-vga16.psf.gz'] and typed['no such font']['names'] == [], typed
# The choosers: each value with the count of its fonts, and choosing it keeps those.
chosen = got['filters']['chosen']
for kind in ('page', 'size'):
    options = got['filters'][kind + 's']
    assert options[0] == ['', f'every {kind} ({fonts})'], options
    assert sum(int(re.search(r'\((\d+)\)$', label).group(1)) for _, label in options[1:]) == fonts, options
    for value, label in options[1:]:
        kept = chosen[f'{kind}:{value}']
        words = 'own order' if value == 'own' else f"code page {value}" if kind == 'page' else value
        assert label == f'{words} ({len(kept)})', (label, kept)
        assert kept and all(value in facts[n] for n in kept), (value, kept)
assert ['866', 'code page 866 (9)'] in got['filters']['pages'], got['filters']['pages']
assert [o[0] for o in got['filters']['sizes']] == ['', '6x12', '8x8', '8x14', '8x16'], got['filters']['sizes']
assert got['filters']['pages'][-1] == ['own', 'own order (1)'], got['filters']['pages']
# Images load as they come into view, and no card moves when they do.
lazy = got['lazy']
assert lazy['lazy'] == len(lazy['before']) == 2 * fonts, lazy
assert lazy['before'][0] and not all(lazy['before']) and all(lazy['after']), lazy
assert not lazy['moved'], 'a card moved as the images loaded'
# A font's page: its chart at 3x, its sample at 1x and 2x, each code's character and name.
font, own = got['fonts']
sizes = font['sizes']
assert sizes['chart'][2:4] == [3 * sizes['chart'][0], 3 * sizes['chart'][1]], sizes
assert sizes['sample1'][2:4] == sizes['sample1'][0:2] and sizes['sample2'][2:4] == [2 * s for s in sizes['sample2'][0:2]], sizes
assert sizes['sample1'][4] == samples['cp437-8x14.fnt'], sizes
rows = dict(font['rows'])
assert len(rows) == 256, len(rows)
for code, want in [('c00', '00 no character'), ('c01', '01 U+263A ☺ WHITE SMILING FACE'),
                   ('c41', '41 U+0041 A LATIN CAPITAL LETTER A'), ('cE1', 'E1 U+00DF ß LATIN SMALL LETTER SHARP S')]:
    assert rows[code] == want, (code, rows[code])
assert font['back'].endswith('/out/page.html'), font['back']
# A font in its own order: what its codes show as the collection remembers it.
rows = dict(own['rows'])
assert any('ARMENIAN CAPITAL LETTER AYB' in row for row in rows.values()), rows
sample = own['sizes']['sample1'][4]
assert len(sample) > 40 and all('\u0531' <= c <= '\u0587' for c in sample), f'not Armenian letters: {sample}'
EOF
read -r x y w h fw fh < <(python3 -c '
import json; g = json.load(open("cdp.json")); print(*[round(v) for v in g["first"] + g["fonts"][0]["chart"][2:]])')
convert grid.png -crop "${w}x${h}+${x}+${y}" +repage -depth 8 rgb:first.rgb || fail "ImageMagick cannot crop the grid"
python3 "$here/export_chart_check.py" first.rgb "$w" "$h" in/Armenian-Fixed14.fnt 1 32 >diff ||
  fail "the first card's chart is not its font's glyphs: $(cat diff)"
convert font-1.png -depth 8 rgb:font.rgb || fail "ImageMagick cannot read the font's chart"
python3 "$here/export_chart_check.py" font.rgb "$fw" "$fh" in/cp437-8x14.fnt 3 32 >diff ||
  fail "the font page's chart is not cp437-8x14's glyphs at 3x: $(cat diff)"

# ---- refusals, and what a rerun keeps
cp out/page.html old.html
"$export_tool" --sheet in -o out/page.html >lines
[ $? -eq 1 ] && grep -q "^refused out/page.html: out/page.html exists (--force replaces it)" lines ||
  fail "an existing page without --force: $(cat lines)"
cmp -s out/page.html old.html || fail "the page was replaced without --force"
(cd out/page_files && stat -c '%n %i %y' -- *) | sort >before
rm "in/$long"
"$export_tool" --sheet --codepage 866 --scale 2 --force in -o out/page.html >lines || fail "--force: $(cat lines)"
grep -q 'class="chart" style="width:464px' out/page.html || fail "--scale 2 does not show charts at 2x"
whole out/page.html >missing || fail "the sheet after --force: $(cat missing)"
[ "$(ls out/page_files | wc -l)" -eq $((3 * fonts - 3)) ] || fail "the removed font's files stay"
# The files of fonts that did not change are the same files, untouched.
[ -z "$( (cd out/page_files && stat -c '%n %i %y' -- *) | sort | comm -13 before -)" ] ||
  fail "a rerun wrote files anew"
[ -z "$(ls -A out | grep '^\.')" ] || fail "--force left $(ls -A out)"
"$export_tool" --sheet --force in -o in/cp437-8x16.fnt >lines
[ $? -eq 1 ] && grep -q "is an input of this run, never replaced" lines || fail "input as page: $(cat lines)"
cmp -s in/cp437-8x16.fnt "$source/fonts/cp437-8x16.fnt" || fail "an input was replaced"
"$export_tool" --sheet no-such-folder -o out/other.html >lines
[ $? -eq 1 ] && grep -q "^refused no-such-folder: cannot be read: No such file or directory" lines ||
  fail "a folder that cannot be read: $(cat lines)"
[ -e out/other.html ] && fail "a page for a folder that cannot be read"
mkdir out/user_files && touch out/user_files/mine
"$export_tool" --sheet in -o out/user.html >lines
[ $? -eq 1 ] && grep -q "out/user_files exists (--force replaces it)" lines || fail "a folder of others: $(cat lines)"
[ "$(ls -A out/user_files)" = mine ] || fail "a folder of others was touched"
if unshare -rm true 2>/dev/null; then
  unshare -rm bash -c '
    mkdir -p full && mount -t tmpfs -o size=64k tmpfs full || exit 3
    "$0" --sheet in -o full/page.html >lines 2>&1; echo $? >status; ls -A full >left' \
    "$export_tool"
  [ "$(cat status)" = 1 ] && grep -q "No space left on device" lines || fail "full disk: $(cat lines)"
  [ -z "$(cat left)" ] || fail "a full disk left $(cat left)"
else
  echo "note: no mount namespace here, the full disk is not tried"
fi

# ---- a sheet inside the folder it shows, made and made again
mkdir shown && cp "$source"/fonts/*.fnt shown/ && cp shown/cp866-8x16.fnt shown/plain.fnt
for force in "" --force; do
  "$export_tool" --sheet $force shown -o shown/index.html >lines 2>&1 || fail "a sheet in its folder: $(cat lines)"
  grep -qx "written shown/index.html from shown: 10 fonts, charts in shown/index_files" lines ||
    fail "a sheet in its folder ${force:-at first}: $(cat lines)"
  [ "$(grep -c -v -e '^written' -e '^summary' lines)" -eq 0 ] || fail "its own files as inputs: $(cat lines)"
done
whole shown/index.html >missing || fail "a sheet in its folder: $(cat missing)"
# A font of no page said: the page taken, and said so.
grep -q '<p>8x16, code page 437 (taken), font file</p>' shown/index.html ||
  fail "a page taken is not said so: $(grep -o '<p>[^<]*</p>' shown/index.html)"

# ---- runs at once into one place: they take turns, and each leaves a whole sheet
flock -x out/.page_files.lock -c 'touch held; sleep 1' &
holder=$!
until [ -e held ]; do sleep 0.01; done
for i in 1 2 3; do
  "$export_tool" --sheet --force in -o out/page.html >"lines$i" 2>"stderr$i" &
  eval "run$i=\$!"
done
for i in 1 2 3; do
  eval "wait \$run$i" || fail "run $i of three at once: $(cat "lines$i" "stderr$i")"
  grep -q "^written out/page.html" "lines$i" || fail "run $i: $(cat "lines$i")"
done
wait $holder
grep -q "waiting for another sheet into out/page.html" stderr1 stderr2 stderr3 || fail "no run waited"
whole out/page.html >missing || fail "after three runs at once: $(cat missing)"
[ -z "$(ls -A out | grep '^\.')" ] || fail "runs at once left $(ls -A out)"

# ---- killed runs: by a signal, nothing left; outright, the old page stays whole meanwhile and
# the next run clears the rest
mkdir big && cp /usr/share/consolefonts/*.psf.gz big/
kill_midway() {  # kill_midway SIGNAL DIR: a sheet of big/ into DIR/page.html, ended by SIGNAL
  # once it has begun to fill its charts' folder and before its page is new; prints its status
  python3 - "$export_tool" "$1" "$2" <<'EOF'
import os, signal, subprocess, sys, time
tool, sig, folder = sys.argv[1:4]
page = os.path.join(folder, 'page.html')
old = os.stat(page).st_mtime_ns if os.path.exists(page) else None
run = subprocess.Popen([tool, '--sheet', '--force', 'big', '-o', page], stdout=subprocess.DEVNULL)
charts = os.path.join(folder, 'page_files')
there = len(os.listdir(charts)) if os.path.isdir(charts) else 0
while run.poll() is None and not (os.path.isdir(charts) and len(os.listdir(charts)) > there + 30):
    time.sleep(0.002)
new = os.stat(page).st_mtime_ns if os.path.exists(page) else None
if run.poll() is not None or new != old:
    sys.exit('the run ended before it could be killed')
run.send_signal(getattr(signal, sig))
print(run.wait())
EOF
}
mkdir term && status=$(kill_midway SIGTERM term) || fail "SIGTERM: $status"
[ "$status" = -15 ] || fail "a run ended by SIGTERM: status $status"
[ -z "$(ls -A term)" ] || fail "a run ended by SIGTERM left $(ls -A term)"
mkdir killed && status=$(kill_midway SIGKILL killed) || fail "SIGKILL: $status"
"$export_tool" --sheet shown -o killed/page.html >lines || fail "after a killed run: $(cat lines)"
whole killed/page.html >missing || fail "the run after a killed one: $(cat missing)"
cp killed/page.html old.html
status=$(kill_midway SIGKILL killed) || fail "SIGKILL over an old sheet: $status"
cmp -s killed/page.html old.html || fail "a killed run changed the old page"
python3 - <<'EOF' || fail "the old page lost files to a killed run"
import pathlib, re, urllib.parse
page = pathlib.Path('killed/page.html')
for link in re.findall(r'(?:href|src)="([^"]*)"', page.read_text()):
    assert (page.parent / urllib.parse.unquote(link)).is_file(), link
EOF
[ "$(ls killed/page_files | wc -l)" -gt 60 ] ||
  fail "a run killed outright left nothing to clear: was it killed midway?"
"$export_tool" --sheet --force shown -o killed/page.html >lines || fail "after a killed run: $(cat lines)"
whole killed/page.html >missing || fail "what a killed run left is not cleared: $(cat missing)"
[ -z "$(ls -A killed | grep '^\.')" ] || fail "what a killed run left beside the page stays: $(ls -A killed)"
echo PASS
