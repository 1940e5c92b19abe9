#!/usr/bin/env python3
"""Draws the legacy style's skin images as small RGBA PNG files under OldStyle/skin/.

Five slider pieces (the handle, the bands left and right of it, the groove's two end caps) and
four progress-bar pieces. The bands and the bar are stretched by their users, so they are narrow;
the handle and the caps are drawn unscaled. Run it from any folder; it writes next to itself.
"""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "OldStyle", "skin")
CLEAR = (0, 0, 0, 0)


def png(name, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def band(width, height, top, bottom, edge):
    """A vertical gradient from top to bottom with a one-pixel edge line above and below."""
    rows = []
    for y in range(height):
        if y in (0, height - 1):
            rows.append([edge] * width)
            continue
        t = (y - 1) / max(1, height - 3)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        rows.append([colour] * width)
    return rows


def cap(width, height, fill, edge, left):
    """A groove end: rounded on its outer side, transparent at the two outer corners."""
    rows = band(width, height, fill, fill, edge)
    outer = 0 if left else width - 1
    rows[0][outer] = CLEAR
    rows[height - 1][outer] = CLEAR
    for y in range(1, height - 1):
        rows[y][outer] = edge
    return rows


def handle(width, height):
    """A raised knob: light face, dark outline, a grip line down the middle."""
    outline = (70, 70, 70, 255)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            corner = (x in (0, width - 1)) and (y in (0, height - 1))
            if corner:
                row.append(CLEAR)
            elif x in (0, width - 1) or y in (0, height - 1):
                row.append(outline)
            elif x == width // 2:
                row.append((120, 120, 120, 255))
            else:
                shade = round(235 - 50 * y / (height - 1))
                row.append((shade, shade, shade, 255))
        rows.append(row)
    return rows


GROOVE = 6
BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE = (90, 150, 235), (40, 95, 200), (25, 60, 140, 255)
GREY_TOP, GREY_BOTTOM, GREY_EDGE = (205, 205, 205), (165, 165, 165), (110, 110, 110, 255)

os.makedirs(HERE, exist_ok=True)
png("slider_brush.png", handle(11, 18))
png("slider_blue_brush.png", band(1, GROOVE, BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE))
png("slider_grey_brush.png", band(1, GROOVE, GREY_TOP, GREY_BOTTOM, GREY_EDGE))
png("slider_left_brush.png", cap(2, GROOVE, BLUE_TOP, BLUE_EDGE, True))
png("slider_right_brush.png", cap(2, GROOVE, GREY_TOP, GREY_EDGE, False))
png("progress_bar_left.png", cap(3, 12, GREY_TOP, GREY_EDGE, True))
png("progress_bar_right.png", cap(3, 12, GREY_TOP, GREY_EDGE, False))
png("progress_bar_bar.png", band(1, 12, BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE))
png("progress_bar_no_bar.png", band(1, 12, GREY_TOP, GREY_BOTTOM, GREY_EDGE))
