#!/usr/bin/env bash
# A collection made of Debian's fonts, given back and taken in again:
# - the whole console folder imported, exported to PSF and to BDF (and that BDF through
#   bdftopcf), and each imported again with no options, gives back every font file byte for
#   byte, under its own name;
# - each exported PSF, as kbd's psfgettable reads it, names on each glyph only characters that
#   Debian's source table names on the same pixels (counted over the folder);
# - each BDF exported of the X11 fonts agrees with pcf2bdf's reading of its source on the size,
#   the baseline and the pixels of every encoding it gives.
#   round_trip_test.sh FONTPEEK_IMPORT FONTPEEK_EXPORT
set -u
import_tool=$(realpath "$1") export_tool=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work" || exit 1
for tool in psfgettable bdftopcf pcf2bdf; do
  command -v $tool >/dev/null || fail "needs $tool (kbd, xfonts-utils, pcf2bdf)"
done

# ---- the console folder, there and back
"$import_tool" /usr/share/consolefonts -o col >import.lines || true
fonts=$(ls col/*.fnt | wc -l)
[ "$fonts" -gt 400 ] || fail "only $fonts fonts imported: $(tail -1 import.lines)"
for form in psf bdf; do
  "$export_tool" --to $form col -o $form >$form.lines || fail "--to $form: $(grep -v '^written' $form.lines)"
done
mkdir pcf
for f in bdf/*.bdf; do
  bdftopcf -o "pcf/$(basename "$f" .bdf).pcf" "$f" 2>>bdftopcf.err || fail "bdftopcf $f: $(cat bdftopcf.err)"
done
for form in psf bdf pcf; do
  "$import_tool" $form -o back-$form >back-$form.lines || fail "importing the $form files: $(tail -1 back-$form.lines)"
  differ=0
  for f in col/*.fnt; do
    cmp -s "$f" "back-$form/$(basename "$f")" || { differ=$((differ + 1)); echo "  $form: $(basename "$f")"; }
  done
  extra=$(($(ls back-$form/*.fnt | wc -l) - fonts))
  echo "$form: $fonts fonts there and back, $differ not byte for byte, $extra more"
  [ $differ -eq 0 ] && [ $extra -eq 0 ] || fail "through $form"
done

# ---- each PSF's names against Debian's own tables, on the same pixels
for f in psf/*.psf; do echo "== $f"; psfgettable "$f"; done >tables.txt 2>&1 || fail "psfgettable"
python3 - import.lines tables.txt <<'EOF' || fail "the PSF tables"
import gzip, re, sys

def psf(path):
    """(height, [rows of each glyph], {glyph: set of characters}) of a PSF file, gzipped or not."""
    d = open(path, 'rb').read()
    if d[:2] == b'\x1f\x8b':
        d = gzip.decompress(d)
    names = {}
    if d[:2] == b'\x36\x04':
        count, h, at, table = (512 if d[2] & 1 else 256), d[3], 4, d[2] & 6
        glyphs = [d[at + g * h:at + (g + 1) * h] for g in range(count)]
        at += count * h
        g, seq = 0, False
        while table and g < count and at + 1 < len(d):
            u = d[at] | d[at + 1] << 8
            at += 2
            if u == 0xFFFF: g, seq = g + 1, False
            elif u == 0xFFFE: seq = True
            elif not seq: names.setdefault(g, set()).add(u)
        return h, glyphs, names
    if d[:4] != b'\x72\xb5\x4a\x86':
        return None
    hs, flags, count, size, h, w = (int.from_bytes(d[i:i + 4], 'little') for i in range(8, 32, 4))
    glyphs = [d[hs + g * size:hs + (g + 1) * size] for g in range(count)]
    at, g, seq = hs + count * size, 0, False
    text = d[at:] if flags & 1 else b''
    for entry in text.split(b'\xff')[:count]:
        for part_no, part in enumerate(entry.split(b'\xfe')):
            if part_no == 0:
                for ch in part.decode('utf-8', 'replace'):
                    names.setdefault(g, set()).add(ord(ch))
        g += 1
    return h, glyphs, names

sources = {}
for line in open(sys.argv[1]):
    m = re.match(r'^written col/(\S+)\.fnt from (\S+): ', line)
    if m:
        sources[m.group(1)] = m.group(2)
checked = named = fonts = 0
bad = []
font = None
for line in open(sys.argv[2]):
    if line.startswith('== '):
        font = line[3:].strip()
        stem = font[4:-4]
        source = sources.get(stem, '')
        src = psf(source) if re.search(r'\.psfu?(\.gz)?$', source) else None
        out = psf(font)
        ok = src is not None and src[2]
        if ok:
            fonts += 1
            # The source's glyphs by their pixels, as the import puts them in the cell.
            top = (out[0] - src[0]) // 2
            by_pixels = {}
            for g, rows in enumerate(src[1]):
                cell = bytes(top) + rows + bytes(out[0] - src[0] - top)
                by_pixels.setdefault(cell, set()).update(src[2].get(g, ()))
        continue
    if not ok or not line.startswith('0x'):
        continue
    code, *chars = line.split()
    code = int(code, 16)
    pixels = out[1][code]
    for ch in chars:
        named += 1
        if int(ch[2:], 16) not in by_pixels.get(pixels, ()):
            bad.append(f'{font} {code:#04x}: {ch} is not the source\'s name of those pixels')
print(f'psf: {named} names on the glyphs of {fonts} fonts with a source table checked, '
      f'{len(bad)} not the source\'s')
print('\n'.join(bad[:10]))
sys.exit(1 if bad or fonts < 300 else 0)
EOF

# ---- the X11 fonts' BDF against pcf2bdf's reading of their sources
"$import_tool" /usr/share/fonts/X11/misc -o x11 >x11.lines || true
"$export_tool" --to bdf x11 -o x11-bdf >x11-bdf.lines || fail "--to bdf of the X11 fonts"
mkdir x11-src
sed -n 's|^written x11/\(\S*\)\.fnt from \(\S*\): .*|\1 \2|p' x11.lines | while read -r stem source; do
  pcf2bdf -o "x11-src/$stem.bdf" "$source" 2>/dev/null || zcat "$source" | pcf2bdf -o "x11-src/$stem.bdf"
done
python3 - x11-src x11-bdf <<'EOF' || fail "the X11 BDFs"
import codecs, os, re, sys

def bdf(path):
    """(bbox, properties, {encoding: (bbx, rows as ints)})"""
    props, glyphs, box = {}, {}, None
    lines = iter(open(path, encoding='latin-1').read().split('\n'))
    for line in lines:
        words = line.split()
        if not words: continue
        if words[0] == 'FONTBOUNDINGBOX': box = tuple(map(int, words[1:5]))
        elif words[0] in ('CHARSET_REGISTRY', 'CHARSET_ENCODING', 'FONT_DESCENT',
                          'FONTPEEK_CODE_PAGE'):
            props[words[0]] = words[1].strip('"')
        elif words[0] == 'STARTCHAR':
            enc, bbx = -1, None
            for line in lines:
                w = line.split()
                if w[0] == 'ENCODING': enc = int(w[1])
                elif w[0] == 'BBX': bbx = tuple(map(int, w[1:5]))
                elif w[0] == 'BITMAP':
                    rows = [int(next(lines), 16) for _ in range(bbx[1])]
                    glyphs[enc] = (bbx, rows)
                elif w[0] == 'ENDCHAR': break
    return box, props, glyphs

def pixels(box, glyph):
    """The set of lit (x, y) of a glyph, x from the box's left, y up from the baseline."""
    (w, h, x, y), rows = glyph
    out = set()
    for r, bits in enumerate(rows):
        width = max(8, (len(f'{bits:x}') + 1) // 2 * 8)
        for c in range(w):
            if bits >> (width - 1 - c) & 1:
                out.add((x + c, y + h - 1 - r))
    return out

# The PC's symbols at codes 1-31 and 127, which every page of the import shows there.
SYMBOLS = [0, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
           0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
           0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]
LOOK_ALIKES = {0x25BA: 0x25B6, 0x25C4: 0x25C0}

def page_character(page, code):
    if code == 0: return None
    if code < 32: return SYMBOLS[code]
    if code == 127: return 0x2302
    name = page.replace('-', '_') if page[0].isalpha() else 'cp' + page
    try:
        return ord(bytes([code]).decode(name))
    except UnicodeDecodeError:
        return None

def source_code(registry, codec, cp):
    """The encoding of character cp in the source's charset; None where it has none."""
    if registry == 'ISO10646': return cp
    try:
        return chr(cp).encode(codec)[0]
    except (UnicodeEncodeError, LookupError):
        return None

fonts = encodings = 0
bad = []
for name in sorted(os.listdir(sys.argv[2])):
    stem = name[:-4]
    src = bdf(os.path.join(sys.argv[1], stem + '.bdf'))
    out = bdf(os.path.join(sys.argv[2], name))
    fonts += 1
    sw, sh, sx, sy = src[0]
    ow, oh, ox, oy = out[0]
    if (sw, sh, sy) != (ow, oh, oy):
        bad.append(f'{stem}: box {out[0]} not {src[0]}')
        continue
    registry = src[1].get('CHARSET_REGISTRY', '').upper()
    codec = None
    if registry.startswith('ISO8859'):
        codec = 'iso8859_' + src[1]['CHARSET_ENCODING']
    elif registry.startswith('KOI8'):
        codec = 'koi8_' + src[1]['CHARSET_ENCODING'].lower()
    page = out[1]['FONTPEEK_CODE_PAGE']
    order = sorted(src[2])
    for enc, glyph in out[2].items():
        encodings += 1
        if 0xF000 <= enc <= 0xF0FF:
            # The glyph the import put at that code: in its own order the source's c-th; in a
            # page the source's own at codes 0-31 and 127 of a charset, else that of the page's
            # character (or of its look-alike), else none.
            code = enc - 0xF000
            if page == 'own' and registry == 'ISO10646':
                source_enc = order[code] if code < len(order) else None
            elif page == 'own':
                source_enc = code  # a charset of no known page: by position
            elif registry != 'ISO10646' and (code < 32 or code == 127):
                source_enc = code
            else:
                cp = page_character(page, code)
                source_enc = None if cp is None else source_code(registry, codec, cp)
                if source_enc not in src[2] and cp in LOOK_ALIKES:
                    source_enc = source_code(registry, codec, LOOK_ALIKES[cp])
        else:
            source_enc = source_code(registry, codec, enc)
            if source_enc is None:
                bad.append(f'{stem}: U+{enc:04X} is no character of {registry}')
                continue
        want = pixels(src[0], src[2][source_enc]) if source_enc in src[2] else set()
        # The export's glyphs sit in the box's left; the source's where their BBX puts them.
        got = {(x - ox + sx, y) for x, y in pixels(out[0], glyph)}
        if got != want:
            bad.append(f'{stem}: encoding {enc:#x} (the source\'s {source_enc}) differs')
print(f'x11: {fonts} BDFs, {encodings} encodings against pcf2bdf, {len(bad)} differ')
print('\n'.join(bad[:25]))
sys.exit(1 if bad or fonts < 50 else 0)
EOF
echo PASS
