#!/usr/bin/env python3
"""Writes the committed seed corpora of the fuzz targets: fuzz/corpus/NAME/.

Small files of each form a reader accepts, so the fuzzer starts at the
interesting paths instead of finding signatures by chance. Run it again after
changing it; the files are committed.  Usage: fuzz/make_seeds.py
"""
import os
import shutil
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
RES = os.path.join(HERE, "..", "res")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- pictures -------------------------------------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, color_type, rows, palette=None, split=1):
    bpp = 3 if color_type == 2 else 1
    raw = b""
    for y, row in enumerate(rows):
        raw += bytes([y % 5]) + row  # every filter, in turn
    packed = zlib.compress(raw, 9)
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
    if palette is not None:
        out += png_chunk(b"PLTE", palette)
    step = max(1, len(packed) // split)
    for i in range(0, len(packed), step):
        out += png_chunk(b"IDAT", packed[i:i + step])
    out += png_chunk(b"IEND", b"")
    assert bpp
    return out


def pictures():
    palette = bytes(range(48))
    rows8 = [bytes((x * 7 + y) % 16 for x in range(6)) for y in range(5)]
    rows24 = [bytes((x * 3 + y * 11) % 256 for x in range(4 * 3)) for y in range(4)]
    put("Png", "indexed.png", png(6, 5, 3, rows8, palette))
    put("Png", "indexed-split.png", png(6, 5, 3, rows8, palette, split=3))
    put("Png", "truecolour.png", png(4, 4, 2, rows24))
    # Rows of no pixels (a fuzzer finding: the empty rows were copied from nowhere).
    put("Png", "finding-no-columns.png", png(0, 4, 2, [b""] * 4))

    def xyz(width, height, pixels):
        return b"XYZ1" + struct.pack("<HH", width, height) + zlib.compress(bytes(range(256)) * 3 + pixels, 9)
    put("Xyz", "small.xyz", xyz(5, 3, bytes(range(15))))
    shutil.copy(os.path.join(RES, "VELDRATEST.xyz"), os.path.join(CORPUS, "Xyz", "veldratest.xyz"))

    def bmp(width, height, bpp, data, compression=0, colors=0, header=40, masks=b""):
        palette = bytes(4 * colors)
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bpp, compression, len(data), 0, 0, colors, 0)
        info += masks + bytes(max(0, header - 40 - len(masks)))
        offset = 14 + len(info) + len(palette)
        return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + data

    put("Bmp", "1bit.bmp", bmp(9, 2, 1, b"\xa5\x80\x00\x00\x5a\x00\x00\x00", colors=2))
    put("Bmp", "4bit.bmp", bmp(3, 2, 4, b"\x12\x30\x00\x00\x45\x60\x00\x00", colors=16))
    put("Bmp", "8bit-topdown.bmp", bmp(3, -2, 8, b"\x01\x02\x03\x00\x04\x05\x06\x00", colors=8))
    put("Bmp", "rle8.bmp", bmp(4, 3, 8, b"\x03\x01\x00\x00\x00\x03\x02\x03\x04\x00\x00\x02\x01\x01\x00\x01",
                               compression=1, colors=8))
    put("Bmp", "rle4.bmp", bmp(4, 2, 4, b"\x04\x12\x00\x00\x00\x04\x34\x56\x00\x01", compression=2, colors=16))
    put("Bmp", "24bit.bmp", bmp(2, 2, 24, bytes(range(6)) + b"\0\0" + bytes(range(6, 12)) + b"\0\0"))
    put("Bmp", "16bit-fields.bmp", bmp(2, 1, 16, b"\x1f\x00\xe0\x03", compression=3,
                                       masks=struct.pack("<III", 0x7C00, 0x03E0, 0x001F)))
    put("Bmp", "32bit-v4.bmp", bmp(1, 1, 32, b"\x10\x20\x30\x00", compression=3, header=108,
                                   masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0)))
    # A header promising 25 MB of rows the file does not hold (a fuzzer finding:
    # the picture was allocated before the rows were looked for).
    put("Bmp", "finding-rows-missing.bmp", bmp(5000, 5000, 8, b"", colors=2))
    core = struct.pack("<IHHHH", 12, 2, 1, 1, 8)
    put("Bmp", "core.bmp", b"BM" + struct.pack("<IHHI", 14 + 12 + 6 + 4, 0, 0, 14 + 12 + 6) + core + bytes(6) + b"\0\1\0\0")
    shutil.copy(os.path.join(RES, "VELDRATEST.bmp"), os.path.join(CORPUS, "Bmp", "veldratest.bmp"))


# --- chunks ---------------------------------------------------------------

def packed(value):
    value &= 0xFFFFFFFF
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(groups))


def chunk(cid, payload):
    return packed(cid) + packed(len(payload)) + payload


def record(*chunks):
    return b"".join(chunks) + b"\0"


def chunks():
    def any_record(depth):
        fields = [
            chunk(1, b"Alex"), chunk(2, packed(-5)), chunk(3, b"\x09"), chunk(4, struct.pack("<d", 2.25)),
            chunk(5, b""), chunk(6, b"\x01"), chunk(7, struct.pack("<hhh", 1, -2, 3)), chunk(8, struct.pack("<i", 9)),
            chunk(9, b"abcde"), chunk(10, b"\x01\x02\x03"), chunk(11, struct.pack("<hh", 300, -1)),
            chunk(12, struct.pack("<I", 70000)), chunk(20, packed(8)), chunk(1000, packed(1)),
        ]
        if depth < 1:
            fields.append(chunk(13, any_record(depth + 1)))
            fields.append(chunk(14, packed(2) + packed(3) + any_record(depth + 1) + packed(1) + record(chunk(2, packed(1)))))
        return record(*fields)

    put("Chunks", "record.bin", chunk(1, any_record(0)))
    put("Chunks", "list.bin", chunk(2, packed(2) + packed(1) + record(chunk(1, b"one")) + packed(2) + record()))
    music = record(chunk(1, b"Battle1"), chunk(2, packed(500)), chunk(3, packed(80)), chunk(4, packed(110)),
                   chunk(5, packed(30)))
    sound = record(chunk(1, b"Cursor1"), chunk(3, packed(70)))
    put("Chunks", "music-sound.bin", chunk(3, music) + chunk(4, sound))
    system = record(chunk(1, b"\x01"), chunk(11, packed(1234)), chunk(21, b"System2"), chunk(31, packed(3)),
                    chunk(32, b"\x01\x00\x01"), chunk(33, packed(2)), chunk(34, struct.pack("<ii", 5, -6)),
                    chunk(51, b"\x82\xa0face"), chunk(71, music), chunk(91, sound), chunk(111, b"\x03"),
                    chunk(121, b"\x00"), chunk(131, packed(2)))
    put("Chunks", "system.bin", chunk(5, system))
    deep = b"\0"
    for _ in range(70):
        deep = chunk(1, deep)
    put("Chunks", "deep.bin", chunk(6, deep))


# --- ini files ------------------------------------------------------------

def ini_files():
    put("Ini", "game.ini", b"[VELDRA]\r\nGameTitle=A Game\r\nMapEditMode=2\r\nFullPackageFlag=1\r\n")
    put("Ini", "odd.ini", b"; comment\n[veldra ]\n  gametitle = spaced  \nnokey\n=empty\n[Other\nKey=1\n[VELDRA]\nGameTitle=second\n")


if __name__ == "__main__":
    pictures()
    chunks()
    ini_files()
