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


def module_picture(shape, colour):
    """A module's picture at any size: a rounded tile with its sign."""
    def make(size):
        def pixel(x, y):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            inside = shape(u, v)
            if inside:
                return colour + (255,)
            # A faint tile behind the sign.
            if 0.06 < u < 0.94 and 0.06 < v < 0.94:
                return (58, 63, 72, 255)
            return (0, 0, 0, 0)
        return pixel
    return make


def screen(u, v):  # a monitor on its stand
    frame = 0.18 < u < 0.82 and 0.22 < v < 0.62 and not (0.24 < u < 0.76 and 0.28 < v < 0.56)
    stand = 0.44 < u < 0.56 and 0.62 <= v < 0.74 or 0.32 < u < 0.68 and 0.74 <= v < 0.8
    return frame or stand


def bell(u, v):  # a bell with its clapper
    body = 0.25 <= v <= 0.7 and abs(u - 0.5) <= 0.12 + (v - 0.25) * 0.45
    return body or (0.74 < v < 0.82 and abs(u - 0.5) < 0.07)


def thermometer(u, v):  # a stem and a bulb
    stem = 0.44 < u < 0.56 and 0.18 < v < 0.66
    return stem or (u - 0.5) ** 2 + (v - 0.72) ** 2 < 0.014


def tools(u, v):  # four blocks, the resources
    return any(x < u < x + 0.22 and y < v < y + 0.22 for x in (0.24, 0.54) for y in (0.24, 0.54))


mainview = module_picture(screen, (96, 170, 255))
mainview_sel = module_picture(screen, (245, 37, 44))
alarm = module_picture(bell, (255, 190, 60))
alarm_sel = module_picture(bell, (245, 37, 44))
history = module_picture(thermometer, (255, 120, 80))
resources = module_picture(tools, (120, 210, 150))
resources_sel = module_picture(tools, (245, 37, 44))
for size in (64, 32, 16):
    png("MainView_%dx%d.png" % (size, size), size, size, mainview(size))
    png("AlarmCenter_%dx%d.png" % (size, size), size, size, alarm(size))
png("MainView_sel_32x32.png", 32, 32, mainview_sel(32))
png("AlarmCenter_32x32_sel.png", 32, 32, alarm_sel(32))
png("temphistroy.png", 64, 64, history(64))
png("ResourceManagement.png", 64, 64, resources(64))
png("system_nor.png", 32, 32, resources(32))
png("system_sel.png", 32, 32, resources_sel(32))
