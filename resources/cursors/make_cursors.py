#!/usr/bin/env python3
"""Draws the tool cursor images of this folder as 32 x 32 RGBA PNG files, and the eyedropper
loupe's 125 x 125 frame.

Each cursor is a black shape with a white outline on a transparent ground, so that it shows on
light and dark images alike. Run it from any folder; it writes next to itself.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from pngfile import write_rgba as png  # noqa: E402

SIZE = 32
HERE = os.path.dirname(os.path.abspath(__file__))


def render(inside):
    """Black where inside(x, y) holds, white on the pixels around it, transparent elsewhere."""
    shape = [[inside(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if shape[y][x]:
                row.append((0, 0, 0, 255))
            elif any(0 <= y + dy < SIZE and 0 <= x + dx < SIZE and shape[y + dy][x + dx]
                     for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                row.append((255, 255, 255, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def segment(px, py, ax, ay, bx, by, width):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy) <= width / 2


def eyedrop(x, y):
    # A pipette from the tip at the lower left to a bulb at the upper right.
    return segment(x, y, 2, 30, 20, 12, 3) or math.hypot(x - 24, y - 8) <= 5


def zoom_in(x, y):
    d = math.hypot(x - 12, y - 12)
    ring = 7.5 <= d <= 10
    plus = (abs(x - 12) <= 1 and abs(y - 12) <= 5) or (abs(y - 12) <= 1 and abs(x - 12) <= 5)
    return ring or plus or segment(x, y, 19, 19, 29, 29, 4)


def dragging(x, y):
    # A closed hand: a palm with four knuckles.
    palm = 9 <= x <= 25 and 13 <= y <= 27
    knuckles = any(math.hypot(x - cx, y - 12) <= 2.5 for cx in (11, 15, 19, 23))
    return palm or knuckles or segment(x, y, 6, 16, 10, 22, 4)


def magic_wand(x, y):
    star = any(segment(x, y, 24, 8, 24 + 6 * math.cos(a), 8 + 6 * math.sin(a), 2)
               for a in (k * math.pi / 4 for k in range(8)))
    return star or segment(x, y, 3, 29, 20, 12, 3)


def paint_bucket(x, y):
    # A tilted pail with paint running from its lip.
    u = (x - 16) * math.cos(0.6) + (y - 16) * math.sin(0.6)
    v = -(x - 16) * math.sin(0.6) + (y - 16) * math.cos(0.6)
    pail = -7 <= u <= 7 and -8 <= v <= 8
    drip = segment(x, y, 27, 18, 27, 27, 3)
    return pail or drip


def open_hand(x, y):
    # A flat palm with four spread fingers and a thumb.
    palm = 10 <= x <= 24 and 15 <= y <= 27
    fingers = any(segment(x, y, cx, 15, cx + dx, 5, 3) for cx, dx in ((11, -1), (15, 0), (19, 0), (23, 1)))
    return palm or fingers or segment(x, y, 10, 19, 5, 13, 3)


def lens(x, y):
    d = math.hypot(x - 12, y - 12)
    return 7.5 <= d <= 10 or segment(x, y, 19, 19, 29, 29, 4)


def zoom_none(x, y):
    return lens(x, y)


def zoom_out(x, y):
    return lens(x, y) or (abs(y - 12) <= 1 and abs(x - 12) <= 5)


def eyedrop_sign(plus):
    def inside(x, y):
        bar = abs(y - 26) <= 1 and abs(x - 25) <= 5
        stem = plus and abs(x - 25) <= 1 and abs(y - 26) <= 5
        return eyedrop(x, y) or bar or stem
    return inside


def move_select(x, y):
    # An arrow with its tip at the hot spot (1, 1) and a four-way cross below its right.
    arrow = x >= 1 and y >= 1 and x <= 1 + (y - 1) * 0.6 and y <= 14
    cross = segment(x, y, 12, 20, 24, 20, 2) or segment(x, y, 18, 14, 18, 26, 2)
    return arrow or cross


def disabled_tool(x, y):
    # A ring crossed by a slash, centred on the hot spot (9, 9).
    d = math.hypot(x - 9, y - 9)
    return 5.5 <= d <= 7.5 or (d <= 7.5 and segment(x, y, 4, 14, 14, 4, 2))


def pen(x, y):
    # A pencil from its point at the hot spot (2, 19) up to the right, with a band near its end.
    shaft = segment(x, y, 5, 16, 17, 4, 4)
    point = segment(x, y, 2, 19, 5, 16, 2)
    band = segment(x, y, 16, 5, 19, 2, 4)
    return shaft or point or band


def loupe_frame():
    """The eyedropper loupe's frame, 125 x 125 around the centre pixel: thin dark circles on the
    rims of the two rings (radii 34, 48 and 60) with a light line beside each, and the ring
    dividers on the left and upward axes; transparent elsewhere, so the loupe shows through."""
    side = 125
    rows = []
    for y in range(side):
        row = []
        for x in range(side):
            dx, dy = x - 62, y - 62
            d = math.hypot(dx, dy)
            pixel = (0, 0, 0, 0)
            for r in (34, 48, 60):
                if abs(d - (r - 0.5)) <= 0.5:
                    pixel = (40, 40, 40, 255)
                elif abs(d - (r + 0.5)) <= 0.5 and r != 60:
                    pixel = (220, 220, 220, 160)
            on_axis = (dx == 0 and dy < 0) or (dy == 0 and dx < 0)
            if on_axis and 34 <= d <= 60:
                pixel = (40, 40, 40, 200)
            row.append(pixel)
        rows.append(row)
    return rows


def main():
    images = {
        "EyeDrop_32x32.png": eyedrop,
        "ZoomIn.png": zoom_in,
        "Resources/EyeDrop_32x32.png": eyedrop,
        "Resources/Dragging_32x32.png": dragging,
        "Resources/MagicWand_32x32.png": magic_wand,
        "Resources/paint_bucket_32x32.png": paint_bucket,
        # The view tools' cursors.
        "HandOpen.png": open_hand,
        "HandClose.png": dragging,
        "ZoomNone.png": zoom_none,
        "ZoomOut.png": zoom_out,
        "EyeDropAdd_32x32.png": eyedrop_sign(True),
        "EyeDropSub_32x32.png": eyedrop_sign(False),


        "move_select_16x16.png": move_select,
        "disabled_tool.png": disabled_tool,
        "pen_cursor.png": pen,
    }
    for name, inside in images.items():
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        png(path, render(inside))
    png(os.path.join(HERE, "EyeDrop_frame.png"), loupe_frame())


if __name__ == "__main__":
    main()
