#!/usr/bin/env python3
"""Turns a text cell map (X wall, . floor, one line a row) into a PNG of one pixel a cell:
opaque black walls, opaque white floor. Pure Python (zlib only), so it runs anywhere.

    tools/text_map_to_png.py MAP.txt OUT.png
"""
import sys

import pngfile

WALL = b"\x00\x00\x00\xff"
FLOOR = b"\xff\xff\xff\xff"


def read_map(path):
    with open(path, encoding="ascii") as f:
        rows = [line.rstrip("\r\n") for line in f if line.strip()]
    if not rows or any(len(r) != len(rows[0]) for r in rows):
        raise SystemExit(f"{path}: rows of unequal length")
    if any(c not in "X." for r in rows for c in r):
        raise SystemExit(f"{path}: only X and . are allowed")
    return rows


def png_of(rows):
    return pngfile.encode(len(rows[0]), len(rows), [b"".join(WALL if c == "X" else FLOOR for c in r) for r in rows])


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[2], "wb") as f:
        f.write(png_of(read_map(sys.argv[1])))


if __name__ == "__main__":
    main()
