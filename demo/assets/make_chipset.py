"""The demo's one chipset ("World", 480 x 256): water, animated tiles, autotiles, ground, walls and decorations.

Tile numbers used by the maps are listed in demo/README.md."""
from palette import C, PALETTE
from pixels import Canvas


def noise(x, y, seed=0):
    """A repeatable hash of a pixel, 0..99."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) % 100


def grass(x, y):
    n = noise(x, y, 1)
    return C["grass3"] if n < 8 else C["grass1"] if n < 16 else C["grass2"]


def textured(base, light, dark, seed, light_share=6, dark_share=6):
    def paint(x, y):
        n = noise(x // 2, y // 2, seed)
        return C[light] if n < light_share else C[dark] if n < light_share + dark_share else C[base]
    return paint


# --- autotiles -------------------------------------------------------------------------------

def autotile(cv, ox, oy, inside, edge, border=2):
    """Fills a 48 x 64 autotile block: the isolated tile at (0,0), inner corners at (32,0), the 3 x 3 group below.

    inside(x, y) paints the interior, edge(x, y, depth) the rim (depth 0 outermost)."""
    def paint(px, py, d):
        c = inside(ox + px, oy + py) if d >= border else edge(ox + px, oy + py, d)
        cv.set(ox + px, oy + py, c)

    for y in range(16):
        for x in range(16):
            paint(x, y, min(x, y, 15 - x, 15 - y))
            paint(16 + x, y, 99)
    for y in range(16):                       # inner corners: rim only near the touching corner
        for x in range(16):
            cx, cy = x % 8, y % 8
            qx, qy = x // 8, y // 8
            dx = cx if qx == 0 else 7 - cx
            dy = cy if qy == 0 else 7 - cy
            paint(32 + x, y, max(dx, dy))
    for y in range(48):
        for x in range(48):
            paint(x, 16 + y, min(x, y, 47 - x, 47 - y))


def rim(outer, inner):
    return lambda x, y, d: C[outer] if d == 0 else C[inner]


def water_block(cv, ox, shore, shore2, frames=3):
    """Water A or B at x = ox: for each frame the 16 x 64 column of shore pieces (rows 0-7 in 8-pixel units)."""
    for f in range(frames):
        x0 = ox + 16 * f

        def inside(x, y, f=f):
            wave = (x + 2 * y + 5 * f) % 16
            n = noise((x - x0) % 16, y % 16, 3 + f)
            return C["water2"] if wave in (0, 1) and n < 60 else C["foam"] if n < 2 else C["water"]

        def edge(x, y, d, f=f):
            return C[shore] if d == 0 else C[shore2] if d == 1 else C["foam"] if (x + y + f) % 3 else C["water2"]

        def piece_depth(px, py, left, top, right, bottom):
            ds = [99]
            if left: ds.append(px)
            if top: ds.append(py)
            if right: ds.append(15 - px)
            if bottom: ds.append(15 - py)
            return min(ds)

        def put(tx, ty, d):
            c = inside(x0 + tx, ty) if d >= 3 else edge(x0 + tx, ty, d)
            cv.set(x0 + tx, ty, c)

        for y in range(16):
            for x in range(16):
                put(x, y, piece_depth(x, y, 1, 1, 1, 1))                    # rows 0-1: isolated
                put(x, 16 + y, piece_depth(x, y, 1, 0, 1, 0))               # rows 2-3: left and right edges
                put(x, 32 + y, piece_depth(x, y, 0, 1, 0, 1))               # rows 4-5: top and bottom edges
                cx, cy = x % 8, y % 8
                dx = cx if x < 8 else 7 - cx
                dy = cy if y < 8 else 7 - cy
                put(x, 48 + y, max(dx, dy))                                 # rows 6-7: inner corners


def water(cv):
    water_block(cv, 0, "grass1", "sand1")        # water A: grassy shore
    water_block(cv, 48, "stone1", "stone2")      # water B: stone quay
    for f in range(3):                           # rows 8-11: open water; rows 12-15: deep water
        for y in range(64, 128):
            for x in range(16):
                wave = (x + 2 * y + 5 * f) % 16
                n = noise(x, y, 3 + f)
                deep = y >= 96
                c = (C["water"] if wave in (0, 1) else C["deep"]) if deep else (
                    C["water2"] if wave in (0, 1) and n < 60 else C["foam"] if n < 2 else C["water"])
                cv.set(16 * f + x, y, c)


def animated(cv):
    """Three animated tiles at x 48, 64, 80 (y 64): a fountain jet, a torch, a sparkle on water."""
    for frame in range(4):
        y0 = 64 + 16 * frame
        # fountain basin with a rising jet
        cv.rect(48, y0, 16, 16, C["water"])
        cv.ellipse(56, y0 + 10, 7, 4, C["stone2"], C["stone1"])
        cv.ellipse(56, y0 + 10, 5, 2.5, C["water2"])
        h = (2, 4, 6, 4)[frame]
        cv.rect(55, y0 + 9 - h, 2, h, C["foam"])
        cv.set(54 - frame % 2, y0 + 8 - h, C["foam"]); cv.set(57 + frame % 2, y0 + 8 - h, C["foam"])
        # torch on a wall
        cv.rect(64, y0, 16, 16, C["brick1"])
        for j in range(0, 16, 4):
            cv.rect(64, y0 + j, 16, 1, C["brick2"])
        cv.rect(71, y0 + 8, 2, 7, C["wood1"])
        flame = (3, 4, 3, 2)[frame]
        cv.ellipse(72, y0 + 7 - flame // 2, 2.2, flame, C["orange"])
        cv.ellipse(72, y0 + 7 - flame // 3, 1.1, flame / 2, C["yellow"])
        # sparkle on water
        for y in range(16):
            for x in range(16):
                cv.set(80 + x, y0 + y, C["water"] if (x + 2 * y) % 16 > 1 else C["water2"])
        r = (0, 1, 2, 1)[frame]
        cv.rect(87 - r, y0 + 7, 2 * r + 2, 2, C["foam"]); cv.rect(87, y0 + 7 - r, 2, 2 * r + 2, C["foam"])


# --- plain lower tiles ----------------------------------------------------------------------

def lower_pos(n):
    """Pixel position of plain lower tile id 5000 + n."""
    i = n + 18
    return ((i - 18) // 96) * 96 + (i % 6) * 16 + 192, ((i - 18) % 96) // 6 * 16


def upper_pos(k):
    return ((k + 48) // 96) * 96 + (k % 6) * 16 + 288, ((k + 48) % 96) // 6 * 16


def tile(cv, pos, paint):
    x0, y0 = pos
    for y in range(16):
        for x in range(16):
            c = paint(x, y, x0 + x, y0 + y)
            if c is not None:
                cv.set(x0 + x, y0 + y, c)


def lower_tiles(cv):
    g = lambda x, y, ax, ay: grass(ax, ay)
    tile(cv, lower_pos(0), g)
    tile(cv, lower_pos(1), lambda x, y, ax, ay: C["grass3"] if (x, y) in ((4, 5), (5, 4), (11, 10), (12, 9), (6, 12)) else grass(ax, ay))
    def flowers(x, y, ax, ay):
        spots = {(3, 3): "yellow", (11, 5): "white", (6, 11): "pink", (13, 12): "yellow"}
        for (fx, fy), col in spots.items():
            if abs(x - fx) + abs(y - fy) == 1:
                return C[col]
            if (x, y) == (fx, fy):
                return C["orange"]
        return grass(ax, ay)
    tile(cv, lower_pos(2), flowers)
    tile(cv, lower_pos(3), lambda x, y, ax, ay: C["leaf"] if noise(ax, ay, 4) < 20 else C["grass1"])
    tile(cv, lower_pos(4), lambda x, y, ax, ay: textured("dirt2", "dirt3", "dirt1", 5)(ax, ay))
    tile(cv, lower_pos(5), lambda x, y, ax, ay: textured("sand1", "sand2", "dirt3", 6)(ax, ay))
    def flagstones(x, y, ax, ay):
        if y % 8 == 7 or (x + (4 if y // 8 else 0)) % 8 == 7:
            return C["stone1"]
        return C["stone3"] if noise(ax, ay, 7) < 10 else C["stone2"]
    tile(cv, lower_pos(6), flagstones)
    def planks(x, y, ax, ay):
        if y % 4 == 3:
            return C["wood1"]
        if x == (5 if (y // 4) % 2 else 12):
            return C["wood1"]
        return C["wood3"] if noise(ax, ay, 8) < 8 else C["wood2"]
    tile(cv, lower_pos(7), planks)
    def bricks(x, y, ax, ay):
        if y % 4 == 3 or (x + (4 if (y // 4) % 2 else 0)) % 8 == 7:
            return C["brick2"]
        return C["brick1"]
    tile(cv, lower_pos(8), bricks)
    def window(x, y, ax, ay):
        if 3 <= x <= 12 and 2 <= y <= 11:
            if x in (3, 12) or y in (2, 11):
                return C["wood1"]
            if x in (7, 8) or y in (6, 7):
                return C["wood2"]
            return C["sky"] if x + y < 12 else C["blue2"]
        return bricks(x, y, ax, ay)
    tile(cv, lower_pos(9), window)
    def door(x, y, ax, ay):
        if 2 <= x <= 13 and y >= 1:
            if x in (2, 13) or y == 1:
                return C["wood1"]
            if (x, y) == (11, 9):
                return C["yellow"]
            return C["wood2"] if x % 4 else C["wood1"]
        return bricks(x, y, ax, ay)
    tile(cv, lower_pos(10), door)
    def wall(x, y, ax, ay):
        if y % 8 == 7 or (x + (8 if y // 8 else 0)) % 16 == 15:
            return C["stone1"]
        return C["stone3"] if y % 8 == 0 else C["stone2"]
    tile(cv, lower_pos(11), wall)
    def roof(x, y, ax, ay):
        if y % 4 == 3:
            return C["red1"]
        return C["red3"] if (x + (2 if (y // 4) % 2 else 0)) % 4 == 0 else C["red2"]
    tile(cv, lower_pos(12), roof)
    tile(cv, lower_pos(13), lambda x, y, ax, ay: C["red1"] if y < 3 else (C["red3"] if y == 3 else roof(x, y, ax, ay)))
    tile(cv, lower_pos(14), lambda x, y, ax, ay: C["brown"] if y >= 13 else (C["red1"] if y == 12 else roof(x, y, ax, ay)))
    def stairs(x, y, ax, ay):
        return C["stone1"] if y % 4 == 3 else C["stone3"] if y % 4 == 0 else C["stone2"]
    tile(cv, lower_pos(15), stairs)
    def bridge(x, y, ax, ay):
        if y in (0, 15):
            return C["wood1"]
        return C["wood1"] if x % 4 == 3 else C["wood3"] if y == 1 else C["wood2"]
    tile(cv, lower_pos(16), bridge)
    tile(cv, lower_pos(17), lambda x, y, ax, ay: C["ink"])
    tile(cv, lower_pos(18), lambda x, y, ax, ay: C["plaster2"] if y % 8 == 7 else C["plaster1"])
    tile(cv, lower_pos(19), lambda x, y, ax, ay: C["wood1"] if y >= 12 else C["wood2"] if y >= 10 else C["plaster1"])
    def carpet(x, y, ax, ay):
        if x in (0, 15) or y in (0, 15):
            return C["gold"]
        return C["red1"] if (x + y) % 4 == 0 else C["red2"]
    tile(cv, lower_pos(20), carpet)
    tile(cv, lower_pos(21), lambda x, y, ax, ay: C["grass2"] if noise(ax, ay, 9) < 30 else C["grass3"])
    def path_stones(x, y, ax, ay):
        stones = [(4, 4, 3), (11, 5, 3), (6, 11, 3), (12, 12, 2)]
        for sx, sy, r in stones:
            if (x - sx) ** 2 + (y - sy) ** 2 <= r * r:
                return C["stone3"] if (x - sx) + (y - sy) < 0 else C["stone2"]
        return grass(ax, ay)
    tile(cv, lower_pos(22), path_stones)
    def cliff(x, y, ax, ay):
        if y < 2:
            return C["grass1"]
        n = noise(ax, ay, 10)
        return C["dirt1"] if (x + y // 3) % 5 == 0 else C["brown"] if n < 15 else C["dirt2"]
    tile(cv, lower_pos(23), cliff)


# --- upper tiles ----------------------------------------------------------------------------

def upper_tiles(cv):
    def put(k, draw):
        x0, y0 = upper_pos(k)
        sub = Canvas(16, 16, PALETTE)
        draw(sub)
        sub.outline(C["ink"])
        cv.blit(sub, 0, 0, 16, 16, x0, y0)

    def tree_top(s):
        s.ellipse(8, 9, 7.5, 7.5, C["grass1"])
        s.ellipse(7, 8, 5, 5, C["grass2"])
        s.ellipse(6, 6, 2.5, 2, C["grass3"])
        for x, y in ((10, 12), (4, 12), (12, 7)):
            s.set(x, y, C["leaf"])
    put(1, tree_top)

    def trunk(s):
        s.ellipse(8, 2, 7.5, 4, C["grass1"])
        s.ellipse(8, 1, 5, 2, C["grass2"])
        s.rect(6, 4, 4, 10, C["wood2"]); s.rect(6, 4, 1, 10, C["wood3"]); s.rect(9, 4, 1, 10, C["wood1"])
        s.rect(5, 13, 6, 2, C["wood1"])
    put(2, trunk)

    def bush(s):
        s.ellipse(8, 9, 7, 6, C["grass1"]); s.ellipse(7, 8, 4.5, 4, C["grass2"]); s.set(5, 6, C["grass3"])
        s.set(10, 9, C["red2"]); s.set(6, 11, C["red2"])
    put(3, bush)

    def rock(s):
        s.ellipse(8, 10, 7, 5, C["stone2"]); s.ellipse(7, 9, 4, 3, C["stone3"]); s.set(11, 12, C["stone1"])
    put(4, rock)

    def flowers(s):
        for fx, fy, col in ((4, 5, "red3"), (11, 4, "yellow"), (7, 11, "lilac"), (13, 11, "pink")):
            s.rect(fx, fy + 2, 1, 3, C["grass1"])
            for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                s.set(fx + a, fy + b, C[col])
            s.set(fx, fy, C["yellow"] if col != "yellow" else C["orange"])
    put(5, flowers)

    def fence(s):
        s.rect(0, 5, 16, 2, C["wood3"]); s.rect(0, 10, 16, 2, C["wood2"])
        for x in (2, 12):
            s.rect(x, 3, 2, 12, C["wood2"]); s.rect(x, 3, 1, 12, C["wood3"])
    put(6, fence)

    def post(s):
        s.rect(6, 3, 4, 12, C["wood2"]); s.rect(6, 3, 1, 12, C["wood3"])
    put(7, post)

    def sign(s):
        s.rect(7, 9, 2, 6, C["wood1"]); s.rect(2, 2, 12, 8, C["wood3"]); s.rect(2, 9, 12, 1, C["wood1"])
        for y in (4, 6):
            s.rect(4, y, 8, 1, C["wood1"])
    put(8, sign)

    def barrel(s):
        s.ellipse(8, 9, 6, 6.5, C["wood2"]); s.rect(2, 5, 12, 1, C["stone1"]); s.rect(2, 12, 12, 1, C["stone1"])
        s.ellipse(8, 4, 5, 2, C["wood3"])
    put(9, barrel)

    def pot(s):
        s.ellipse(8, 10, 5.5, 5, C["dirt2"]); s.rect(5, 3, 6, 2, C["dirt1"]); s.ellipse(7, 9, 2, 2, C["dirt3"])
    put(10, pot)

    def crate(s):
        s.rect(2, 3, 12, 12, C["wood2"]); s.frame(2, 3, 12, 12, C["wood1"]); s.line(3, 4, 12, 13, C["wood1"])
        s.line(12, 4, 3, 13, C["wood1"]); s.rect(3, 4, 10, 1, C["wood3"])
    put(11, crate)

    def table(s):
        s.rect(1, 3, 14, 8, C["wood3"]); s.rect(1, 10, 14, 2, C["wood1"]); s.rect(2, 12, 2, 3, C["wood1"])
        s.rect(12, 12, 2, 3, C["wood1"])
    put(12, table)

    def counter(s):
        s.rect(0, 2, 16, 6, C["wood3"]); s.rect(0, 8, 16, 7, C["wood2"]); s.rect(0, 7, 16, 1, C["wood1"])
        for x in (3, 8, 13):
            s.rect(x, 9, 1, 5, C["wood1"])
    put(13, counter)

    def bed_top(s):
        s.rect(1, 1, 14, 15, C["wood2"]); s.rect(2, 3, 12, 13, C["white"]); s.ellipse(8, 6, 4.5, 2.5, C["grey3"])
        s.rect(2, 10, 12, 6, C["blue"]); s.rect(2, 10, 12, 1, C["blue2"])
    put(14, bed_top)

    def bed_bottom(s):
        s.rect(1, 0, 14, 14, C["wood2"]); s.rect(2, 0, 12, 12, C["blue"]); s.rect(2, 6, 12, 1, C["navy2"])
        s.rect(1, 13, 14, 2, C["wood1"])
    put(15, bed_bottom)

    def chair(s):
        s.rect(4, 2, 8, 6, C["wood2"]); s.rect(4, 8, 8, 3, C["wood3"]); s.rect(4, 11, 2, 4, C["wood1"])
        s.rect(10, 11, 2, 4, C["wood1"])
    put(16, chair)

    def shelf_top(s):
        s.rect(1, 2, 14, 14, C["wood1"])
        for y, cols in ((4, ("red2", "blue", "lime", "gold", "purple2")), (10, ("teal1", "red3", "blue2", "dirt3", "red2"))):
            for i, col in enumerate(cols):
                s.rect(2 + i * 3 - (1 if i == 4 else 0), y, 2, 5, C[col])
    put(17, shelf_top)

    def shelf_bottom(s):
        s.rect(1, 0, 14, 14, C["wood1"])
        for i, col in enumerate(("gold", "navy2", "red1", "grass2")):
            s.rect(2 + i * 3, 2, 2, 5, C[col])
        s.rect(2, 9, 12, 4, C["wood2"]); s.rect(1, 14, 14, 1, C["brown"])
    put(18, shelf_bottom)

    def lamp_top(s):
        s.rect(5, 3, 6, 7, C["grey1"]); s.rect(6, 4, 4, 5, C["yellow"]); s.rect(4, 2, 8, 1, C["grey1"])
        s.rect(7, 10, 2, 6, C["grey1"])
    put(19, lamp_top)

    def lamp_bottom(s):
        s.rect(7, 0, 2, 13, C["grey1"]); s.rect(5, 13, 6, 2, C["grey1"])
    put(20, lamp_bottom)

    def well(s):
        s.ellipse(8, 10, 7, 5, C["stone2"]); s.ellipse(8, 9, 5, 3, C["deep"]); s.rect(2, 1, 1, 9, C["wood1"])
        s.rect(13, 1, 1, 9, C["wood1"]); s.rect(1, 1, 14, 2, C["red1"])
    put(21, well)

    def stump(s):
        s.ellipse(8, 10, 6, 5, C["wood2"]); s.ellipse(8, 8, 6, 3, C["wood3"]); s.ellipse(8, 8, 3, 1.5, C["dirt2"])
    put(22, stump)

    def tuft(s):
        for x, h in ((5, 5), (7, 8), (9, 6), (11, 4)):
            s.rect(x, 14 - h, 1, h, C["grass3"] if x % 4 == 1 else C["grass1"])
    put(23, tuft)

    def mushroom(s):
        s.ellipse(8, 8, 5, 3.5, C["red2"]); s.set(6, 7, C["white"]); s.set(10, 8, C["white"])
        s.rect(7, 10, 3, 4, C["cream"])
    put(24, mushroom)

    def plant(s):
        s.rect(5, 10, 6, 5, C["dirt1"]); s.ellipse(8, 7, 5, 4.5, C["grass2"]); s.ellipse(7, 6, 2, 2, C["grass3"])
    put(25, plant)


def chipset():
    cv = Canvas(480, 256, PALETTE)
    water(cv)
    animated(cv)
    blocks = [(0, 128), (48, 128), (0, 192), (48, 192), (96, 0), (144, 0), (96, 64), (144, 64), (96, 128),
              (144, 128), (96, 192), (144, 192)]
    styles = [
        (textured("dirt2", "dirt3", "dirt1", 11), rim("grass1", "dirt1")),          # 4000 dirt path
        (textured("grass1", "leaf", "grass2", 12, 25, 10), rim("leaf", "grass1")),  # 4050 tall grass
        (textured("sand1", "sand2", "dirt3", 13), rim("grass1", "dirt3")),           # 4100 sand
        (textured("stone2", "stone3", "stone1", 14, 12, 12), rim("grass1", "stone1")),  # 4150 cobbles
        (textured("red2", "red3", "red1", 15), rim("red1", "red1")),                 # 4200 red roof
        (textured("roof1", "blue", "navy1", 16), rim("navy1", "navy1")),             # 4250 blue roof
        (textured("stone2", "stone3", "stone1", 17), rim("ink", "stone1")),          # 4300 stone wall top
        (textured("wood2", "wood3", "wood1", 18), rim("wood1", "wood1")),            # 4350 wooden deck
        (textured("red2", "red3", "red1", 19, 5, 20), rim("gold", "red1")),          # 4400 carpet
        (textured("leaf", "grass1", "ink", 20, 25, 5), rim("ink", "leaf")),          # 4450 hedge
        (textured("sand2", "white", "cream", 21), rim("stone2", "grey3")),           # 4500 snow
        (textured("brown", "dirt1", "ink", 22), rim("ink", "brown")),                # 4550 dark ground
    ]
    for (ox, oy), (inside, edge) in zip(blocks, styles):
        autotile(cv, ox, oy, inside, edge)
    lower_tiles(cv)
    upper_tiles(cv)
    return cv
