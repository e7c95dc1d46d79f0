"""Window skin ("System") and second system picture ("System2")."""
from palette import C, PALETTE
from pixels import Canvas

DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001010010010", "111101111101111", "111101111001111"]


def digit(cv, x, y, d, colour, shadow):
    """A 3x5 digit doubled to 6x10, with a one-pixel shadow."""
    for layer, (ox, oy, c) in enumerate(((1, 1, shadow), (0, 0, colour))):
        for k, bit in enumerate(DIGITS[d]):
            if bit == "1":
                cv.rect(x + ox + (k % 3) * 2, y + oy + (k // 3) * 2, 2, 2, c)


def bordered(cv, x, y, w, h, outer, inner, fill):
    """A rounded 2-pixel border with an optional fill."""
    if fill is not None:
        cv.rect(x + 1, y + 1, w - 2, h - 2, fill)
    cv.rect(x + 2, y, w - 4, 1, outer)
    cv.rect(x + 2, y + h - 1, w - 4, 1, outer)
    cv.rect(x, y + 2, 1, h - 4, outer)
    cv.rect(x + w - 1, y + 2, 1, h - 4, outer)
    cv.set(x + 1, y + 1, outer); cv.set(x + w - 2, y + 1, outer)
    cv.set(x + 1, y + h - 2, outer); cv.set(x + w - 2, y + h - 2, outer)
    cv.rect(x + 2, y + 1, w - 4, 1, inner)
    cv.rect(x + 2, y + h - 2, w - 4, 1, inner)
    cv.rect(x + 1, y + 2, 1, h - 4, inner)
    cv.rect(x + w - 2, y + 2, 1, h - 4, inner)


def system():
    cv = Canvas(160, 80, PALETTE)
    # Background: a calm vertical gradient from navy to blue, dithered.
    for y in range(32):
        for x in range(32):
            t = y / 31 * 2 + ((x + y) % 2) * 0.5
            cv.set(x, y, C["navy1"] if t < 0.8 else C["navy2"] if t < 1.8 else C["blue"])
    # Frame: a white border with a grey inner line; the middle stays transparent.
    bordered(cv, 32, 0, 32, 32, C["white"], C["grey2"], None)
    # Scroll arrows in the frame's middle.
    for k in range(4):
        cv.rect(48 - k, 10 + k, 2 + 2 * k, 1, C["white"])
        cv.rect(48 - k, 21 - k, 2 + 2 * k, 1, C["white"])
    # Selection cursor, two frames: a soft highlight box.
    for f, (outer, fill) in enumerate(((C["sky"], C["blue2"]), (C["white"], C["sky"]))):
        base = 64 + 32 * f
        for y in range(2, 30):
            for x in range(2, 30):
                if (x + y) % 2 == 0:
                    cv.set(base + x, y, fill)
        bordered(cv, base, 0, 32, 32, outer, C["blue2"], None)
    # Icons: the shop's equipment marks, one row each (stronger, no change,
    # weaker, already equipped), four frames of a small bob across the columns.
    marks = [
        ("lime", ["00011000", "00111100", "01111110", "11111111", "00111100", "00111100", "00111100", "00000000"]),
        ("white", ["00000000", "01111110", "01111110", "00000000", "01111110", "01111110", "00000000", "00000000"]),
        ("red2", ["00111100", "00111100", "00111100", "11111111", "01111110", "00111100", "00011000", "00000000"]),
        ("yellow", ["01111110", "01100000", "01111100", "01100000", "01100000", "01111110", "00000000", "00000000"]),
    ]
    for row, (colour, rows) in enumerate(marks):
        for col, bob in enumerate([0, 1, 0, -1] if row != 1 and row != 3 else [0, 0, 0, 0]):
            for j, line in enumerate(rows):
                for i, bit in enumerate(line):
                    if bit == "1" and 0 <= j + bob < 8:
                        cv.set(128 + 8 * col + i, 8 * row + j + bob, C[colour])
    cv.set(0, 32, C["night"])   # screen background colour
    cv.set(16, 32, C["ink"])    # text shadow colour
    for d in range(10):
        digit(cv, 32 + 8 * d + 1, 35, d, C["white"], C["ink"])
    cv.rect(115, 38, 2, 2, C["white"]); cv.rect(115, 44, 2, 2, C["white"])
    for k in range(2):
        cv.ellipse(128 + 16 * k + 8, 40, 7 - 2 * k, 4 - k, C["grey1"])
    # Twenty text colours, each a gradient over the glyph rows 4..15 of its swatch.
    swatches = [("white", "grey3"), ("sky", "blue2"), ("dusk3", "orange"), ("grey2", "grey1"), ("yellow", "gold"),
                ("red3", "red2"), ("grass3", "grass2"), ("purple3", "purple2"), ("cyan", "teal1"), ("pink", "red3"),
                ("sand2", "sand1"), ("lime", "grass2"), ("lilac", "purple3"), ("foam", "water2"), ("cream", "dirt3"),
                ("stone3", "stone2"), ("scarlet", "red1"), ("water2", "water"), ("hair2", "gold"), ("grey3", "stone2")]
    for n, (top, bottom) in enumerate(swatches):
        sx, sy = 16 * (n % 10), 48 + 16 * (n // 10)
        for j in range(16):
            cv.rect(sx, sy + j, 16, 1, C[top] if j < 10 else C[bottom])
    return cv


def system2():
    cv = Canvas(80, 96, PALETTE)
    # Animated icons: a bobbing "more" arrow (row 0) and a pulsing gem (row 16).
    for f in range(3):
        for k in range(4):
            cv.rect(16 * f + 8 - 4 + k, 5 + f + k, 8 - 2 * k, 1, C["white"])
        cv.ellipse(16 * f + 8, 24, 2 + f, 2 + f, C["cyan"], C["teal2"])
    # Gauges: kind 0 hit points (green), kind 1 spell points (blue); strip of translucent kind 2 (yellow).
    for row, fill, light in ((32, "grass2", "lime"), (48, "blue", "blue2"), (64, "gold", "yellow")):
        y = row + 5
        cv.rect(8, y, 8, 6, C["ink"]); cv.rect(6, y + 1, 2, 4, C["ink"])            # left cap
        cv.rect(16, y, 16, 6, C["ink"]); cv.rect(16, y + 1, 16, 4, C["grey1"])     # empty
        cv.rect(32, y, 8, 6, C["ink"]); cv.rect(40, y + 1, 2, 4, C["ink"])          # right cap
        for x0 in (48, 64):
            cv.rect(x0, y + 1, 16, 4, C[fill]); cv.rect(x0, y + 1, 16, 1, C[light])
        cv.rect(56, y + 1, 8, 4, C["grey1"])                                       # partly filled
    for d in range(10):
        digit(cv, 8 * d + 1, 83, d, C["white"], C["ink"])
    return cv
