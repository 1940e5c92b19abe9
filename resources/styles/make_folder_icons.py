#!/usr/bin/env python3
"""Draws the two folder pixmaps of the texture archive's folder tree as 16 x 16 RGBA PNG files.

A closed folder and an open one, grey with a darker outline on a transparent ground ("_bw": no
colour, so they suit every style). Run it from any folder; it writes next to itself.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pngfile import write_rgba as png  # noqa: E402

SIZE = 16
HERE = os.path.dirname(os.path.abspath(__file__))
CLEAR = (0, 0, 0, 0)
EDGE = (70, 70, 70, 255)
FILL = (170, 170, 170, 255)
LIGHT = (215, 215, 215, 255)


def folder(open_):
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]

    def box(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                pixels[y][x] = EDGE if edge else colour

    box(1, 3, 6, 5, FILL)  # the tab
    box(1, 4, 14, 13, FILL)  # the body
    if open_:
        # The front flap, tilted open: a lighter band shifted right as it rises.
        for y in range(7, 14):
            shift = (13 - y) // 2
            for x in range(2 + shift, 15):
                pixels[y][x] = EDGE if y in (7, 13) or x in (2 + shift, 14) else LIGHT
    return pixels


png(os.path.join(HERE, "zip_folder_normal_bw.png"), folder(False))
png(os.path.join(HERE, "zip_folder_open_bw.png"), folder(True))
