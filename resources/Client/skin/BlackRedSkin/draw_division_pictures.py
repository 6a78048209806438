#!/usr/bin/env python3
"""Draws the window-division pictures of the live view's division pop-up
and tool bar (24 x 24 SVG, grey lines on a transparent ground) from the
shipped built-in divisions (../../WidgetLayout/WidgetLayout.xml), so that
every picture shows its division's windows as they are laid out: one
picture per division name (Cut_2_4.svg ...), the first division of a name
drawing it. Also draws the custom layout's picture and the pop-up's add and
edit buttons, and the arrows of the division editor's row and column
boxes. Standard library only; run it from this folder."""
import os
import sys
import xml.etree.ElementTree as ET

GREY = "#b3b3b3"
OUT = "Glimmet/Images/CutWnd"
LAYOUTS = os.path.join("..", "..", "WidgetLayout", "WidgetLayout.xml")
# The picture's square: 20 px inside a 2 px border.
ORIGIN, SIDE = 2.0, 20.0


def svg(name, body, stroke_width=1.0):
    with open(os.path.join(OUT, name), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                '<g stroke="%s" stroke-width="%.2f" fill="none" stroke-linejoin="round">%s</g></svg>\n'
                % (GREY, stroke_width, body))


def windows_of(layout):
    """The windows of a <Layout> as (row, column, rows, columns)."""
    rows, columns = int(layout.get("rows")), int(layout.get("columns"))
    listed = layout.findall("Window")
    if not listed:
        return rows, columns, [(r, c, 1, 1) for r in range(rows) for c in range(columns)]
    return rows, columns, [(int(w.get("row")), int(w.get("column")), int(w.get("rows", 1)), int(w.get("columns", 1)))
                           for w in listed]


def division(rows, columns, windows):
    """One rectangle per window on a grid of square cells, centred;
    neighbours share their lines."""
    cell = SIDE / max(rows, columns)
    x0 = ORIGIN + (SIDE - columns * cell) / 2
    y0 = ORIGIN + (SIDE - rows * cell) / 2
    parts = []
    for r, c, rs, cs in windows:
        parts.append('<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f"/>'
                     % (x0 + c * cell, y0 + r * cell, cs * cell, rs * cell))
    # Dense grids get thinner lines, so that their cells stay open.
    return "".join(parts), 1.0 if max(rows, columns) <= 4 else 0.7


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    drawn = set()
    # Another layout file may be named for a trial drawing.
    for layout in ET.parse(sys.argv[1] if len(sys.argv) > 1 else LAYOUTS).getroot().findall("Layout"):
        name = layout.get("name")
        if not name or name in drawn:
            continue
        body, width = division(*windows_of(layout))
        svg(name + ".svg", body, width)
        drawn.add(name)
    # A custom layout: a frame whose inner lines are dashed (the user draws them).
    svg("UserDefined.svg",
        '<rect x="2.5" y="2.5" width="19" height="19" rx="1"/>'
        '<path d="M12 2.5 V21.5 M2.5 12 H12" stroke-dasharray="2 1.5"/>'
        '<path d="M14.5 17.5 L19 13 M17.5 11.5 L20.5 14.5"/>', 1.2)
    svg("CustomAdd.svg", '<rect x="3.5" y="3.5" width="17" height="17" rx="1.5"/><path d="M12 7.5 V16.5 M7.5 12 H16.5"/>',
        1.4)
    svg("CustomEdit.svg", '<rect x="3.5" y="3.5" width="17" height="17" rx="1.5"/>'
        '<path d="M8 16 L8.6 13.4 L14.6 7.4 L16.6 9.4 L10.6 15.4 Z M13.4 8.6 L15.4 10.6"/>', 1.2)
    # The editor's row and column boxes: a chevron up and one down.
    svg("SpinUp.svg", '<path d="M7 14.5 L12 9.5 L17 14.5" stroke-linecap="round"/>', 2.0)
    svg("SpinDown.svg", '<path d="M7 9.5 L12 14.5 L17 9.5" stroke-linecap="round"/>', 2.0)
