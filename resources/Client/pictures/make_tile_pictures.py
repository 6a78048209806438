#!/usr/bin/env python3
"""Draws the tile's close button pictures (24 x 24 SVG text).

The button stands over live video in the tile's top right corner: a dark
round face keeps the cross readable on any picture; the plain state is
dimmed and the hovered one bright. Run it from this folder to refresh the
files; TilePictures.qrc lists them.
"""


def close(face_opacity, stroke):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
            '<circle cx="12" cy="12" r="10" fill="#000000" fill-opacity="%s"/>'
            '<path d="M8 8l8 8M16 8l-8 8" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"/>'
            '</svg>\n' % (face_opacity, stroke))


PICTURES = {
    "Tile/Clear_dis.svg": close("0.35", "#B4B4B4"),
    "Tile/Clear.svg": close("0.6", "#FFFFFF"),
}


def main():
    for path, body in PICTURES.items():
        with open(path, "w") as f:
            f.write(body)


if __name__ == "__main__":
    main()
