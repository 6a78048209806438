#!/usr/bin/env python3
"""Draws the side-menu pictures of the maintenance module: one outline icon
per entry (devices, accounts, system settings, log search), grey when the
entry is not chosen and in the accent colour when it is (20 x 20 PNG,
rasterised with the group pictures' writer). The module's tab pictures are
the shell's. Standard library only; run it from this folder to refresh
Maintain/ and MaintainPictures.qrc."""
import math
import os

from make_group_pictures import ACCENT, GREY, seg_dist, write_png

SIZE = 20
PREFIX = "/ClientFrameWork/LeftTree/Images/System/LeftTree"


def ring(cx, cy, r):
    return lambda x, y, w: abs(math.hypot(x - cx, y - cy) - r) <= w / 2


def arc(cx, cy, r, below):
    # The half of a ring under (below) or over its centre.
    def on(x, y, w):
        return (y >= cy) == below and abs(math.hypot(x - cx, y - cy) - r) <= w / 2
    return on


def lines(*segments):
    return lambda x, y, w: any(seg_dist(x, y, *s) <= w / 2 for s in segments)


def spokes(cx, cy, r0, r1, n):
    segs = []
    for i in range(n):
        a = 2 * math.pi * i / n
        segs.append((cx + r0 * math.cos(a), cy + r0 * math.sin(a), cx + r1 * math.cos(a), cy + r1 * math.sin(a)))
    return lines(*segs)


SHAPES = {
    # A camera body with its lens, on a foot.
    "ic_device": [lines((3, 5, 13, 5), (13, 5, 13, 12), (13, 12, 3, 12), (3, 12, 3, 5), (13, 7, 17, 5),
                        (17, 5, 17, 12), (17, 12, 13, 10), (8, 12, 8, 16), (5, 16, 11, 16)), ring(8, 8.5, 1.6)],
    # A head over shoulders.
    "ic_user": [ring(10, 6.5, 3.2), arc(10, 17.5, 6, False)],
    # A gear.
    "ic_system": [ring(10, 10, 2.2), ring(10, 10, 5), spokes(10, 10, 5, 7.5, 8)],
    # A page of lines under a magnifier.
    "logSearch": [lines((3, 3, 12, 3), (12, 3, 12, 9), (3, 3, 3, 17), (3, 17, 9, 17), (5.5, 6.5, 9.5, 6.5),
                        (5.5, 9.5, 8.5, 9.5), (5.5, 12.5, 7.5, 12.5), (15, 15, 18, 18)), ring(12.5, 12.5, 3.2)],
}

STATES = {"nor": GREY, "sli": ACCENT}


def shade_of(parts, colour, width=1.5):
    def shade(x, y):
        return colour + (1.0,) if any(p(x, y, width) for p in parts) else (0, 0, 0, 0.0)
    return shade


def main():
    os.makedirs("Maintain", exist_ok=True)
    names = []
    for stem, parts in sorted(SHAPES.items()):
        for state, colour in sorted(STATES.items()):
            name = "%s_%s.png" % (stem, state)
            write_png(os.path.join("Maintain", name), SIZE, shade_of(parts, colour))
            names.append(name)
    with open("MaintainPictures.qrc", "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="%s">\n' % PREFIX)
        for name in names:
            f.write('    <file alias="%s">Maintain/%s</file>\n' % (name, name))
        f.write("</qresource>\n")
        f.write('<qresource prefix="/Control/Tab/Images/Public/Control/Tab">\n')
        for name in ("system_nor.png", "system_sel.png"):
            f.write('    <file alias="%s">../../../src/Calvia/FW/shell/images/%s</file>\n' % (name, name))
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
