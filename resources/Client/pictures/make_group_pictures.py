#!/usr/bin/env python3
"""Draws the pictures of the group pages: the resource page's tool-bar icons
that the device pages do not already ship, the resource table's
configuration icon and the group tree's row icons on their round backing
(24 x 24 SVG), and the small PNG pictures of the group trees' menus and of
a camera being dragged (rasterised here from simple shapes, 4 x 4
supersampling). Standard library only; run it from this folder to refresh
Groups/ and GroupPictures.qrc."""
import math
import os
import struct
import zlib

NORMAL = "#b3b3b3"
DISABLED = "#5a5a5a"
BACKING = "#3a3a3a"

PENCIL = ('<path d="M7.5 16.5 L8.2 13.6 L14.6 7.2 L16.8 9.4 L10.4 15.8 Z"/>')
BIN = ('<path d="M8 9 H16 M9 9 L9.6 17 H14.4 L15 9 M10.5 9 V7.5 H13.5 V9"/>')
GEAR = ('<circle cx="12" cy="12" r="2.6"/><path d="M12 4.5 V7 M12 17 V19.5 M4.5 12 H7 M17 12 H19.5 '
        'M6.7 6.7 L8.5 8.5 M15.5 15.5 L17.3 17.3 M6.7 17.3 L8.5 15.5 M15.5 8.5 L17.3 6.7"/>'
        '<circle cx="12" cy="12" r="5.2"/>')
DEVICE_GROUPS = ('<rect x="4.5" y="5" width="7" height="5" rx="1"/><rect x="12.5" y="14" width="7" height="5" rx="1"/>'
                 '<path d="M8 10 V16.5 H12.5 M15 5 H19.5 V11 M17 7.5 V11"/>')
IMPORT = ('<path d="M12 4.5 V14 M8.5 10.5 L12 14 L15.5 10.5"/><path d="M5.5 14.5 V19 H18.5 V14.5"/>')


def backed(body):
    return '<circle cx="12" cy="12" r="10" fill="%s" stroke="none"/>%s' % (BACKING, body)


PICTURES = {
    # name: (body, colour)
    "Config.svg": (GEAR, NORMAL),
    "ConfigDis.svg": (GEAR, DISABLED),
    "DeviceStatus.svg": (DEVICE_GROUPS, NORMAL),
    "DeviceStatusDis.svg": (DEVICE_GROUPS, DISABLED),
    "Import.svg": (IMPORT, NORMAL),
    "ImportDis.svg": (IMPORT, DISABLED),
    "EditwithBg.svg": (backed(PENCIL), NORMAL),
    "EditwithBgDis.svg": (backed(PENCIL), DISABLED),
    "DeletewithBg.svg": (backed(BIN), NORMAL),
    "DeletewithBgDis.svg": (backed(BIN), DISABLED),
}

PREFIX = "/Dorvane/Images/Public/VideoDevice"


def svg(path, body, colour):
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<g stroke="%s" stroke-width="1.6" fill="none" stroke-linecap="round" stroke-linejoin="round">'
                '%s</g></svg>\n' % (colour, body))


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
    with open(path, "wb") as f:
        f.write(png)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


GREY = (179, 179, 179)
ACCENT = (230, 70, 60)


def strokes(segments, width, colour):
    def shade(x, y):
        on = any(seg_dist(x, y, *s) <= width / 2 for s in segments)
        return colour + (1.0,) if on else (0, 0, 0, 0.0)
    return shade


def box(x, y, size=16):
    return [(3, 3, 13, 3), (13, 3, 13, 13), (13, 13, 3, 13), (3, 13, 3, 3)]


PNGS = {
    # resource alias: (file, shade)
    "/Orvo7731/Tree/Images/Public/Control/Tree/Camera.png": ("Camera.png", strokes(
        [(2, 5, 11, 5), (11, 5, 11, 11), (11, 11, 2, 11), (2, 11, 2, 5), (11, 7, 14, 5.5), (14, 5.5, 14, 10.5),
         (14, 10.5, 11, 9)], 1.4, GREY)),
    "/images/button/Modify.png": ("Modify.png", strokes(
        [(4, 12, 11.5, 4.5), (11.5, 4.5, 12.8, 5.8), (12.8, 5.8, 5.3, 13.3), (5.3, 13.3, 3.5, 13.5),
         (3.5, 13.5, 4, 12)], 1.4, GREY)),
    "/images/button/Remove.png": ("Remove.png", strokes([(4.5, 4.5, 11.5, 11.5), (11.5, 4.5, 4.5, 11.5)], 1.6, GREY)),
    "/images/public/CheckBox/uncheckbox.png": ("uncheckbox.png", strokes(box(0, 0), 1.2, GREY)),
    "/images/public/CheckBox/checkbox.png": ("checkbox.png", lambda x, y: (
        ACCENT + (1.0,) if seg_dist(x, y, 5, 8.2, 7.2, 10.5) <= 0.9 or seg_dist(x, y, 7.2, 10.5, 11.2, 5.5) <= 0.9
        else strokes(box(0, 0), 1.2, GREY)(x, y))),
}


# The resource page's module-widget pictures: the device-management picture
# the control panel already shows.
SHARED = {
    "/Orvo7731/ControlPanel/Images/ControlPanel/ResourceManagement.png":
        "../skin/BlackRedSkin/ClientFramework/Images/ic_devicemgr_cli.png",
    "/Orvo7731/Navigate/Images/Public/Component/Navigate/DeviceManagement.png":
        "../skin/BlackRedSkin/ClientFramework/Images/ic_devicemgr_cli.png",
    "/Orvo7731/Menu/Images/System/Menu/ResourceManagement.png":
        "../skin/BlackRedSkin/ClientFramework/Images/ic_devicemgr_cli.png",
}


def main():
    os.makedirs("Groups", exist_ok=True)
    for name, (body, colour) in sorted(PICTURES.items()):
        svg(os.path.join("Groups", name), body, colour)
    for alias, (name, shade) in sorted(PNGS.items()):
        write_png(os.path.join("Groups", name), 16, shade)
    with open("GroupPictures.qrc", "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="%s">\n' % PREFIX)
        for name in sorted(PICTURES):
            f.write('    <file alias="%s">Groups/%s</file>\n' % (name, name))
        f.write("</qresource>\n")
        for alias, (name, _) in sorted(PNGS.items()):
            folder, file = alias.rsplit("/", 1)
            f.write('<qresource prefix="%s">\n    <file alias="%s">Groups/%s</file>\n</qresource>\n'
                    % (folder, file, name))
        for alias, source in SHARED.items():
            folder, file = alias.rsplit("/", 1)
            f.write('<qresource prefix="%s">\n    <file alias="%s">%s</file>\n</qresource>\n'
                    % (folder, file, source))
        f.write("</RCC>\n")


if __name__ == "__main__":
    main()
