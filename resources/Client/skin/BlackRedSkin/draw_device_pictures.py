#!/usr/bin/env python3
"""Draws the pictures of the device management forms: the tip icon beside
an option (a grey ring with an "i") and the indicators of the add form's
mode buttons (a ring, red-centred when chosen), and the network-parameter
icon of the online-device table (three linked nodes, light grey, a darker
grey when disabled), as 24 x 24 and 16 x 16 SVG
text with the standard library only. Run it from this folder to refresh
the files."""

GREY = "#9A9EA4"
RING = "#B3B3B3"
RED = "#C8102E"


def svg(path, size, body):
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
                % (size, size, size, size, body))


TIP = ('<circle cx="12" cy="12" r="8.2" fill="none" stroke="%s" stroke-width="1.6"/>'
       '<circle cx="12" cy="8.2" r="1.2" fill="%s"/>'
       '<path d="M12 11 V16.5" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>' % (GREY, GREY, GREY))
RADIO_OFF = '<circle cx="8" cy="8" r="6.2" fill="none" stroke="%s" stroke-width="1.4"/>' % RING
RADIO_ON = ('<circle cx="8" cy="8" r="6.2" fill="none" stroke="%s" stroke-width="1.4"/>'
            '<circle cx="8" cy="8" r="3.4" fill="%s"/>' % (RED, RED))

NET_NORMAL = "#C8C8C8"
NET_DISABLED = "#5C5F64"


def net(colour):
    return ('<g fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round">'
            '<rect x="9" y="3.5" width="6" height="5" rx="1"/>'
            '<rect x="3.5" y="15.5" width="6" height="5" rx="1"/>'
            '<rect x="14.5" y="15.5" width="6" height="5" rx="1"/>'
            '<path d="M12 8.5 V12 M6.5 15.5 V12 H17.5 V15.5"/></g>' % colour)


if __name__ == "__main__":
    svg("Device/Images/Tip.svg", 24, TIP)
    svg("Device/Images/RadioOff.svg", 16, RADIO_OFF)
    svg("Device/Images/RadioOn.svg", 16, RADIO_ON)
    svg("Device/Images/Net.svg", 24, net(NET_NORMAL))
    svg("Device/Images/NetDis.svg", 24, net(NET_DISABLED))
