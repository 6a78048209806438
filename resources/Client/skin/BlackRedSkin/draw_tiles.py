#!/usr/bin/env python3
"""Draws the four maintenance tile pictures of the home page (48 x 48 PNG)
from simple shapes and the module list's edit button (24 x 24 SVG), with
the standard library only. Run it from this folder to refresh the files."""
import struct
import zlib

SIZE = 48
RED = (200, 16, 46)
GREY = (210, 212, 216)


def write_png(path, inside):
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            hits = 0
            for sy in range(3):
                for sx in range(3):
                    if inside(x + (sx + 0.5) / 3, y + (sy + 0.5) / 3):
                        hits += 1
            colour = RED if y < SIZE / 2 else GREY
            rows += bytes(colour) + bytes([int(255 * hits / 9)])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                + chunk(b"IEND", b""))


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


# A camera: body and lens.
write_png("ClientFramework/Images/ic_devicemgr_cli.png",
          union(box(6, 14, 34, 34), box(34, 18, 42, 30)))
# A user: head and shoulders.
write_png("ClientFramework/Images/ic_user_cli.png",
          union(ring(24, 16, 0, 8), box(10, 28, 38, 42)))
# A gear: ring with a hub.
write_png("ClientFramework/Images/ic_systemmgr_cli.png",
          union(ring(24, 24, 10, 16), ring(24, 24, 0, 4)))
# A log: a page with lines.
write_png("ClientFramework/Images/logSearch_sli.png",
          union(box(10, 6, 38, 9), box(10, 16, 38, 19), box(10, 26, 38, 29), box(10, 36, 30, 39)))


# The home page's edit button: a pencil, 24 x 24 SVG line picture.
def write_svg(path, body, colour="#c8ccd2"):
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<g stroke="%s" stroke-width="1.6" fill="none" stroke-linecap="round" stroke-linejoin="round">'
                '%s</g></svg>\n' % (colour, body))


write_svg("ClientFramework/Images/Edit.svg",
          '<path d="M4 20l1-4L16 5l3 3L8 19z"/><path d="M14 7l3 3"/><path d="M4 20h16"/>')
