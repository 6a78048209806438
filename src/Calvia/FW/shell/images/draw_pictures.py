#!/usr/bin/env python3
"""Draws the shell's pictures (tab, arrow, close and panel-button pictures)
as small PNG and SVG files beside this script. Run it again after changing a
drawing; the files it writes are committed."""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, width, height, pixel):
    """Writes an RGBA PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(os.path.join(HERE, path), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def svg(path, width, height, body):
    with open(os.path.join(HERE, path), "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
                  % (width, height, width, height, body))


def selected_tab(x, y):
    # A dark strip that lightens towards the bottom, as under a chosen tab.
    shade = 40 + y * 2
    return (shade, shade + 4, shade + 10, 255)


def arrow(colour):
    def pixel(x, y):
        # A downward triangle centred in 24 x 24.
        inside = 9 <= y <= 15 and abs(x - 11.5) <= (15 - y) * 1.0 + 0.5
        return colour + (255,) if inside else (0, 0, 0, 0)
    return pixel


def main_panel(x, y):
    # Four tiles in a square, the home panel's button.
    cell = (x % 12) < 10 and (y % 12) < 10
    return (180, 186, 196, 255) if cell and x < 22 and y < 22 else (0, 0, 0, 0)


png("ic_TabItem_sel.png", 8, 31, selected_tab)
png("ic_panelArrow_nor.png", 24, 24, arrow((170, 176, 186)))
png("ic_MainPanel_nor.png", 22, 22, main_panel)
svg("ic_panelArrow_sli.svg", 24, 24, '<path d="M6 9h12l-6 7z" fill="#F5252C"/>')
svg("ic_panelArrow_hov.svg", 24, 24, '<rect width="24" height="24" rx="3" fill="#3A3F48"/>'
    '<path d="M6 9h12l-6 7z" fill="#FFFFFF"/>')
svg("tabclose.svg", 24, 24, '<path d="M8 8l8 8M16 8l-8 8" stroke="#B4B4B4" stroke-width="2"/>')
svg("tabclose_hov.svg", 24, 24, '<circle cx="12" cy="12" r="9" fill="#F5252C"/>'
    '<path d="M8 8l8 8M16 8l-8 8" stroke="#FFFFFF" stroke-width="2"/>')
svg("view_sli.svg", 22, 22, ''.join('<rect x="%d" y="%d" width="10" height="10" fill="#FFFFFF"/>' % (x, y)
                                     for x in (0, 12) for y in (0, 12)))
