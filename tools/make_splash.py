#!/usr/bin/env python3
"""Draws the splash picture of the programs (532 by 366) and writes it as a PNG.

    python3 tools/make_splash.py [resources/splash.png]

Pure Python: a quiet gradient, a faint lattice with a spanning tree over a few of its points,
a soft light, and the title "QOR" with the edition year, drawn from stroke glyphs of our own.
The output is the same on every run.
"""
import math
import random
import sys

import pngfile

W, H = 532, 366


def write_png(path, width, height, pixels):
    rows = [bytes(clamp8(v) for px in pixels[y * width:(y + 1) * width] for v in px) for y in range(height)]
    pngfile.write(path, width, height, rows, pngfile.RGB)


def clamp8(v):
    return max(0, min(255, int(round(v))))


class Canvas:
    def __init__(self):
        self.px = [(0.0, 0.0, 0.0)] * (W * H)

    def blend(self, x, y, color, alpha):
        if 0 <= x < W and 0 <= y < H and alpha > 0:
            i = y * W + x
            r, g, b = self.px[i]
            a = min(1.0, alpha)
            self.px[i] = (r + (color[0] - r) * a, g + (color[1] - g) * a, b + (color[2] - b) * a)

    def strokes(self, segments, width, color, alpha=1.0):
        """Anti-aliased strokes of the given width along segments, with round ends and joins."""
        half = width / 2.0
        dist = {}
        for (x0, y0), (x1, y1) in segments:
            lo_x = int(math.floor(min(x0, x1) - half - 1))
            hi_x = int(math.ceil(max(x0, x1) + half + 1))
            lo_y = int(math.floor(min(y0, y1) - half - 1))
            hi_y = int(math.ceil(max(y0, y1) + half + 1))
            dx, dy = x1 - x0, y1 - y0
            len2 = dx * dx + dy * dy
            for y in range(max(0, lo_y), min(H, hi_y + 1)):
                py = y + 0.5
                for x in range(max(0, lo_x), min(W, hi_x + 1)):
                    px = x + 0.5
                    t = 0.0 if len2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / len2))
                    ex, ey = px - (x0 + t * dx), py - (y0 + t * dy)
                    d = math.sqrt(ex * ex + ey * ey)
                    key = (x, y)
                    if d < dist.get(key, 1e9):
                        dist[key] = d
        for (x, y), d in dist.items():
            cover = max(0.0, min(1.0, half + 0.5 - d))
            self.blend(x, y, color, cover * alpha)

    def disc(self, cx, cy, radius, color, alpha):
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, color, max(0.0, min(1.0, radius + 0.5 - d)) * alpha)


def arc(cx, cy, rx, ry, a0, a1, steps=40):
    """Points along an elliptic arc; angles in degrees, y pointing down (-90 is the top)."""
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def line(*pts):
    return list(pts)


# Glyphs on a box one unit high (y down), as polylines of the stroke's centre line; with width.
GLYPHS = {
    "Q": (0.80, [arc(0.40, 0.50, 0.34, 0.44, 0, 360, 72), line((0.52, 0.70), (0.80, 1.02))]),
    "O": (0.80, [arc(0.40, 0.50, 0.34, 0.44, 0, 360, 72)]),
    "R": (0.70, [line((0.08, 0.94), (0.08, 0.06), (0.36, 0.06)) + arc(0.36, 0.285, 0.24, 0.225, -90, 90, 30)
                 + [(0.08, 0.51)], line((0.34, 0.51), (0.64, 0.94))]),
    "2": (0.62, [arc(0.31, 0.30, 0.25, 0.24, -165, 25, 36) + [(0.06, 0.94), (0.60, 0.94)]]),
    "0": (0.62, [arc(0.31, 0.50, 0.25, 0.44, 0, 360, 64)]),
    "9": (0.62, [arc(0.31, 0.31, 0.25, 0.25, 0, 360, 56),
                 line((0.56, 0.31), (0.56, 0.62)) + arc(0.31, 0.62, 0.25, 0.32, 0, 125, 30)[1:]]),
}


def text_segments(text, left, top, height, spacing):
    segs = []
    x = left
    for ch in text:
        width, strokes = GLYPHS[ch]
        for poly in strokes:
            pts = [(x + px * height, top + py * height) for px, py in poly]
            segs += list(zip(pts, pts[1:]))
        x += width * height + spacing
    return segs


def text_width(text, height, spacing):
    return sum(GLYPHS[c][0] * height for c in text) + spacing * (len(text) - 1)


def spanning_tree(points):
    """Edges of the minimum spanning tree (Prim), as point pairs."""
    inside = {0}
    edges = []
    while len(inside) < len(points):
        best = None
        for i in inside:
            for j in range(len(points)):
                if j in inside:
                    continue
                d = math.dist(points[i], points[j])
                if best is None or d < best[0]:
                    best = (d, i, j)
        inside.add(best[2])
        edges.append((points[best[1]], points[best[2]]))
    return edges


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/splash.png"
    c = Canvas()

    # A calm gradient from deep blue to a muted sea green, with a soft light upper right.
    top, bottom = (13, 22, 42), (20, 60, 72)
    glow_c, glow_r = (410.0, 70.0), 300.0
    for y in range(H):
        t = y / (H - 1)
        base = [top[k] + (bottom[k] - top[k]) * t for k in range(3)]
        for x in range(W):
            g = max(0.0, 1.0 - math.hypot(x - glow_c[0], y - glow_c[1]) / glow_r) ** 2
            c.px[y * W + x] = (base[0] + 34 * g, base[1] + 40 * g, base[2] + 46 * g)

    # A faint lattice, and a spanning tree over a few of its points away from the title.
    step = 26
    lattice_color = (130, 170, 190)
    for gy in range(step // 2, H, step):
        for gx in range(step // 2 + 5, W, step):
            c.disc(gx, gy, 1.1, lattice_color, 0.22)
    rnd = random.Random(2009)
    nodes = set()
    while len(nodes) < 19:
        gx = step // 2 + 5 + step * rnd.randrange(0, W // step)
        gy = step // 2 + step * rnd.randrange(0, H // step)
        if 90 < gx < 450 and 70 < gy < 320:
            continue  # keep the title's area clear
        nodes.add((gx, gy))
    nodes = sorted(nodes)
    c.strokes(spanning_tree(nodes), 1.3, (160, 200, 214), 0.30)
    for gx, gy in nodes:
        c.disc(gx, gy, 2.6, (190, 220, 230), 0.55)

    # The title: QOR, a thin rule, the year.
    title_h, title_sp = 104, 18
    tw = text_width("QOR", title_h, title_sp)
    title_top = 96
    c.strokes(text_segments("QOR", (W - tw) / 2, title_top, title_h, title_sp), 13, (238, 242, 246))
    rule_y = title_top + title_h + 30
    c.strokes([((W / 2 - 70, rule_y), (W / 2 + 70, rule_y))], 1.6, (226, 170, 84), 0.8)
    year_h, year_sp = 34, 14
    yw = text_width("2009", year_h, year_sp)
    c.strokes(text_segments("2009", (W - yw) / 2, rule_y + 20, year_h, year_sp), 4.2, (226, 170, 84))

    write_png(out, W, H, c.px)


if __name__ == "__main__":
    main()
