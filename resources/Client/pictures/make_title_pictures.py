#!/usr/bin/env python3
"""Draws the pictures of the title bar, its menus, the screen lock and the
status card. SVG files are written as text, PNG files rasterised from simple
shapes with make_pictures.write_png. Run it from this folder to refresh them.
"""
import math

from make_pictures import seg_dist, write_png

RED = (214, 48, 49)
GREY = (170, 170, 170)
LIGHT = (235, 235, 235)


def svg(path, body, size=24):
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 24 24">%s</svg>\n'
                % (size, size, body))


def padlock(colour):
    return ('<rect x="5" y="10" width="14" height="11" rx="2" fill="%s"/>'
            '<path d="M8 10V7a4 4 0 0 1 8 0v3" stroke="%s" stroke-width="2" fill="none"/>'
            '<circle cx="12" cy="15" r="1.6" fill="#222"/>' % (colour, colour))


def chip(colour):
    pins = "".join('<rect x="%d" y="2" width="2" height="3" fill="%s"/><rect x="%d" y="19" width="2" height="3" fill="%s"/>'
                   % (x, colour, x, colour) for x in (7, 11, 15))
    return ('<rect x="5" y="5" width="14" height="14" rx="2" fill="none" stroke="%s" stroke-width="2"/>'
            '<rect x="9" y="9" width="6" height="6" fill="%s"/>%s' % (colour, colour, pins))


def shape(fn, colour):
    def shade(x, y):
        return colour + (1.0,) if fn(x, y) else (0, 0, 0, 0.0)
    return shade


def exit_icon(x, y):
    return seg_dist(x, y, 8, 8, 16, 16) < 1.3 or seg_dist(x, y, 16, 8, 8, 16) < 1.3


def lock_icon(x, y):
    body = 6 <= x <= 18 and 11 <= y <= 20
    arc = abs(math.hypot(x - 12, y - 10) - 4) < 1.2 and y <= 10
    return body or arc


def camera(x, y):
    return (4 <= x <= 20 and 8 <= y <= 18 and not math.hypot(x - 12, y - 13) < 3) or (9 <= x <= 14 and 6 <= y <= 8)


def film(x, y):
    frame = 3 <= x <= 21 and 6 <= y <= 18
    holes = (4 <= x <= 6 or 18 <= x <= 20) and int(y) % 3 == 0 and 7 <= y <= 17
    return frame and not holes


def page(x, y):
    box = 6 <= x <= 18 and 4 <= y <= 20
    lines = 8 <= x <= 16 and any(abs(y - ly) < 0.6 for ly in (8, 11, 14, 17))
    return box and not lines


def eye(x, y):
    outer = ((x - 30) / 26) ** 2 + ((y - 30) / 15) ** 2 <= 1
    pupil = math.hypot(x - 30, y - 30) < 7
    ring = math.hypot(x - 30, y - 30) < 10
    return outer and (pupil or not ring)


def button_selected(x, y):
    return True


if __name__ == "__main__":
    svg("Title/ic_lock_dis.svg", padlock("#8a8a8a"))
    svg("Title/LockNor.svg", padlock("#e0e0e0"), 26)
    svg("Title/cpu.svg", chip("#08D634"))
    svg("Title/cpu_dis.svg", chip("#8a8a8a"))
    write_png("Title/Exit.png", 24, shape(exit_icon, LIGHT))
    write_png("Title/LockUser.png", 24, shape(lock_icon, LIGHT))
    write_png("Title/LockScreen.png", 24, shape(lock_icon, LIGHT))
    write_png("Title/SnapShot.png", 24, shape(camera, LIGHT))
    write_png("Title/Video.png", 24, shape(film, LIGHT))
    write_png("Title/Log.png", 24, shape(page, LIGHT))
    write_png("Title/EyeAbout.png", 60, shape(eye, RED))
    write_png("Title/ButtonSelected.png", 16, lambda x, y: RED + (1.0 if 1 <= x <= 15 and 1 <= y <= 15 else 0.4,))
