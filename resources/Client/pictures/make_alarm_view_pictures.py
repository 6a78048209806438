#!/usr/bin/env python3
"""Draws the pictures of the alarm video widget and the alarm pop-up: the
no-video sign of an alarm without linked camera and the pop-up's title-bar
buttons (maximise, restore, close), 24 x 24 SVG in the alarm centre's line
style. Standard library only; run it from this folder to refresh AlarmView/
and AlarmViewPictures.qrc (which also lists the pop-up's style sheet,
AlarmView/AlarmPopup.qss, kept by hand)."""
import os

LIGHT = "#d9d9d9"
GREY = "#8c8c8c"

REALTIME = "/realTime/Images/RealTime"


def icon(body, colour=LIGHT, size=24):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 24 24">'
            '<g stroke="%s" stroke-width="1.6" fill="none" stroke-linecap="round" stroke-linejoin="round">'
            '%s</g></svg>\n' % (size, size, colour, body))


CAMERA = '<rect x="3" y="7" width="12.5" height="10" rx="1.5"/><path d="M15.5 10.5 L21 7.5 V16.5 L15.5 13.5"/>'

SVGS = {
    # A camera struck through: the alarm names no camera to show.
    "noVideo.svg": icon(CAMERA + '<path d="M3.5 3.5 L20.5 20.5"/>', GREY, 42),
    "maximize.svg": icon('<rect x="5" y="5" width="14" height="14" rx="1"/><path d="M5 8.5 H19"/>'),
    # Two overlapping frames: back to the normal size.
    "ic_narrow_nor.svg": icon('<rect x="4.5" y="8.5" width="11" height="11" rx="1"/>'
                              '<path d="M8.5 8.5 V4.5 H19.5 V15.5 H15.5"/>'),
    "Close.svg": icon('<path d="M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5"/>'),
}


def main():
    os.makedirs("AlarmView", exist_ok=True)
    for name, text in SVGS.items():
        with open(os.path.join("AlarmView", name), "w") as f:
            f.write(text)
    with open("AlarmViewPictures.qrc", "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n')
        f.write('<qresource prefix="%s">\n' % REALTIME)
        for name in sorted(SVGS):
            f.write('    <file alias="%s">AlarmView/%s</file>\n' % (name, name))
        f.write('</qresource>\n')
        f.write('<qresource prefix="/AlarmCenter/Qss/Alarm">\n')
        f.write('    <file alias="AlarmPopup.qss">AlarmView/AlarmPopup.qss</file>\n')
        f.write('</qresource>\n')
        f.write("</RCC>\n")


if __name__ == "__main__":
    main()
