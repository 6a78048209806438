#!/usr/bin/env python3
"""Draws the file browsers' pictures: the Search button's magnifier (20 x 20
PNG), the Remove and SaveAs icons (SVG) and the left panel's frame (PNG)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "Client", "skin", "BlackRedSkin", "ClientCommon", "Images", "Explorer")


def png(path, width, height, pixel):
    rows = []
    for y in range(height):
        row = b"\0"
        for x in range(width):
            row += bytes(pixel(x, y))
        rows.append(row)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def magnifier(x, y):
    # A ring centred at (8, 8) and a handle to the lower right, light grey.
    cx, cy = 8.0, 8.0
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    on_ring = 4.2 <= d <= 6.2
    on_handle = x >= 12 and y >= 12 and abs((x - y)) <= 1 and x <= 18
    return (230, 230, 230, 255) if on_ring or on_handle else (0, 0, 0, 0)


def panel(x, y):
    # A dark panel with a lighter title band (34 px) and a one-pixel edge.
    w, h = 60, 80
    if x == 0 or y == 0 or x == w - 1 or y == h - 1:
        return (70, 74, 82, 255)
    if y < 34:
        return (44, 47, 54, 255)
    return (33, 35, 40, 255)


DELETE = """<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
  <g fill="none" stroke="#E6E6E6" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round">
    <path d="M5 7h14"/><path d="M10 7V5h4v2"/><path d="M7 7l1 12h8l1-12"/><path d="M10.5 10v6M13.5 10v6"/>
  </g>
</svg>
"""

SAVE = """<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
  <g fill="none" stroke="#E6E6E6" stroke-width="1.6" stroke-linejoin="round">
    <path d="M5 5h11l3 3v11H5z"/><path d="M8 5v5h7V5"/><path d="M8 19v-5h8v5"/>
  </g>
</svg>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "Search.png"), 20, 20, magnifier)
    png(os.path.join(OUT, "TreeBgExA.png"), 60, 80, panel)
    with open(os.path.join(OUT, "Delete.svg"), "w") as f:
        f.write(DELETE)
    with open(os.path.join(OUT, "save.svg"), "w") as f:
        f.write(SAVE)


if __name__ == "__main__":
    main()
