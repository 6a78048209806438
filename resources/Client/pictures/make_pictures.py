#!/usr/bin/env python3
"""Draws the pictures of the log-in and shell widgets.

The SVG files are written as text; the PNG files are rasterised here from
simple shapes (4x4 supersampling), so nothing but the standard library is
needed. Run it from this folder to refresh the files.
"""
import math
import struct
import zlib


def write_png(path, size, shade):
    """shade(x, y) -> (r, g, b, a) for a point in [0, size)^2."""
    rows = bytearray()
    ss = 4
    for y in range(size):
        rows.append(0)
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    r, g, b, a = shade(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = ss * ss
            alpha = acc[3] / n
            if alpha > 0:
                px = [acc[i] / acc[3] for i in range(3)]
            else:
                px = [0, 0, 0]
            rows += bytes([int(round(px[0])), int(round(px[1])), int(round(px[2])), int(round(alpha * 255))])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def check_ok(x, y):
    # A green disc with a white tick.
    c = 12.0
    if math.hypot(x - c, y - c) > 8.0:
        return (0, 0, 0, 0)
    d = min(seg_dist(x, y, 8.2, 12.2, 11.0, 15.0), seg_dist(x, y, 11.0, 15.0, 16.2, 9.4))
    if d < 1.1:
        return (255, 255, 255, 1)
    return (59, 205, 141, 1)


def point(x, y):
    # A small grey dot in the middle of the row's icon cell.
    if math.hypot(x - 12.0, y - 12.0) <= 2.5:
        return (204, 204, 204, 1)
    return (0, 0, 0, 0)


BG_IMAGE2 = """<svg xmlns="http://www.w3.org/2000/svg" width="345" height="130" viewBox="0 0 345 130">
  <rect x="0.5" y="0.5" width="344" height="129" rx="6" ry="6" fill="#2b2d33" fill-opacity="0.96" stroke="#4a4d55"/>
</svg>
"""

TIP_NOR = """<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
  <circle cx="12" cy="12" r="7.5" fill="none" stroke="#999999" stroke-width="1.4"/>
  <rect x="11.2" y="10.5" width="1.6" height="5.5" rx="0.8" fill="#999999"/>
  <circle cx="12" cy="8.2" r="1" fill="#999999"/>
</svg>
"""

if __name__ == "__main__":
    write_png("Login/CheckOkIcon.png", 24, check_ok)
    write_png("Login/Point.png", 24, point)
    with open("Login/BgImage2.svg", "w") as f:
        f.write(BG_IMAGE2)
    with open("System/Tip_nor.svg", "w") as f:
        f.write(TIP_NOR)
