#!/usr/bin/env python3
"""Draws veldra's start-up logo and writes it as res/LOGO1.xyz (320x240, 8-bit
paletted, XYZ: "XYZ1", width and height as 16-bit little-endian, then the
zlib-packed 768-byte palette and the pixel indices). Run it again after a change:
    python3 scripts/make-logo.py
"""
import math
import os
import struct
import zlib

W, H = 320, 240

# 5x7 letters, one string per row, '#' set.
FONT = {
    'V': ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'D': ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
}

palette = [(0, 0, 0)] * 256
# 0..63: the night-blue background gradient.
for i in range(64):
    t = i / 63
    palette[i] = (int(8 + 20 * t), int(10 + 26 * t), int(34 + 70 * t))
# 64..127: gold for the letters, dark to light.
for i in range(64):
    t = i / 63
    palette[64 + i] = (int(150 + 105 * t), int(100 + 120 * t), int(30 + 90 * t))
palette[200] = (10, 8, 20)      # letter shadow
palette[201] = (255, 250, 225)  # stars
palette[202] = (120, 160, 220)  # emblem rim

pixels = bytearray(W * H)
for y in range(H):
    for x in range(W):
        # Vertical gradient with a soft glow behind the centre.
        glow = max(0.0, 1.0 - math.hypot(x - 160, (y - 110) * 1.4) / 190)
        pixels[y * W + x] = min(63, int(20 + 30 * glow + 13 * (1 - y / H)))

# A few fixed stars.
seed = 12345
for _ in range(70):
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    x = seed % W
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    y = seed % 90
    pixels[y * W + x] = 201

# An emblem: a diamond ring above the name.
cx, cy = 160, 62
for y in range(cy - 30, cy + 31):
    for x in range(cx - 30, cx + 31):
        d = abs(x - cx) + abs(y - cy)
        if 24 <= d <= 28:
            pixels[y * W + x] = 202
        elif d < 24 and (x + y) % 4 == 0:
            pixels[y * W + x] = 64 + min(63, 20 + (cy + 24 - y))

def letters(text, left, top, scale, shade_rows):
    x0 = left
    for ch in text:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, cell in enumerate(row):
                if cell != '#':
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        px, py = x0 + gx * scale + sx, top + gy * scale + sy
                        # Shadow one pixel down-right, then the gold face shaded by row.
                        if 0 <= px + 2 < W and 0 <= py + 2 < H and pixels[(py + 2) * W + px + 2] < 64:
                            pixels[(py + 2) * W + px + 2] = 200
                        shade = 63 - int(45 * (gy * scale + sy) / shade_rows)
                        pixels[py * W + px] = 64 + max(0, min(63, shade))
        x0 += (len(glyph[0]) + 1) * scale

scale = 6
text = "VELDRA"
width = len(text) * 6 * scale - scale
letters(text, (W - width) // 2, 112, scale, 7 * scale)

data = bytes(c for rgb in palette for c in rgb) + bytes(pixels)
out = b"XYZ1" + struct.pack("<HH", W, H) + zlib.compress(data, 9)
path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "LOGO1.xyz")
with open(path, "wb") as f:
    f.write(out)
print(f"wrote {os.path.normpath(path)} ({len(out)} bytes)")
