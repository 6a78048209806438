#!/usr/bin/env python3
"""Draws the video tile's state-bar icons (24 x 24 PNG) and the temperature read-out's thermometer (52 x 52 PNG)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "Client", "pictures", "Tile")


def png(path, pixels):
    size_y = len(pixels)
    size_x = len(pixels[0])
    raw = b"".join(b"\0" + bytes(sum((list(p) for p in row), [])) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size_x, size_y, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def canvas(size):
    return [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]


def dot(c, x, y, color):
    if 0 <= y < len(c) and 0 <= x < len(c[0]):
        c[y][x] = color


def line(c, x0, y0, x1, y1, color, width=2):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1) * 4
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = y0 + (y1 - y0) * i / steps
        for dx in range(width):
            for dy in range(width):
                dot(c, int(round(x)) + dx, int(round(y)) + dy, color)


def ring(c, cx, cy, r, color, width=2):
    for i in range(360):
        a = math.radians(i)
        for w in range(width):
            dot(c, int(round(cx + (r - w) * math.cos(a))), int(round(cy + (r - w) * math.sin(a))), color)


def disc(c, cx, cy, r, color):
    for y in range(len(c)):
        for x in range(len(c[0])):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                c[y][x] = color


LIGHT = (0xD0, 0xD0, 0xD0, 255)
GREEN = (0x3C, 0xC8, 0x64, 255)
ORANGE = (0xFF, 0x80, 0x2B, 255)
RED = (0xFC, 0x26, 0x26, 255)

talk = canvas(24)
line(talk, 10, 4, 10, 12, GREEN)
line(talk, 13, 4, 13, 12, GREEN)
line(talk, 10, 3, 13, 3, GREEN)
line(talk, 10, 13, 13, 13, GREEN)
line(talk, 6, 11, 8, 15, GREEN)
line(talk, 17, 11, 15, 15, GREEN)
line(talk, 8, 16, 15, 16, GREEN)
line(talk, 11, 16, 11, 20, GREEN)
line(talk, 8, 20, 15, 20, GREEN)
png(os.path.join(OUT, "TwoWayVoice.png"), talk)

sound = canvas(24)
line(sound, 3, 9, 3, 14, LIGHT)
line(sound, 3, 9, 7, 9, LIGHT)
line(sound, 3, 14, 7, 14, LIGHT)
line(sound, 7, 9, 12, 4, LIGHT)
line(sound, 7, 14, 12, 19, LIGHT)
line(sound, 12, 4, 12, 19, LIGHT)
line(sound, 15, 9, 16, 14, LIGHT)
line(sound, 18, 6, 20, 16, LIGHT)
png(os.path.join(OUT, "OpenSound.png"), sound)

playback = canvas(24)
ring(playback, 12, 12, 9, ORANGE)
line(playback, 9, 7, 9, 16, ORANGE)
line(playback, 9, 7, 16, 12, ORANGE)
line(playback, 9, 16, 16, 12, ORANGE)
png(os.path.join(OUT, "SwitchCamera.png"), playback)

schedule = canvas(24)
ring(schedule, 12, 12, 9, RED)
line(schedule, 12, 6, 12, 12, RED)
line(schedule, 12, 12, 16, 14, RED)
png(os.path.join(OUT, "ScheduleRecord.png"), schedule)

thermometer = canvas(52)
ring(thermometer, 26, 38, 8, ORANGE, 3)
disc(thermometer, 26, 38, 4, ORANGE)
line(thermometer, 21, 8, 21, 31, ORANGE, 3)
line(thermometer, 29, 8, 29, 31, ORANGE, 3)
ring(thermometer, 25, 8, 4, ORANGE, 3)
line(thermometer, 25, 18, 25, 36, ORANGE, 3)
for y in (14, 20, 26):
    line(thermometer, 34, y, 39, y, LIGHT)
png(os.path.join(OUT, "tempPoint.png"), thermometer)
