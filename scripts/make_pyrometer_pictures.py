#!/usr/bin/env python3
"""Draws the storage page's operation icons (20 x 20 PNG): a download arrow and a chart."""
import os
import struct
import zlib

SIZE = 20
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "Client", "pictures", "Pyrometer")


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(sum((list(p) for p in row), [])) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def dot(c, x, y, color):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        c[y][x] = color


def line(c, x0, y0, x1, y1, color, width=2):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1) * 4
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = y0 + (y1 - y0) * i / steps
        for dx in range(width):
            for dy in range(width):
                dot(c, int(round(x)) + dx, int(round(y)) + dy, color)


BLUE = (0x3A, 0x8D, 0xFF, 255)
RED = (0xFC, 0x26, 0x26, 255)
GREY = (0xA0, 0xA6, 0xB0, 255)

down = canvas()
line(down, 9, 2, 9, 12, BLUE)
line(down, 4, 8, 9, 13, BLUE)
line(down, 15, 8, 10, 13, BLUE)
line(down, 3, 16, 16, 16, BLUE)
png(os.path.join(OUT, "download.png"), down)

chart = canvas()
line(chart, 2, 2, 2, 17, GREY)
line(chart, 2, 17, 17, 17, GREY)
line(chart, 4, 13, 8, 8, RED)
line(chart, 8, 8, 11, 11, RED)
line(chart, 11, 11, 16, 4, RED)
png(os.path.join(OUT, "OpenChart.png"), chart)
