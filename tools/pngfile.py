"""Minimal PNG writer (zlib only) shared by the picture generators."""
import struct
import zlib

RGB, RGBA = 2, 6  # PNG colour types


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, rows, colour_type=RGBA):
    """rows: one bytes object per row, already packed as RGB or RGBA bytes."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


def write(path, width, height, rows, colour_type=RGBA):
    with open(path, "wb") as f:
        f.write(encode(width, height, rows, colour_type))
