#!/usr/bin/env python3
"""Draws the pictures of the import panel of the group pages: the view
switch (the neutral picture of the form, the thumbnail grid offered while
the device tree shows and the list offered while the thumbnails show) and
the two arrows of the expand-all button (24 x 24 SVG), and the partly
checked box of the device tree's rows (16 x 16, beside the skin's checked
and unchecked boxes). Standard library
only; run it from this folder to refresh Import/ and ImportPictures.qrc."""
import os

NORMAL = "#b3b3b3"
ACTIVE = "#e6e6e6"

GRID = ('<rect x="4.5" y="4.5" width="6.5" height="6.5" rx="1"/><rect x="13" y="4.5" width="6.5" height="6.5" rx="1"/>'
        '<rect x="4.5" y="13" width="6.5" height="6.5" rx="1"/><rect x="13" y="13" width="6.5" height="6.5" rx="1"/>')
# The thumbnails: four tiles, each with a small hill of a picture in it.
PICTURES = ('<rect x="4.5" y="4.5" width="6.5" height="6.5" rx="1"/><rect x="13" y="4.5" width="6.5" height="6.5" rx="1"/>'
            '<rect x="4.5" y="13" width="6.5" height="6.5" rx="1"/><rect x="13" y="13" width="6.5" height="6.5" rx="1"/>'
            '<path d="M5.5 10 L7.5 8 L10 10 M14 10 L16 8 L18.5 10 M5.5 18.5 L7.5 16.5 L10 18.5 '
            'M14 18.5 L16 16.5 L18.5 18.5"/>')
LIST = ('<path d="M8.5 6.5 H19.5 M8.5 12 H19.5 M8.5 17.5 H19.5"/>'
        '<circle cx="5" cy="6.5" r="0.9"/><circle cx="5" cy="12" r="0.9"/><circle cx="5" cy="17.5" r="0.9"/>')
ARROW_UP = '<path d="M7 14.5 L12 9.5 L17 14.5"/>'
ARROW_DOWN = '<path d="M7 9.5 L12 14.5 L17 9.5"/>'

PICTURES_BY_ALIAS = {
    # resource alias: (file, body, colour)
    "/Control/Panel/Images/ControlPanel/view_nor.svg": ("view_nor.svg", GRID, NORMAL),
    "/Control/Panel/Images/ControlPanel/group_view_sli.svg": ("group_view_sli.svg", PICTURES, ACTIVE),
    "/Control/Panel/Images/ControlPanel/list sli.svg": ("list_sli.svg", LIST, ACTIVE),
    "/Control/Tree/Images/Public/Control/Tree/TreeArrowUp.svg": ("TreeArrowUp.svg", ARROW_UP, NORMAL),
    "/Control/Tree/Images/Public/Control/Tree/TreeArrowDown.svg": ("TreeArrowDown.svg", ARROW_DOWN, NORMAL),
}


# A device with some of its channels checked: the checked box's red with a bar.
PARTIAL_CHECK = ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
                 '<rect x="1" y="1" width="14" height="14" rx="2" fill="#c8102e"/>'
                 '<path d="M4.5 8 H11.5" stroke="#ffffff" stroke-width="1.8" stroke-linecap="round"/></svg>\n')
RAW = {
    "/Control/Tree/Images/Public/Control/Tree/PartlyChecked.svg": ("PartlyChecked.svg", PARTIAL_CHECK),
}


def svg(path, body, colour):
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<g stroke="%s" stroke-width="1.6" fill="none" stroke-linecap="round" stroke-linejoin="round">'
                '%s</g></svg>\n' % (colour, body))


def main():
    os.makedirs("Import", exist_ok=True)
    folders = {}
    for alias, (name, body, colour) in sorted(PICTURES_BY_ALIAS.items()):
        svg(os.path.join("Import", name), body, colour)
        folder, file = alias.rsplit("/", 1)
        folders.setdefault(folder, []).append((file, name))
    for alias, (name, text) in sorted(RAW.items()):
        with open(os.path.join("Import", name), "w") as f:
            f.write(text)
        folder, file = alias.rsplit("/", 1)
        folders.setdefault(folder, []).append((file, name))
    with open("ImportPictures.qrc", "w") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n')
        for folder in sorted(folders):
            f.write('<qresource prefix="%s">\n' % folder)
            for file, name in folders[folder]:
                f.write('    <file alias="%s">Import/%s</file>\n' % (file, name))
            f.write("</qresource>\n")
        f.write("</RCC>\n")


if __name__ == "__main__":
    main()
