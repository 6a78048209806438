#!/usr/bin/env python3
"""Draws the pictures of the device list's tool bar (24 x 24 SVG line icons,
light grey, a darker grey when disabled; the refresh pair is the device
models') and of the serial table's empty
page (a USB plug, 96 x 96 PNG, connected in light grey with a green mark,
not connected in a darker grey with a red one). Only the standard library
is used. Run it from this folder to refresh the files in DeviceFrame/."""
import math
import os
import struct
import zlib

NORMAL = "#c8c8c8"
DISABLED = "#5c5f64"
OUT = "DeviceFrame"


def svg(name, body, colour):
    with open(os.path.join(OUT, name), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<g stroke="%s" stroke-width="1.6" fill="none" stroke-linecap="round" stroke-linejoin="round">'
                '%s</g></svg>\n' % (colour, body))


ADD = '<circle cx="12" cy="12" r="8"/><path d="M12 8 V16 M8 12 H16"/>'
DELETE = ('<path d="M5 7 H19 M10 7 V5 H14 V7"/><path d="M7 7 L8 19 H16 L17 7"/>'
          '<path d="M10.5 10.5 V16 M13.5 10.5 V16"/>')
SEARCH = '<circle cx="10.5" cy="10.5" r="5.5"/><path d="M14.6 14.6 L19 19"/>'


def write_png(name, size, shade):
    rows = bytearray()
    ss = 3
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
            alpha = acc[3] / (ss * ss)
            px = [acc[i] / acc[3] for i in range(3)] if acc[3] > 0 else [0, 0, 0]
            rows += bytes([int(round(px[0])), int(round(px[1])), int(round(px[2])), int(round(alpha * 255))])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def usb_plug(body, mark, connected):
    def shade(x, y):
        # The mark: a disc at the lower right, a tick or a cross inside.
        if math.hypot(x - 72, y - 72) <= 15:
            if connected:
                d1 = abs((x - 64) - (y - 72)) < 2.4 and 64 <= x <= 69
                d2 = abs((x - 69) + (y - 77)) < 2.4 and 69 <= x <= 80
                inner = d1 or d2
            else:
                inner = (abs((x - 72) - (y - 72)) < 2.4 or abs((x - 72) + (y - 72)) < 2.4) and math.hypot(x - 72, y - 72) < 9
            return (255, 255, 255, 1.0) if inner else mark + (1.0,)
        # The plug: a head with two contacts, a body and a cable.
        head = 34 <= x <= 62 and 12 <= y <= 34
        contact = (40 <= x <= 45 or 51 <= x <= 56) and 18 <= y <= 24
        trunk = 28 <= x <= 68 and 34 <= y <= 62
        cable = 44 <= x <= 52 and 62 <= y <= 86
        if contact:
            return (0, 0, 0, 0)
        if head or trunk or cable:
            return body + (1.0,)
        return (0, 0, 0, 0)
    return shade


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, body in (("Add", ADD), ("Delete", DELETE), ("Search", SEARCH)):
        svg(name + ".svg", body, NORMAL)
        svg(name + "_dis.svg", body, DISABLED)
    write_png("USBConnected.png", 96, usb_plug((200, 200, 200), (59, 205, 141), True))
    write_png("USBNotConnected.png", 96, usb_plug((110, 113, 118), (245, 37, 44), False))


if __name__ == "__main__":
    main()
