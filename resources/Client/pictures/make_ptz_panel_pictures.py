#!/usr/bin/env python3
"""Draws the pictures of the PTZ panel's direction disc (the centre mark,
the four direction arrows and the small corner dots), the operation icons
of its preset, patrol and pattern lists that no other picture set holds
(call, call disabled, edit, add disabled, save, clear, clear disabled, stop
disabled), the tab pictures (off and, red, on), the zoom, focus and iris
buttons, the function buttons (the light, wiper and heater in their two
phases) and the patrol point buttons: line glyphs as SVG text in the grey of
the live-view menu, dim when disabled. Run it from this folder to refresh
them; it also writes the resource file.
"""

NOR = "#D0D0D0"
SEL = "#E8453C"
ON = "#F5C542"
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


def edit(c):
    return '<path d="M5 19l1-4 9-9 3 3-9 9z" %s/><path d="M13 8l3 3M5 19h14" %s/>' % (s(c), s(c))


def add(c):
    return '<circle cx="12" cy="12" r="8.5" %s/><path d="M12 8v8M8 12h8" %s/>' % (s(c), s(c))


def save(c):
    return ('<path d="M5 5h11l3 3v11H5z" %s/><path d="M8 5v5h7V5M8 19v-5h8v5" %s/>' % (s(c), s(c)))


def preset_tab(c):
    return '<path d="M12 4a6 6 0 0 1 6 6c0 4.5-6 10-6 10s-6-5.5-6-10a6 6 0 0 1 6-6z" %s/><circle cx="12" cy="10" r="2" %s/>' % (s(c), s(c))


def pattern_tab(c):
    return '<path d="M4 16c3-8 5 4 8-4s5 4 8-4" %s/><circle cx="4" cy="16" r="1.5" fill="%s"/>' % (s(c), c)


def cruise_tab(c):
    return ('<circle cx="6" cy="17" r="2" %s/><circle cx="18" cy="7" r="2" %s/><path d="M8 17h6a3 3 0 0 0 0-6h-4a3 3 0 0 1 0-6h6" %s/>'
            % (s(c), s(c), s(c)))


def magnifier(sign):
    body = '<circle cx="10.5" cy="10.5" r="6" %s/><path d="M15 15l5 5M8 10.5h5" %s/>' % (s(NOR), s(NOR))
    if sign == "+":
        body += '<path d="M10.5 8v5" %s/>' % s(NOR)
    return body


def focus(sign):
    body = '<path d="M4 8V4h4M16 4h4v4M20 16v4h-4M8 20H4v-4" %s/><path d="M9 12h6" %s/>' % (s(NOR), s(NOR))
    if sign == "+":
        body += '<path d="M12 9v6" %s/>' % s(NOR)
    return body


def iris(sign):
    body = ('<circle cx="12" cy="12" r="8" %s/><path d="M12 4l3 8M20 12l-8 3M12 20l-3-8M4 12l8-3" %s/>'
            % (s(NOR), s(NOR)))
    return body + ('<circle cx="19" cy="5" r="3" fill="%s"/>' % (ON if sign == "+" else DIS))


def light(c):
    return ('<path d="M9 17h6M10 20h4M12 4a5 5 0 0 1 3 9v2H9v-2a5 5 0 0 1 3-9z" %s/>' % s(c))


def wiper(angle):
    return ('<path d="M4 19a8 8 0 0 1 16 0" %s/><path d="M12 19L12 8" %s transform="rotate(%d 12 19)"/>'
            % (s(NOR), s(NOR), angle))


def deicing(c):
    return ('<path d="M12 3v18M4.5 7.5l15 9M19.5 7.5l-15 9" %s/><path d="M10 5l2 2 2-2M10 19l2-2 2 2" %s/>'
            % (s(c), s(c)))


FUNCTIONS = {
    "Preset_nor.svg": svg(preset_tab(NOR)),
    "Preset_sli.svg": svg(preset_tab(SEL)),
    "Pattern.svg": svg(pattern_tab(NOR)),
    "Pattern_sli.svg": svg(pattern_tab(SEL)),
    "cruise.svg": svg(cruise_tab(NOR)),
    "cruise_sli.svg": svg(cruise_tab(SEL)),
    "ZoomIn.svg": svg(magnifier("+")),
    "ZoomOut.svg": svg(magnifier("-")),
    "FocusAdd.svg": svg(focus("+")),
    "FocusSub.svg": svg(focus("-")),
    "IrisAdd.svg": svg(iris("+")),
    "IrisSub.svg": svg(iris("-")),
    "LightOn.svg": svg(light(ON) + '<path d="M4 9h2M18 9h2M6 4l1.5 1.5M18 4l-1.5 1.5" %s/>' % s(ON)),
    "LightOff.svg": svg(light(NOR)),
    "WiperLeft.svg": svg(wiper(-50)),
    "WiperRight.svg": svg(wiper(50)),
    "Deicing.svg": svg(deicing(ON)),
    "DeicingRight.svg": svg(deicing(NOR)),
    "3DPos.svg": svg('<path d="M12 3l8 4.5v9L12 21l-8-4.5v-9z" %s/><path d="M12 12l8-4.5M12 12v9M12 12L4 7.5" %s/>'
                     % (s(NOR), s(NOR))),
    "KeyFocus.svg": svg('<rect x="5" y="5" width="14" height="14" rx="2" %s/><circle cx="12" cy="12" r="2.5" fill="%s"/>'
                        % (s(NOR), NOR)),
    "ResetLens.svg": svg('<path d="M19 12a7 7 0 1 1-2-5M19 4v4h-4" %s/><circle cx="12" cy="12" r="2.5" %s/>'
                         % (s(NOR), s(NOR))),
    "ManualTrack.svg": svg('<circle cx="12" cy="12" r="7" %s/><path d="M12 2v5M12 17v5M2 12h5M17 12h5" %s/>'
                           % (s(NOR), s(NOR))),
    "Menu.svg": svg('<path d="M5 7h14M5 12h14M5 17h14" %s/>' % s(NOR)),
    "OneTouchPatrol.svg": svg('<path d="M5 12a7 7 0 0 1 12-5l2-2v6h-6l2-2a5 5 0 1 0 1 6" %s/>' % s(NOR)),
    "OneTouchPark.svg": svg('<path d="M7 20V4h6a4 4 0 0 1 0 8H7" %s/>' % s(NOR)),
    "FaceSnap.svg": svg('<circle cx="12" cy="11" r="4" %s/><path d="M5 20a7 7 0 0 1 14 0M3 7V3h4M17 3h4v4" %s/>'
                        % (s(NOR), s(NOR))),
    "SyncFOV.svg": svg('<path d="M3 12l7-5v10zM21 12l-7-5v10z" %s/>' % s(NOR)),
    "RegionalFocus.svg": svg('<rect x="4" y="4" width="16" height="16" %s stroke-dasharray="3 2"/><path d="M9 12h6M12 9v6" %s/>'
                             % (s(NOR), s(NOR))),
    "RegionalExposure.svg": svg('<rect x="4" y="4" width="16" height="16" %s stroke-dasharray="3 2"/><circle cx="12" cy="12" r="3.5" %s/>'
                                % (s(NOR), s(NOR))),
    "PointAdd.svg": svg('<path d="M12 5v14M5 12h14" %s/>' % s(NOR)),
    "PointDelete.svg": svg('<path d="M5 12h14" %s/>' % s(NOR)),
    "PointUp.svg": svg('<path d="M12 19V5M6 11l6-6 6 6" %s/>' % s(NOR)),
    "PointDown.svg": svg('<path d="M12 5v14M6 13l6 6 6-6" %s/>' % s(NOR)),
}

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
    "Edit.svg": svg(edit(NOR)),
    "Add_dis.svg": svg(add(DIS)),
    "save.svg": svg(save(NOR)),
}


def main():
    files = []
    for name, body in DISC.items():
        with open("PtzPanel/Disc_" + name, "w") as f:
            f.write(body)
        files.append(("/Orvo7731/PTZ/Images/Public/Component/PTZ", name, "PtzPanel/Disc_" + name))
    for name, body in FUNCTIONS.items():
        with open("PtzPanel/Panel_" + name, "w") as f:
            f.write(body)
        files.append(("/Orvo7731/PTZ/Images/Public/Component/PTZ", name, "PtzPanel/Panel_" + name))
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
