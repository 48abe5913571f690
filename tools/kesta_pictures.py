#!/usr/bin/env python3
"""Draws the pictures of Kesta1's picture list into resources/kesta/ as PNG files.

Pure Python (zlib only), so it runs anywhere:  python3 tools/kesta_pictures.py
Index, size and key colour of each picture are fixed by the program; the look is ours.
"""
import math
import os

import pngfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "kesta")


def write_png(path, w, h, pixels):
    """pixels: list of rows of (r, g, b, a)."""
    pngfile.write(path, w, h, [bytes(v for px in row for v in px) for row in pixels])


def canvas(w, h, colour):
    return [[colour for _ in range(w)] for _ in range(h)]


def mix(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def clamp(v):
    return max(0, min(255, int(round(v))))


def disc_sprite(key, rim, body, light):
    """13 by 13 point: a shaded disc on the key colour, hard edges (the key leaves no fringe)."""
    img = canvas(13, 13, key)
    for y in range(13):
        for x in range(13):
            d = math.hypot(x - 6, y - 6)
            if d <= 5.6:
                if d > 4.5:
                    img[y][x] = rim
                else:
                    # light from the upper left
                    t = max(0.0, 1.0 - math.hypot(x - 4.5, y - 4.5) / 5.0)
                    img[y][x] = mix(body, light, t * t)
    return img


def cursor_sprite():
    """13 by 13 cursor on black (the key): an amber ring with a centre dot."""
    key = (0, 0, 0, 255)
    ring = (240, 150, 30, 255)
    img = canvas(13, 13, key)
    for y in range(13):
        for x in range(13):
            d = math.hypot(x - 6, y - 6)
            if 4.6 <= d <= 6.2:
                img[y][x] = ring
            elif d <= 1.2:
                img[y][x] = (250, 190, 80, 255)
    return img


def marker_sprite():
    """11 by 8 marker on magenta (the key), pointing right along its x axis."""
    key = (255, 0, 255, 255)
    img = canvas(11, 8, key)
    for y in range(8):
        for x in range(11):
            # a wedge: wide at the tail (x = 0), point at x = 10
            half = 3.8 * (1 - x / 10.5)
            if abs(y - 3.5) <= half:
                img[y][x] = (200, 30, 30, 255) if abs(y - 3.5) > half - 1.2 else (250, 120, 60, 255)
    return img


def dot_pattern():
    """10 by 20 pattern of the tree's dots: dark slate with a soft diagonal sheen."""
    img = canvas(10, 20, (0, 0, 0, 0))
    for y in range(20):
        for x in range(10):
            t = 0.5 + 0.5 * math.sin((x + y) * math.pi / 5)
            img[y][x] = (clamp(40 + 30 * t), clamp(60 + 30 * t), clamp(90 + 40 * t), 255)
    return img


def background():
    """440 by 440 field: warm paper with a faint vignette and a little grain."""
    img = []
    seed = 12345
    for y in range(440):
        row = []
        for x in range(440):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            grain = ((seed >> 16) % 7) - 3
            d = math.hypot(x - 220, y - 220) / 311.0
            shade = 1.0 - 0.07 * d * d
            row.append((clamp(248 * shade + grain), clamp(244 * shade + grain),
                        clamp(232 * shade + grain), 255))
        img.append(row)
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    black = (0, 0, 0, 255)
    for i in (0, 1, 3, 4):  # not used by the program
        write_png(os.path.join(OUT, "picture%d.png" % i), 8, 8, canvas(8, 8, black))
    write_png(os.path.join(OUT, "picture2.png"), 11, 8, marker_sprite())
    write_png(os.path.join(OUT, "picture5.png"), 10, 20, dot_pattern())
    write_png(os.path.join(OUT, "picture6.png"), 13, 13, cursor_sprite())
    white = (255, 255, 255, 255)
    write_png(os.path.join(OUT, "picture7.png"), 13, 13,
              disc_sprite(white, (20, 50, 110, 255), (40, 100, 190, 255), (170, 210, 250, 255)))
    write_png(os.path.join(OUT, "picture8.png"), 13, 13,
              disc_sprite(white, (120, 30, 20, 255), (210, 70, 40, 255), (250, 190, 150, 255)))
    write_png(os.path.join(OUT, "picture9.png"), 440, 440, background())
    write_png(os.path.join(OUT, "picture10.png"), 440, 440, canvas(440, 440, (200, 200, 200, 255)))


if __name__ == "__main__":
    main()
