#!/usr/bin/env python3
"""Draws the pictures of the first-use guides, the local configuration list
and the disk tile (written into Guide/ and LocalConfig/ beside this script).
Run again after a change; the results are committed."""
import struct
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), each 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def frame(width, height, border=3, dash=12):
    """A red dashed frame with a clear inside: the place of the setting."""
    def pixel(x, y):
        edge = x < border or y < border or x >= width - border or y >= height - border
        along = x if (y < border or y >= height - border) else y
        if edge and (along // dash) % 2 == 0:
            return (245, 37, 44, 255)
        return (0, 0, 0, 0)
    return pixel


write_png("Guide/rectangleL.png", 430, 145, frame(430, 145))
write_png("Guide/rectangleS.png", 209, 77, frame(209, 77))

with open("Guide/promptbox.svg", "w") as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" width="188" height="90" viewBox="0 0 188 90">'
            '<path d="M6 10h24l8-9 8 9h136a5 5 0 0 1 5 5v69a5 5 0 0 1-5 5H6a5 5 0 0 1-5-5V15a5 5 0 0 1 5-5z" '
            'fill="#2B2F35" stroke="#F5252C" stroke-width="1.5"/></svg>\n')
with open("Guide/Clear.svg", "w") as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
            '<path d="M7 7l10 10M17 7L7 17" stroke="#CCCCCC" stroke-width="1.8" stroke-linecap="round"/></svg>\n')
with open("Guide/disk.svg", "w") as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20" viewBox="0 0 30 20">'
            '<rect x="1" y="3" width="28" height="14" rx="2.5" fill="none" stroke="#CCCCCC" stroke-width="1.5"/>'
            '<circle cx="23" cy="10" r="1.8" fill="#4CAF50"/><path d="M5 10h11" stroke="#CCCCCC" stroke-width="1.5"/>'
            '</svg>\n')


def icon(draw):
    def pixel(x, y):
        return (204, 204, 204, 255) if draw(x, y) else (0, 0, 0, 0)
    return pixel


def in_ring(x, y, cx, cy, r0, r1):
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    return r0 <= d <= r1


# The list's icons, 24 x 24: a gear-like ring, a picture frame, a folder,
# a picture with a disk mark, a bell.
write_png("LocalConfig/General.png", 24, 24, icon(lambda x, y: in_ring(x, y, 11.5, 11.5, 5, 8) or in_ring(x, y, 11.5, 11.5, 0, 2)))
write_png("LocalConfig/Preview.png", 24, 24, icon(lambda x, y: (3 <= x <= 20 and y in (5, 6, 17, 18)) or (3 <= y <= 18 and x in (3, 4, 19, 20)) or (8 <= x <= 15 and 10 <= y <= 14)))
write_png("LocalConfig/File.png", 24, 24, icon(lambda x, y: (2 <= x <= 21 and 7 <= y <= 19 and (x in (2, 3, 20, 21) or y in (7, 8, 18, 19))) or (2 <= x <= 9 and 4 <= y <= 6)))
write_png("LocalConfig/PicSave.png", 24, 24, icon(lambda x, y: (3 <= x <= 20 and 4 <= y <= 15 and (x in (3, 4, 19, 20) or y in (4, 5, 14, 15))) or (6 <= x <= 17 and 18 <= y <= 20)))
write_png("LocalConfig/Alarm.png", 24, 24, icon(lambda x, y: (in_ring(x, y, 11.5, 11, 0, 7) and y <= 17 and y >= 4) or (5 <= x <= 18 and 16 <= y <= 17) or in_ring(x, y, 11.5, 19.5, 0, 1.6)))
