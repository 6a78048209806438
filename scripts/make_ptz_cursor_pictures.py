#!/usr/bin/env python3
"""Draws the on-screen PTZ's cursors (32 x 32 PNG): eight direction arrows, auto pan,
3D positioning, the electronic zoom's magnifier and the regional-operation cursor."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "Client", "pictures", "PTZ")
SIZE = 32
FILL = (0xF2, 0xF2, 0xF2, 255)
EDGE = (0x20, 0x20, 0x20, 255)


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


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def shape(c, poly):
    """Fills the polygon light with a dark one-pixel outline."""
    for y in range(SIZE):
        for x in range(SIZE):
            if inside(poly, x + 0.5, y + 0.5):
                near = all(inside(poly, x + 0.5 + dx, y + 0.5 + dy) for dx in (-1, 1) for dy in (-1, 1))
                c[y][x] = FILL if near else EDGE


def arrow(angle):
    """An arrow from the centre pointing at `angle` (degrees, 0 = up, clockwise)."""
    base = [(0, -14), (9, -3), (4, -3), (4, 8), (-4, 8), (-4, -3), (-9, -3)]
    a = math.radians(angle)
    pts = [(16 + x * math.cos(a) - y * math.sin(a), 16 + x * math.sin(a) + y * math.cos(a)) for x, y in base]
    c = canvas()
    shape(c, pts)
    return c


def ring_cursor():
    c = canvas()
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            if 9 <= d <= 13 or d <= 3:
                c[y][x] = EDGE if d > 12 or d < 10 and d > 3 or d > 2 and d <= 3 else FILL
    return c


def frame_cursor(corner_only):
    c = canvas()
    for i in range(3, 29):
        for w in range(2):
            for x, y in ((i, 3 + w), (i, 27 + w), (3 + w, i), (27 + w, i)):
                edge = min(i - 3, 28 - i)
                if not corner_only or edge < 7:
                    c[y][x] = FILL
    for i in range(12, 21):
        c[16][i] = EDGE
        c[i][16] = EDGE
    return c


def magnifier_cursor():
    """A lens centred on (11, 11), the cursor's hot spot, with a plus and a handle."""
    c = canvas()
    for y in range(SIZE):
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - 11, py - 11)
            # The handle: a thick stroke along the diagonal below right.
            t = ((px - 16) + (py - 16)) / 2
            off = abs((px - 16) - (py - 16)) / math.sqrt(2)
            if 0 <= t <= 11 and off <= 2.6:
                c[y][x] = EDGE if off > 1.6 or t > 10 else FILL
            if 6 <= d <= 9:
                c[y][x] = EDGE if d > 8 or d < 7 else FILL
            elif d < 6 and (abs(px - 11) < 1 and abs(py - 11) < 4 or abs(py - 11) < 1 and abs(px - 11) < 4):
                c[y][x] = EDGE
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    names = {
        "PtzUpCursor.png": 0, "PtzUpRightCursor.png": 45, "PtzRightCursor.png": 90, "PtzDownRightCursor.png": 135,
        "PtzDownCursor.png": 180, "PtzDownLeftCursor.png": 225, "PtzLeftCursor.png": 270, "PtzUpLeftCursor.png": 315,
    }
    for name, angle in names.items():
        png(os.path.join(OUT, name), arrow(angle))
    png(os.path.join(OUT, "PtzAutoCursor.png"), ring_cursor())
    png(os.path.join(OUT, "3DPosition.png"), frame_cursor(False))
    png(os.path.join(OUT, "MouseCursor.png"), frame_cursor(True))
    png(os.path.join(OUT, "EZoom.png"), magnifier_cursor())


if __name__ == "__main__":
    main()
