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


# --- game data files ------------------------------------------------------

def keyed(*items):
    """A keyed list: the count, then each item's id and record."""
    return packed(len(items)) + b"".join(packed(i) + r for i, r in items)


def signature(name):
    return packed(len(name)) + name


def data_files():
    put("Database", "small.ldb", signature(b"LcfDataBase")
        + chunk(11, keyed((1, record(chunk(1, b"Alex"), chunk(7, packed(1)))), (2, record(chunk(1, b"Brian")))))
        + chunk(12, keyed((1, record(chunk(1, b"Heal")))))
        + chunk(13, keyed((1, record(chunk(1, b"Potion"), chunk(3, b"\x01")))))
        + chunk(21, record(chunk(1, b"An enemy appears!")))
        + chunk(22, record(chunk(11, b"System"), chunk(21, packed(2))))
        + chunk(23, keyed((1, record(chunk(1, b"Door open")))))
        + chunk(24, keyed((3, record(chunk(1, b"Steps")))))
        + chunk(99, b"\x05\x06"))

    cells = struct.pack("<6h", 0, 1, 2, 3000, 4000, 5000)
    upper = struct.pack("<6h", 10000, 10001, 10000, 10002, 10000, 10000)
    event = record(chunk(1, b"EV0001"), chunk(2, packed(1)), chunk(3, packed(1)))
    put("MapUnit", "small.lmu", signature(b"LcfMapUnit") + record(
        chunk(1, packed(1)), chunk(2, packed(3)), chunk(3, packed(2)), chunk(11, b"\x03"),
        chunk(31, b"\x01"), chunk(32, b"sky"), chunk(71, cells), chunk(72, upper),
        chunk(81, keyed((1, event))), chunk(91, packed(4))))
    # The layers before the size, as some editors write them.
    put("MapUnit", "layers-first.lmu", signature(b"LcfMapUnit") + record(
        chunk(71, bytes(20 * 15 * 2)), chunk(2, packed(2)), chunk(3, packed(1))))

    # A map whose events run: an auto-start page that talks, asks, branches
    # and loops, and a parallel one that waits and moves the hero.
    def line(code, indent=0, text=b"", params=()):
        return packed(code) + packed(indent) + packed(len(text)) + text + packed(len(params)) + b"".join(
            packed(p) for p in params)
    def page(trigger, *lines):
        script = b"".join(lines) + line(0)
        return record(chunk(33, bytes([trigger])), chunk(51, packed(len(script))), chunk(52, script))
    talk = page(3,
                line(10110, 0, b"Hello \\C[2]there\\|"), line(20110, 0, b"\\V[1] \\N[0]"),
                line(10140, 0, b"", (2,)), line(20140, 0, b"Yes", (0,)), line(10210, 1, b"", (0, 1, 1, 0)),
                line(20140, 0, b"No", (1,)), line(20141, 0),
                line(12010, 0, b"", (0, 1, 0)), line(12210, 1), line(11410, 2, b"", (1,)), line(12220, 2),
                line(22210, 1), line(22010, 0), line(12330, 1, b"", (0, 2, 0)), line(22011, 0),
                line(10150, 0, b"", (3, 2)), line(12320, 0))
    walk = page(4, line(11410, 0, b"", (5,)), line(12120, 0, b"", (1,)), line(12110, 0, b"", (1,)))
    events = keyed((1, record(chunk(1, b"Talk"), chunk(2, packed(3)), chunk(3, packed(2)), chunk(5, keyed((1, talk))))),
                   (2, record(chunk(1, b"Walk"), chunk(2, packed(1)), chunk(3, packed(1)), chunk(5, keyed((1, walk))))))
    put("Play", "events.lmu", signature(b"LcfMapUnit") + record(
        chunk(1, packed(1)), chunk(2, packed(6)), chunk(3, packed(5)),
        chunk(71, struct.pack("<30h", *([5000] * 30))), chunk(72, struct.pack("<30h", *([10000] * 30))),
        chunk(81, events)))
    # An auto-start branch nested far deeper than its list of two lines could
    # hold: refused, where it once grew the branch bytes to a gigabyte.
    deep = page(3, line(12010, 1 << 30, b"", (0, 1, 0)))
    put("Play", "finding-deep-branch.lmu", signature(b"LcfMapUnit") + record(
        chunk(1, packed(1)), chunk(2, packed(6)), chunk(3, packed(5)),
        chunk(71, struct.pack("<30h", *([5000] * 30))), chunk(72, struct.pack("<30h", *([10000] * 30))),
        chunk(81, keyed((1, record(chunk(1, b"Deep"), chunk(2, packed(3)), chunk(3, packed(2)),
                                   chunk(5, keyed((1, deep)))))))))

    music = record(chunk(1, b"Town"), chunk(3, packed(100)))
    root = record(chunk(1, b"Game"), chunk(2, packed(0)), chunk(4, b"\x00"))
    town = record(chunk(1, b"Town"), chunk(2, packed(0)), chunk(4, b"\x01"), chunk(11, b"\x02"),
                  chunk(12, music), chunk(41, keyed((1, record(chunk(1, packed(1)))))), chunk(44, packed(30)),
                  chunk(51, struct.pack("<4i", 0, 0, 3, 2)))
    put("MapTree", "small.lmt", signature(b"LcfMapTree") + keyed((0, root), (1, town))
        + packed(2) + packed(0) + packed(1) + packed(1)
        + record(chunk(1, packed(1)), chunk(2, packed(5)), chunk(3, packed(6))))

    header = record(chunk(1, struct.pack("<d", 46000.5)), chunk(11, b"Alex"), chunk(12, packed(3)),
                    chunk(13, packed(40)), chunk(21, b"Actor1"), chunk(22, packed(2)))
    put("SaveHeader", "slot.lsd", signature(b"LcfSaveData") + chunk(100, header) + chunk(101, record()))
    put("SaveHeader", "header-later.lsd", signature(b"LcfSaveData") + chunk(101, b"\x00") + chunk(100, header))

    # Whole saves for the fixed game of SaveFile.cpp (a party of actors 1 and
    # 2, map 1): the hero on the map, the chunks out of order with an unknown
    # id, and the signature alone. program.lsd there is the program's own save.
    save = signature(b"LcfSaveData")
    hero = record(chunk(11, packed(1)), chunk(12, packed(3)), chunk(13, packed(4)), chunk(21, b"\x02"))
    party = record(chunk(1, packed(2)), chunk(2, struct.pack("<2H", 1, 2)), chunk(21, packed(150)))
    system = record(chunk(31, packed(3)), chunk(32, b"\x01\x00\x01"))
    put("SaveFile", "hero.lsd", save + chunk(100, header) + chunk(101, system) + chunk(104, hero) + chunk(109, party))
    put("SaveFile", "shuffled.lsd", save + chunk(109, party) + chunk(150, b"\x01\x02") + chunk(104, hero)
        + chunk(100, header))
    put("SaveFile", "signature.lsd", save)
    # Screen effects and pictures running: a sandstorm, a tone on its way, a
    # repeating flash and shake; a waving picture, one glide half done, a slot
    # beyond the fifty and a frame count of -1.
    d = lambda v: struct.pack("<d", v)
    screen = record(chunk(1, packed(150)), chunk(11, d(120.5)), chunk(15, packed(20)), chunk(20, packed(1)),
                    chunk(21, packed(31)), chunk(24, d(12.25)), chunk(25, packed(6)), chunk(30, packed(1)),
                    chunk(31, packed(5)), chunk(32, packed(5)), chunk(35, packed(300)), chunk(41, packed(100)),
                    chunk(48, packed(4)), chunk(49, packed(2)))
    wave = record(chunk(1, b"Sign"), chunk(4, d(160)), chunk(5, d(120)), chunk(9, b"\x01"), chunk(15, packed(2)),
                  chunk(16, d(3)), chunk(46, packed(3)), chunk(53, packed(800)))
    glide = record(chunk(4, d(40)), chunk(31, d(200)), chunk(51, packed(-1)), chunk(52, d(-30.5)),
                   chunk(15, packed(1)), chunk(16, d(-4)))
    pictures = packed(3) + packed(2) + wave + packed(7) + glide + packed(60) + record()
    put("SaveFile", "effects.lsd", save + chunk(100, header) + chunk(101, system) + chunk(102, screen)
        + chunk(103, pictures) + chunk(104, hero) + chunk(109, party))
    # The scenes that read a save (SaveScenes.cpp, the same game): the hero
    # on the map with the party, the effects, and a save whose last slot is 2.
    put("SaveScenes", "hero.lsd", save + chunk(100, header) + chunk(101, system) + chunk(104, hero) + chunk(109, party))
    put("SaveScenes", "effects.lsd", save + chunk(100, header) + chunk(101, system) + chunk(102, screen)
        + chunk(103, pictures) + chunk(104, hero) + chunk(109, party))
    slot_two = record(chunk(31, packed(3)), chunk(32, b"\x01\x00\x01"), chunk(131, packed(4)), chunk(132, packed(2)))
    put("SaveScenes", "slot-two.lsd", save + chunk(100, header) + chunk(101, slot_two) + chunk(104, hero)
        + chunk(109, party))


# --- input scripts (--input) ----------------------------------------------

def input_scripts():
    put("InputScript", "keys.txt", b"# a walk and a talk\n0 -\n300 decision\n303 -\n310 down,ctrl\n"
        b"400 mouse-left,f12,7\n401 -\r\n")
    put("InputScript", "bad-name.txt", b"0 down\n5 jump\n")


# --- JSON of the game's files (veldra-tool pack) ---------------------------

def json_files():
    put("Json", "database.json", b'{"signature": "LcfDataBase", "encoding": "CP1252", "System": {"PartySize": 1, '
        b'"Party": [1], "MenuCommandCount": 2, "MenuCommands": [1, 4]}, "Actors": [{"Name": "Ada", '
        b'"BattleCommands": [1, -1, -1, -1, -1, -1, -1]}, {"Id": 3, "Name": "Cy"}], '
        b'"Troops": [{"Name": "Two", "Members": [{"MonsterId": 1, "X": 80}, {"MonsterId": 1}]}]}')
    put("Json", "maptree.json", b'{"signature": "LcfMapTree", "Maps": [{"Id": 0, "Name": "Game"}, {"Id": 1, '
        b'"Name": "Town", "ParentId": 0, "EncounterRate": 25, "Encounters": [{"TroopId": 1}]}], '
        b'"TreeOrder": [0, 1], "StartPosition": {"PartyMap": 1, "PartyX": 2, "PartyY": 3}}')
    put("Json", "map.json", b'{"signature": "LcfMapUnit", "Width": 3, "Height": 2, "LowerLayer": [[5000, 5001, 4000], '
        b'[5002, 5003, 5004]], "UpperLayer": [[10000, 10001, 10000], [10000, 10000, 10002]], "Events": [{"Name": "Sign", '
        b'"X": 1, "Y": 1, "Pages": [{"Trigger": 0, "Script": [{"Code": 10110, "String": "Hello"}, {"Code": 0}]}]}]}')


# --- sound ----------------------------------------------------------------

def riff_chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wave(fmt, data, extra=b""):
    body = b"WAVE" + riff_chunk(b"fmt ", fmt) + extra + riff_chunk(b"data", data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm_format(channels, rate, bits):
    align = channels * bits // 8
    return struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits)


def variable(value):
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(groups))


def smf(division, tracks, kind=None):
    out = b"MThd" + struct.pack(">IHHH", 6, 1 if kind is None and len(tracks) > 1 else (kind or 0), len(tracks), division)
    for t in tracks:
        out += b"MTrk" + struct.pack(">I", len(t)) + t
    return out


def mp3_frames(count, header=b"\xff\xfb\x18\xc0", size=144):
    """MPEG-1 layer III frames of silence (32 kbit/s, 32 kHz, mono: 144 bytes each)."""
    return (header + bytes(size - 4)) * count


def sound():
    put("Wave", "pcm8-mono.wav", wave(pcm_format(1, 11025, 8), bytes(range(0, 256, 8))))
    put("Wave", "pcm16-stereo.wav", wave(pcm_format(2, 22050, 16), struct.pack("<8h", 0, 100, -100, 3000, -3000, 32767, -32768, 1),
                                         riff_chunk(b"LIST", b"INFOx")))
    for name in ("adpcm_mono.wav", "adpcm_stereo.wav"):
        shutil.copy(os.path.join(HERE, "..", "tests", "sound", "data", name), os.path.join(CORPUS, "Wave", name))

    tempo = b"\x00\xff\x51\x03\x07\xa1\x20"
    notes = (b"\x00\x90\x3c\x64" + variable(240) + b"\x3e\x64"  # running status
             + b"\x00\xb0\x07\x50\x00\xc0\x05\x00\xe0\x00\x40" + variable(480) + b"\x80\x3c\x00")
    sysex = b"\x00\xf0\x05\x7e\x7f\x09\x01\xf7"
    meta = b"\x00\xff\x03\x04Song\x00\xff\x06\x04loop"
    end = b"\x00\xff\x2f\x00"
    put("Midi", "format0.mid", smf(480, [tempo + sysex + meta + notes + end]))
    put("Midi", "format1.mid", smf(96, [tempo + end, notes + b"\x00\xb0\x6f\x00" + notes + end, b"\x00\x99\x24\x70\x60\x89\x24\x00" + end]))

    put("Mp3", "silence.mp3", mp3_frames(8))
    tag = b"TIT2" + struct.pack(">I", 6) + b"\x00\x00" + b"\x00Song\x00"
    put("Mp3", "id3.mp3", b"ID3\x03\x00\x00" + bytes([0, 0, 0, len(tag)]) + tag + mp3_frames(4))
    # Stereo, 64 kbit/s at 48 kHz (192 bytes a frame), with a CRC word.
    put("Mp3", "stereo-crc.mp3", mp3_frames(4, b"\xff\xfa\x54\x00", 192))



def png_beyond_kit():
    """The PNG kinds the kit refuses, for PngExtra: every colour type and depth, interlaced or not."""
    adam7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

    def picture(width, height, color_type, depth, interlace, extra=b""):
        passes = adam7 if interlace else [(0, 0, 1, 1)]
        raw = b""
        n = 0
        for x0, y0, dx, dy in passes:
            w = (width - x0 + dx - 1) // dx if width > x0 else 0
            h = (height - y0 + dy - 1) // dy if height > y0 else 0
            if w == 0 or h == 0:
                continue
            length = (w * channels[color_type] * depth + 7) // 8
            for y in range(h):
                raw += bytes([n % 5]) + bytes((i * 37 + y * 11 + n) % 256 for i in range(length))
                n += 1
        out = b"\x89PNG\r\n\x1a\n"
        out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, interlace))
        out += extra
        packed = zlib.compress(raw, 9)
        half = len(packed) // 2
        out += png_chunk(b"IDAT", packed[:half]) + png_chunk(b"IDAT", packed[half:])
        return out + png_chunk(b"IEND", b"")

    put("PngExtra", "grey1.png", picture(9, 5, 0, 1, 0))
    put("PngExtra", "grey4-interlaced.png", picture(9, 7, 0, 4, 1))
    put("PngExtra", "grey16-key.png", picture(5, 4, 0, 16, 0, png_chunk(b"tRNS", b"\x12\x34")))
    put("PngExtra", "grey-alpha8.png", picture(6, 3, 4, 8, 0))
    put("PngExtra", "rgb8-interlaced-key.png", picture(9, 9, 2, 8, 1, png_chunk(b"tRNS", b"\x00\x25\x00\x30\x00\x3b")))
    put("PngExtra", "rgb16.png", picture(4, 3, 2, 16, 0))
    put("PngExtra", "rgba8.png", picture(7, 5, 6, 8, 0))
    put("PngExtra", "rgba16-interlaced.png", picture(5, 6, 6, 16, 1))
    put("PngExtra", "indexed2.png", picture(11, 3, 3, 2, 0, png_chunk(b"PLTE", bytes(range(12)))))
    put("PngExtra", "indexed8-interlaced.png", picture(8, 8, 3, 8, 1, png_chunk(b"PLTE", bytes(range(48)))))
    # More than 255 colours: the quantizer's median cut.
    put("PngExtra", "rgb8-many.png", picture(40, 12, 2, 8, 0))


# --- the map generator's settings (fuzz/MapGenerator.cpp reads them) ------

def map_generator():
    tiles = [4300, 5010, 5011, 4050, 5020, 5021, 10001, 10002, 10000, 10003,
             10010, 10000, 10000, 10000, 10020, 10021, 10022, 10023]

    def settings(width, height, mode, switches, wide=0, room=(4, 2), tiles=tiles, seed=1, hero=(5, 5),
                 vehicles=(), events=(), partners=(0,) * 18, fits=()):
        out = struct.pack("<HHBBbbbB", width, height, mode, switches, wide, room[0], room[1], len(tiles))
        out += struct.pack("<%dh" % len(tiles), *tiles)
        out += struct.pack("<Ihh", seed, *hero)
        out += bytes([sum(1 << (v - 1) for v, _ in vehicles)])
        for _, place in sorted(vehicles):
            out += struct.pack("<hh", *place)
        out += bytes([len(events)])
        for place in events:
            out += struct.pack("<hh", *place)
        out += bytes(partners)
        for x, y, mask, tile in fits:
            out += struct.pack("<hhBh", x, y, mask, tile)
        return out

    put("MapGenerator", "passages.bin", settings(20, 15, 0, 0b000001, events=[(0, 3), (19, 14)]))
    put("MapGenerator", "rooms-tall.bin", settings(30, 20, 1, 0b001111, hero=(29, 19), vehicles=[(1, (0, 7))]))
    put("MapGenerator", "maze-wide.bin", settings(25, 17, 2, 0b000010 | 0x40, wide=1, events=[(-3, 40)]))
    put("MapGenerator", "open-decorations.bin", settings(20, 15, 3, 0b110010, partners=[0] * 6 + [10] + [0] * 11,
                                                         fits=[(3, 3, 255, 4100), (0, 0, 1, 2000), (19, 2, 70, 0)]))
    put("MapGenerator", "smallest.bin", settings(3, 4, 0, 0b111111))
    put("MapGenerator", "short-tiles.bin", settings(12, 10, 3, 0, tiles=tiles[:12]))


if __name__ == "__main__":
    pictures()
    png_beyond_kit()
    chunks()
    ini_files()
    data_files()
    input_scripts()
    json_files()
    sound()
    map_generator()
