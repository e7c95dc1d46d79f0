"""The lookout's movie: an uncompressed AVI (24-bit pictures, 16-bit mono PCM sound) written by hand."""
import math
import struct

from pixels import tone

WIDTH, HEIGHT, FPS, FRAMES, RATE = 80, 60, 8, 16, 11025


def chunk(tag, data):
    return tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def riff_list(kind, body):
    return chunk(b"LIST", kind + body)


def stream_header(kind, scale, rate, length, sample_size, width=0, height=0):
    return struct.pack("<4s4sIHHIIIIIIIIhhhh", kind, b"\0\0\0\0", 0, 0, 0, 0, scale, rate, 0, length, 0,
                       0xFFFFFFFF, sample_size, 0, 0, width, height)


def avi(width, height, fps, pictures, rate=0, sound=b""):
    """pictures: rows of (r, g, b) top row first; sound: 16-bit mono PCM, spread over the pictures."""
    row_bytes = (width * 3 + 3) & ~3
    image_bytes = row_bytes * height
    avih = struct.pack("<IIIIIIIIII4I", 1000000 // fps, image_bytes * fps, 0, 0x10, len(pictures), 0,
                       2 if sound else 1, image_bytes, width, height, 0, 0, 0, 0)
    bitmap = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, image_bytes, 0, 0, 0, 0)
    headers = chunk(b"avih", avih) + riff_list(b"strl", chunk(b"strh", stream_header(
        b"vids", 1, fps, len(pictures), 0, width, height)) + chunk(b"strf", bitmap))
    samples = len(sound) // 2
    if sound:
        wave = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
        headers += riff_list(b"strl", chunk(b"strh", stream_header(b"auds", 2, rate * 2, samples, 2))
                             + chunk(b"strf", wave))
    movi, index = b"", b""
    per_picture = -(-samples // len(pictures))
    for n, picture in enumerate(pictures):
        rows = []
        for row in reversed(picture):  # bottom row first, blue green red
            line = b"".join(bytes((b, g, r)) for r, g, b in row)
            rows.append(line + b"\0" * (row_bytes - len(line)))
        parts = [(b"00db", b"".join(rows))]
        piece = sound[2 * n * per_picture:2 * (n + 1) * per_picture]
        if piece:
            parts.append((b"01wb", piece))
        for tag, data in parts:
            index += tag + struct.pack("<III", 0x10, len(movi) + 4, len(data))
            movi += chunk(tag, data)
    return chunk(b"RIFF", b"AVI " + riff_list(b"hdrl", headers) + riff_list(b"movi", movi) + chunk(b"idx1", index))


def lookout():
    """The sun rising over the lake seen from the lookout, with a soft rising chime."""
    pictures = []
    for n in range(FRAMES):
        t = n / (FRAMES - 1)
        sun_y = 44 - 26 * t
        picture = []
        for y in range(HEIGHT):
            row = []
            for x in range(WIDTH):
                if y < 40:  # sky, brightening from dusk to morning
                    k = y / 40
                    colour = (int(40 + 150 * t + 40 * k), int(30 + 120 * t + 60 * k), int(90 + 120 * t - 30 * k))
                    d = math.hypot(x - 40, y - sun_y)
                    if d < 7:
                        colour = (255, 230, 120)
                    elif d < 11:
                        colour = tuple(min(255, c + 50) for c in colour)
                else:  # the lake, waves moving sideways
                    wave = math.sin((x + 3 * n) * 0.5 + y * 1.3) > 0.6
                    colour = (30 + int(60 * t), 70 + int(60 * t), 140 + int(50 * t))
                    if wave or (abs(x - 40) < 6 - (y - 40) / 4 and y % 2 == 0):
                        colour = tuple(min(255, c + 70) for c in colour)
                row.append(colour)
            picture.append(row)
        pictures.append(picture)
    samples = tone([523, 659, 784, 1047], FRAMES / FPS, rate=RATE, shape="sine", volume=0.25, decay=0.8)
    sound = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    return avi(WIDTH, HEIGHT, FPS, pictures, RATE, sound)


MOVIES = {"Lookout": lookout}
