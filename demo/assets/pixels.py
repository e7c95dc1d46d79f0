"""Small paletted canvas and the file writers the demo's assets need (standard library only)."""
import math
import random
import struct
import zlib


class Canvas:
    """An 8-bit paletted picture; index 0 is the transparent colour of the game."""

    def __init__(self, width, height, palette, fill=0):
        self.w, self.h = width, height
        self.palette = palette
        self.px = bytearray([fill]) * (width * height)

    def get(self, x, y):
        return self.px[y * self.w + x] if 0 <= x < self.w and 0 <= y < self.h else 0

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h and c is not None:
            self.px[y * self.w + x] = c

    def rect(self, x, y, w, h, c):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.set(i, j, c)

    def frame(self, x, y, w, h, c):
        self.rect(x, y, w, 1, c)
        self.rect(x, y + h - 1, w, 1, c)
        self.rect(x, y, 1, h, c)
        self.rect(x + w - 1, y, 1, h, c)

    def ellipse(self, cx, cy, rx, ry, c, outline=None):
        for j in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for i in range(int(cx - rx) - 1, int(cx + rx) + 2):
                d = ((i + 0.5 - cx) / rx) ** 2 + ((j + 0.5 - cy) / ry) ** 2
                if d <= 1.0:
                    edge = outline is not None and (
                        ((i - 0.5 - cx) / rx) ** 2 + ((j + 0.5 - cy) / ry) ** 2 > 1.0
                        or ((i + 1.5 - cx) / rx) ** 2 + ((j + 0.5 - cy) / ry) ** 2 > 1.0
                        or ((i + 0.5 - cx) / rx) ** 2 + ((j - 0.5 - cy) / ry) ** 2 > 1.0
                        or ((i + 0.5 - cx) / rx) ** 2 + ((j + 1.5 - cy) / ry) ** 2 > 1.0)
                    self.set(i, j, outline if edge else c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for k in range(n + 1):
            self.set(round(x0 + (x1 - x0) * k / n), round(y0 + (y1 - y0) * k / n), c)

    def blit(self, src, sx, sy, w, h, dx, dy, key=True, flip=False):
        for j in range(h):
            for i in range(w):
                c = src.get(sx + (w - 1 - i if flip else i), sy + j)
                if c or not key:
                    self.set(dx + i, dy + j, c)

    def outline(self, c, x=0, y=0, w=None, h=None):
        """Draws colour c around every non-transparent pixel of the area."""
        w = self.w if w is None else w
        h = self.h if h is None else h
        marks = []
        for j in range(y, y + h):
            for i in range(x, x + w):
                if self.get(i, j) == 0 and any(
                        x <= i + a < x + w and y <= j + b < y + h and self.get(i + a, j + b) not in (0, c)
                        for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    marks.append((i, j))
        for i, j in marks:
            self.set(i, j, c)

    def png(self):
        raw = b"".join(b"\0" + bytes(self.px[y * self.w:(y + 1) * self.w]) for y in range(self.h))
        pal = b"".join(struct.pack("BBB", *rgb) for rgb in self.palette)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 3, 0, 0, 0))
                + chunk(b"PLTE", pal) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def midi(tracks, ticks=96, loop_tick=None):
    """Standard MIDI file, format 1. tracks: lists of (tick, bytes) events; controller 111 marks the loop point."""
    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.append(0x80 | (n & 0x7F))
            n >>= 7
        return bytes(reversed(out))

    body = b""
    for events in tracks:
        events = sorted(events, key=lambda e: e[0])
        data, last = b"", 0
        for tick, msg in events:
            data += vlq(tick - last) + msg
            last = tick
        data += vlq(0) + b"\xff\x2f\x00"
        body += b"MTrk" + struct.pack(">I", len(data)) + data
    return b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), ticks) + body


def wave(samples, rate=22050):
    """Mono 16-bit PCM RIFF wave from floats in -1..1."""
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


_noise = random.Random(7)


def tone(freqs, seconds, rate=22050, shape="square", volume=0.4, decay=3.0, slide=0.0):
    """A short sound: the frequencies are played one after another, each for seconds/len."""
    out = []
    n = int(seconds * rate / len(freqs))
    phase = 0.0
    for f in freqs:
        for k in range(n):
            t = k / rate
            fr = f * (1 + slide * k / n)
            phase += fr / rate
            p = phase % 1.0
            if shape == "square":
                v = 1.0 if p < 0.5 else -1.0
            elif shape == "triangle":
                v = 4 * abs(p - 0.5) - 1
            elif shape == "noise":
                v = _noise.uniform(-1.0, 1.0)
            else:
                v = math.sin(2 * math.pi * p)
            out.append(v * volume * math.exp(-decay * t))
    return out
