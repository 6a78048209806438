#!/usr/bin/env python3
"""Draws the pictures of the playback menu (transport glyphs as SVG text, in
the grey of the live-view menu), the tile tool bar's button pictures (the
same glyphs, with the live menu's for stop, snapshot, PTZ, zoom, replay and
stream) and the magnifier cursor of the digital zoom
(a 24 px PNG, hot spot at the lens centre (11, 11)). Run it from this folder
to refresh them; it also writes the resource file.
"""
import math

import make_liveview_pictures as live
from make_pictures import write_png

NOR = "#D0D0D0"
STROKE = 'fill="none" stroke="%s" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"' % NOR


def svg(body):
    return '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">%s</svg>\n' % body


MENU = {
    "Play_nor.svg": '<path d="M8 5v14l11-7z" fill="%s"/>' % NOR,
    "Pause_nor.svg": '<rect x="7" y="5" width="3.5" height="14" fill="%s"/><rect x="13.5" y="5" width="3.5" '
                     'height="14" fill="%s"/>' % (NOR, NOR),
    "PlayFast_nor.svg": '<path d="M4 6v12l8-6zM12 6v12l8-6z" fill="%s"/>' % NOR,
    "PlaySlow_nor.svg": '<path d="M20 6v12l-8-6zM12 6v12l-8-6z" fill="%s"/>' % NOR,
    "ForwardPlay_nor.svg": '<path d="M6 6v12l9-6z" fill="%s"/><path d="M18 6v12" %s/>' % (NOR, STROKE),
}


TOOLBAR = {
    "Play_nor.svg": MENU["Play_nor.svg"],
    "Pause_nor.svg": MENU["Pause_nor.svg"],
    "SpeedFast_nor.svg": MENU["PlayFast_nor.svg"],
    "SpeedSlowy_nor.svg": MENU["PlaySlow_nor.svg"],
    "FrameView_nor.svg": MENU["ForwardPlay_nor.svg"],
    "Stop_nor.svg": live.MENU["Stop_nor.svg"],
    "Snapshot_nor.svg": live.MENU["Snapshot_nor.svg"],
    "PTZ_nor.svg": live.MENU["PTZ_nor.svg"],
    "EZoom_nor.svg": live.MENU["EZoom_nor.svg"],
    "InstantReplay_nor.svg": live.MENU["InstanReplay_nor.svg"],
    "Stream_nor.svg": live.MENU["Stream.svg"],
}


def magnifier(x, y):
    """A lens ring centred at (11, 11) with a handle to the lower right."""
    d = math.hypot(x - 11, y - 11)
    ring = abs(d - 6.5) < 1.4
    along = (x - 11 + y - 11) / math.sqrt(2)
    across = abs(x - y) / math.sqrt(2)
    handle = 7.5 < along < 13 and across < 1.6
    cross = d < 4 and (abs(x - 11) < 0.8 or abs(y - 11) < 0.8)
    if ring or handle or cross:
        return (240, 240, 240, 1.0)
    if abs(d - 6.5) < 2.2 or (6.8 < along < 13.8 and across < 2.4):
        return (30, 30, 30, 0.9)  # a dark rim so the cursor shows on light video
    return (0, 0, 0, 0.0)


def main():
    files = []
    for name, body in MENU.items():
        with open("Playback/Menu_" + name, "w") as f:
            f.write(svg(body))
        files.append(("/Orvo7731/Menu/Images/Public/Menu", name, "Playback/Menu_" + name))
    for name, body in TOOLBAR.items():
        with open("Playback/Toolbar_" + name, "w") as f:
            f.write(svg(body))
        files.append(("/Orvo7731/Toolbar/Images/Public/Control/Toolbar", name, "Playback/Toolbar_" + name))
    write_png("Playback/EZoom.png", 24, magnifier)
    files.append(("/Orvo7731/PTZ/Images/Public/Component/PTZ", "EZoom.png", "Playback/EZoom.png"))
    with open("PlaybackPictures.qrc", "w") as f:
        f.write("<!DOCTYPE RCC><RCC version=\"1.0\">\n")
        for prefix in sorted({p for p, _, _ in files}):
            f.write('<qresource prefix="%s">\n' % prefix)
            for p, alias, path in files:
                if p == prefix:
                    f.write('    <file alias="%s">%s</file>\n' % (alias, path))
            f.write("</qresource>\n")
        f.write("</RCC>\n")


if __name__ == "__main__":
    main()
