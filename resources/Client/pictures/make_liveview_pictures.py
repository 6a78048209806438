#!/usr/bin/env python3
"""Draws the pictures of the tile's context menu and the link icons of its
tool bar: simple line glyphs as SVG text (grey normal, dim disabled, red
active and stop looks), one PNG rasterised with make_pictures.write_png.
Run it from this folder to refresh them; it also writes the resource file.
"""
import math

from make_pictures import write_png

NOR = "#D0D0D0"
DIS = "#6A6A6A"
ACT = "#E8403E"

STROKE = 'fill="none" stroke="%s" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"'


def svg(body):
    return '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">%s</svg>\n' % body


def s(c):
    return STROKE % c


def camera(c):
    return ('<rect x="3" y="7" width="18" height="12" rx="2" %s/><path d="M8 7l1.5-2.5h5L16 7" %s/>'
            '<circle cx="12" cy="13" r="3.2" %s/>' % (s(c), s(c), s(c)))


def record(c, stop=False):
    inner = ('<rect x="9" y="9" width="6" height="6" fill="%s"/>' % c) if stop else \
        ('<circle cx="12" cy="12" r="3.5" fill="%s"/>' % c)
    return '<circle cx="12" cy="12" r="8" %s/>%s' % (s(c), inner)


def raw_mark(c):
    return '<text x="12" y="23.5" font-size="6" font-family="sans-serif" text-anchor="middle" fill="%s">RAW</text>' % c


def thermometer(c):
    return ('<path d="M10 4a2 2 0 0 1 4 0v9.5a4 4 0 1 1-4 0z" %s/><circle cx="12" cy="17" r="1.8" fill="%s"/>'
            '<path d="M12 15V8" %s/>' % (s(c), c, s(c)))


def speaker(c, waves):
    body = '<path d="M4 9h4l5-4v14l-5-4H4z" %s/>' % s(c)
    if waves:
        body += '<path d="M16 9a4 4 0 0 1 0 6M18.5 6.5a7.5 7.5 0 0 1 0 11" %s/>' % s(c)
    else:
        body += '<path d="M16 9l5 6M21 9l-5 6" %s/>' % s(c)
    return body


def microphone(c, stop=False):
    body = ('<rect x="9" y="3" width="6" height="11" rx="3" %s/><path d="M6 11a6 6 0 0 0 12 0M12 17v4M9 21h6" %s/>'
            % (s(c), s(c)))
    if stop:
        body += '<path d="M4 4l16 16" %s/>' % s(ACT)
    return body


def lock(c, closed):
    shackle = "M8 11V8a4 4 0 0 1 8 0v3" if closed else "M8 11V8a4 4 0 0 1 7.5-2"
    return '<rect x="6" y="11" width="12" height="9" rx="1.5" %s/><path d="%s" %s/>' % (s(c), shackle, s(c))


MENU = {
    "Stop_nor.svg": '<rect x="6" y="6" width="12" height="12" rx="1.5" %s/>' % s(NOR),
    "ManualThermometry_nor.svg": thermometer(NOR) + '<path d="M17 5l3 3M20 5l-3 3" %s/>' % s(NOR),
    "livemode.svg": '<rect x="3" y="5" width="18" height="12" rx="1.5" %s/><path d="M10 8.5v5l4-2.5z" fill="%s"/>'
                    '<path d="M8 20h8" %s/>' % (s(NOR), NOR, s(NOR)),
    "Snapshot_nor.svg": camera(NOR),
    "Record_nor.svg": record(NOR),
    "RecordStop_nor.svg": record(ACT, True),
    "RV_unlock.svg": lock(NOR, False),
    "RV_lock.svg": lock(ACT, True),
    "RVSnapshot_nor.svg": camera(NOR) + raw_mark(NOR),
    "RVSnapshot_dis.svg": camera(DIS) + raw_mark(DIS),
    "RVRecord_nor.svg": record(NOR) + raw_mark(NOR),
    "RVRecord_dis.svg": record(DIS) + raw_mark(DIS),
    "RVRecordStop_nor.svg": record(ACT, True) + raw_mark(ACT),
    "PTZ_nor.svg": '<circle cx="12" cy="12" r="8.5" %s/><circle cx="12" cy="12" r="2" fill="%s"/>'
                   '<path d="M12 5l-2 2h4zM12 19l-2-2h4zM5 12l2-2v4zM19 12l-2-2v4z" fill="%s"/>' % (s(NOR), NOR, NOR),
    "EZoom_nor.svg": '<circle cx="10" cy="10" r="6" %s/><path d="M14.5 14.5L20 20M7.5 10h5M10 7.5v5" %s/>'
                     % (s(NOR), s(NOR)),
    "InstanReplay_nor.svg": '<path d="M5 12a7 7 0 1 0 2-5" %s/><path d="M4 4v4h4" %s/><path d="M12 8v4l3 2" %s/>'
                            % (s(NOR), s(NOR), s(NOR)),
    "Stream.svg": '<path d="M4 17l4-5 4 3 4-6 4 4" %s/><path d="M4 20h16" %s/>' % (s(NOR), s(NOR)),
    "Talk_nor.svg": microphone(NOR),
    "TalkStop_nor.svg": microphone(NOR, True),
    "VolumeClose_nor.svg": speaker(NOR, False),
    "VolumeOpen_nor.svg": speaker(NOR, True),
    "setting.svg": '<circle cx="12" cy="12" r="3" %s/>' % s(NOR) + "".join(
        '<path d="M%.1f %.1fL%.1f %.1f" %s/>' % (12 + 6 * math.cos(a), 12 + 6 * math.sin(a), 12 + 8.5 * math.cos(a),
                                                12 + 8.5 * math.sin(a), s(NOR))
        for a in [i * math.pi / 4 for i in range(8)]) + '<circle cx="12" cy="12" r="6" %s/>' % s(NOR),
    "showtemp.svg": thermometer(NOR) + '<path d="M16 7h4M16 11h3" %s/>' % s(NOR),
    "hiderule.svg": '<rect x="4" y="6" width="16" height="12" %s stroke-dasharray="3 2"/><path d="M4 4l16 16" %s/>'
                    % (s(NOR), s(NOR)),
    "showrule.svg": '<rect x="4" y="6" width="16" height="12" %s stroke-dasharray="3 2"/><circle cx="12" cy="12" r="1.8" fill="%s"/>'
                    % (s(NOR), NOR),
}

TOOLBAR = {
    "ManualThermometry_nor.svg": MENU["ManualThermometry_nor.svg"],
    "ManualThermometry_sli.svg": thermometer(ACT) + '<path d="M17 5l3 3M20 5l-3 3" %s/>' % s(ACT),
    "Record_nor.svg": MENU["Record_nor.svg"],
    "RecordStop_sli.svg": record(ACT, True),
    "Talk_nor.svg": MENU["Talk_nor.svg"],
    "TalkStop_nor.svg": MENU["TalkStop_nor.svg"],
    "RVRecord_nor.svg": MENU["RVRecord_nor.svg"],
    "RVRecord_dis.svg": MENU["RVRecord_dis.svg"],
    "RVSnapshot_nor.svg": MENU["RVSnapshot_nor.svg"],
    "RVSnapshot_dis.svg": MENU["RVSnapshot_dis.svg"],
}


def stop_square(x, y):
    """The raw recording's stop look for the tool bar (24 px PNG)."""
    inside_ring = abs(math.hypot(x - 12, y - 12) - 8) < 0.9
    inside_square = 9 <= x <= 15 and 9 <= y <= 15
    if inside_ring or inside_square:
        return (232, 64, 62, 1.0)
    return (0, 0, 0, 0.0)


def main():
    files = []
    for name, body in MENU.items():
        with open("LiveView/Menu_" + name, "w") as f:
            f.write(svg(body))
        files.append(("/Orvo7731/Menu/Images/Public/Menu", name, "LiveView/Menu_" + name))
    for name, body in TOOLBAR.items():
        with open("LiveView/Toolbar_" + name, "w") as f:
            f.write(svg(body))
        files.append(("/Orvo7731/Toolbar/Images/Public/Control/Toolbar", name, "LiveView/Toolbar_" + name))
    write_png("LiveView/Toolbar_RVRecordStop_nor.png", 24, stop_square)
    files.append(("/Orvo7731/Toolbar/Images/Public/Control/Toolbar", "RVRecordStop_nor.png",
                  "LiveView/Toolbar_RVRecordStop_nor.png"))
    with open("LiveViewPictures.qrc", "w") as f:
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
