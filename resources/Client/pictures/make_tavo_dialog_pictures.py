#!/usr/bin/env python3
"""Draws the pictures of the discovery dialogs: the four bars of the
activation dialog's strength meter (50 x 4 PNG: grey unlit, red weak,
yellow medium, green strong), the tip icon beside the add dialogs' group
option (a grey ring with an "i", 24 x 24 SVG) and the network dialog's copy
button (two overlapping sheets, 24 x 24 SVG). Only the standard library is
used. Run it from this folder to refresh the files in TavoDialogs/."""
import os
import struct
import zlib

OUT = "TavoDialogs"
GREY = "#9A9EA4"
BARS = {
    "grey.png": (0x5C, 0x5F, 0x64),
    "red.png": (0xC8, 0x10, 0x2E),
    "yellow.png": (0xE8, 0xB0, 0x20),
    "green.png": (0x3C, 0xAA, 0x50),
}


def write_bar(name, colour, width=50, height=4):
    rows = bytearray()
    for _ in range(height):
        rows.append(0)
        for _ in range(width):
            rows += bytes(colour) + b"\xff"

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def svg(name, body):
    with open(os.path.join(OUT, name), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">%s</svg>\n'
                % body)


TIP = ('<circle cx="12" cy="12" r="8.2" fill="none" stroke="%s" stroke-width="1.6"/>'
       '<circle cx="12" cy="8.2" r="1.2" fill="%s"/>'
       '<path d="M12 11 V16.5" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>' % (GREY, GREY, GREY))
COPY = ('<g fill="none" stroke="#c8c8c8" stroke-width="1.5" stroke-linejoin="round">'
        '<rect x="8.5" y="8.5" width="10" height="11" rx="1.5"/>'
        '<path d="M15.5 8.5 V5.5 A1.5 1.5 0 0 0 14 4 H7 A1.5 1.5 0 0 0 5.5 5.5 V14 A1.5 1.5 0 0 0 7 15.5 H8.5"/></g>')

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, colour in BARS.items():
        write_bar(name, colour)
    svg("Tip.svg", TIP)
    svg("Copy.svg", COPY)
