#!/usr/bin/env python3
"""Writes the seed corpora of the import fuzz targets from Debian's console-setup fonts
(package console-setup-linux, public domain), fonts-wine's .fon files and unifont.hex: each
reader gets real fonts of its own form.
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

# Windows fonts (fonts-wine, LGPL): the FNT resources of .fon files alone, the NE .fon files,
# and a PE .fon made here around one of them.
WINE = "/usr/share/wine/fonts"


def ne_fonts(d):
    ne = struct.unpack_from("<I", d, 0x3C)[0]
    table = ne + struct.unpack_from("<H", d, ne + 0x24)[0]
    shift, at, fonts = struct.unpack_from("<H", d, table)[0], table + 2, []
    while True:
        kind, count = struct.unpack_from("<HH", d, at)
        at += 8
        if kind == 0:
            return fonts
        for _ in range(count):
            offset, length = struct.unpack_from("<HH", d, at)
            at += 12
            if kind == 0x8008:
                fonts.append(d[offset << shift : (offset + length) << shift])


def pe(fonts):
    # MZ stub, PE32 headers, one section at 0x200 (address 0x1000) holding the resource tree.
    va, raw, n = 0x1000, 0x200, len(fonts)
    langs, entries = 24 + 16 + 8 * n, 24 + 16 + 8 * n + 24 * n
    data = entries + 16 * n
    s = bytearray(struct.pack("<12xHH", 0, 1) + struct.pack("<II", 8, 0x80000000 | 24))
    s += struct.pack("<12xHH", 0, n)
    s += b"".join(struct.pack("<II", i + 1, 0x80000000 | (langs + 24 * i)) for i in range(n))
    s += b"".join(struct.pack("<12xHHII", 0, 1, 0x409, entries + 16 * i) for i in range(n))
    blobs = b""
    for f in fonts:
        s += struct.pack("<II8x", va + data + len(blobs), len(f))
        blobs += f
    s += blobs
    head = bytearray(raw)
    head[0:2] = b"MZ"
    struct.pack_into("<I", head, 0x3C, 64)
    head[64:68] = b"PE\0\0"
    struct.pack_into("<HH12xHH", head, 68, 0x14C, 1, 224, 0)
    struct.pack_into("<H", head, 88, 0x10B)
    struct.pack_into("<I", head, 88 + 92, 16)
    struct.pack_into("<II", head, 88 + 96 + 16, va, len(s))
    struct.pack_into("<8sIIII", head, 88 + 224, b".rsrc", len(s), va, len(s), raw)
    return bytes(head) + bytes(s)


for name in ["vgafix", "coure", "courer", "smalle"]:
    with open(os.path.join(WINE, name + ".fon"), "rb") as f:
        d = f.read()
    write("fuzz_import_fon", name + ".fon", d)
    for i, font in enumerate(ne_fonts(d)):
        write("fuzz_import_fnt", "%s-%d.fnt" % (name, i), font)
write("fuzz_import_fon", "pe-coure-courer.fon",
      pe(ne_fonts(open(os.path.join(WINE, "coure.fon"), "rb").read()) +
         ne_fonts(open(os.path.join(WINE, "courer.fon"), "rb").read())))
write("fuzz_import_containers", "coure.fon", open(os.path.join(WINE, "coure.fon"), "rb").read())

# Unifont .hex (GNU Unifont, public domain parts and GPL): the first lines, half and full width.
with open("/usr/share/unifont/unifont.hex") as f:
    lines = f.readlines()
write("fuzz_import_hex", "unifont-0000-007f", "".join(lines[:128]).encode())
write("fuzz_import_hex", "unifont-with-full-width",
      "".join(lines[0x400:0x440] + [l for l in lines if len(l.split(":")[1]) > 40][:8]).encode())

# FONTX2 and XBIN, around the glyphs of a console font.
_, h, g, _ = fonts["default8x16"]
table = b"".join(g[:256])
write("fuzz_import_fontx2", "default8x16", b"FONTX2SEED    " + bytes([8, h, 0]) + table)
_, h8, g8, _ = fonts["Lat2-VGA8"]
write("fuzz_import_fontx2", "Lat2-VGA8", b"FONTX2SEED    " + bytes([8, h8, 0]) + b"".join(g8[:256]))
picture = b"A\x07B\x1f"
write("fuzz_import_xbin", "font-palette",
      b"XBIN\x1a" + struct.pack("<HHBB", 2, 1, h, 3) + bytes(range(48)) + table + picture)
write("fuzz_import_xbin", "font-512",
      b"XBIN\x1a" + struct.pack("<HHBB", 2, 1, h8, 2 | 16) + b"".join(g8[:256]) * 2 + picture)
