#!/usr/bin/env python3
"""Writes tiny DNG files (and two impostors) for the RAW format's tests, with the Python standard
library only; the JPEG preview and the JPEG impostor are encoded by `cjpeg`.

Usage: make_dng.py OUTDIR        writes every fixture below into OUTDIR
       make_dng.py OUTDIR NAME   writes only that one (also the large ones, written only on demand)

Each DNG is little-endian TIFF: IFD0 carries the DNG tags and either the raw image itself or a
preview whose SubIFD holds the raw image. All pixel data follows the IFDs, so a file cut at the
end of its IFDs still opens but has nothing to unpack. Sides stay at least 64 x 48.
"""
import os
import struct
import subprocess
import sys
import zlib

BYTE, ASCII, SHORT, LONG, RATIONAL, SRATIONAL = 1, 2, 3, 4, 5, 10
SIZES = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8, SRATIONAL: 8}


def pack_values(kind, values):
    if kind == ASCII:
        return values.encode("ascii") + b"\0"
    if kind == BYTE:
        return bytes(values)
    if kind == SHORT:
        return struct.pack("<%dH" % len(values), *values)
    if kind == LONG:
        return struct.pack("<%dI" % len(values), *values)
    fmt = "<ii" if kind == SRATIONAL else "<II"
    return b"".join(struct.pack(fmt, n, d) for n, d in values)


class Tiff:
    """Builds the file in two passes: IFDs and their out-of-line values first, then strips."""

    def __init__(self):
        self.ifds = []  # list of (entries, strips); entries: tag -> (kind, values)

    def add_ifd(self, entries, strip):
        self.ifds.append((entries, strip))
        return len(self.ifds) - 1

    def build(self, chain, sub_of=None):
        """chain: IFD indexes in the main chain; sub_of: {parent: [children]} for SubIFDs."""
        sub_of = sub_of or {}
        order = list(chain) + [c for p in chain for c in sub_of.get(p, [])]
        # Sizes of each IFD block (entries plus out-of-line data), with placeholder offsets.
        layout = {}
        pos = 8
        for i in order:
            entries = dict(self.ifds[i][0])
            entries[273] = (LONG, [0])
            entries[279] = (LONG, [len(self.ifds[i][1])])
            if i in sub_of:
                entries[330] = (LONG, [0] * len(sub_of[i]))
            layout[i] = (pos, entries)
            size = 2 + 12 * len(entries) + 4
            for kind, values in entries.values():
                data = pack_values(kind, values)
                if len(data) > 4:
                    size += len(data) + (len(data) & 1)
            pos += size
        ifd_end = pos
        strip_at = {}
        for i in order:
            strip_at[i] = pos
            pos += len(self.ifds[i][1]) + (len(self.ifds[i][1]) & 1)
        out = bytearray(b"II*\0" + struct.pack("<I", layout[order[0]][0]))
        for n, i in enumerate(order):
            start, entries = layout[i]
            assert len(out) == start
            entries[273] = (LONG, [strip_at[i]])
            if i in sub_of:
                entries[330] = (LONG, [layout[c][0] for c in sub_of[i]])
            nxt = 0
            if i in chain and chain.index(i) + 1 < len(chain):
                nxt = layout[chain[chain.index(i) + 1]][0]
            tags = sorted(entries)
            extra_at = start + 2 + 12 * len(tags) + 4
            block = bytearray(struct.pack("<H", len(tags)))
            extra = bytearray()
            for tag in tags:
                kind, values = entries[tag]
                data = pack_values(kind, values)
                count = len(data) // SIZES[kind]
                if len(data) <= 4:
                    block += struct.pack("<HHI", tag, kind, count) + data.ljust(4, b"\0")
                else:
                    block += struct.pack("<HHII", tag, kind, count, extra_at + len(extra))
                    extra += data + (b"\0" if len(data) & 1 else b"")
            block += struct.pack("<I", nxt)
            out += block + extra
        assert len(out) == ifd_end
        for i in order:
            strip = self.ifds[i][1]
            out += strip + (b"\0" if len(strip) & 1 else b"")
        return bytes(out), ifd_end


def dng_tags(orientation=1, model="Vestiform Test Camera"):
    return {
        271: (ASCII, "Vestiform"),
        272: (ASCII, model),
        274: (SHORT, [orientation]),
        50706: (BYTE, [1, 4, 0, 0]),
        50707: (BYTE, [1, 1, 0, 0]),
        50708: (ASCII, model),
        50721: (SRATIONAL, [(10000, 10000), (0, 10000), (0, 10000), (0, 10000), (10000, 10000),
                            (0, 10000), (0, 10000), (0, 10000), (10000, 10000)]),
        50728: (RATIONAL, [(1, 2), (1, 1), (2, 3)]),
        50778: (SHORT, [21]),
    }


def raw_pixels(width, height, samples=1):
    """A smooth 16-bit ramp with a bright square, so every decoder sees structure."""
    data = bytearray()
    for y in range(height):
        for x in range(width):
            v = 1024 + (x * 40000) // width + (y * 12000) // height
            if width // 4 <= x < width // 2 and height // 4 <= y < height // 2:
                v = 60000
            data += struct.pack("<H", min(v, 65535)) * samples
    return bytes(data)


def raw_ifd(width, height, linear=False, large=False):
    tags = {
        254: (LONG, [0]),
        256: (LONG, [width]),
        257: (LONG, [height]),
        258: (SHORT, [16]),
        259: (SHORT, [1]),
        262: (SHORT, [34892 if linear else 32803]),
        277: (SHORT, [1]),
        278: (LONG, [height]),
        284: (SHORT, [1]),
        50717: (LONG, [65535]),
    }
    if not linear:
        tags[33421] = (SHORT, [2, 2])
        tags[33422] = (BYTE, [0, 1, 1, 2])
    return tags, fast_raw_pixels(width, height) if large else raw_pixels(width, height)


def rgb_pixels(width, height):
    data = bytearray()
    for y in range(height):
        for x in range(width):
            data += bytes(((x * 255) // width, (y * 255) // height, 255 - (x * 255) // width))
    return bytes(data)


def ppm(width, height):
    return b"P6\n%d %d\n255\n" % (width, height) + rgb_pixels(width, height)


def cjpeg(width, height):
    return subprocess.run(["cjpeg", "-quality", "90"], input=ppm(width, height), check=True,
                          stdout=subprocess.PIPE).stdout


def png(width, height):
    raw = b"".join(b"\0" + rgb_pixels(width, height)[y * width * 3:(y + 1) * width * 3]
                   for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def plain_dng(width=64, height=48, orientation=1, linear=False):
    t = Tiff()
    tags, strip = raw_ifd(width, height, linear)
    tags.update(dng_tags(orientation))
    t.add_ifd(tags, strip)
    return t.build([0])


def fast_raw_pixels(width, height):
    """The ramp of raw_pixels for large images: 16 row patterns repeated, built in seconds."""
    rows = [struct.pack("<%dH" % width, *[(1024 + (x * 40000) // width + k * 700 + ((x * 7919) % 997))
                                           & 0xFFFF for x in range(width)]) for k in range(16)]
    return b"".join(rows[(y // 8) % 16] for y in range(height))


def preview_dng(preview_w, preview_h, jpeg, width=64, height=48, large=False):
    t = Tiff()
    if jpeg:
        strip = cjpeg(preview_w, preview_h)
        photometric, compression = 6, 7
    else:
        strip = rgb_pixels(preview_w, preview_h)
        photometric, compression = 2, 1
    tags = {
        254: (LONG, [1]),
        256: (LONG, [preview_w]),
        257: (LONG, [preview_h]),
        258: (SHORT, [8, 8, 8]),
        259: (SHORT, [compression]),
        262: (SHORT, [photometric]),
        277: (SHORT, [3]),
        278: (LONG, [preview_h]),
        284: (SHORT, [1]),
    }
    tags.update(dng_tags())
    top = t.add_ifd(tags, strip)
    raw_tags, raw_strip = raw_ifd(width, height, large=large)
    sub = t.add_ifd(raw_tags, raw_strip)
    return t.build([top], {top: [sub]})


FIXTURES = {
    "bayer.dng": lambda: plain_dng()[0],
    "bayer-o3.dng": lambda: plain_dng(orientation=3)[0],
    "bayer-o6.dng": lambda: plain_dng(orientation=6)[0],
    "bayer-o8.dng": lambda: plain_dng(orientation=8)[0],
    "linear-mono.dng": lambda: plain_dng(linear=True)[0],
    "rgb-preview.dng": lambda: preview_dng(160, 120, jpeg=False)[0],
    "rgb-preview-256.dng": lambda: preview_dng(256, 171, jpeg=False)[0],
    "jpeg-preview.dng": lambda: preview_dng(160, 120, jpeg=True)[0],
    "cut.dng": lambda: (lambda built: built[0][:built[1]])(plain_dng()),
    "png-named.dng": lambda: png(64, 48),
    "jpeg-named.dng": lambda: cjpeg(64, 48),
}


# The benchmark's file: 24 megapixels with a 1600 x 1067 JPEG preview.
LARGE = {
    "large-24mp.dng": lambda: preview_dng(1600, 1067, jpeg=True, width=6000, height=4000, large=True)[0],
}


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    names = [sys.argv[2]] if len(sys.argv) == 3 else list(FIXTURES)
    for name in names:
        with open(os.path.join(out, name), "wb") as f:
            f.write({**FIXTURES, **LARGE}[name]())


if __name__ == "__main__":
    main()
