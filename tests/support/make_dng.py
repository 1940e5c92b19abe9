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
import tempfile
import zlib

BYTE, ASCII, SHORT, LONG, RATIONAL, UNDEFINED, SRATIONAL = 1, 2, 3, 4, 5, 7, 10
SIZES = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8, UNDEFINED: 1, SRATIONAL: 8}


def pack_values(kind, values):
    if kind == ASCII:
        return values.encode("ascii") + b"\0"
    if kind in (BYTE, UNDEFINED):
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

    def build(self, chain, sub_of=None, links=None):
        """chain: IFD indexes in the main chain; sub_of: {parent: [children]} for SubIFDs;
        links: {parent: {tag: child}} for single-IFD pointers such as the EXIF and GPS IFDs.
        An IFD whose strip is None (a directory of tags only) gets no strip tags."""
        sub_of = sub_of or {}
        links = links or {}
        order = list(chain) + [c for p in chain for c in sub_of.get(p, [])]
        order += [c for p in list(order) for c in links.get(p, {}).values()]
        # Sizes of each IFD block (entries plus out-of-line data), with placeholder offsets.
        layout = {}
        pos = 8
        for i in order:
            entries = dict(self.ifds[i][0])
            if self.ifds[i][1] is not None:
                entries[273] = (LONG, [0])
                entries[279] = (LONG, [len(self.ifds[i][1])])
            if i in sub_of:
                entries[330] = (LONG, [0] * len(sub_of[i]))
            for tag in links.get(i, {}):
                entries[tag] = (LONG, [0])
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
            strip = self.ifds[i][1] or b""
            strip_at[i] = pos
            pos += len(strip) + (len(strip) & 1)
        out = bytearray(b"II*\0" + struct.pack("<I", layout[order[0]][0]))
        for n, i in enumerate(order):
            start, entries = layout[i]
            assert len(out) == start
            if self.ifds[i][1] is not None:
                entries[273] = (LONG, [strip_at[i]])
            if i in sub_of:
                entries[330] = (LONG, [layout[c][0] for c in sub_of[i]])
            for tag, child in links.get(i, {}).items():
                entries[tag] = (LONG, [layout[child][0]])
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
            strip = self.ifds[i][1] or b""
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


def raw_ifd(width, height, linear=False, large=False, compression=1):
    tags = {
        254: (LONG, [0]),
        256: (LONG, [width]),
        257: (LONG, [height]),
        258: (SHORT, [16]),
        259: (SHORT, [compression]),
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


def plain_dng(width=64, height=48, orientation=1, linear=False, compression=1):
    t = Tiff()
    tags, strip = raw_ifd(width, height, linear, compression=compression)
    tags.update(dng_tags(orientation))
    t.add_ifd(tags, strip)
    return t.build([0])


def srational3x3(values):
    return [(int(round(v * 10000)), 10000) for v in values]


# What the described DNG writes, so that the tests compare against the same numbers.
RICH = {
    "make": "Vestiform",
    "model": "Vestiform Test exr",
    "artist": "Ana Artist",
    "description": "A described test shot",
    "software": "make_dng 2",
    "datetime": "2024:05:06 07:08:09",
    "iso": 400,
    "exposure": (1, 125),
    "fnumber": (28, 10),
    "focal": (35, 1),
    "latitude": [(48, 1), (51, 1), (2424, 100)],
    "longitude": [(2, 1), (21, 1), (720, 100)],
    "altitude": (35, 1),
    "gpstime": [(7, 1), (8, 1), (9, 1)],
    "xmp": b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF/></x:xmpmeta>',
    "neutral": [(1, 2), (1, 1), (2, 3)],
    "color1": [0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.15, 0.6],
    "color2": [0.7, -0.2, -0.05, -0.45, 1.25, 0.2, -0.1, 0.2, 0.65],
    "forward1": [0.6, 0.3, 0.05, 0.25, 0.7, 0.05, 0.0, 0.1, 0.75],
    "forward2": [0.65, 0.25, 0.05, 0.27, 0.68, 0.05, 0.01, 0.09, 0.73],
    "calibration1": [1.1, 0, 0, 0, 1.0, 0, 0, 0, 0.9],
    "calibration2": [1.05, 0, 0, 0, 1.0, 0, 0, 0, 0.95],
    "analog": [(1, 1), (1, 1), (1, 1)],
    "crop_origin": [8, 6],
    "crop_size": [48, 36],
    "baseline": (-1, 2),
    "black": [100, 101, 102, 103],
}


def described_dng():
    """A Bayer DNG with EXIF and GPS directories, texts, an XMP packet, both calibrations, forward
    and calibration matrices, analog balance, default crop, baseline exposure and a 2 x 2 black
    pattern, of a model whose name ends in "exr"."""
    r = RICH
    t = Tiff()
    tags, strip = raw_ifd(64, 48)
    tags.update(dng_tags(model=r["model"]))
    tags.update({
        270: (ASCII, r["description"]),
        305: (ASCII, r["software"]),
        306: (ASCII, r["datetime"]),
        315: (ASCII, r["artist"]),
        700: (BYTE, list(r["xmp"])),
        50713: (SHORT, [2, 2]),
        50714: (LONG, r["black"]),
        50719: (RATIONAL, [(v, 1) for v in r["crop_origin"]]),
        50720: (RATIONAL, [(v, 1) for v in r["crop_size"]]),
        50721: (SRATIONAL, srational3x3(r["color1"])),
        50722: (SRATIONAL, srational3x3(r["color2"])),
        50723: (SRATIONAL, srational3x3(r["calibration1"])),
        50724: (SRATIONAL, srational3x3(r["calibration2"])),
        50727: (RATIONAL, r["analog"]),
        50728: (RATIONAL, r["neutral"]),
        50730: (SRATIONAL, [r["baseline"]]),
        50778: (SHORT, [17]),
        50779: (SHORT, [21]),
        50964: (SRATIONAL, srational3x3(r["forward1"])),
        50965: (SRATIONAL, srational3x3(r["forward2"])),
    })
    top = t.add_ifd(tags, strip)
    exif = t.add_ifd({
        33434: (RATIONAL, [r["exposure"]]),
        33437: (RATIONAL, [r["fnumber"]]),
        34855: (SHORT, [r["iso"]]),
        36867: (ASCII, r["datetime"]),
        37386: (RATIONAL, [r["focal"]]),
    }, None)
    gps = t.add_ifd({
        0: (BYTE, [2, 3, 0, 0]),
        1: (ASCII, "N"),
        2: (RATIONAL, r["latitude"]),
        3: (ASCII, "E"),
        4: (RATIONAL, r["longitude"]),
        5: (BYTE, [0]),
        6: (RATIONAL, [r["altitude"]]),
        7: (RATIONAL, r["gpstime"]),
        9: (ASCII, "A"),
    }, None)
    return t.build([top], links={top: {34665: exif, 34853: gps}})[0]


def patterned_dng(dims, pattern, plane_colors=None):
    """A mosaic DNG with its own pattern (and plane colours, for other filters than RGB)."""
    t = Tiff()
    tags, strip = raw_ifd(72, 48)
    tags.update(dng_tags())
    tags[33421] = (SHORT, list(dims))
    tags[33422] = (BYTE, list(pattern))
    if plane_colors:
        tags[50710] = (BYTE, list(plane_colors))
    t.add_ifd(tags, strip)
    return t.build([0])[0]


def reshaped_dng(width=64, height=48, orientation=1, scale=None, staggered=False, large=False):
    """A Bayer DNG whose development changes its shape: DefaultScale's horizontal and vertical
    factors (pixels that are not square) or CFALayout 2, the staggered layout of a SuperCCD frame,
    which LibRaw turns upright by 45 degrees."""
    t = Tiff()
    tags, strip = raw_ifd(width, height, large=large)
    tags.update(dng_tags(orientation))
    if scale:
        tags[50718] = (RATIONAL, list(scale))
    if staggered:
        tags[50711] = (SHORT, [2])
    t.add_ifd(tags, strip)
    return t.build([0])[0]


def without_tag(data, tag):
    """The DNG with IFD0's entry of the tag renamed to a private tag that no reader knows."""
    out = bytearray(data)
    ifd0 = struct.unpack_from("<I", out, 4)[0]
    for i in range(struct.unpack_from("<H", out, ifd0)[0]):
        e = ifd0 + 2 + 12 * i
        if struct.unpack_from("<H", out, e)[0] == tag:
            struct.pack_into("<H", out, e, 65000)
    return bytes(out)


def linear_rgb_dng(width=64, height=48):
    """Three samples per pixel of LinearRaw data, without a colour filter."""
    t = Tiff()
    tags, _ = raw_ifd(width, height, linear=True)
    tags[258] = (SHORT, [16, 16, 16])
    tags[277] = (SHORT, [3])
    tags.update(dng_tags())
    t.add_ifd(tags, raw_pixels(width, height, samples=3))
    return t.build([0])[0]


def active_area_dng():
    """A Bayer DNG whose active area starts at row 3, column 5 of the raw frame."""
    t = Tiff()
    tags, strip = raw_ifd(72, 48)
    tags.update(dng_tags())
    tags[50829] = (LONG, [3, 5, 45, 69])
    t.add_ifd(tags, strip)
    return t.build([0])[0]


XTRANS = [1, 1, 0, 1, 1, 2,
          1, 1, 2, 1, 1, 0,
          2, 0, 1, 0, 2, 1,
          1, 1, 2, 1, 1, 0,
          1, 1, 0, 1, 1, 2,
          0, 2, 1, 2, 0, 1]


# The profile the ICC fixture embeds as its InterColorProfile tag.
ICC_PROFILE = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"

# The levels of the flat fixtures, per colour: red, green, blue.
FLAT_LEVELS = (20000, 30000, 12000)


def icc_dng():
    t = Tiff()
    tags, strip = raw_ifd(64, 48)
    tags.update(dng_tags())
    with open(ICC_PROFILE, "rb") as f:
        tags[34675] = (UNDEFINED, list(f.read()))
    t.add_ifd(tags, strip)
    return t.build([0])[0]


# A black pattern of the flat fixtures, so that no black level is estimated from their histograms
# (which would take the levels themselves).
FLAT_BLACK = {50713: (SHORT, [2, 2]), 50714: (LONG, [64, 65, 66, 67])}


def flat_bayer_dng():
    """An RGGB mosaic holding one level per colour."""
    t = Tiff()
    tags, _ = raw_ifd(64, 48)
    tags.update(dng_tags())
    tags.update(FLAT_BLACK)
    data = bytearray()
    for y in range(48):
        for x in range(64):
            data += struct.pack("<H", FLAT_LEVELS[(y & 1) + (x & 1)])
    t.add_ifd(tags, bytes(data))
    return t.build([0])[0]


def flat_linear_dng():
    """Three-sample LinearRaw data with one level per colour."""
    t = Tiff()
    tags, _ = raw_ifd(64, 48, linear=True)
    tags[258] = (SHORT, [16, 16, 16])
    tags[277] = (SHORT, [3])
    tags.update(dng_tags())
    tags.update(FLAT_BLACK)
    t.add_ifd(tags, struct.pack("<3H", *FLAT_LEVELS) * (64 * 48))
    return t.build([0])[0]


def fast_raw_pixels(width, height):
    """The ramp of raw_pixels for large images: 16 row patterns repeated, built in seconds."""
    rows = [struct.pack("<%dH" % width, *[(1024 + (x * 40000) // width + k * 700 + ((x * 7919) % 997))
                                           & 0xFFFF for x in range(width)]) for k in range(16)]
    return b"".join(rows[(y // 8) % 16] for y in range(height))


def large_mosaic_dng(width, height, pattern_dims, pattern):
    """A large mosaic DNG of the fast ramp, without a preview."""
    t = Tiff()
    tags, strip = raw_ifd(width, height, large=True)
    tags.update(dng_tags())
    tags[33421] = (SHORT, list(pattern_dims))
    tags[33422] = (BYTE, list(pattern))
    t.add_ifd(tags, strip)
    return t.build([0])[0]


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


# Previews of each kind LibRaw unpacks from a DNG's directories, valid and lying: by compression
# and depth it reads an uncompressed 8-bit bitmap, a 16-bit bitmap (Kodak's loader, or its own for
# an "Imacon" make), three planes (compression 0, a "layer") and Kodak's 65000 coding, and
# anything else as a JPEG. The preview sits in IFD0 with the raw image in its SubIFD.
def tagged_preview_dng(tags, strips, make="Vestiform", trailer=0, raw=None):
    """IFD0 holds the preview tags and the given strips, which follow the raw image's strip and
    end the file unless trailer bytes (of 0x55) follow them; tags override what the strips would
    give, so that a count or a size may lie, and raw tags those of the raw image."""
    t = Tiff()
    base = {
        254: (LONG, [1]),
        258: (SHORT, [8, 8, 8]),
        259: (SHORT, [1]),
        262: (SHORT, [2]),
        277: (SHORT, [3]),
        284: (SHORT, [1]),
    }
    base.update(dng_tags())
    base[271] = (ASCII, make)
    base.update(tags)
    base[273] = (LONG, [0] * len(strips))
    base.setdefault(279, (LONG, [len(s) for s in strips]))
    top = t.add_ifd(base, None)
    raw_tags, raw_strip = raw_ifd(64, 48)
    raw_tags.update(raw or {})
    sub = t.add_ifd(raw_tags, raw_strip)
    out = bytearray(t.build([top], {top: [sub]})[0])
    offsets = []
    for s in strips:
        offsets.append(len(out))
        out += s + (b"\0" if len(s) & 1 else b"")
    out += b"\x55" * trailer
    return set_ifd_values(bytes(out), 0, 273, offsets)


def set_ifd_values(data, index, tag, values):
    """Writes values into the LONG or SHORT tag of the index-th directory (IFD0, then its SubIFDs)
    in place; the tag keeps its count."""
    out = bytearray(data)
    ifds = [struct.unpack_from("<I", out, 4)[0]]
    n = struct.unpack_from("<H", out, ifds[0])[0]
    for i in range(n):
        t, k, c, v = struct.unpack_from("<HHII", out, ifds[0] + 2 + 12 * i)
        if t == 330:
            ifds += [v] if c == 1 else list(struct.unpack_from("<%dI" % c, out, v))
    at = ifds[index]
    n = struct.unpack_from("<H", out, at)[0]
    for i in range(n):
        entry = at + 2 + 12 * i
        t, k, c = struct.unpack_from("<HHI", out, entry)
        if t != tag:
            continue
        assert c == len(values)
        fmt = "<%d%s" % (c, "H" if k == SHORT else "I")
        where = entry + 8 if struct.calcsize(fmt) <= 4 else struct.unpack_from("<I", out, entry + 8)[0]
        struct.pack_into(fmt, out, where, *values)
        return bytes(out)
    raise KeyError(tag)


def moved_second_strip(dng, offset):
    first = struct.unpack_from("<I", dng, dng.index(struct.pack("<HHI", 273, LONG, 2)) + 8)[0]
    return set_ifd_values(dng, 0, 273, [struct.unpack_from("<I", dng, first)[0], offset])


def planes(width, height, colors=3):
    """The colours of rgb_pixels as planes, one after another."""
    rgb = rgb_pixels(width, height)
    return b"".join(rgb[c::3] for c in range(colors))


def rgb16_pixels(width, height):
    """rgb_pixels with each byte as the high byte of a 16-bit sample (low byte 0x5A)."""
    return b"".join(struct.pack("<H", v << 8 | 0x5A) for v in rgb_pixels(width, height))


def kodak65000_fallback(samples):
    """Kodak's 65000 coding in the form its decoder reads whole: 8 samples of 12 bits in six
    16-bit words, chosen when the first word's low nibble is above 12 (here every sample's low
    nibble is 13), for each run of samples the decoder asks for."""
    out = bytearray()
    for i in range(0, len(samples), 8):
        s = list(samples[i:i + 8]) + [0xD] * (8 - len(samples[i:i + 8]))
        hi0, hi1 = s[0], s[1]
        words = []
        for j in range(6):
            top = ((hi0 >> (8 - 4 * (j // 2))) & 15) if j % 2 == 0 else ((hi1 >> (8 - 4 * (j // 2))) & 15)
            words.append(top << 12 | (s[2 + j] & 0xFFF))
        out += struct.pack("<6H", *words)
    return bytes(out)


def kodak_rgb_preview(width, height):
    """A 65000-coded RGB preview: per row, runs of at most 256 pixels of three 12-bit samples."""
    out = bytearray()
    rgb = rgb_pixels(width, height)
    for y in range(height):
        for x0 in range(0, width, 256):
            n = min(256, width - x0)
            samples = [(rgb[(y * width + x) * 3 + c] << 4) | 0xD for x in range(x0, x0 + n) for c in range(3)]
            samples += [0xD] * (((n * 3 + 3) & ~3) - n * 3)
            out += kodak65000_fallback(samples)
    return bytes(out)


def progressive_jpeg(width, height, claim=None, padding=0):
    """cjpeg's progressive JPEG, its frame header claiming another size and padding bytes after
    its end when asked."""
    data = subprocess.run(["cjpeg", "-quality", "90", "-progressive"], input=ppm(width, height),
                          check=True, stdout=subprocess.PIPE).stdout
    return claiming(data, claim) + b"\0" * padding


def claiming(jpeg, claim):
    """The progressive JPEG with its frame header claiming another (width, height), if any."""
    data = bytearray(jpeg)
    if claim:
        sof = data.index(b"\xff\xc2")
        struct.pack_into(">HH", data, sof + 5, claim[1], claim[0])
    return bytes(data)


def scan_script(count, components):
    """A progressive scan script of `count` scans (cjpeg reads at most 100): the DC coefficients of
    every component in one scan, then each component's AC coefficients in bands, split finer until
    the count is reached. Its last scan codes the first bits of a band."""
    bands = [1] * components
    extra = count - 1 - components
    for c in range(components):
        add = min(62, max(extra, 0))
        bands[c] += add
        extra -= add
    lines = [",".join(str(c) for c in range(components)) + ": 0-0, 0, 0;"]
    for c, n in enumerate(bands):
        for b in range(n):
            lines.append("%d: %d-%d, 0, 0;" % (c, 1 + 63 * b // n, 63 * (b + 1) // n))
    return "\n".join(lines) + "\n"


def scanned_jpeg(pnm, count, arithmetic=False):
    """cjpeg's progressive JPEG of the picture (PPM or PGM) in `count` scans: a script of at most
    100 scans, its last scan repeated for the rest, which codes its band again each time."""
    components = 3 if pnm.startswith(b"P6") else 1
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as script:
        script.write(scan_script(min(count, 100), components))
        script.flush()
        data = subprocess.run(["cjpeg", "-quality", "90", "-scans", script.name] +
                              (["-arithmetic"] if arithmetic else []),
                              input=pnm, check=True, stdout=subprocess.PIPE).stdout
    # Entropy-coded data hold no marker and cjpeg's tables no 0xFF 0xDA: the last scan runs from
    # the last such pair to the end of image.
    last = data.rindex(b"\xff\xda")
    return data[:-2] + data[last:-2] * (count - min(count, 100)) + data[-2:]


def flat_gray(width, height):
    return b"P5\n%d %d\n255\n" % (width, height) + b"\x80" * (width * height)


def rollei(thumb_w, thumb_h, stored_w=None, stored_h=None):
    """Not a DNG: a Rollei d530flex file, a text header (whose HDR is the thumbnail's offset), a
    thumbnail of 16-bit pixels (of the stored size, which the header may exaggerate) and the
    10-bit raw frame of 64 x 48."""
    stored_w, stored_h = stored_w or thumb_w, stored_h or thumb_h
    head = ("DSC-Image\nHDR=256\nX  =64\nY  =48\nTX =%d\nTY =%d\nEOHD\n" % (thumb_w, thumb_h)).encode()
    thumb = bytes((i * 7) & 0xFF for i in range(stored_w * stored_h * 2))
    return head.ljust(256, b"\0") + thumb + bytes((i * 13) & 0xFF for i in range(64 * 48 * 10 // 8))


PREVIEW_W, PREVIEW_H = 160, 120
BITS8, BITS16 = (SHORT, [8, 8, 8]), (SHORT, [16, 16, 16])


def preview_size(w, h):
    return {256: (LONG, [w]), 257: (LONG, [h]), 278: (LONG, [h])}


def kind_fixtures():
    w, h = PREVIEW_W, PREVIEW_H
    size = preview_size(w, h)
    rgb = rgb_pixels(w, h)
    half = (len(rgb) // 2) & ~1
    return {
        # Three planes whose byte count is one plane's, as LibRaw reads them.
        "layer-preview.dng": lambda: tagged_preview_dng({**size, 259: (SHORT, [0]), 279: (LONG, [w * h])},
                                                        [planes(w, h)]),
        # The count covers the three planes, and more bytes follow: LibRaw would read three times
        # the count into the planes' buffer.
        "layer-preview-count-all.dng": lambda: tagged_preview_dng({**size, 259: (SHORT, [0])}, [planes(w, h)],
                                                                  trailer=4096),
        # Two strips, the first one's count in the record: LibRaw gathers the strips, and leaves
        # the thumbnail's colours at 0.
        "ppm-preview-strips.dng": lambda: tagged_preview_dng(
            {**size, 278: (LONG, [h // 2])}, [rgb[:half], rgb[half:]]),
        # Strips whose counts make LibRaw take three colours and a buffer of 96000 bytes, of which
        # the file holds the first 200: the second strip lies past its end.
        "ppm-preview-strips-outside.dng": lambda: moved_second_strip(tagged_preview_dng(
            {**size, 278: (LONG, [h // 2]), 279: (LONG, [200, 95800])}, [rgb[:200], b""]), 1 << 20),
        "ppm-preview-count0-6000.dng": lambda: tagged_preview_dng(
            {**preview_size(6000, 6000), 279: (LONG, [0])}, [rgb]),
        # Kodak's loaders decode into a frame of the raw image's size: their previews are smaller.
        "kodak16-preview.dng": lambda: tagged_preview_dng({**preview_size(64, 48), 258: BITS16},
                                                          [rgb16_pixels(64, 48)]),
        # 60 x 50 samples from the bytes of 32 x 24, which LibRaw's own estimate lets by.
        "kodak16-preview-short.dng": lambda: tagged_preview_dng({**preview_size(60, 50), 258: BITS16},
                                                                [rgb16_pixels(32, 24)]),
        "kodak16-preview-wide.dng": lambda: tagged_preview_dng({**size, 258: BITS16}, [rgb16_pixels(w, h)]),
        "imacon16-preview.dng": lambda: tagged_preview_dng({**size, 258: BITS16}, [rgb16_pixels(w, h)],
                                                           make="Imacon"),
        "imacon16-preview-6000.dng": lambda: tagged_preview_dng(
            {**preview_size(6000, 6000), 258: BITS16, 279: (LONG, [0])}, [rgb16_pixels(w, h)], make="Imacon"),
        "kodak65000-preview.dng": lambda: tagged_preview_dng({**preview_size(64, 48), 259: (SHORT, [65000])},
                                                             [kodak_rgb_preview(64, 48)]),
        # The same behind frames whose development changes the colour record the loader reads:
        # a black level and a four-colour mosaic.
        "kodak65000-preview-black.dng": lambda: tagged_preview_dng(
            {**preview_size(64, 48), 259: (SHORT, [65000])}, [kodak_rgb_preview(64, 48)],
            raw={50714: (LONG, [4096])}),
        "kodak65000-preview-gmcy.dng": lambda: tagged_preview_dng(
            {**preview_size(64, 48), 259: (SHORT, [65000])}, [kodak_rgb_preview(64, 48)],
            raw={33422: (BYTE, [1, 3, 4, 5])}),
        "kodak65000-preview-short.dng": lambda: tagged_preview_dng(
            {**preview_size(64, 48), 259: (SHORT, [65000])}, [kodak_rgb_preview(16, 12)]),
        "jpeg-progressive-preview.dng": lambda: tagged_preview_dng(
            {**size, 259: (SHORT, [7]), 262: (SHORT, [6])}, [progressive_jpeg(w, h)]),
        # Its frame claims 8192 x 8192, whose coefficients (192 MB) the padding's bytes could code.
        "jpeg-progressive-claims-8192.dng": lambda: tagged_preview_dng(
            {**size, 259: (SHORT, [7]), 262: (SHORT, [6])}, [progressive_jpeg(w, h, (8192, 8192), 200000)]),
        "rollei.rdc": lambda: rollei(16, 16),
        # 20000 x 20000 pixels claimed over a thumbnail of 16 x 16: LibRaw would allocate 2 GB.
        "rollei-thumb-20000.rdc": lambda: rollei(20000, 20000, 16, 16),
        # A JPEG preview last in the file; the tests change its length.
        "jpeg-last.dng": lambda: tagged_preview_dng({**size, 259: (SHORT, [7]), 262: (SHORT, [6])},
                                                    [cjpeg(w, h)]),
        # A baseline JPEG preview of 640 x 480, which small thumbnails decode at a fraction.
        "jpeg-preview-640.dng": lambda: tagged_preview_dng({**preview_size(640, 480), 259: (SHORT, [7]),
                                                            262: (SHORT, [6])}, [cjpeg(640, 480)]),
        # Progressive JPEG previews of as many scans as the JPEG reader takes, and of more: one
        # repeat of the last scan, and a flat arithmetic-coded picture of 1000 scans.
        "jpeg-preview-100-scans.dng": lambda: tagged_preview_dng(
            {**size, 259: (SHORT, [7]), 262: (SHORT, [6])}, [scanned_jpeg(ppm(w, h), 100)]),
        "jpeg-preview-101-scans.dng": lambda: tagged_preview_dng(
            {**size, 259: (SHORT, [7]), 262: (SHORT, [6])}, [scanned_jpeg(ppm(w, h), 101)]),
        "jpeg-preview-arith-1000-scans.dng": lambda: arithmetic_scans_dng(w, h),
        # 101 scans under a frame of 8192 x 8192, whose coefficients (192 MB) the padding's bytes
        # could code and the thumbnail's decode may not allocate.
        "jpeg-preview-101-scans-claims-8192.dng": lambda: tagged_preview_dng(
            {**size, 259: (SHORT, [7]), 262: (SHORT, [6])},
            [claiming(scanned_jpeg(ppm(w, h), 101), (8192, 8192)) + b"\0" * 200000]),
    }


def arithmetic_scans_dng(width, height):
    """A DNG whose gray JPEG preview is a flat arithmetic-coded picture of 1000 scans."""
    return tagged_preview_dng({**preview_size(width, height), 258: (SHORT, [8]), 259: (SHORT, [7]),
                               262: (SHORT, [1]), 277: (SHORT, [1])},
                              [scanned_jpeg(flat_gray(width, height), 1000, arithmetic=True)])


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
    # Whole, but its stored samples are no Deflate stream: LibRaw opens it and fails to unpack.
    "not-deflate.dng": lambda: plain_dng(compression=8)[0],
    "described.dng": described_dng,
    "gmcy.dng": lambda: patterned_dng((2, 2), [1, 3, 4, 5]),
    "xtrans.dng": lambda: patterned_dng((6, 6), XTRANS),
    # Frames whose development is another shape: pixels twice as wide, half as high, 3:2 (also
    # turned), and a staggered SuperCCD layout (also turned).
    "aspect-wide.dng": lambda: reshaped_dng(scale=[(2, 1), (1, 1)]),
    "aspect-tall.dng": lambda: reshaped_dng(scale=[(1, 1), (2, 1)]),
    "aspect-3-2-o6.dng": lambda: reshaped_dng(orientation=6, scale=[(3, 1), (2, 1)]),
    "staggered.dng": lambda: reshaped_dng(staggered=True),
    "staggered-o8.dng": lambda: reshaped_dng(orientation=8, staggered=True),
    # A pattern of 36 behind a repeat of 2 x 2, and one with no repeat at all.
    "cfa-pattern-beyond-its-repeat.dng": lambda: patterned_dng((2, 2), XTRANS),
    "cfa-pattern-without-repeat.dng": lambda: without_tag(patterned_dng((6, 6), XTRANS), 33421),
    "linear-rgb.dng": linear_rgb_dng,
    "icc.dng": icc_dng,
    "flat-bayer.dng": flat_bayer_dng,
    "flat-linear.dng": flat_linear_dng,
    "activearea.dng": active_area_dng,
    "png-named.dng": lambda: png(64, 48),
    "jpeg-named.dng": lambda: cjpeg(64, 48),
}
FIXTURES.update(kind_fixtures())


# The benchmarks' files: 24 megapixels with a 1600 x 1067 JPEG preview (stored, and in
# lossless-JPEG tiles), and 24-megapixel Bayer and X-Trans mosaics without one.
LARGE = {
    "large-24mp.dng": lambda: preview_dng(1600, 1067, jpeg=True, width=6000, height=4000, large=True)[0],
    "large-bayer-24mp.dng": lambda: large_mosaic_dng(6000, 4000, (2, 2), [0, 1, 1, 2]),
    "large-xtrans-24mp.dng": lambda: large_mosaic_dng(6000, 4000, (6, 6), XTRANS),
    "large-lossless-24mp.dng": lambda: large_lossless_dng(6000, 4000, 14, 256, (1600, 1067)),
}


# Frames in tiles, in strips and in coded streams: the raw frame's layouts and codings that the
# reader holds to what their bytes can carry. Each is built from the same scene, so that a tiled
# or coded file can be compared with the plain strip of the same samples.

def scene_samples(width, height, bits, flat=False, seed=1):
    """Samples of `bits` bits: one level, or a ramp with noise from a small generator of our own."""
    top = (1 << bits) - 1
    if flat:
        return [[top // 3] * width for _ in range(height)]
    state = seed
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            noise = state % 61
            row.append(min(top, (x * top) // (2 * width) + (y * top) // (4 * height) + noise))
        rows.append(row)
    return rows


def pack_bits(values, bits):
    """Big-endian bit packing of one row, padded to a whole byte; 16 bits little-endian."""
    if bits == 16:
        return struct.pack("<%dH" % len(values), *values)
    acc, n, out = 0, 0, bytearray()
    for v in values:
        acc = (acc << bits) | v
        n += bits
        while n >= 8:
            n -= 8
            out.append((acc >> n) & 0xFF)
    if n:
        out.append((acc << (8 - n)) & 0xFF)
    return bytes(out)


def lj92(rows, bits, components=1, claim=None):
    """A lossless JPEG (SOF3, predictor 1) of the rows; `components` interleaves the columns.
    Category 0 has a one-bit code, so a flat frame codes a sample in one bit. `claim` writes
    another height and width into the frame header than the samples have."""
    height = len(rows)
    wide = len(rows[0]) // components
    lengths = [1] + [6] * 16  # categories 0..16
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for symbol, l in enumerate(lengths):
            if l == length:
                codes[symbol] = (code, length)
                code += 1
        code <<= 1
    bitsout = []

    def put(value, length):
        for i in range(length - 1, -1, -1):
            bitsout.append((value >> i) & 1)
    first = [1 << (bits - 1)] * components
    for y, row in enumerate(rows):
        for x in range(wide):
            for c in range(components):
                v = row[x * components + c]
                pred = first[c] if x == 0 else row[(x - 1) * components + c]
                if x == 0:
                    first[c] = v
                diff = ((v - pred + 32768) & 0xFFFF) - 32768
                if diff == -32768:
                    diff = 32768
                s = 0 if diff == 0 else abs(diff).bit_length()
                put(*codes[s])
                if 0 < s < 16:
                    put(diff if diff > 0 else diff - 1 + (1 << s), s)
    while len(bitsout) % 8:
        bitsout.append(1)
    data = bytearray()
    for i in range(0, len(bitsout), 8):
        byte = int("".join(map(str, bitsout[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    counts = [sum(1 for l in lengths if l == n) for n in range(1, 17)]
    symbols = sorted(range(17), key=lambda s: (lengths[s], s))
    dht = bytes([0]) + bytes(counts) + bytes(symbols)
    high, width = claim if claim else (height, wide)
    sof = struct.pack(">BHHB", bits, high, width, components) + b"".join(
        bytes([c + 1, 0x11, 0]) for c in range(components))
    sos = bytes([components]) + b"".join(bytes([c + 1, 0]) for c in range(components)) + bytes([1, 0, 0])
    seg = lambda marker, body: struct.pack(">HH", marker, len(body) + 2) + body
    return (b"\xff\xd8" + seg(0xFFC4, dht) + seg(0xFFC3, sof) + seg(0xFFDA, sos) + bytes(data) +
            b"\xff\xd9")


def cut(rows, x, y, w, h, pad=0):
    """The w x h piece at (x, y), padded with `pad` past the frame's edges."""
    out = []
    for r in range(y, y + h):
        src = rows[r] if r < len(rows) else []
        out.append([src[c] if r < len(rows) and c < len(src) else pad for c in range(x, x + w)])
    return out


def scene_rows(width, height, bits, flat=False, zero_last_row=False):
    """The scene of the chunked frames, with its last row 0 when asked (as LibRaw unpacks a frame
    whose streams leave that row out)."""
    rows = scene_samples(width, height, bits, flat)
    if zero_last_row:
        rows[-1] = [0] * width
    return rows


def nth_replaced(data, old, new, n):
    """data with the n-th (from 0) occurrence of old replaced by new."""
    at = -1
    for _ in range(n + 1):
        at = data.index(old, at + 1)
    return data[:at] + new + data[at + len(old):]


def chunked_dng(width, height, bits, coding="stored", tile=None, rows_per_strip=None, flat=False,
                samples=1, directory_last=False, claim=None, one_chunk=False, preview=None,
                progressive=False, pad_last=False, pair_rows=False, zero_last_row=False, header_extra=b"",
                padding=0, scans=None, edit=None, counts=None):
    """A DNG whose raw frame lies in tiles (tile = (w, h)) or strips, stored ("stored"), as
    lossless JPEG ("lj92") or as lossy JPEG ("lossy", 8-bit three-sample LinearRaw from cjpeg,
    `progressive` or sequential). `claim` gives the first chunk's frame header another (height,
    width); `one_chunk` points every offset at the first chunk; `directory_last` writes the tag
    directory after the data. `pad_last` codes the last strip to its full RowsPerStrip (0 past the
    frame); `pair_rows` codes each strip's rows in pairs, as rows of twice the width, so that an
    odd last row is in no stream; `zero_last_row` makes the scene's last row 0; `header_extra` goes
    into every stream's header right after its start; `padding` zero bytes follow the data,
    named by no piece; `scans` codes each lossy tile or strip as a progressive JPEG of that many
    scans. `edit` turns the list of the pieces' streams into the one written, `counts` the list of
    their byte counts into the one tagged."""
    if coding == "lossy":
        samples = 3
    linear = samples == 3
    rows = scene_rows(width * samples, height, bits, flat, zero_last_row)
    if tile:
        tw, th = tile
        across, down = -(-width // tw), -(-height // th)
        pieces = [cut(rows, (i % across) * tw * samples, (i // across) * th, tw * samples, th)
                  for i in range(across * down)]
    else:
        rps = rows_per_strip or height
        pieces = [cut(rows, 0, y, width * samples, rps if pad_last else min(rps, height - y))
                  for y in range(0, height, rps)]
    if pair_rows:
        pieces = [[p[k] + p[k + 1] for k in range(0, len(p) - 1, 2)] for p in pieces]
    if coding == "stored":
        chunks = [b"".join(pack_bits(r, bits) for r in p) for p in pieces]
    elif coding == "lj92":
        chunks = [lj92(p, bits, components=samples, claim=claim if i == 0 else None)
                  for i, p in enumerate(pieces)]
    else:
        chunks = []
        for p in pieces:
            h, w = len(p), len(p[0]) // 3
            ppm_bytes = b"P6\n%d %d\n255\n" % (w, h) + bytes(v & 0xFF for r in p for v in r)
            chunks.append(scanned_jpeg(ppm_bytes, scans) if scans else
                          subprocess.run(["cjpeg", "-quality", "90"] + (["-progressive"] if progressive else []),
                                         input=ppm_bytes, check=True, stdout=subprocess.PIPE).stdout)
    chunks = [c[:2] + header_extra + c[2:] for c in chunks]
    if one_chunk:
        chunks = chunks[:1]
    if edit:
        chunks = edit(chunks)
    tags, _ = raw_ifd(width, height, linear=linear or coding == "lossy")
    tags.update(dng_tags())
    del tags[278]
    tags[258] = (SHORT, [8 if coding == "lossy" else bits] * (3 if coding == "lossy" else samples))
    tags[277] = (SHORT, [3 if coding == "lossy" else samples])
    tags[259] = (SHORT, [{"stored": 1, "lj92": 7, "lossy": 34892}[coding]])
    tags[50717] = (LONG, [255 if coding == "lossy" else (1 << bits) - 1])
    data_tags = (324, 325) if tile else (273, 279)
    count = len(pieces)
    if tile:
        tags[322] = (LONG, [tile[0]])
        tags[323] = (LONG, [tile[1]])
    else:
        tags[278] = (LONG, [rows_per_strip or height])
    # Placeholder offsets of the final length; the data goes after the directory, or before it.
    tags[data_tags[0]] = (LONG, [0] * count)
    tags[data_tags[1]] = (LONG, [len(chunks[min(i, len(chunks) - 1)]) for i in range(count)])
    if counts:
        tags[data_tags[1]] = (LONG, counts(tags[data_tags[1]][1]))
    t = Tiff()
    extra_ifds = []
    if preview:
        ptags = {254: (LONG, [1]), 256: (LONG, [preview[0]]), 257: (LONG, [preview[1]]),
                 258: (SHORT, [8, 8, 8]), 259: (SHORT, [7]), 262: (SHORT, [6]), 277: (SHORT, [3]),
                 278: (LONG, [preview[1]]), 284: (SHORT, [1])}
        ptags.update(dng_tags())
        top = t.add_ifd(ptags, cjpeg(*preview))
        sub = t.add_ifd(tags, None)
        chain, subs, raw_index = [top], {top: [sub]}, sub
    else:
        raw_index = t.add_ifd(tags, None)
        chain, subs = [raw_index], None
    blob = b"".join(c + (b"\0" if len(c) & 1 else b"") for c in chunks) + b"\0" * padding
    if directory_last:
        # The data right after the header, the directory after it.
        base = 8
        starts, pos = [], base
        for c in chunks:
            starts.append(pos)
            pos += len(c) + (len(c) & 1)
        offsets = [starts[min(i, len(starts) - 1)] for i in range(count)]
        t.ifds[raw_index][0][data_tags[0]] = (LONG, offsets)
        built, _ = t.build(chain, subs)
        first = struct.unpack("<I", built[4:8])[0]
        shift = len(blob)
        # Every offset of the directory block moves by the data in front of it.
        body = bytearray(built[8:])
        out = bytearray(built[:4] + struct.pack("<I", first + shift)) + blob + body
        return relocate(bytes(out), shift, skip=set(offsets))
    built, _ = t.build(chain, subs)
    offsets = [len(built) + sum(len(c) + (len(c) & 1) for c in chunks[:min(i, len(chunks) - 1)])
               for i in range(count)]
    t.ifds[raw_index][0][data_tags[0]] = (LONG, offsets)
    built, _ = t.build(chain, subs)
    return built + blob


def hop_into_the_next(chunks):
    """Each stream without its end of image, ending in an application segment whose body runs
    through the next stream's bytes (as chunked_dng lays them, odd ones padded) up to that one's
    own application segment: a walk from any stream hops through every later one. The last one's
    runs past the end of the file."""
    cut = [c[:-2] + b"\xff\xe0" for c in chunks]
    ends = [len(c) + 2 for c in cut]
    out = []
    for i, c in enumerate(cut):
        body = (ends[i] & 1) + ends[i + 1] - 4 if i + 1 < len(cut) else 0x1000
        out.append(c + struct.pack(">H", body + 2))
    return out


def first_hops_over_the_second(chunks):
    """The first stream's end of image replaced by an application segment whose body runs over
    the second stream (as chunked_dng lays them) to an end of image after it."""
    first = chunks[0][:-2] + b"\xff\xe0"
    body = ((len(first) + 2) & 1) + len(chunks[1])
    return [first + struct.pack(">H", body + 2), chunks[1] + b"\xff\xd9"] + chunks[2:]


def over_the_second(counts, padding):
    """The first count over the second piece, the last one's over the padding after it."""
    first = counts[0] + (counts[0] & 1) + counts[1]
    return [first] + counts[1:-1] + [counts[-1] + (counts[-1] & 1) + padding]


def last_unended(chunks):
    return chunks[:-1] + [chunks[-1][:-2]]


def to_the_end(counts):
    """The last count past the padding of an odd piece, to the end of the file."""
    return counts[:-1] + [counts[-1] + (counts[-1] & 1)]


def frame_tags(width, height, linear=False):
    """The raw frame's tags of raw_ifd and the DNG tags, for a frame of any size, without its
    samples."""
    tags = raw_ifd(1, 1, linear)[0]
    tags.update({256: (LONG, [width]), 257: (LONG, [height]), 278: (LONG, [height])})
    tags.update(dng_tags())
    return tags


def segment(marker, body):
    return struct.pack(">HH", marker, len(body) + 2) + body


# A Huffman table of one code, "0", for the symbol 0 (a difference of 0), in the given slot
# (class << 4 | number).
def one_code_table(slot=0):
    return bytes([slot, 1] + [0] * 15 + [0])


def progressive_dc_dng(side, components):
    """A lossy DNG of side x side in one strip whose progressive 4:2:0 stream holds one DC scan of
    the given components (1 luma, 2 and 3 chroma), every block of them coded as a difference of 0
    in one bit, and nothing else."""
    sampling = {1: 0x22, 2: 0x11, 3: 0x11}
    sof = struct.pack(">BHHB", 8, side, side, 3) + b"".join(bytes([c, sampling[c], 0]) for c in (1, 2, 3))
    sos = bytes([len(components)]) + b"".join(bytes([c, 0]) for c in components) + bytes([0, 0, 0])
    if len(components) == 1:
        w = side if components[0] == 1 else -(-side // 2)
        blocks = (-(-w // 8)) ** 2
    else:
        blocks = (-(-side // 16)) ** 2 * sum(4 if c == 1 else 1 for c in components)
    data = b"\0" * (blocks // 8) + (bytes([0xFF >> (blocks % 8)]) if blocks % 8 else b"")
    stream = (b"\xff\xd8" + segment(0xFFDB, bytes([0] + [16] * 64)) + segment(0xFFC2, sof) +
              segment(0xFFC4, one_code_table()) + segment(0xFFDA, sos) + data + b"\xff\xd9")
    tags = frame_tags(side, side, linear=True)
    tags.update({258: (SHORT, [8, 8, 8]), 259: (SHORT, [34892]), 277: (SHORT, [3]), 50717: (LONG, [255])})
    t = Tiff()
    t.add_ifd(tags, stream)
    return t.build([0])[0]


def shared_stream_tiles_dng(width, height, tile, table_bytes):
    """A 14-bit lossless DNG in square tiles whose offsets all name one stream, that of a flat
    tile, whose header carries at least `table_bytes` of Huffman table segments before its own
    table: the first table defined again and again, in segments of the largest size."""
    body = one_code_table() * (65533 // 18)
    tables = b""
    while len(tables) < table_bytes:
        tables += segment(0xFFC4, body)
    stream = lj92(scene_samples(tile, tile, 14, flat=True), 14)
    stream = stream[:2] + tables + stream[2:]
    count = -(-width // tile) * -(-height // tile)
    tags = frame_tags(width, height)
    del tags[278]
    tags.update({258: (SHORT, [14]), 259: (SHORT, [7]), 50717: (LONG, [(1 << 14) - 1]),
                 322: (LONG, [tile]), 323: (LONG, [tile]), 324: (LONG, [0] * count),
                 325: (LONG, [len(stream)] * count)})
    t = Tiff()
    t.add_ifd(tags, None)
    built, _ = t.build([0])
    t.ifds[0][0][324] = (LONG, [len(built)] * count)
    built, _ = t.build([0])
    return built + stream


def unpacked_samples(width, height, bits, samples=1, zero_last_row=False):
    """The frame of the scene of chunked_dng as LibRaw unpacks it: a pixel's first sample, 16-bit
    little-endian, row after row."""
    rows = scene_rows(width * samples, height, bits, zero_last_row=zero_last_row)
    return b"".join(struct.pack("<%dH" % width, *row[::samples]) for row in rows)


def large_lossless_dng(width, height, bits, tile, preview):
    """A lossless-JPEG Bayer DNG in square tiles, as cameras and converters write them, behind a
    JPEG preview. Four tiles of noisy ramps are coded once and repeated across the frame, so that
    the 24-megapixel file is written in seconds."""
    variants = [lj92(scene_samples(tile, tile, bits, seed=k + 1), bits) for k in range(4)]
    across, down = -(-width // tile), -(-height // tile)
    chunks = [variants[(i + i // across) % len(variants)] for i in range(across * down)]
    tags = {254: (LONG, [0]), 256: (LONG, [width]), 257: (LONG, [height]), 258: (SHORT, [bits]),
            259: (SHORT, [7]), 262: (SHORT, [32803]), 277: (SHORT, [1]), 284: (SHORT, [1]),
            322: (LONG, [tile]), 323: (LONG, [tile]), 324: (LONG, [0] * len(chunks)),
            325: (LONG, [len(c) for c in chunks]), 33421: (SHORT, [2, 2]), 33422: (BYTE, [0, 1, 1, 2]),
            50717: (LONG, [(1 << bits) - 1])}
    tags.update(dng_tags())
    ptags = {254: (LONG, [1]), 256: (LONG, [preview[0]]), 257: (LONG, [preview[1]]),
             258: (SHORT, [8, 8, 8]), 259: (SHORT, [7]), 262: (SHORT, [6]), 277: (SHORT, [3]),
             278: (LONG, [preview[1]]), 284: (SHORT, [1])}
    ptags.update(dng_tags())
    t = Tiff()
    top = t.add_ifd(ptags, cjpeg(*preview))
    sub = t.add_ifd(tags, None)
    built, _ = t.build([top], {top: [sub]})
    offsets, pos = [], len(built)
    for c in chunks:
        offsets.append(pos)
        pos += len(c) + (len(c) & 1)
    t.ifds[sub][0][324] = (LONG, offsets)
    built, _ = t.build([top], {top: [sub]})
    return built + b"".join(c + (b"\0" if len(c) & 1 else b"") for c in chunks)


def relocate(data, shift, skip):
    """Moves every directory offset (next links, out-of-line values, SubIFDs) of a file whose
    directories were built at offset 8 and now start `shift` bytes later; data offsets in `skip`
    already point at their place."""
    out = bytearray(data)
    seen = set()

    def walk(at):
        while at and at not in seen:
            seen.add(at)
            n = struct.unpack_from("<H", out, at)[0]
            for i in range(n):
                e = at + 2 + 12 * i
                tag, kind, count = struct.unpack_from("<HHI", out, e)
                size = SIZES.get(kind, 1) * count
                if size > 4:
                    struct.pack_into("<I", out, e + 8, struct.unpack_from("<I", out, e + 8)[0] + shift)
                if tag in (273, 324) or tag == 330 or tag == 513:
                    at_values = e + 8 if size <= 4 else struct.unpack_from("<I", out, e + 8)[0]
                    for k in range(count):
                        v = struct.unpack_from("<I", out, at_values + 4 * k)[0]
                        if tag in (273, 324) and v in skip:
                            continue
                        struct.pack_into("<I", out, at_values + 4 * k, v + shift)
                    if tag == 330:
                        for k in range(count):
                            walk(struct.unpack_from("<I", out, at_values + 4 * k)[0])
            nxt_at = at + 2 + 12 * n
            nxt = struct.unpack_from("<I", out, nxt_at)[0]
            if nxt:
                struct.pack_into("<I", out, nxt_at, nxt + shift)
            at = struct.unpack_from("<I", out, nxt_at)[0]
    walk(struct.unpack_from("<I", out, 4)[0])
    return bytes(out)


def with_raw_size(data, width, height):
    """The preview DNG with its raw SubIFD claiming another size; the samples stay as they are."""
    out = bytearray(data)
    ifd0 = struct.unpack_from("<I", out, 4)[0]
    sub = None
    for i in range(struct.unpack_from("<H", out, ifd0)[0]):
        tag, kind, count, value = struct.unpack_from("<HHII", out, ifd0 + 2 + 12 * i)
        if tag == 330:
            sub = value
    for i in range(struct.unpack_from("<H", out, sub)[0]):
        e = sub + 2 + 12 * i
        tag = struct.unpack_from("<H", out, e)[0]
        if tag in (256, 257, 278):
            struct.pack_into("<I", out, e + 8, width if tag == 256 else height)
    return bytes(out)


FRAMES = {
    # A 300-megapixel claim over the pixel limit behind a JPEG preview of 160 x 120.
    "frame-over-limit-preview.dng": lambda: with_raw_size(preview_dng(160, 120, jpeg=True)[0], 20000, 15000),
    # The same claim behind a 16-bit Kodak preview, which LibRaw decodes into a buffer of the frame.
    "frame-over-limit-kodak-preview.dng": lambda: with_raw_size(
        tagged_preview_dng({**preview_size(64, 48), 258: BITS16}, [rgb16_pixels(64, 48)]), 20000, 15000),
    # The same 12-bit scene of 200 x 120 in one strip, in 64 x 48 tiles and in strips of 16 rows.
    "u12-strip.dng": lambda: chunked_dng(200, 120, 12),
    "u12-tiles.dng": lambda: chunked_dng(200, 120, 12, tile=(64, 48)),
    "u12-tiles-directory-last.dng": lambda: chunked_dng(200, 120, 12, tile=(64, 48), directory_last=True),
    "u12-strips.dng": lambda: chunked_dng(200, 120, 12, rows_per_strip=16),
    "u8-strip.dng": lambda: chunked_dng(200, 120, 8),
    "u8-tiles.dng": lambda: chunked_dng(200, 120, 8, tile=(64, 48)),
    "u16-strip.dng": lambda: chunked_dng(200, 120, 16),
    "u16-tiles.dng": lambda: chunked_dng(200, 120, 16, tile=(64, 48)),
    "u10-linear-strip.dng": lambda: chunked_dng(100, 60, 10, samples=3),
    "u10-linear-tiles.dng": lambda: chunked_dng(100, 60, 10, samples=3, tile=(32, 32)),
    "u12-tiles-preview.dng": lambda: chunked_dng(200, 120, 12, tile=(64, 48), preview=(160, 96)),
    # Lossless JPEG: noise and flat (one bit a sample), in strips and tiles, 8 to 16 bits.
    "lj14-strip.dng": lambda: chunked_dng(200, 120, 14, coding="lj92"),
    "lj14-strip-as-stored.dng": lambda: chunked_dng(200, 120, 14),
    "lj14-strips.dng": lambda: chunked_dng(200, 120, 14, coding="lj92", rows_per_strip=32),
    "lj14-tiles.dng": lambda: chunked_dng(200, 120, 14, coding="lj92", tile=(64, 64)),
    "lj8-flat-tiles.dng": lambda: chunked_dng(512, 512, 8, coding="lj92", tile=(256, 256), flat=True),
    "lj16-flat-strip.dng": lambda: chunked_dng(512, 512, 16, coding="lj92", flat=True),
    "lj12-linear-strip.dng": lambda: chunked_dng(100, 60, 12, coding="lj92", samples=3),
    "lj16-flat-linear-strip.dng": lambda: chunked_dng(256, 256, 16, coding="lj92", samples=3, flat=True),
    "lj14-onetile-padded.dng": lambda: chunked_dng(60, 50, 14, coding="lj92", tile=(64, 64)),
    "lj14-tiles-preview.dng": lambda: chunked_dng(200, 120, 14, coding="lj92", tile=(64, 64), preview=(160, 96)),
    # A frame header that claims more rows than its strip's tags, and one that claims a row less.
    "lj14-claims-4096-rows.dng": lambda: chunked_dng(64, 48, 14, coding="lj92", claim=(4096, 64)),
    "lj14-claims-47-rows.dng": lambda: chunked_dng(64, 48, 14, coding="lj92", claim=(47, 64)),
    # Its Huffman table numbered 1, so that LibRaw's reader finds no first table and decodes nothing.
    "lj14-no-first-table.dng": lambda: chunked_dng(64, 48, 14, coding="lj92").replace(
        b"\xff\xc4\x00\x24\x00", b"\xff\xc4\x00\x24\x01", 1),
    # Lossy JPEG tiles, and 16 tiles whose offsets all name the first, flat one.
    "lossy-tiles.dng": lambda: chunked_dng(300, 200, 8, coding="lossy", tile=(128, 128)),
    "lossy-flat-onetile.dng": lambda: chunked_dng(1024, 1024, 8, coding="lossy", tile=(256, 256), flat=True,
                                                  one_chunk=True),
    # Layouts that other writers make and LibRaw decodes, each with its stored twin: pixels of
    # two samples (the SuperCCD layout) in tiles, a last strip coded to its full RowsPerStrip, and
    # odd-height frames in one stream of row pairs, whose last row no stream codes.
    "lj14-2sample-tiles.dng": lambda: chunked_dng(128, 96, 14, coding="lj92", tile=(64, 48), samples=2),
    "u14-2sample-strip.dng": lambda: chunked_dng(128, 96, 14, samples=2),
    "lj14-strips-last-padded.dng": lambda: chunked_dng(128, 40, 14, coding="lj92", rows_per_strip=16,
                                                       pad_last=True),
    "u14-128x40-strip.dng": lambda: chunked_dng(128, 40, 14),
    **{"lj%d-odd-rows-one-stream.dng" % b: (lambda b=b: chunked_dng(64, 49, b, coding="lj92", pair_rows=True))
       for b in (8, 12, 16)},
    **{"u%d-odd-rows-last-zero.dng" % b: (lambda b=b: chunked_dng(64, 49, b, zero_last_row=True))
       for b in (8, 12, 16)},
    # Progressive lossy JPEG tiles from cjpeg; a forged stream of 8192 x 8192 that codes one DC
    # scan of one chroma component in 32 KB, and one of 256 x 256 whose DC scan codes all three.
    "lossy-prog-tiles.dng": lambda: chunked_dng(300, 200, 8, coding="lossy", tile=(128, 128), progressive=True),
    "lossy-prog-8192-one-dc-scan.dng": lambda: progressive_dc_dng(8192, (2,)),
    "lossy-prog-256-dc-scan.dng": lambda: progressive_dc_dng(256, (1, 2, 3)),
    # Pieces that name one stream, in a file whose other bytes would hold them all: four flat
    # lossless tiles, sixteen flat lossy ones, and four lossless ones whose header carries 60000
    # bytes of an application segment; 27000 lossless tiles of 16 x 16 that name one stream
    # whose header carries 786 KB of Huffman tables.
    "lj8-flat-tiles-one-stream.dng": lambda: chunked_dng(512, 512, 8, coding="lj92", tile=(256, 256), flat=True,
                                                         one_chunk=True, padding=40000),
    "lossy-flat-onetile-padded.dng": lambda: chunked_dng(1024, 1024, 8, coding="lossy", tile=(256, 256),
                                                         flat=True, one_chunk=True, padding=20000),
    "lj8-flat-tiles-one-stream-long-header.dng": lambda: chunked_dng(
        512, 512, 8, coding="lj92", tile=(256, 256), flat=True, one_chunk=True,
        header_extra=segment(0xFFE1, b"\0" * 60000)),
    "lj14-27000-tiles-one-stream.dng": lambda: shared_stream_tiles_dng(2880, 2400, 16, 786000),
    # Stream headers with more tables than an encoder writes: the first Huffman table twice, an
    # AC table in a lossless stream, a table of 257 codes, 13 table segments, and a lossy stream
    # that defines its first quantisation table twice.
    "lj14-table-defined-twice.dng": lambda: chunked_dng(64, 48, 14, coding="lj92",
                                                        header_extra=segment(0xFFC4, one_code_table())),
    "lj14-ac-table.dng": lambda: chunked_dng(64, 48, 14, coding="lj92",
                                             header_extra=segment(0xFFC4, one_code_table(0x10))),
    "lj14-table-of-257-codes.dng": lambda: chunked_dng(
        64, 48, 14, coding="lj92",
        header_extra=segment(0xFFC4, bytes([1, 1, 2, 4, 8, 16, 32, 64, 128, 2] + [0] * 7) + bytes(range(256)) + b"\0")),
    "lj14-empty-table-segments.dng": lambda: chunked_dng(64, 48, 14, coding="lj92",
                                                         header_extra=segment(0xFFC4, b"") * 12),
    "lossy-quant-table-defined-twice.dng": lambda: chunked_dng(
        64, 64, 8, coding="lossy", header_extra=segment(0xFFDB, bytes([0] + [16] * 64))),
    # Progressive lossy tiles of as many scans as the reader lets LibRaw decode, and of one more.
    "lossy-tiles-100-scans.dng": lambda: chunked_dng(128, 96, 8, coding="lossy", tile=(64, 64), scans=100),
    "lossy-tiles-101-scans.dng": lambda: chunked_dng(128, 96, 8, coding="lossy", tile=(64, 64), scans=101),
    # Progressive lossy tiles that each end in an application segment reaching into the next tile
    # instead of their end of image, also with counts to the end of the file (cut there); a first
    # tile whose count and segment reach over the second to an end of image after it, the last
    # count over padding that holds every read; and their twin whose tiles end in a segment of
    # their own and
    # their end of image; tiles whose byte counts stop short of their end of image, baseline and
    # progressive; tiles whose last stream has no end of image, its count to the end of the file.
    "lossy-prog-tiles-hop-into-the-next.dng": lambda: chunked_dng(
        64, 64, 8, coding="lossy", tile=(16, 16), progressive=True, edit=hop_into_the_next),
    "lossy-prog-tiles-hop-counts-to-the-end.dng": lambda: chunked_dng(
        64, 64, 8, coding="lossy", tile=(16, 16), progressive=True, edit=hop_into_the_next,
        counts=lambda ns: [0x7FFFFFFF] * len(ns)),
    "lossy-prog-tiles-first-hops-over-the-second.dng": lambda: chunked_dng(
        32, 32, 8, coding="lossy", tile=(16, 16), progressive=True, edit=first_hops_over_the_second,
        counts=lambda ns: over_the_second(ns, 8192), padding=8192),
    "lossy-prog-tiles-own-segment-last.dng": lambda: chunked_dng(
        64, 64, 8, coding="lossy", tile=(16, 16), progressive=True,
        edit=lambda cs: [c[:-2] + segment(0xFFE0, b"\0" * 4) + c[-2:] for c in cs]),
    "lossy-tiles-counts-short-of-the-end.dng": lambda: chunked_dng(
        64, 64, 8, coding="lossy", tile=(32, 32), counts=lambda ns: [n - 2 for n in ns]),
    "lossy-prog-tiles-counts-short-of-the-end.dng": lambda: chunked_dng(
        64, 64, 8, coding="lossy", tile=(32, 32), progressive=True, counts=lambda ns: [n - 2 for n in ns]),
    "lossy-prog-tiles-last-unended.dng": lambda: chunked_dng(
        64, 64, 8, coding="lossy", tile=(32, 32), progressive=True, edit=last_unended, counts=to_the_end),
    # Sixteen tiles that name one flat progressive stream, whose 16 KB of zeros lie before its end
    # of image, which libjpeg reads for every tile; after it, where libjpeg reads none; after it,
    # with the first tile's count short of the end of image.
    "lossy-one-stream-zeros-before-its-end.dng": lambda: chunked_dng(
        1024, 1024, 8, coding="lossy", tile=(256, 256), flat=True, one_chunk=True, progressive=True,
        edit=lambda cs: [cs[0][:-2] + b"\0" * 16384 + cs[0][-2:]]),
    "lossy-one-stream-zeros-after-its-end.dng": lambda: chunked_dng(
        1024, 1024, 8, coding="lossy", tile=(256, 256), flat=True, one_chunk=True, progressive=True,
        edit=lambda cs: [cs[0] + b"\0" * 16384]),
    "lossy-one-stream-one-count-short.dng": lambda: chunked_dng(
        1024, 1024, 8, coding="lossy", tile=(256, 256), flat=True, one_chunk=True, progressive=True,
        edit=lambda cs: [cs[0] + b"\0" * 16384], counts=lambda ns: [ns[0] - 16386] + ns[1:]),
    # Lossy tiles whose second stream's scan header claims 255 components in the length of three,
    # which libjpeg refuses while it reads the header.
    "lossy-tiles-bad-scan-header.dng": lambda: nth_replaced(
        chunked_dng(64, 48, 8, coding="lossy", tile=(32, 32)), b"\xff\xda\x00\x0c\x03", b"\xff\xda\x00\x0c\xff", 1),
}

# What LibRaw unpacks of the layouts other writers make, written beside each as NAME.samples.
UNPACKED = {
    "lj14-2sample-tiles.dng": lambda: unpacked_samples(128, 96, 14, samples=2),
    "lj14-strips-last-padded.dng": lambda: unpacked_samples(128, 40, 14),
    **{"lj%d-odd-rows-one-stream.dng" % b: (lambda b=b: unpacked_samples(64, 49, b, zero_last_row=True))
       for b in (8, 12, 16)},
}


# Larger frames, which are no seeds of the fuzzer: the smallest X-Trans frame LibRaw's own
# development takes (xtrans.dng is below its tile), and pixels twice as wide in a frame of 32768
# columns, which LibRaw's 16-bit side takes to 0.
DEVELOPED = {
    "xtrans-512.dng": lambda: large_mosaic_dng(512, 512, (6, 6), XTRANS),
    "aspect-wide-32768.dng": lambda: reshaped_dng(32768, 24, scale=[(2, 1), (1, 1)], large=True),
}


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    names = [sys.argv[2]] if len(sys.argv) == 3 else list(FIXTURES) + list(FRAMES) + list(DEVELOPED)
    for name in names:
        with open(os.path.join(out, name), "wb") as f:
            f.write({**FIXTURES, **FRAMES, **DEVELOPED, **LARGE}[name]())
        if name in UNPACKED:
            with open(os.path.join(out, name + ".samples"), "wb") as f:
                f.write(UNPACKED[name]())


if __name__ == "__main__":
    main()
