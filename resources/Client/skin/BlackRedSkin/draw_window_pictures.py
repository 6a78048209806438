#!/usr/bin/env python3
"""Draws the window buttons of the log-in window and of the main window's
title bar (24 x 24 SVG, grey; the log-in window's white under the mouse) and the wait
dialog's loading animation (a 48 x 48 GIF of twelve frames), with the
standard library only. Run it from this folder to refresh the files."""
import math
import struct

REST = "#b3b3b3"
HOVER = "#ffffff"


def svg(path, body, colour, width=24, height=24):
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<g stroke="%s" stroke-width="1.6" fill="none" stroke-linecap="round">%s</g></svg>\n'
                % (width, height, width, height, colour, body))


MINIMISE = '<path d="M7 12.5 H17"/>'
CLOSE = '<path d="M7.5 7.5 L16.5 16.5 M16.5 7.5 L7.5 16.5"/>'
MAXIMISE = '<rect x="7" y="7" width="10" height="10" rx="1"/>'
RESTORE = '<rect x="6.5" y="9.5" width="8" height="8" rx="1"/><path d="M9.5 6.5 H16.5 a1 1 0 0 1 1 1 V14.5"/>'
MENU = '<path d="M6 8 H18 M6 12 H18 M6 16 H18"/>'


# ---- GIF ---------------------------------------------------------------------
# Frames are written with codes of fixed width: a clear code before every
# run of (clear code - 2) pixels keeps the decoder's table from growing, so
# no compression table is needed.
def gif(path, size, palette, frames, delay_cs):
    bits = 4
    assert len(palette) <= 1 << bits
    palette = palette + [(0, 0, 0)] * ((1 << bits) - len(palette))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", size, size, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    for r, g, b in palette:
        out += bytes((r, g, b))
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    clear = 1 << bits
    width = bits + 1
    for pixels in frames:
        # Graphic control: restore to the background, index 0 transparent.
        out += b"\x21\xf9\x04" + struct.pack("<BHB", 0x09, delay_cs, 0) + b"\x00"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        codes = []
        for i, p in enumerate(pixels):
            if i % (clear - 2) == 0:
                codes.append(clear)
            codes.append(p)
        codes.append(clear + 1)
        acc = nbits = 0
        data = bytearray()
        for c in codes:
            acc |= c << nbits
            nbits += width
            while nbits >= 8:
                data.append(acc & 0xFF)
                acc >>= 8
                nbits -= 8
        if nbits:
            data.append(acc & 0xFF)
        out.append(bits)
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out.append(len(block))
            out += block
        out.append(0)
    out += b"\x3b"
    with open(path, "wb") as f:
        f.write(out)


def loading_frames(size=48, dots=12):
    """A ring of dots; the lit one (red) runs round, the ones behind it fade
    to grey. Palette: 0 transparent, 1..8 red fading to grey."""
    red, grey = (200, 16, 46), (74, 78, 84)
    shades = 8
    palette = [(0, 0, 0)] + [tuple(int(round(red[k] + (grey[k] - red[k]) * i / (shades - 1))) for k in range(3))
                             for i in range(shades)]
    c, ring, radius = size / 2.0, size / 2.0 - 7, 4.0
    frames = []
    for f in range(dots):
        pixels = []
        for y in range(size):
            for x in range(size):
                index = 0
                for d in range(dots):
                    a = 2 * math.pi * d / dots - math.pi / 2
                    if math.hypot(x + 0.5 - (c + ring * math.cos(a)), y + 0.5 - (c + ring * math.sin(a))) <= radius:
                        behind = (f - d) % dots
                        index = 1 + min(behind, shades - 1)
                pixels.append(index)
        frames.append(pixels)
    return palette, frames


if __name__ == "__main__":
    # The log-in window's buttons change picture under the mouse; the title
    # bar's tool buttons keep theirs and light their background instead.
    for name, body in (("LoginMin", MINIMISE), ("LoginClose", CLOSE)):
        svg("ClientFramework/Images/%s_nor.svg" % name, body, REST)
        svg("ClientFramework/Images/%s_hov.svg" % name, body, HOVER)
    for name, body in (("TitleMin", MINIMISE), ("TitleMax", MAXIMISE), ("TitleRestore", RESTORE), ("TitleMenu", MENU)):
        svg("ClientFramework/Images/%s_nor.svg" % name, body, REST)
    palette, frames = loading_frames()
    gif("Glimmet/Images/Loading.gif", 48, palette, frames, 8)
