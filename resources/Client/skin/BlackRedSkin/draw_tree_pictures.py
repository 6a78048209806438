#!/usr/bin/env python3
"""Draws the pictures of the main view's group tree and its camera menu: the
camera and group icons with their offline, playing, recording and alarm
looks, the hover buttons of a row (play, disabled play, more), the menu
entries' icons (stream, edit) and the check mark at the right of a chosen
menu entry, as 16 x 16 and 24 x 24 SVG text with the standard library only.
Run it from this folder to refresh the files."""

GREY = "#C8C8C8"
DARK = "#5C5F64"
RED = "#E0303A"
GREEN = "#3DBB62"
BG = "#3A3D42"

OUT = "MainViewTree/Images/"


def svg(name, size, body):
    with open(OUT + name, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
                % (size, size, size, size, body))


def camera(colour):
    # A box camera body with its lens on the right.
    return ('<rect x="1.5" y="4.5" width="9" height="7" rx="1.2" fill="none" stroke="%s" stroke-width="1.4"/>'
            '<path d="M10.5 7 L14.5 5 V11 L10.5 9 Z" fill="%s"/>' % (colour, colour))


def badge(colour, shape):
    # A small mark at the bottom right: a dot (recording, alarm) or a play wedge.
    if shape == "dot":
        return '<circle cx="12.5" cy="12.5" r="2.6" fill="%s" stroke="#202226" stroke-width="0.8"/>' % colour
    return '<path d="M10.5 9.5 L15.5 12.5 L10.5 15.5 Z" fill="%s" stroke="#202226" stroke-width="0.6"/>' % colour


def group(colour):
    return ('<path d="M1.5 4 H6 L7.5 5.5 H14.5 V13 H1.5 Z" fill="none" stroke="%s" stroke-width="1.4"'
            ' stroke-linejoin="round"/>' % colour)


def button(body):
    return '<circle cx="12" cy="12" r="11" fill="%s"/>%s' % (BG, body)


PLAY = '<path d="M9.5 7.5 L17 12 L9.5 16.5 Z" fill="%s"/>'
MORE = ''.join('<circle cx="%d" cy="12" r="1.7" fill="%s"/>' % (x, GREY) for x in (7, 12, 17))


if __name__ == "__main__":
    svg("Camera.svg", 16, camera(GREY))
    svg("CameraOffline.svg", 16, camera(DARK))
    svg("CameraAlarm.svg", 16, camera(RED))
    svg("CameraPlaying.svg", 16, camera(GREY) + badge(GREEN, "play"))
    svg("CameraPlayingAlarm.svg", 16, camera(RED) + badge(GREEN, "play"))
    svg("CameraRecording.svg", 16, camera(GREY) + badge(RED, "dot"))
    svg("CameraRecordingAlarm.svg", 16, camera(RED) + badge(RED, "dot"))
    svg("Group.svg", 16, group(GREY))
    svg("GroupAlarm.svg", 16, group(RED))
    svg("PlaywithBg.svg", 24, button(PLAY % GREY))
    svg("Play_dis.svg", 24, button(PLAY % DARK))
    svg("MorewithBg.svg", 24, button(MORE))
    svg("Stream.svg", 16, '<path d="M2 5 H14 M2 8 H11 M2 11 H14" stroke="%s" stroke-width="1.4"'
        ' stroke-linecap="round"/>' % GREY)
    svg("Edit.svg", 16, '<path d="M3 13 L3.6 10.4 L10.8 3.2 L12.8 5.2 L5.6 12.4 Z" fill="none" stroke="%s"'
        ' stroke-width="1.3" stroke-linejoin="round"/>' % GREY)
    svg("MenuChecked.svg", 16, '<path d="M3.5 8.5 L6.5 11.5 L12.5 4.5" fill="none" stroke="%s"'
        ' stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>' % RED)
