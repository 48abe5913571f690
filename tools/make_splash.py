#!/usr/bin/env python3
"""Draws the splash picture (532 by 366) and writes it as a PNG: python3 tools/make_splash.py [out]"""
import struct
import sys
import zlib

W, H = 532, 366


def write_png(path, width, height, rows):
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/splash.png"
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            t = y / (H - 1)
            row += bytes((int(20 + 20 * t), int(36 + 40 * t), int(70 + 50 * t)))
        rows.append(row)
    write_png(out, W, H, rows)


if __name__ == "__main__":
    main()
