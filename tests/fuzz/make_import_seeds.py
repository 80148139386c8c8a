#!/usr/bin/env python3
"""Writes the seed corpora of the import fuzz targets from Debian's console-setup fonts
(package console-setup-linux, public domain): each reader gets real fonts of its own form.
    tests/fuzz/make_import_seeds.py [CORPUS-DIR]   (default: tests/fuzz/corpus)"""
import gzip
import os
import struct
import sys

SRC = "/usr/share/consolefonts"
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")


def psf1(name):
    with gzip.open(os.path.join(SRC, name + ".psf.gz")) as f:
        d = f.read()
    assert d[:2] == b"\x36\x04"
    count = 512 if d[2] & 1 else 256
    height = d[3]
    glyphs = [d[4 + g * height : 4 + (g + 1) * height] for g in range(count)]
    table, at = [], 4 + count * height
    if d[2] & 6:
        entry = []
        while len(table) < count:
            (u,) = struct.unpack_from("<H", d, at)
            at += 2
            if u == 0xFFFF:
                table.append(entry)
                entry = []
            else:
                entry.append(u)
    return d, height, glyphs, table


def write(target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data)


def as_psf2(height, glyphs, table):
    header = struct.pack("<8I", 0x864AB572, 0, 32, 1 if table else 0, len(glyphs), height, height, 8)
    body = b"".join(glyphs)
    for entry in table:
        for u in entry:
            body += b"\xfe" if u == 0xFFFE else chr(u).encode("utf-8", "surrogatepass")
        body += b"\xff"
    return header + body


def as_bdf(height, glyphs, table, first, count, unicode):
    lines = ["STARTFONT 2.1", "FONT seed", "SIZE %d 75 75" % height,
             "FONTBOUNDINGBOX 8 %d 0 -2" % height, "STARTPROPERTIES 2",
             'CHARSET_REGISTRY "%s"' % ("ISO10646" if unicode else "IBM"),
             'CHARSET_ENCODING "%s"' % ("1" if unicode else "437"), "ENDPROPERTIES",
             "CHARS %d" % count]
    for g in range(first, first + count):
        code = next((u for u in table[g] if u != 0xFFFE), g) if unicode else g
        lines += ["STARTCHAR g%d" % g, "ENCODING %d" % code, "SWIDTH 500 0", "DWIDTH 8 0",
                  "BBX 8 %d 0 -2" % height, "BITMAP"]
        lines += ["%02X" % row for row in glyphs[g]]
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    return ("\n".join(lines) + "\n").encode()


fonts = {name: psf1(name) for name in ["Lat2-VGA8", "CyrKoi-VGA8", "Lat15-VGA14", "default8x16"]}
for name, (d, height, glyphs, table) in fonts.items():
    write("fuzz_import_psf1", name, d)
    write("fuzz_import_raw", name, b"".join(glyphs[:256]))
    write("fuzz_import_psf2", name, as_psf2(height, glyphs, table))
    write("fuzz_import_gzip", name + ".psf", gzip.compress(d, mtime=0))
    write("fuzz_import_gzip", name + ".raw", gzip.compress(b"".join(glyphs[:256]), mtime=0))
with open(os.path.join(SRC, "lat1-12.psf.gz"), "rb") as f:  # a real PSF2, 12 rows high
    write("fuzz_import_gzip", "lat1-12.psf2", f.read())
write("fuzz_import_psf2", "lat1-12", gzip.decompress(open(os.path.join(SRC, "lat1-12.psf.gz"), "rb").read()))
_, h, g, t = fonts["Lat15-VGA14"]
write("fuzz_import_bdf", "Lat15-VGA14-unicode", as_bdf(h, g, t, 64, 40, True))
_, h, g, t = fonts["Lat2-VGA8"]
write("fuzz_import_bdf", "Lat2-VGA8-positions", as_bdf(h, g, t, 0, 64, False))
for name in ["cp850-8x8", "cp1251-8x14", "koi8-r-8x16"]:
    with open(os.path.join(os.path.dirname(__file__), "../../fonts", name + ".fnt"), "rb") as f:
        write("fuzz_import_own", name, f.read())
# The fill target's input: the first font's length (2 bytes, little-endian), it, the fill.
main, fill = fonts["Lat2-VGA8"][0], fonts["CyrKoi-VGA8"][0]
write("fuzz_import_fill", "Lat2-with-CyrKoi", struct.pack("<H", len(main)) + main + fill)
main, fill = fonts["Lat2-VGA8"][0], b"".join(fonts["CyrKoi-VGA8"][2][:256])
write("fuzz_import_fill", "Lat2-with-raw", struct.pack("<H", len(main)) + main + fill)
# Fonts of a single lit pixel: a mutation away from blank, which the readers must refuse.
one = bytearray(4096)
one[65 * 16 + 3] = 0x80
write("fuzz_import_raw", "one-pixel", bytes(one))
write("fuzz_import_gzip", "one-pixel.raw", gzip.compress(bytes(one), mtime=0))
write("fuzz_import_bdf", "one-pixel",
      b"STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTCHAR A\nENCODING 65\nBBX 8 1 0 0\n"
      b"BITMAP\n80\nENDCHAR\nENDFONT\n")
