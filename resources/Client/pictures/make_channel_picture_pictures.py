#!/usr/bin/env python3
"""Draws the no-picture images of the channel pictures: the tile that a
channel thumbnail shows when the channel has no picture (16:9, the size of a
thumbnail) and the 64 x 64 sign of the camera modification page's picture
frame. Standard library only; run it from this folder to refresh
ChannelPicture/ and ChannelPicturePictures.qrc."""
import os

GROUND = "#2b2b2b"
LINE = "#6e6e6e"

# A picture frame with a mountain and a sun, struck through.
SIGN = ('<rect x="10" y="16" width="44" height="32" rx="3"/>'
        '<path d="M14 44 L26 30 L34 38 L40 33 L50 44"/>'
        '<circle cx="42" cy="24" r="3"/>'
        '<path d="M12 52 L52 12"/>')


def sign_svg(width, height, ground):
    scale = min(width, height) / 64.0 * (0.6 if ground else 1.0)
    dx = (width - 64 * scale) / 2
    dy = (height - 64 * scale) / 2
    back = '<rect width="%d" height="%d" fill="%s"/>' % (width, height, GROUND) if ground else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s'
            '<g transform="translate(%.2f %.2f) scale(%.4f)" stroke="%s" stroke-width="2.5" fill="none" '
            'stroke-linecap="round" stroke-linejoin="round">%s</g></svg>\n'
            % (width, height, width, height, back, dx, dy, scale, LINE, SIGN))


PICTURES = {
    # file: (svg text, resource prefix)
    "NoPicture.svg": (sign_svg(160, 90, True), "/Glimmet/Picture/Images/Picture"),
    "NoPictureSign.svg": (sign_svg(64, 64, False), "/Glimmet/Tree/Images/Tree"),
}


def main():
    os.makedirs("ChannelPicture", exist_ok=True)
    for name, (text, _) in PICTURES.items():
        with open(os.path.join("ChannelPicture", name), "w") as f:
            f.write(text)
    with open("ChannelPicturePictures.qrc", "w") as f:
        f.write("<!DOCTYPE RCC><RCC version=\"1.0\">\n")
        for name, (_, prefix) in sorted(PICTURES.items()):
            f.write('<qresource prefix="%s">\n    <file alias="NoPicture.svg">ChannelPicture/%s</file>\n'
                    '</qresource>\n' % (prefix, name))
        f.write("</RCC>\n")


if __name__ == "__main__":
    main()
