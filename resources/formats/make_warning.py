#!/usr/bin/env python3
"""Draws Warning.png, the 16 x 16 icon the save-options panels show beside a content that the
save will lose: an amber triangle with a dark exclamation mark on a transparent ground.

Run it from any folder; it writes next to itself.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pngfile import write_rgba as png  # noqa: E402

SIZE = 16
SAMPLES = 4
HERE = os.path.dirname(os.path.abspath(__file__))

AMBER = (245, 180, 20)
EDGE = (150, 95, 0)
MARK = (40, 30, 10)


def inside_triangle(x, y, inset):
    # Apex at the top centre, base along the bottom.
    top, bottom = 1.0 + inset * 1.6, 15.0 - inset
    if y < top or y > bottom:
        return False
    half = (y - top) / (bottom - top) * (7.0 - inset * 1.2)
    return abs(x - 8.0) <= half


def in_mark(x, y):
    bar = abs(x - 8.0) <= 1.0 and 5.0 <= y <= 10.5
    dot = abs(x - 8.0) <= 1.0 and 11.8 <= y <= 13.6
    return bar or dot


def pixel(px, py):
    colour = [0.0, 0.0, 0.0]
    cover = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if not inside_triangle(x, y, 0.0):
                continue
            cover += 1
            c = MARK if in_mark(x, y) else AMBER if inside_triangle(x, y, 1.0) else EDGE
            for i in range(3):
                colour[i] += c[i]
    if cover == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(v / cover)) for v in colour) + (int(round(255 * cover / SAMPLES**2)),)


def main():
    pixels = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    png(os.path.join(HERE, "Warning.png"), pixels)


if __name__ == "__main__":
    main()
