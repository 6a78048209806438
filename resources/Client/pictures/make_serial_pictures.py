#!/usr/bin/env python3
"""Draws the pictures of the found-serial-devices table: the refresh arrow in
the header of its name column (16 x 16 SVG, light grey on the dark skin).
Standard library only; run it from this folder to refresh the files."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

REFRESH = ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
           '<g stroke="#cccccc" stroke-width="1.5" fill="none" stroke-linecap="round" stroke-linejoin="round">'
           '<path d="M13 8 A5 5 0 1 1 11.5 4.5"/>'
           '<path d="M11.8 1.8 V4.8 H8.8"/>'
           '</g></svg>\n')


def main():
    folder = os.path.join(HERE, "SerialDevices")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Refresh.svg"), "w") as f:
        f.write(REFRESH)


if __name__ == "__main__":
    main()
