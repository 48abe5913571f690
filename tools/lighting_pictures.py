#!/usr/bin/env python3
"""Draws the pictures of Brivo1 and Brivo2 into resources/lighting/ as PNG files.

Pure Python (zlib only), so it runs anywhere:  python3 tools/lighting_pictures.py
For each cell map (resources/lighting/map-variant<N>.txt, X a wall) it draws the dark and the
lit plan, 10 pixels a cell with a 10-pixel margin; then the five sprites that both variants share.
Sizes, roles and colours are fixed by the program; the look is ours. The output is the same on
every run.
"""
import math
import os

import pngfile
from text_map_to_png import read_map

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "lighting")

CELL = 10
MARGIN = (13, 13, 16)

# Floor: the same calm tiles in both plans, moonlit blue-grey and warm lamplight sand.
FLOOR_DARK = (38, 43, 58)
FLOOR_LIT = (232, 208, 160)
TILE = 20  # two cells, so tile seams never fall between lattice lines

# Walls: staggered stone blocks with a raised edge towards the floor.
STONE = (104, 97, 92)
MORTAR = (70, 65, 62)
BRICK_W, BRICK_H = 20, 10
BEVEL = 3.0  # pixels; the bevel stays inside wall cells


def hash01(*args):
    """Deterministic noise in [0, 1) from integers."""
    h = 2166136261
    for a in args:
        h ^= a & 0xFFFFFFFF
        h = (h * 16777619) & 0xFFFFFFFF
        h ^= h >> 13
        h = (h * 0x5BD1E995) & 0xFFFFFFFF
        h ^= h >> 15
    return h / 4294967296.0


def clamp(v):
    return max(0, min(255, int(round(v))))


def scale(colour, f):
    return tuple(clamp(c * f) for c in colour)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def write_png(path, w, h, pixels):
    """pixels: list of rows of (r, g, b, a)."""
    pngfile.write(path, w, h, [bytes(v for px in row for v in px) for row in pixels])


class Plan:
    def __init__(self, rows):
        self.rows = rows
        self.w = len(rows[0])
        self.h = len(rows)

    def wall(self, i, j):
        # Outside the map counts as wall: no bevel or shadow against the margin.
        if i < 0 or j < 0 or i >= self.w or j >= self.h:
            return True
        return self.rows[j][i] == "X"

    def nearest(self, i, j, u, v, want_wall):
        """Distance from the pixel centre (u, v) inside cell (i, j) to the nearest neighbouring
        cell whose wall state is want_wall, and the unit direction towards it; (inf, 0, 0) if
        none of the eight neighbours qualifies."""
        cu, cv = u + 0.5, v + 0.5
        best = (math.inf, 0.0, 0.0)
        for dj in (-1, 0, 1):
            for di in (-1, 0, 1):
                if (di or dj) and self.wall(i + di, j + dj) == want_wall:
                    # From the pixel to the neighbour's nearest point.
                    dx = -cu if di < 0 else (CELL - cu if di > 0 else 0.0)
                    dy = -cv if dj < 0 else (CELL - cv if dj > 0 else 0.0)
                    d = math.hypot(dx, dy)
                    if d < best[0]:
                        best = (d, dx / d, dy / d)
        return best


def floor_factor(x, y):
    """Brightness of the floor at field pixel (x, y): per-tile shade, soft mottle, fine grain."""
    tx, ty = x // TILE, y // TILE
    f = 1.0 + 0.045 * (hash01(tx, ty, 1) - 0.5)
    # A gentle mottle from a coarse value noise, bilinear over 5-pixel knots.
    gx, gy = x / 5.0, y / 5.0
    x0, y0 = int(gx), int(gy)
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    n00, n10 = hash01(x0, y0, 2), hash01(x0 + 1, y0, 2)
    n01, n11 = hash01(x0, y0 + 1, 2), hash01(x0 + 1, y0 + 1, 2)
    n = (n00 * (1 - fx) + n10 * fx) * (1 - fy) + (n01 * (1 - fx) + n11 * fx) * fy
    f += 0.03 * (n - 0.5)
    f += 0.018 * (hash01(x, y, 3) - 0.5)
    # Tiles wear a touch lighter towards their middle.
    lx, ly = (x % TILE) + 0.5 - TILE / 2, (y % TILE) + 0.5 - TILE / 2
    f += 0.012 * (1 - (lx * lx + ly * ly) / (2 * (TILE / 2) ** 2))
    return f


def wall_colour(plan, i, j, u, v, x, y):
    """Stone at field pixel (x, y), inside wall cell (i, j) at (u, v)."""
    d, nx, ny = plan.nearest(i, j, u, v, want_wall=False)
    row = y // BRICK_H
    off = (BRICK_W // 2) * (row % 2)
    bx = (x + off) // BRICK_W
    lx, ly = (x + off) % BRICK_W, y % BRICK_H
    if d < BEVEL:
        # A chamfered coping along the floor, one face per side: faces towards the upper left
        # catch the light, the others lie in shade; the outermost pixel is a dark rim so walls
        # read against the lit floor too.
        facing = (-nx - ny) / math.sqrt(2.0)  # +1 when the floor lies to the upper left
        c = STONE
        f = 1.0 + 0.30 * facing + 0.03 * (hash01(x, y, 6) - 0.5)
        if d < 1.0:
            f *= 0.72
        return scale(c, f)
    if lx == 0 or ly == 0:
        c = MORTAR
        f = 1.0 + 0.03 * (hash01(x, y, 5) - 0.5)
    else:
        c = STONE
        f = 1.0 + 0.09 * (hash01(bx, row, 4) - 0.5) + 0.05 * (hash01(x, y, 6) - 0.5)
        # Each block a little rounded: its inner top-left lighter, bottom-right darker.
        if lx == 1 or ly == 1:
            f += 0.05
        elif lx == BRICK_W - 1 or ly == BRICK_H - 1:
            f -= 0.05
    return scale(c, f)


def plan_pictures(rows):
    plan = Plan(rows)
    w, h = CELL * (plan.w + 2), CELL * (plan.h + 2)
    margin = MARGIN + (255,)
    dark = [[margin] * w for _ in range(h)]
    lit = [[margin] * w for _ in range(h)]
    for y in range(CELL, h - CELL):
        fy = y - CELL
        j, v = fy // CELL, fy % CELL
        drow, lrow = dark[y], lit[y]
        for x in range(CELL, w - CELL):
            fx = x - CELL
            i, u = fx // CELL, fx % CELL
            if plan.wall(i, j):
                px = wall_colour(plan, i, j, u, v, fx, fy) + (255,)
                drow[x] = lrow[x] = px
                continue
            f = floor_factor(fx, fy)
            # Soft contact shadow where the floor meets a wall.
            d, _, _ = plan.nearest(i, j, u, v, want_wall=True)
            if d < 5.0:
                f *= 1.0 - 0.22 * (1.0 - d / 5.0) ** 1.6
            drow[x] = scale(FLOOR_DARK, f) + (255,)
            lrow[x] = scale(FLOOR_LIT, f) + (255,)
    return w, h, dark, lit


# Sprites: centred on the lattice point, which the program puts at the sprite's middle
# (size div 2), so the picture is symmetric about its centre.


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def glow_sprite(colour, centre, size=26, body=6.0, peak=1.0, halo=0.6):
    """A round lamp: a light centre shading into the colour, a thin deeper rim that keeps it
    visible on the lit floor, and a soft halo of the colour fading out to the transparent
    corners. Supersampled, so the edges are smooth."""
    half = size / 2.0
    ring = 1.1
    deep = scale(colour, 0.66)
    ss = 4
    img = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    r = math.hypot(x + (sx + 0.5) / ss - half, y + (sy + 0.5) / ss - half)
                    if r < body:
                        c = mix(centre, colour, smoothstep(0.0, body, r) ** 0.8)
                        a = peak
                    elif r < body + ring:
                        c, a = deep, peak
                    else:
                        c = colour
                        a = peak * halo * (1.0 - smoothstep(body + ring, half, r)) ** 1.5
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = ss * ss
            a = acc[3] / n
            c = tuple(v / acc[3] for v in acc[:3]) if acc[3] else colour
            row.append(tuple(clamp(v) for v in c) + (clamp(255 * a),))
        img.append(row)
    return img


def cross_sprite(colour, edge, size=20):
    """A diagonal cross with round ends and a darker edge, anti-aliased by supersampling."""
    half = size / 2.0
    arm, width, rim = half, 1.7, 1.0
    ss = 4
    img = []
    for y in range(size):
        row = []
        for x in range(size):
            cover = body = 0.0
            for sy in range(ss):
                for sx in range(ss):
                    px = x + (sx + 0.5) / ss - half
                    py = y + (sy + 0.5) / ss - half
                    d = math.inf
                    for ax, ay in ((1, 1), (1, -1)):
                        n = math.sqrt(2.0)
                        t = max(-arm, min(arm, (px * ax + py * ay) / n))
                        d = min(d, math.hypot(px - t * ax / n, py - t * ay / n))
                    if d <= width + rim:
                        cover += 1
                        if d <= width:
                            body += 1
            n = ss * ss
            a = cover / n
            c = mix(edge, colour, body / cover) if cover else colour
            row.append(tuple(clamp(v) for v in c) + (clamp(255 * a),))
        img.append(row)
    return img


def sprites():
    white = (255, 255, 255)
    return [
        glow_sprite((235, 235, 235), white, body=5.0, peak=0.8),          # free lattice point
        glow_sprite((255, 239, 91), white),                       # placed light
        cross_sprite((254, 136, 99), (176, 52, 26)),              # refused point
        glow_sprite((255, 150, 0), (255, 236, 190)),              # highlighted light
        glow_sprite((255, 57, 0), (255, 214, 180)),               # dragged light
    ]


def main():
    os.makedirs(OUT, exist_ok=True)
    for variant in (1, 2):
        rows = read_map(os.path.join(OUT, "map-variant%d.txt" % variant))
        w, h, dark, lit = plan_pictures(rows)
        write_png(os.path.join(OUT, "dark-variant%d.png" % variant), w, h, dark)
        write_png(os.path.join(OUT, "lit-variant%d.png" % variant), w, h, lit)
    for index, img in enumerate(sprites()):
        write_png(os.path.join(OUT, "sprite%d.png" % index), len(img[0]), len(img), img)


if __name__ == "__main__":
    main()
