#!/usr/bin/env python3
"""Writes res/EXFONT.bmp: the 52 symbol glyphs that game text writes as "$"
and a letter. 12 x 12 glyphs, 13 to a row: A..M, N..Z, a..m, n..z. An 8-bit
paletted BMP, index 0 the background and 1 the glyph.

Every shape is drawn from geometry sampled at pixel centres, so the picture is
ours and can be rebuilt: python3 scripts/make-exfont.py"""
import math
import os
import struct

N = 12


def grid(test):
    return [[bool(test(x + 0.5, y + 0.5)) for x in range(N)] for y in range(N)]


def union(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w=1.2):
    return minus(disc(cx, cy, r), disc(cx, cy, r - w))


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, w=1.0):
    return minus(box(x0, y0, x1, y1), box(x0 + w, y0 + w, x1 - w, y1 - w))


def poly(*pts):
    def inside(x, y):
        c = False
        j = len(pts) - 1
        for i in range(len(pts)):
            (xi, yi), (xj, yj) = pts[i], pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def outline(*pts, w=0.75):
    segs = [line(pts[i], pts[(i + 1) % len(pts)], w) for i in range(len(pts))]
    return union(*segs)


def line(a, b, w=0.75):
    (ax, ay), (bx, by) = a, b

    def near(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= w
    return near


def star(cx, cy, r_out, r_in, points=5):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = -math.pi / 2 + k * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart():
    return union(disc(3.8, 4.3, 2.6), disc(8.2, 4.3, 2.6), poly((1.2, 4.8), (10.8, 4.8), (6, 10.6)))


def arrow(angle):
    # an arrow pointing up, turned by `angle` quarter turns (may be fractional)
    pts = [(6, 0.8), (11, 5.8), (7.6, 5.8), (7.6, 11.2), (4.4, 11.2), (4.4, 5.8), (1, 5.8)]
    a = angle * math.pi / 2
    turned = [(6 + (x - 6) * math.cos(a) - (y - 6) * math.sin(a), 6 + (x - 6) * math.sin(a) + (y - 6) * math.cos(a))
              for x, y in pts]
    return poly(*turned)


def turned_triangle(quarter):
    pts = [(6, 1.5), (11, 10.5), (1, 10.5)]
    a = quarter * math.pi / 2
    return poly(*[(6 + (x - 6) * math.cos(a) - (y - 6) * math.sin(a), 6 + (x - 6) * math.sin(a) + (y - 6) * math.cos(a))
                  for x, y in pts])


SHAPES = [
    # A..M
    heart(),
    poly(*star(6, 6.4, 5.6, 2.3)),
    disc(6, 6, 4.8),
    ring(6, 6, 4.8),
    box(1.5, 1.5, 10.5, 10.5),
    frame(1.5, 1.5, 10.5, 10.5),
    poly((6, 0.8), (11.2, 6), (6, 11.2), (0.8, 6)),
    outline((6, 1.2), (10.8, 6), (6, 10.8), (1.2, 6)),
    turned_triangle(0),
    turned_triangle(2),
    turned_triangle(1),
    turned_triangle(3),
    arrow(0),
    # N..Z
    arrow(2),
    arrow(1),
    arrow(3),
    union(poly((6, 1), (11, 6.5), (1, 6.5)), disc(3.6, 7, 2.5), disc(8.4, 7, 2.5), poly((6, 7), (8, 11), (4, 11))),
    union(disc(6, 3.5, 2.4), disc(3.3, 7.2, 2.4), disc(8.7, 7.2, 2.4), poly((6, 6), (7.8, 11), (4.2, 11))),
    poly((6, 0.6), (9.6, 6), (6, 11.4), (2.4, 6)),
    union(disc(3.8, 9, 2.1), box(5.2, 1, 6.2, 9), poly((5.2, 1), (10, 3), (10, 5), (6.2, 3.4))),
    union(box(4.6, 1, 7.4, 11), box(1, 4.6, 11, 7.4)),
    union(line((1.5, 1.5), (10.5, 10.5), 1.1), line((10.5, 1.5), (1.5, 10.5), 1.1)),
    union(line((1.5, 6.5), (4.5, 9.8), 1.0), line((4.5, 9.8), (10.5, 2), 1.0)),
    disc(6, 6, 2.2),
    minus(disc(6, 6, 5.4), union(disc(4, 4.6, 0.9), disc(8, 4.6, 0.9),
                                 minus(ring(6, 6.2, 3.6, 1.0), box(0, 0, 12, 6.6)))),
    union(disc(6, 6, 2.6), *[line((6 + 3.6 * math.cos(k * math.pi / 4), 6 + 3.6 * math.sin(k * math.pi / 4)),
                                  (6 + 5.4 * math.cos(k * math.pi / 4), 6 + 5.4 * math.sin(k * math.pi / 4)), 0.6)
                             for k in range(8)]),
    # a..m
    union(line((2, 10), (10, 2), 0.9), line((1.5, 7.5), (4.5, 10.5), 0.8), line((1.5, 10.5), (3, 9), 1.0)),
    union(frame(2, 1, 10, 6, 1.2), minus(poly((2, 5.5), (10, 5.5), (6, 11.2)), poly((3.6, 6.6), (8.4, 6.6), (6, 9.4)))),
    union(box(4.8, 1, 7.2, 4), disc(6, 7.6, 3.6)),
    union(ring(3.8, 6, 2.8, 1.1), box(6, 5.4, 11, 6.6), box(8.4, 6, 9.4, 9), box(10, 6, 11, 8)),
    minus(disc(6, 6, 5), disc(8.4, 4.6, 4.2)),
    union(disc(6, 7.8, 3.2), poly((6, 0.8), (9, 6.6), (3, 6.6))),
    union(poly((6, 0.6), (9.8, 6.6), (8.8, 11), (3.2, 11), (2.2, 6.6)), ),
    poly((7.6, 0.6), (2.6, 6.6), (5.8, 6.6), (4.2, 11.4), (9.4, 4.8), (6.2, 4.8), (8.6, 0.6)),
    outline(*star(6, 6.4, 5.6, 2.3), w=0.6),
    minus(heart(), union(disc(3.8, 4.4, 1.4), disc(8.2, 4.4, 1.4), poly((2.8, 5), (9.2, 5), (6, 8.8)))),
    union(box(1.5, 1, 10.5, 2), box(1.5, 10, 10.5, 11), poly((2.5, 2), (9.5, 2), (6, 6)), poly((6, 6), (9.5, 10), (2.5, 10))),
    union(poly((6, 0.6), (9.6, 4.2), (2.4, 4.2)), poly((6, 11.4), (9.6, 7.8), (2.4, 7.8)), box(5, 4, 7, 8)),
    arrow(0.5),
    # n..z
    arrow(1.5),
    arrow(2.5),
    arrow(3.5),
    union(ring(6, 6, 5.2, 1.1), ring(6, 6, 2.9, 1.1), disc(6, 6, 0.8)),
    union(frame(1, 1, 11, 11, 1), box(5.5, 1, 6.5, 11), box(1, 5.5, 11, 6.5)),
    lambda x, y: 1 <= x <= 11 and 1 <= y <= 11 and (int(x - 1) // 2 + int(y - 1) // 2) % 2 == 0,
    union(frame(0.6, 4, 11.4, 8, 0.8), box(2, 5.2, 7, 6.8)),
    union(frame(4, 0.6, 8, 11.4, 0.8), box(5.2, 5, 6.8, 10)),
    union(disc(3.5, 6, 1.4), disc(8.5, 6, 1.4)),
    union(disc(2, 9, 1.2), disc(6, 9, 1.2), disc(10, 9, 1.2)),
    union(ring(3.6, 6, 2.8, 1.0), ring(8.4, 6, 2.8, 1.0)),
    union(ring(6, 6, 5.2, 1.2), box(5.4, 3.2, 6.6, 8.8), box(4.4, 3.2, 7.6, 4.2), box(4.4, 7.8, 7.6, 8.8)),
    minus(union(disc(6, 5, 4.6), box(3.4, 7, 8.6, 11)), union(disc(4.2, 5, 1.3), disc(7.8, 5, 1.3),
                                                             box(5.6, 9, 6.4, 11), box(3.4, 7.8, 8.6, 8.4))),
]
assert len(SHAPES) == 52

W, H = 13 * N, 4 * N
pixels = [[0] * W for _ in range(H)]
for i, shape in enumerate(SHAPES):
    ox, oy = (i % 13) * N, (i // 13) * N
    for y, row in enumerate(grid(shape)):
        for x, on in enumerate(row):
            if on:
                pixels[oy + y][ox + x] = 1

stride = (W + 3) // 4 * 4
palette = struct.pack("<4B", 0, 0, 0, 0) + struct.pack("<4B", 255, 255, 255, 0) + bytes(4 * 254)
data = b"".join(bytes(pixels[y]) + bytes(stride - W) for y in reversed(range(H)))
offset = 14 + 40 + len(palette)
header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(data), 2835, 2835, 256, 0)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "EXFONT.bmp")
with open(out, "wb") as f:
    f.write(header + info + palette + data)

if __name__ == "__main__" and os.environ.get("EXFONT_PREVIEW"):
    for y in range(H):
        print("".join("#" if p else "." for p in pixels[y]))
