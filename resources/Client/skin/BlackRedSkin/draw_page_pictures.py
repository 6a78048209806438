#!/usr/bin/env python3
"""Draws the pictures of the live-view page (24 x 24 SVG line pictures on a
transparent ground): the tool bar's sound, curve, division, stop-all and
full-screen buttons, the curve panel's rule, history and close buttons, the
full-screen action's two pictures, the PTZ area's up and down buttons (with
their disabled looks) and the left pane's 9 x 60 shrink button (collapse and
expand, normal and hover). Standard library only; run it from this folder."""
import os

LIGHT = "#c8ccd2"
HOVER = "#ffffff"
DISABLED = "#5c6068"
RED = "#e0393e"
BASE = "ClientCommon/Images"


def svg(path, body, colour=LIGHT, size=(24, 24), width=1.6):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<g stroke="%s" stroke-width="%.1f" fill="none" stroke-linecap="round" stroke-linejoin="round">'
                '%s</g></svg>\n' % (size[0], size[1], size[0], size[1], colour, width, body))


SPEAKER = '<path d="M4 9h4l5-4v14l-5-4H4z"/>'
PICTURES = {
    "Toolbar/VolumeOpen_nor.svg": SPEAKER + '<path d="M16 9a4 4 0 0 1 0 6"/><path d="M18.5 6.5a7.5 7.5 0 0 1 0 11"/>',
    "Toolbar/VolumeClose_nor.svg": SPEAKER + '<path d="M16 9l5 6M21 9l-5 6"/>',
    "Toolbar/curveReal_nor.svg": '<path d="M3 20h18M3 20V4"/><path d="M5 15l4-5 4 3 6-7"/>',
    "Toolbar/curveHistory_nor.svg": '<path d="M3 20h18M3 20V4"/><path d="M5 16l4-3 4 2 6-6"/>'
                                    '<circle cx="17" cy="6" r="3"/><path d="M17 4.5V6h1.2"/>',
    "Toolbar/Screen_nor.svg": '<rect x="3" y="4" width="18" height="16" rx="1"/><path d="M12 4v16M3 12h18"/>',
    "Toolbar/StopAll_nor.svg": '<rect x="3" y="4" width="18" height="16" rx="1"/><rect x="9" y="9" width="6" height="6"/>',
    "Toolbar/FullScreen_nor.svg": '<path d="M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5"/>',
    "Toolbar/Config_small.svg": '<circle cx="12" cy="12" r="3"/><path d="M12 3v3M12 18v3M3 12h3M18 12h3'
                                'M5.6 5.6l2.1 2.1M16.3 16.3l2.1 2.1M5.6 18.4l2.1-2.1M16.3 7.7l2.1-2.1"/>',
    "Icon/ic_delete_nor.svg": '<path d="M6 6l12 12M18 6L6 18"/>',
    "Icon/FullScreen.svg": '<path d="M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5"/>',
    "Icon/FullScreenExit_nor.svg": '<path d="M9 4v5H4M20 9h-5V4M15 20v-5h5M4 15h5v5"/>',
    "MainView/downPTZ.svg": '<path d="M6 9l6 6 6-6"/>',
    "MainView/upPTZ.svg": '<path d="M6 15l6-6 6 6"/>',
}
FOLDERS = {
    "Toolbar": "Toolbar/Images/Public/Control/Toolbar",
    "Icon": "Icon/Images/Public/Icon",
    "MainView": "MainView/Images/MainView",
}

aliases = []
for name, body in PICTURES.items():
    part, file = name.split("/")
    out = os.path.join(BASE, part, file)
    svg(out, body, RED if file.startswith("StopAll") else LIGHT)
    aliases.append((FOLDERS[part] + "/" + file, out))
# Disabled looks.
for name in ("Toolbar/StopAll_nor.svg", "MainView/downPTZ.svg", "MainView/upPTZ.svg"):
    part, file = name.split("/")
    disabled = file.replace("_nor", "").replace(".svg", "_dis.svg")
    out = os.path.join(BASE, part, disabled)
    svg(out, PICTURES[name], DISABLED)
    aliases.append((FOLDERS[part] + "/" + disabled, out))
# The shrink button: a slim tab with an arrow pointing where the pane goes.
for state, colour in (("nor", LIGHT), ("hov", HOVER)):
    for kind, arrow in (("SepHide", '<path d="M6 24l-3 6 3 6"/>'), ("SepShow", '<path d="M3 24l3 6-3 6"/>')):
        out = os.path.join(BASE, "Split", "%s_%s.svg" % (kind, state))
        svg(out, '<rect x="0.5" y="0.5" width="8" height="59" rx="2" fill="#2e3136" stroke="#3d4148"/>' + arrow,
            colour, (9, 60), 1.2)
        aliases.append(("Split/Images/Public/Control/Split/%s_%s.svg" % (kind, state), out))

with open("page_pictures.txt", "w") as f:
    for alias, path in sorted(aliases):
        f.write('    <file alias="%s">%s</file>\n' % (alias, path))
