#!/usr/bin/env python3
"""Checks a decoded chart (raw RGB, as ImageMagick's "rgb:" gives it) against a font file: each
glyph cell shows the font's bits in white on black, each pixel SCALE x SCALE, with black round it.
TOP (0 unless given) is the rows of the chart above the picture, unscaled: a sheet's card shows
the chart without its caption.
   export_chart_check.py RGB WIDTH HEIGHT FONT-FILE SCALE [TOP]
The chart's geometry in unscaled pixels: a margin of 8, a caption band of 24, column labels of
20, row labels of 24; cells 12 wide and max(H, 16) + 4 high, the glyph 2 in from the left and
centred in height."""
import sys

rgb_path, width, height, font_path, scale = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
top = int(sys.argv[6]) if len(sys.argv) > 6 else 0
rgb, font = open(rgb_path, 'rb').read(), open(font_path, 'rb').read()
if len(rgb) != width * height * 3:
    sys.exit(f'{len(rgb)} bytes for {width}x{height}')
h = font[2]
cell_h = max(h, 16) + 4
bad = []
for code in range(256):
    gx = 8 + 24 + code % 16 * 12 + 2
    gy = 8 + 24 + 20 + code // 16 * cell_h + 2 + (cell_h - 4 - h) // 2 - top
    for y in range(-2, h + 2):
        for x in range(-2, 10):
            lit = 0 <= x < 8 and 0 <= y < h and font[5 + code * h + y] >> x & 1
            want = b'\xff\xff\xff' if lit else b'\x00\x00\x00'
            for dy in range(scale):
                for dx in range(scale):
                    px, py = (gx + x) * scale + dx, (gy + y) * scale + dy
                    at = (py * width + px) * 3
                    if not (0 <= px < width and 0 <= py < height) or rgb[at:at + 3] != want:
                        bad.append(f'code {code} pixel {x},{y}')
print('\n'.join(bad[:5]))
sys.exit(1 if bad else 0)
