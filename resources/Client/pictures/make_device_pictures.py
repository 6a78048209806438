#!/usr/bin/env python3
"""Draws the pictures of the device list's model: the status marks and the
operation icons of a device row (24 x 24 SVG). Standard library only; run it
from this folder to refresh Devices/ and DevicePictures.qrc."""
import os

NORMAL = "#b3b3b3"
DISABLED = "#5a5a5a"
ONLINE = "#3ec45c"
OFFLINE = "#8c8c8c"

PICTURES = {
    # name: (body, colour)
    "Edit.svg": ('<path d="M6 18 L7 14 L15.5 5.5 L18.5 8.5 L10 17 Z M13.5 7.5 L16.5 10.5"/>'
                 '<path d="M6 19.5 H18"/>', NORMAL),
    "EditDis.svg": ('<path d="M6 18 L7 14 L15.5 5.5 L18.5 8.5 L10 17 Z M13.5 7.5 L16.5 10.5"/>'
                    '<path d="M6 19.5 H18"/>', DISABLED),
    "RemoteConfig.svg": ('<circle cx="12" cy="12" r="7"/><path d="M5 12 H19 M12 5 C9 8 9 16 12 19 '
                         'M12 5 C15 8 15 16 12 19"/>', NORMAL),
    "Refresh.svg": ('<path d="M18 12 A6 6 0 1 1 15.5 7.1"/><path d="M15.8 4 L15.8 7.4 L12.4 7.4"/>', NORMAL),
    "RefreshDis.svg": ('<path d="M18 12 A6 6 0 1 1 15.5 7.1"/><path d="M15.8 4 L15.8 7.4 L12.4 7.4"/>',
                       DISABLED),
    "PyrometerStorage.svg": ('<ellipse cx="12" cy="7" rx="6" ry="2.5"/><path d="M6 7 V17 C6 18.4 8.7 19.5 12 19.5 '
                             'C15.3 19.5 18 18.4 18 17 V7 M6 12 C6 13.4 8.7 14.5 12 14.5 C15.3 14.5 18 13.4 18 12"/>',
                             NORMAL),
    "PyrometerRawData.svg": ('<path d="M7 4.5 H14 L17.5 8 V19.5 H7 Z M14 4.5 V8 H17.5"/>'
                             '<path d="M12 10.5 V16.5 M9.5 14 L12 16.5 L14.5 14"/>', NORMAL),
    "Online.svg": ('<circle cx="12" cy="12" r="4" fill="%s"/>' % ONLINE, ONLINE),
    "Offline.svg": ('<circle cx="12" cy="12" r="4" fill="%s"/>' % OFFLINE, OFFLINE),
}

PREFIX = "/Dorvane/Images/Public/VideoDevice"


def svg(path, body, colour):
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<g stroke="%s" stroke-width="1.6" fill="none" stroke-linecap="round" stroke-linejoin="round">'
                '%s</g></svg>\n' % (colour, body))


def main():
    os.makedirs("Devices", exist_ok=True)
    for name, (body, colour) in sorted(PICTURES.items()):
        svg(os.path.join("Devices", name), body, colour)
    with open("DevicePictures.qrc", "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="%s">\n' % PREFIX)
        for name in sorted(PICTURES):
            f.write('    <file alias="%s">Devices/%s</file>\n' % (name, name))
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
