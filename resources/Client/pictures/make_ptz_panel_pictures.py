#!/usr/bin/env python3
"""Draws the pictures of the PTZ panel's direction disc (the centre mark,
the four direction arrows and the small corner dots) and the operation icons
of its patrol and pattern lists that no other picture set holds (call,
call disabled, edit, clear, clear disabled, stop disabled): line glyphs as
SVG text in the grey of the live-view menu, dim when disabled. Run it from
this folder to refresh them; it also writes the resource file.
"""

NOR = "#D0D0D0"
DIS = "#6A6A6A"
STROKE = 'fill="none" stroke="%s" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"'


def svg(body, side=24):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (side, side, side, side, body))


def s(c):
    return STROKE % c


def arrow(rotation):
    # A filled chevron pointing up, turned about the centre.
    return ('<path d="M12 7l5.5 7h-11z" fill="%s" transform="rotate(%d 12 12)"/>' % (NOR, rotation))


def preview(c):
    return '<circle cx="12" cy="12" r="8.5" %s/><path d="M10 8.5v7l5.5-3.5z" fill="%s"/>' % (s(c), c)


def clear(c):
    return ('<path d="M5 7h14M10 7V5h4v2M7 7l1 12h8l1-12" %s/><path d="M10.5 10.5v5.5M13.5 10.5v5.5" %s/>'
            % (s(c), s(c)))


def config(c):
    return ('<path d="M4 20l4-1 10-10-3-3-10 10z" %s/><path d="M13 8l3 3" %s/>' % (s(c), s(c)))


def stop(c):
    return '<circle cx="12" cy="12" r="8.5" %s/><rect x="9" y="9" width="6" height="6" fill="%s"/>' % (s(c), c)


DISC = {
    "Middle.svg": svg('<circle cx="12" cy="12" r="5" %s/><path d="M12 4.5v3M12 16.5v3M4.5 12h3M16.5 12h3" %s/>'
                      % (s(NOR), s(NOR))),
    "Bottom.svg": svg('<circle cx="2" cy="2" r="1.6" fill="%s"/>' % NOR, 4),
    "PtzUp.svg": svg(arrow(0)),
    "PtzRight.svg": svg(arrow(90)),
    "PtzDown.svg": svg(arrow(180)),
    "PtzLeft.svg": svg(arrow(270)),
}

MENU = {
    "Preview.svg": svg(preview(NOR)),
    "Preview_dis.svg": svg(preview(DIS)),
    "config.svg": svg(config(NOR)),
    "Clear.svg": svg(clear(NOR)),
    "Clear_dis.svg": svg(clear(DIS)),
    "Stop_dis.svg": svg(stop(DIS)),
}


def main():
    files = []
    for name, body in DISC.items():
        with open("PtzPanel/Disc_" + name, "w") as f:
            f.write(body)
        files.append(("/Orvo7731/PTZ/Images/Public/Component/PTZ", name, "PtzPanel/Disc_" + name))
    for name, body in MENU.items():
        with open("PtzPanel/Menu_" + name, "w") as f:
            f.write(body)
        files.append(("/Orvo7731/Menu/Images/Public/Menu", name, "PtzPanel/Menu_" + name))
    with open("PtzPanelPictures.qrc", "w") as f:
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
