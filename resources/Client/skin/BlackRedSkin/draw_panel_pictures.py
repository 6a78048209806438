#!/usr/bin/env python3
"""Draws the control-panel frame's hover picture, the ground behind a hovered
or pressed tile (288 x 86 PNG, the tile's own size, so that the stretched
drawing keeps its corners): a dark rounded panel with a red rim. Standard
library only; run it from this folder to refresh the file."""
import os
import struct
import zlib

WIDTH, HEIGHT = 288, 86
RADIUS = 4.0
FILL = (42, 45, 51)
RIM = (200, 16, 46)
OUT = "ClientFramework/Images/ControlPanel/BackgroundHover.png"


def coverage(x, y, inset):
    """Share (0..1) of the pixel (x, y) inside the rounded rectangle moved in
    by `inset`, from a 4 x 4 sample grid."""
    left, top = inset, inset
    right, bottom = WIDTH - inset, HEIGHT - inset
    r = max(RADIUS - inset, 0.0)
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            if not (left <= px <= right and top <= py <= bottom):
                continue
            cx = min(max(px, left + r), right - r)
            cy = min(max(py, top + r), bottom - r)
            if (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
                hits += 1
    return hits / 16


def pixel(x, y):
    outer = coverage(x, y, 0.0)
    inner = coverage(x, y, 1.0)
    if outer == 0:
        return (0, 0, 0, 0)
    # The rim is the ring between the outer and the inner shape.
    share = inner / outer
    colour = tuple(round(f * share + r * (1 - share)) for f, r in zip(FILL, RIM))
    return colour + (round(255 * outer),)


def write_png(path):
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            rows += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                + chunk(b"IEND", b""))


write_png(OUT)
