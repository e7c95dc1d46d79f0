"""Character sets, faces, monsters, battle backgrounds, title and game-over pictures."""
import math

from palette import C, PALETTE
from pixels import Canvas

# (hair, tunic, tunic shade, legs, hair style) per walking character
PEOPLE = {
    "Heroes": [("hair1", "blue", "navy2", "wood1", "short"), ("hair2", "red2", "red1", "navy2", "long"),
               ("hair3", "grass2", "grass1", "wood1", "short"), ("purple2", "purple2", "purple1", "navy1", "long"),
               ("hair4", "teal1", "teal2", "wood1", "short"), ("orange", "yellow", "gold", "wood1", "long"),
               ("hair3", "grey2", "grey1", "ink", "short"), ("hair1", "pink", "red3", "wood2", "long")],
    "Townsfolk": [("hair4", "purple1", "ink", "brown", "bald"), ("hair1", "white", "grey3", "wood1", "short"),
                  ("hair2", "teal1", "teal2", "wood1", "long"), ("hair3", "orange", "dirt1", "navy2", "short"),
                  ("hair1", "pink", "red3", "wood2", "long"), ("stone2", "stone2", "stone1", "grey1", "helmet"),
                  ("hair2", "lime", "grass1", "wood1", "short"), ("hair4", "dirt2", "dirt1", "brown", "long")],
}


def person(cv, x0, y0, direction, frame, look):
    hair, tunic, shade, legs, style = look
    s = Canvas(24, 32, PALETTE)
    bob = 1 if frame == 1 else 0
    step = (0, 0, 2)[frame] if frame != 1 else 0
    # legs
    if direction in (0, 2):
        s.rect(8, 24, 3, 6 - (2 if frame == 0 else 0), C[legs]); s.rect(13, 24, 3, 6 - (2 if frame == 2 else 0), C[legs])
    else:
        s.rect(10 - step + (1 if frame == 0 else 0), 24, 3, 6, C[legs]); s.rect(11 + step - (1 if frame == 0 else 0), 24, 3, 6, C[legs])
    # body
    s.rect(7, 16 + bob, 10, 9, C[tunic]); s.rect(7, 23 + bob, 10, 2, C[shade])
    s.rect(7, 16 + bob, 1, 8, C[shade])
    arm = (1, 0, -1)[frame]
    if direction in (0, 2):
        s.rect(5, 17 + bob + arm, 2, 6, C[tunic]); s.rect(17, 17 + bob - arm, 2, 6, C[tunic])
        s.rect(5, 23 + bob + arm, 2, 1, C["skin"]); s.rect(17, 23 + bob - arm, 2, 1, C["skin"])
    else:
        ax = 11 + (arm * 2 if direction == 1 else -arm * 2)
        s.rect(ax, 17 + bob, 2, 6, C[shade]); s.rect(ax, 23 + bob, 2, 1, C["skin"])
    # head
    hy = 9 + bob
    s.ellipse(12, hy, 6.5, 6.5, C["skin"])
    if style != "bald":
        hc = C[hair]
        if direction == 0:
            s.ellipse(12, hy, 6.5, 6.5, hc)
        else:
            s.ellipse(12, hy - 3, 6.5, 3.5, hc)
            if direction == 1:
                s.rect(6, hy - 3, 3, 6, hc)
            elif direction == 3:
                s.rect(15, hy - 3, 3, 6, hc)
        if style == "long":
            s.rect(5, hy, 3, 7, hc); s.rect(16, hy, 3, 7, hc)
            if direction == 0:
                s.rect(6, hy, 12, 7, hc)
        if style == "helmet":
            s.ellipse(12, hy - 2, 7, 4.5, C["stone3"]); s.rect(5, hy, 14, 1, C["stone1"])
    else:
        s.rect(6, hy - 1, 2, 3, C[hair]); s.rect(16, hy - 1, 2, 3, C[hair])
    if direction == 2:
        s.rect(9, hy + 1, 1, 2, C["ink"]); s.rect(14, hy + 1, 1, 2, C["ink"])
        s.set(12, hy + 4, C["skin2"])
    elif direction == 1:
        s.rect(15, hy + 1, 1, 2, C["ink"]); s.set(18, hy + 2, C["skin2"])
    elif direction == 3:
        s.rect(8, hy + 1, 1, 2, C["ink"]); s.set(5, hy + 2, C["skin2"])
    s.outline(C["ink"])
    cv.blit(s, 0, 0, 24, 32, x0, y0)


def charset(name):
    cv = Canvas(288, 256, PALETTE)
    for c, look in enumerate(PEOPLE[name]):
        for d in range(4):
            for f in range(3):
                person(cv, (c % 4) * 72 + f * 24, (c // 4) * 128 + d * 32, d, f, look)
    return cv


def objects():
    """Character set "Objects": 0 treasure chest (rows: closed, opening, open), 1 sparkle, 2 cat, 3 door."""
    cv = Canvas(288, 256, PALETTE)
    for d in range(4):
        for f in range(3):
            x, y = f * 24, d * 32
            s = Canvas(24, 32, PALETTE)
            lid = min(d, 2)
            s.rect(3, 18, 18, 12, C["wood2"]); s.rect(3, 18, 18, 2, C["gold"]); s.rect(3, 28, 18, 2, C["wood1"])
            if lid == 0:
                s.rect(3, 12, 18, 7, C["wood3"]); s.rect(3, 12, 18, 1, C["gold"])
            else:
                s.rect(3, 12 - 3 * lid, 18, 3, C["wood3"])
                s.rect(5, 18, 14, 3, C["yellow"] if lid == 2 else C["gold"])
            s.rect(11, 18, 2, 4, C["yellow"])
            s.outline(C["ink"])
            cv.blit(s, 0, 0, 24, 32, x, y)
            # sparkle (frames twinkle)
            r = (2, 4, 3)[f]
            cv.rect(72 + x + 11 - r, y + 19, 2 * r + 2, 2, C["yellow"]); cv.rect(72 + x + 11, y + 19 - r, 2, 2 * r + 2, C["yellow"])
            cv.set(72 + x + 11, y + 19, C["white"])
            # cat
            s = Canvas(24, 32, PALETTE)
            s.ellipse(12, 24, 6, 4, C["orange"]); s.ellipse(12 + (3 if d == 1 else -3 if d == 3 else 0), 18, 4, 4, C["orange"])
            s.rect(12 + (3 if d == 1 else -3 if d == 3 else 0) - 4, 13, 2, 2, C["orange"])
            s.rect(12 + (3 if d == 1 else -3 if d == 3 else 0) + 2, 13, 2, 2, C["orange"])
            if d != 0:
                s.set(11 + (3 if d == 1 else -3 if d == 3 else 0), 18, C["ink"]); s.set(14 + (3 if d == 1 else -3 if d == 3 else 0), 18, C["ink"])
            s.rect(16 if d != 1 else 5, 20 - f, 2, 5, C["orange"])
            s.outline(C["ink"])
            cv.blit(s, 0, 0, 24, 32, 144 + x, y)
            # door: closed, half open, open
            s = Canvas(24, 32, PALETTE)
            s.rect(4, 8, 16, 24, C["brown"])
            if lid < 2:
                w = 16 if lid == 0 else 8
                s.rect(4, 8, w, 24, C["wood2"]); s.frame(4, 8, w, 24, C["wood1"]); s.set(4 + w - 3, 20, C["yellow"])
            cv.blit(s, 0, 0, 24, 32, 216 + x, y)
    return cv


def vehicles():
    """Character set "Vehicles": 0 boat, 1 ship, 2 airship."""
    cv = Canvas(288, 256, PALETTE)
    for d in range(4):
        for f in range(3):
            x, y = f * 24, d * 32
            bob = (0, 1, 0)[f]
            side = d in (1, 3)
            # boat
            s = Canvas(24, 32, PALETTE)
            if side:
                s.rect(2, 20 + bob, 20, 5, C["wood2"]); s.rect(4, 25 + bob, 16, 2, C["wood1"]); s.rect(2, 20 + bob, 20, 1, C["wood3"])
            else:
                s.ellipse(12, 22 + bob, 6, 9, C["wood2"]); s.ellipse(12, 22 + bob, 4, 7, C["wood1"])
            s.rect(11, 8 + bob, 2, 13, C["wood1"]); s.rect(6 if d != 3 else 13, 9 + bob, 6, 8, C["white"])
            s.outline(C["ink"]); cv.blit(s, 0, 0, 24, 32, x, y)
            # ship
            s = Canvas(24, 32, PALETTE)
            s.rect(1, 20 + bob, 22, 7, C["red1"]); s.rect(1, 20 + bob, 22, 2, C["gold"]); s.rect(3, 27 + bob, 18, 2, C["brown"])
            s.rect(11, 2 + bob, 2, 18, C["wood1"]); s.rect(5, 4 + bob, 14, 12, C["cream"]); s.rect(5, 9 + bob, 14, 2, C["red2"])
            s.outline(C["ink"]); cv.blit(s, 0, 0, 24, 32, 72 + x, y)
            # airship
            s = Canvas(24, 32, PALETTE)
            s.ellipse(12, 10, 11, 7, C["grey3"]); s.ellipse(12, 8, 8, 4, C["white"]); s.rect(1, 9, 22, 2, C["red2"])
            s.rect(7, 18, 10, 6, C["wood2"]); s.rect(7, 18, 10, 1, C["wood3"])
            prop = (0, 2, 4)[f]
            s.rect(10 - prop // 2, 25, 4 + prop, 1, C["grey1"])
            s.outline(C["ink"]); cv.blit(s, 0, 0, 24, 32, 144 + x, y)
    return cv


def faces():
    """Face set "Faces" (192 x 192, 48 x 48 cells): the eight heroes, then six townsfolk."""
    cv = Canvas(192, 192, PALETTE)
    looks = PEOPLE["Heroes"][:8] + PEOPLE["Townsfolk"][:6]
    backs = ["sky", "pink", "grass3", "lilac", "foam", "sand2", "grey3", "cream", "lilac", "sand2", "foam", "dusk3",
             "pink", "stone3"]
    for n, (look, back) in enumerate(zip(looks, backs)):
        hair, tunic, shade, _, style = look
        s = Canvas(48, 48, PALETTE)
        s.rect(0, 0, 48, 48, C[back])
        s.rect(0, 0, 48, 1, C["white"]); s.rect(0, 47, 48, 1, C["grey2"])
        s.ellipse(24, 50, 19, 12, C[tunic]); s.ellipse(24, 52, 19, 9, C[shade]); s.rect(20, 34, 8, 6, C["skin2"])
        s.ellipse(24, 24, 13, 14, C["skin"], C["ink"])
        if style == "helmet":
            s.ellipse(24, 15, 15, 10, C["stone3"], C["ink"]); s.rect(9, 17, 30, 3, C["stone1"])
        elif style != "bald":
            s.ellipse(24, 13, 14, 8, C[hair], C["ink"])
            s.rect(10, 13, 4, 10 if style == "short" else 24, C[hair]); s.rect(34, 13, 4, 10 if style == "short" else 24, C[hair])
            for k in range(4):
                s.rect(15 + 5 * k, 16, 3, 3 + k % 2, C[hair])
        else:
            s.rect(10, 20, 4, 8, C[hair]); s.rect(34, 20, 4, 8, C[hair]); s.rect(16, 26, 16, 2, C[hair])
        s.rect(17, 23, 4, 5, C["white"]); s.rect(27, 23, 4, 5, C["white"])
        s.rect(18, 24, 3, 4, C["ink"]); s.rect(28, 24, 3, 4, C["ink"])
        s.set(18, 24, C["white"]); s.set(28, 24, C["white"])
        s.rect(22, 31, 4, 1, C["skin2"]); s.rect(20, 33, 8, 1, C["red2"] if n % 3 else C["skin2"])
        cv.blit(s, 0, 0, 48, 48, (n % 4) * 48, (n // 4) * 48, key=False)
    return cv


def monster(kind):
    if kind == "Slime":
        cv = Canvas(64, 48, PALETTE)
        cv.ellipse(32, 32, 26, 16, C["teal1"], C["ink"]); cv.ellipse(32, 36, 22, 10, C["teal2"])
        cv.ellipse(24, 24, 6, 3, C["cyan"])
        cv.rect(22, 28, 4, 6, C["ink"]); cv.rect(38, 28, 4, 6, C["ink"]); cv.rect(28, 38, 8, 2, C["ink"])
        return cv
    if kind == "Bat":
        cv = Canvas(80, 48, PALETTE)
        for side in (-1, 1):
            for k in range(28):
                top = 12 + int(8 * math.sin(k / 28 * math.pi))
                cv.rect(40 + side * (6 + k), 14 + k // 3, 1, max(1, top - k // 3), C["purple1"])
        cv.ellipse(40, 24, 9, 11, C["purple2"]); cv.rect(33, 11, 3, 6, C["purple2"]); cv.rect(45, 11, 3, 6, C["purple2"])
        cv.rect(35, 21, 3, 3, C["yellow"]); cv.rect(43, 21, 3, 3, C["yellow"]); cv.rect(38, 29, 1, 3, C["white"]); cv.rect(42, 29, 1, 3, C["white"])
        cv.outline(C["ink"])
        return cv
    if kind == "Wolf":
        cv = Canvas(96, 64, PALETTE)
        cv.ellipse(52, 36, 30, 14, C["grey2"]); cv.ellipse(52, 40, 26, 9, C["grey1"])
        cv.ellipse(24, 28, 14, 11, C["grey2"]); cv.rect(6, 30, 14, 7, C["grey2"]); cv.rect(4, 32, 4, 3, C["ink"])
        cv.rect(18, 12, 5, 9, C["grey2"]); cv.rect(28, 12, 5, 9, C["grey2"]); cv.rect(20, 24, 4, 3, C["scarlet"])
        for x in (32, 44, 64, 74):
            cv.rect(x, 44, 6, 16, C["grey1"])
        cv.rect(80, 26, 14, 6, C["grey2"])
        cv.outline(C["ink"])
        return cv
    # Golem, the boss
    cv = Canvas(128, 128, PALETTE)
    cv.rect(34, 30, 60, 56, C["stone2"]); cv.rect(34, 30, 60, 6, C["stone3"]); cv.rect(44, 8, 40, 26, C["stone2"])
    cv.rect(44, 8, 40, 4, C["stone3"]); cv.rect(52, 18, 8, 6, C["scarlet"]); cv.rect(68, 18, 8, 6, C["scarlet"])
    cv.rect(12, 34, 20, 50, C["stone1"]); cv.rect(96, 34, 20, 50, C["stone1"]); cv.rect(10, 84, 24, 14, C["stone2"])
    cv.rect(94, 84, 24, 14, C["stone2"]); cv.rect(40, 86, 20, 38, C["stone1"]); cv.rect(68, 86, 20, 38, C["stone1"])
    cv.line(44, 44, 60, 60, C["stone1"]); cv.line(60, 60, 56, 76, C["stone1"]); cv.line(80, 40, 74, 58, C["stone1"])
    cv.ellipse(64, 56, 7, 7, C["cyan"], C["teal2"])
    cv.outline(C["ink"])
    return cv


def sky(cv, colours, height):
    bands = len(colours)
    for y in range(height):
        t = y / height * bands
        k = int(t)
        c = colours[min(k, bands - 1)]
        if (t - k) > 0.75 and (y + 0) % 2 == 0 and k + 1 < bands:
            c = colours[k + 1]
        cv.rect(0, y, cv.w, 1, C[c])


def hills(cv, base, colour, amplitude, period, phase):
    for x in range(cv.w):
        top = int(base - amplitude * (0.6 * math.sin(x / period + phase) + 0.4 * math.sin(x / (period * 0.43) + 2 * phase)))
        cv.rect(x, top, 1, cv.h - top, C[colour])


def backdrop(kind):
    cv = Canvas(320, 240, PALETTE)
    if kind == "Meadow":
        cv.rect(0, 0, 320, 240, C["foam"])
        sky(cv, ["sky", "sky", "foam", "foam"], 130)
        for cx, cy, r in ((60, 40, 14), (80, 36, 18), (100, 42, 12), (230, 60, 12), (250, 54, 16)):
            cv.ellipse(cx, cy, r * 1.6, r * 0.8, C["white"])
        hills(cv, 120, "teal1", 14, 40, 0.5)
        hills(cv, 140, "grass1", 10, 30, 1.7)
        hills(cv, 160, "grass2", 6, 22, 2.9)
        for y in range(170, 240, 6):
            for x in range((y * 7) % 13, 320, 17):
                cv.rect(x, y, 1, 3, C["grass3"])
    else:  # Cave
        cv.rect(0, 0, 320, 240, C["night"])
        hills(cv, 60, "purple1", 20, 25, 0.3)
        for x0 in range(10, 320, 46):
            for k in range(30 + (x0 * 7) % 40):
                cv.rect(x0 + k // 4, 0, max(1, 14 - k // 3), k, C["dusk1"])
        hills(cv, 170, "grey1", 8, 18, 1.1)
        hills(cv, 190, "stone1", 5, 12, 2.2)
        for cx, cy in ((40, 150), (150, 140), (270, 156)):
            cv.ellipse(cx, cy, 4, 8, C["cyan"], C["teal1"])
    return cv


def big_text(cv, text, x, y, scale, colour, shadow):
    """Text in a 5x7 pixel font built from strokes, for the title and game-over pictures."""
    glyphs = {
        "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
        "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
        "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
        "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
        "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
        "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
        "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
        "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
        "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
        "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
        "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
        "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
        "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
        "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
        "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
        "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
        "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
        "<": ["00010", "00100", "01000", "10000", "01000", "00100", "00010"],
        "v": ["00000", "10001", "10001", "01010", "01010", "00100", "00000"],
        " ": ["00000"] * 7,
    }
    for ox, oy, c in ((scale // 2, scale // 2, shadow), (0, 0, colour)):
        cx = x
        for ch in text:
            for j, row in enumerate(glyphs[ch]):
                for i, bit in enumerate(row):
                    if bit == "1":
                        cv.rect(cx + i * scale + ox, y + j * scale + oy, scale, scale, C[c] if isinstance(c, str) else c)
            cx += 6 * scale


def title():
    cv = Canvas(320, 240, PALETTE)
    sky(cv, ["night", "navy1", "navy2", "dusk1", "dusk2", "dusk3"], 170)
    for k in range(60):
        x, y = (k * 97) % 320, (k * 53) % 100
        cv.set(x, y, C["white"] if k % 3 else C["yellow"])
    cv.ellipse(250, 50, 16, 16, C["cream"]); cv.ellipse(256, 46, 14, 14, C["navy1"])
    hills(cv, 160, "purple1", 18, 36, 0.9)
    hills(cv, 185, "navy1", 12, 24, 2.0)
    # a small castle on the hill
    cv.rect(40, 112, 44, 40, C["ink"]); cv.rect(34, 98, 12, 54, C["ink"]); cv.rect(78, 98, 12, 54, C["ink"])
    for x in (34, 40, 78, 84):
        cv.rect(x, 94, 4, 4, C["ink"])
    for x, y in ((38, 108), (82, 108), (58, 124)):
        cv.rect(x, y, 3, 4, C["yellow"])
    cv.rect(0, 200, 320, 40, C["night"])
    big_text(cv, "VELDRA", 88, 40, 5, "yellow", "red1")
    big_text(cv, "DEMO", 136, 84, 3, "white", "navy1")
    return cv


def game_over():
    cv = Canvas(320, 240, PALETTE)
    sky(cv, ["night", "night", "navy1", "purple1"], 240)
    hills(cv, 200, "ink", 10, 30, 0.4)
    big_text(cv, "GAME OVER", 27, 96, 5, "red2", "ink")
    return cv


def sign():
    """The town's signpost as the player reads it: a board on a post, see-through around it."""
    cv = Canvas(176, 112, PALETTE)
    cv.rect(80, 70, 16, 42, C["wood1"])
    cv.rect(83, 70, 4, 42, C["wood2"])
    cv.rect(0, 0, 176, 76, C["wood1"])
    cv.rect(3, 3, 170, 70, C["wood3"])
    for y in range(8, 72, 9):
        cv.rect(6, y, 164, 1, C["wood2"])
    for x, y in ((6, 6), (166, 6), (6, 66), (166, 66)):
        cv.rect(x, y, 4, 4, C["stone1"])
    big_text(cv, "< INN SHOP", 28, 16, 2, "brown", "wood2")
    big_text(cv, "MEADOW v", 40, 44, 2, "grass1", "wood2")
    for x in (0, 175):
        for y in (0, 75):
            cv.set(x, y, 0)
    return cv


def battle_animation(kind):
    """Battle animation picture: five 96 x 96 cells in a row, a burst growing and fading."""
    cv = Canvas(480, 96, PALETTE)
    for n in range(5):
        cx, cy = 96 * n + 48, 48
        if kind == "Hit":
            r = 8 + 8 * n
            for k in range(8):
                a = k * math.pi / 4 + n * 0.2
                inner = r * 0.4
                for off in (0, 1):
                    cv.line(round(cx + inner * math.cos(a)) + off, round(cy + inner * math.sin(a)),
                            round(cx + r * math.cos(a)) + off, round(cy + r * math.sin(a)),
                            C["white"] if n < 3 else C["grey3"])
            if n < 3:
                cv.ellipse(cx, cy, 10 - 2 * n, 10 - 2 * n, C["yellow"], C["orange"])
        elif kind == "Flame":  # tongues of fire swelling and dying down
            for k in range(5):
                x = cx - 28 + 14 * k
                h = (14 + 8 * n - 6 * abs(k - 2)) if n < 4 else 10
                for j in range(h):
                    w = max(1, (h - j) // 3)
                    c = C["yellow"] if j < h // 3 else C["orange"] if j < 2 * h // 3 else C["scarlet"]
                    cv.rect(x - w // 2, cy + 30 - j, w, 1, c if n < 4 else C["grey2"])
        else:  # Magic: rising rings of light
            for k in range(3):
                ry = 6 + 10 * k + 4 * n
                if ry < 46:
                    for grow in (0, 1):
                        cv.ellipse(cx, cy + 20 - 8 * n, ry + grow, ry / 3 + grow, None, C["cyan"] if k % 2 else C["sky"])
            for k in range(6):
                x = cx - 30 + 12 * k
                y = cy + 30 - 14 * n - (k % 3) * 6
                cv.rect(x, y, 2, 2, C["white"])
    return cv


# Battle poses of the battler graphics, in pose order (12 strips of three 48 x 48 frames).
BATTLE_POSES = ("idle", "right", "left", "skill", "dead", "damage", "status", "defend", "forward", "back", "victory",
                "item")
# (hair, tunic, tunic shade, legs) of Aren, Lise and Dorn, as on the map.
FIGHTERS = {"Aren": ("hair1", "blue", "navy2", "wood1"), "Lise": ("hair2", "red2", "red1", "navy2"),
            "Dorn": ("hair3", "grass2", "grass1", "wood1")}


def fighter_frame(look, pose, f):
    """One 48 x 48 frame of a side-view fighter facing left (toward the monsters)."""
    hair, tunic, shade, legs = look
    s = Canvas(48, 48, PALETTE)
    if pose == "dead":
        s.rect(8, 38, 30, 6, C[tunic]); s.rect(8, 42, 30, 2, C[shade]); s.rect(36, 38, 8, 6, C[legs])
        s.ellipse(8, 39, 5, 4, C["skin"]); s.rect(3, 35, 6, 3, C[hair])
        s.outline(C["ink"])
        return s
    lean = {"damage": 3, "status": 1, "forward": -2, "back": 2}.get(pose, 0)
    bob = (0, 1, 0)[f] if pose in ("idle", "status", "defend", "victory") else 0
    step = (0, 3, 6)[f] if pose in ("forward", "back") else 0
    top = 12 + bob + (4 if pose == "status" else 0)
    # legs and body
    s.rect(20 - step // 2, 36, 4, 10, C[legs]); s.rect(26 + step // 2, 36, 4, 10, C[legs])
    s.rect(18 + lean, top + 10, 14, 16 - (4 if pose == "status" else 0), C[tunic])
    s.rect(18 + lean, top + 22 - (4 if pose == "status" else 0), 14, 3, C[shade])
    # head
    s.ellipse(24 + lean, top + 4, 6, 6, C["skin"]); s.rect(18 + lean, top - 3, 13, 4, C[hair])
    s.rect(29 + lean, top - 1, 3, 7, C[hair]); s.rect(20 + lean, top + 3, 2, 2, C["ink"])
    # arms and what they hold
    if pose in ("right", "left"):
        reach = (0, 6, 12)[f]
        y = top + 12 - (8 - 4 * f)
        s.rect(12 - reach // 2, y, 8, 3, C["skin"])  # the weapon is a picture of its own, drawn over
    elif pose in ("skill", "victory"):
        lift = (2, 5, 8)[f] if pose == "skill" else 8
        s.rect(14 + lean, top + 10 - lift, 3, 8, C["skin"]); s.rect(33 + lean, top + 10 - lift, 3, 8, C["skin"])
        if pose == "skill":
            s.ellipse(15, top + 8 - lift, 3 + f, 3 + f, C["cyan"])
    elif pose == "defend":
        s.rect(10, top + 8, 8, 16, C["stone2"]); s.rect(11, top + 9, 6, 14, C["stone3"])
    elif pose == "item":
        s.rect(12, top + 12, 8, 3, C["skin"]); s.rect(8, top + 8 - f, 5, 7, C["lime"])
    elif pose == "damage":
        s.rect(30 + lean, top + 10, 3, 8, C["skin"]); s.rect(12 + lean, top + 10, 3, 8, C["skin"])
    else:
        s.rect(16 + lean, top + 12, 3, 10, C["skin"])
    s.outline(C["ink"])
    return s


def battler(name):
    """Battle character set of one fighter: pose n in row n, frames 0, 1, 2 left to right."""
    cv = Canvas(144, 48 * len(BATTLE_POSES), PALETTE)
    for row, pose in enumerate(BATTLE_POSES):
        for f in range(3):
            cv.blit(fighter_frame(FIGHTERS[name], pose, f), 0, 0, 48, 48, 48 * f, 48 * row)
    return cv


def weapons():
    """Battle weapons: strip 0 a sword, strip 1 a staff, each swung in three 64 x 64 frames (the hand where a
    fighter's arm reaches, left of the middle; what reaches past a frame is cut there)."""
    cv = Canvas(192, 128, PALETTE)
    for row, (blade, edge, hilt) in enumerate((("grey3", "white", "gold"), ("wood2", "wood3", "teal1"))):
        for f in range(3):
            s = Canvas(64, 64, PALETTE)
            hx, hy = 20 - 3 * f + 4, 32 - (8 - 4 * f) + 2
            a = math.radians((100, 45, 0)[f])  # raised, forward, level toward the monsters on the left
            length = 18 if row == 0 else 20
            ex, ey = round(hx - length * math.cos(a)), round(hy - length * math.sin(a))
            for off in (0, 1):
                s.line(hx, hy + off, ex, ey + off, C[blade])
            s.line(hx, hy - 1, ex, ey - 1, C[edge])
            s.rect(hx - 2, hy - 2, 4, 4, C[hilt])
            cv.blit(s, 0, 0, 64, 64, 64 * f, 64 * row)
    return cv
