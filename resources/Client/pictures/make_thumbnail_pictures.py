#!/usr/bin/env python3
"""Draws the pictures of the thumbnail groups of the GUI toolkit: the import
button of a group's title bar (16 x 16 SVG, an arrow down into a tray).
Standard library only; run it from this folder to refresh Thumbnails/ and
ThumbnailPictures.qrc."""
import os

NORMAL = "#b3b3b3"
PREFIX = "/Glimmet/Picture/Images/Picture"

IMPORT = '<path d="M8 2.5 V9.5 M5.2 6.8 L8 9.5 L10.8 6.8"/><path d="M3 9.8 V13 H13 V9.8"/>'

PICTURES = {
    "Import.svg": IMPORT,
}


def svg(body, colour):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            '<g stroke="%s" stroke-width="1.4" fill="none" stroke-linecap="round" stroke-linejoin="round">'
            '%s</g></svg>\n' % (colour, body))


def main():
    os.makedirs("Thumbnails", exist_ok=True)
    for name, body in PICTURES.items():
        with open(os.path.join("Thumbnails", name), "w") as f:
            f.write(svg(body, NORMAL))
    with open("ThumbnailPictures.qrc", "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="%s">\n' % PREFIX)
        for name in sorted(PICTURES):
            f.write('    <file alias="%s">Thumbnails/%s</file>\n' % (name, name))
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
