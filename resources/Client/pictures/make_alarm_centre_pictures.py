#!/usr/bin/env python3
"""Draws the pictures of the alarm centre tab, the arming window and the
alarm output window: the tab's bar and button icons (24 x 24 SVG), the
warning icon in its two blink phases, the arming switch and status icons,
and the two alarm output states (PNG, 32 x 20). Standard library only; run it
from this folder to refresh AlarmCentre/ and AlarmCentrePictures.qrc."""
import os
import struct
import zlib

LIGHT = "#d9d9d9"
RED = "#e5484d"
GREEN = "#22b14c"
GREY = "#999999"

REALTIME = "/realTime/Images/RealTime"
SYSTEM = "/ClientFramework/System/Images/System/System"
TOOL = "/Tool/Images/VideoC/Tool"


def icon(body, colour=LIGHT, size=24):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 24 24">'
            '<g stroke="%s" stroke-width="1.6" fill="none" stroke-linecap="round" stroke-linejoin="round">'
            '%s</g></svg>\n' % (size, size, colour, body))


BELL = '<path d="M6 16 V11 A6 6 0 0 1 18 11 V16 L19.5 18 H4.5 Z"/><path d="M10 20.5 A2 2 0 0 0 14 20.5"/>'
PICTURE = '<rect x="3.5" y="5.5" width="17" height="13" rx="1.5"/><path d="M5.5 16.5 L10 11.5 L13 14.5 L15 12.5 L18.5 16.5"/><circle cx="15.5" cy="9" r="1.3"/>'
SPEAKER = '<path d="M4 9.5 H8 L12.5 5.5 V18.5 L8 14.5 H4 Z"/>'
LOCK_BODY = '<rect x="6" y="11" width="12" height="9" rx="1.5"/>'

SVGS = {
    # file: (prefix, svg text)
    "Delete.svg": (REALTIME, icon('<path d="M5 7 H19 M9.5 7 V5 H14.5 V7 M7 7 L8 19.5 H16 L17 7 M10.5 10.5 V16 M13.5 10.5 V16"/>')),
    "AlarmImage.svg": (REALTIME, icon(PICTURE)),
    "AlarmImageOff.svg": (REALTIME, icon(PICTURE + '<path d="M4 20 L20 4"/>', GREY)),
    "VolumeOn.svg": (REALTIME, icon(SPEAKER + '<path d="M15.5 9 A4 4 0 0 1 15.5 15 M17.5 6.5 A7.5 7.5 0 0 1 17.5 17.5"/>')),
    "VolumOff.svg": (REALTIME, icon(SPEAKER + '<path d="M15.5 9.5 L20 14.5 M20 9.5 L15.5 14.5"/>', GREY)),
    "lock.svg": (REALTIME, icon(LOCK_BODY + '<path d="M8.5 11 V8 A3.5 3.5 0 0 1 15.5 8 V11"/>')),
    "unlock.svg": (REALTIME, icon(LOCK_BODY + '<path d="M8.5 11 V8 A3.5 3.5 0 0 1 15.3 6.8"/>')),
    "maximize.svg": (REALTIME, icon('<rect x="5" y="5" width="14" height="14" rx="1"/><path d="M5 8.5 H19"/>')),
    "upIcon.svg": (REALTIME, icon('<path d="M6 14.5 L12 8.5 L18 14.5"/>')),
    "downIcon.svg": (REALTIME, icon('<path d="M6 9.5 L12 15.5 L18 9.5"/>')),
    "upBtn.svg": (REALTIME, icon('<path d="M7 14 L12 9 L17 14"/>')),
    "downBtn.svg": (REALTIME, icon('<path d="M7 10 L12 15 L17 10"/>')),
    "alarmWarn.svg": (REALTIME, icon(BELL, RED, 28)),
    "alarmWarn_nor.svg": (REALTIME, icon(BELL, GREY, 28)),
    "OnGuard.svg": (SYSTEM, icon('<path d="M12 3.5 L19 6.5 V11.5 C19 15.5 16 18.8 12 20.5 C8 18.8 5 15.5 5 11.5 V6.5 Z"/>'
                                 '<path d="M8.8 12 L11.2 14.4 L15.5 9.8"/>', GREEN, 16)),
    "OffGuard.svg": (SYSTEM, icon('<path d="M12 3.5 L19 6.5 V11.5 C19 15.5 16 18.8 12 20.5 C8 18.8 5 15.5 5 11.5 V6.5 Z"/>'
                                  '<path d="M9.5 9.5 L14.5 14.5 M14.5 9.5 L9.5 14.5"/>', GREY, 16)),
    "switch-on.svg": (SYSTEM, '<svg xmlns="http://www.w3.org/2000/svg" width="36" height="20" viewBox="0 0 36 20">'
                              '<rect x="1" y="2" width="34" height="16" rx="8" fill="%s"/>'
                              '<circle cx="26" cy="10" r="6" fill="#ffffff"/></svg>\n' % GREEN),
    "switch-off.svg": (SYSTEM, '<svg xmlns="http://www.w3.org/2000/svg" width="36" height="20" viewBox="0 0 36 20">'
                               '<rect x="1" y="2" width="34" height="16" rx="8" fill="#5a5a5a"/>'
                               '<circle cx="10" cy="10" r="6" fill="#cfcfcf"/></svg>\n'),
}


def png(width, height, pixel):
    """A PNG of RGBA pixels given by pixel(x, y)."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def output_state(on):
    """A lamp: a filled disc, green when the output is on, red when off."""
    colour = (34, 177, 76) if on else (229, 72, 77)

    def pixel(x, y):
        dx, dy = x - 15.5, y - 9.5
        d = (dx * dx + dy * dy) ** 0.5
        if d <= 6.5:
            return colour + (255,)
        if d <= 8:
            return (217, 217, 217, 255)
        return (0, 0, 0, 0)

    return png(32, 20, pixel)


PNGS = {
    "IOOn.png": (TOOL, output_state(True)),
    "IOOff.png": (TOOL, output_state(False)),
}


def main():
    os.makedirs("AlarmCentre", exist_ok=True)
    for name, (_, text) in SVGS.items():
        with open(os.path.join("AlarmCentre", name), "w") as f:
            f.write(text)
    for name, (_, data) in PNGS.items():
        with open(os.path.join("AlarmCentre", name), "wb") as f:
            f.write(data)
    prefixes = {}
    for name, (prefix, _) in list(SVGS.items()) + list(PNGS.items()):
        prefixes.setdefault(prefix, []).append(name)
    with open("AlarmCentrePictures.qrc", "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n')
        for prefix in sorted(prefixes):
            f.write('<qresource prefix="%s">\n' % prefix)
            for name in sorted(prefixes[prefix]):
                f.write('    <file alias="%s">AlarmCentre/%s</file>\n' % (name, name))
            f.write('</qresource>\n')
        f.write("</RCC>\n")


if __name__ == "__main__":
    main()
