#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: small, valid inputs of each format (and a few
broken ones) from which the fuzzer mutates, and which the test run replays.

Usage: make-seeds.py OUTPUT_FOLDER  (one subfolder per target, named like the target)
       make-seeds.py --list         (the targets with their seed counts, writing nothing; fails on
                                     a target that has no fuzz/<target>.cpp)
"""

import io
import os
import struct
import sys
import zipfile
import zlib


# Seeds per target; with no output folder (--list) put only counts them.
SEEDS = {}


def put(root, target, name, data):
    SEEDS[target] = SEEDS.get(target, 0) + 1
    if root is None:
        return
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- log rules: one mode byte (even: a rule text, odd: a rules file), then the text ----

def log_rules(root):
    texts = {
        "env": "*=critical;qt*=info;lib.*=debug;lib.dv=off",
        "levels": "a=debug;b=info;c=warning;d=critical;e=fatal;f=off;g=on;h=true;i=false",
        "comment": "lib.cmm*=warning # the rest is ignored;x=debug",
        "bad": "=debug;a=;a*b=info;a=b=c;*x=debug;  spaced.name  =  warning  ",
        "overlap": "*=warning;lib.*=debug;lib.ds=warning;lib.*=warning;lib=off;l*=info",
    }
    for name, text in texts.items():
        put(root, "log_rules", name, b"\0" + text.encode())
    files = {
        "sections": "# rules\n[common]\nlib.*=debug\nqt.*=warning\n[vestiform]\nlib.kernel=info\n"
                    "[Other Product]\nx=debug\n",
        "crlf": "[Common]\r\na=debug;b=info\r\n\r\n[ vestiform ]\r\nc=off\r\n",
        "unclosed": "[common\na=debug\n[]\nb=debug\n]\n",
    }
    for name, text in files.items():
        put(root, "log_rules", name, b"\1" + text.encode())


# ---- settings file: documents of the format, and a dictionary of its words ----

def settings_xml(root):
    docs = {
        "groups": '<?xml version="1.0" encoding="UTF-8"?>\n<Zenfa>\n    <group name="a">\n'
                  '        <group name="b">\n            <item x="1"/>\n            <item y="t"/>\n'
                  '        </group>\n        <item c="2.5"/>\n    </group>\n    <item z="true"/>\n'
                  '</Zenfa>\n',
        "array": '<Zenfa><group name="g"><array name="arr" size="2"><aitem idx="1" v="a"/>'
                 '<aitem idx="2" v="7"/></array><item k="@@at"/></group></Zenfa>',
        "values": '<Zenfa><item r="@Rect(1 2 3 4)"/><item s="@Size(5 6)"/><item p="@Point(-1 7)"/>'
                  '<item e="@Enum(abcd efgh)"/><item u="@UntF(#Pxl 1.5)"/><item i="@Invalid()"/>'
                  '<item v="@Variant(AAAACgAAAAAGAGEAYgBj)"/><item f="false"/><item n="-12"/>'
                  '<group name="empty"/></Zenfa>',
        "entities": '<?xml version="1.0"?><!DOCTYPE Zenfa [<!ENTITY x "yy">]><Zenfa>'
                    '<item a="&x;&amp;&lt;&#65;"/></Zenfa>',
        "broken": '<Zenfa><group name="a"><item',
    }
    for name, text in docs.items():
        put(root, "settings_xml", name, text)


# ---- filter parameter tree (the target's own item encoding) ----

def item(fields, key=None, value=None, kind=None, name=None):
    out = bytes([fields])
    if fields & 1:
        out += key
    if fields & 2:
        out += bytes([len(value)]) + value
    if fields & 4:
        out += bytes([len(kind)]) + kind
    if not fields & 8:
        out += bytes([len(name)]) + name
    return out


KEYS = [b"kZuM", b"kZMC", b"kZSc", b"kZRo", b"kZuT", b"kZTC", b"kZIm", b"kZkI", b"kZCP", b"kZRu",
        b"kZSx", b"kZSy"]


def known(index, hexadecimal=False):
    return bytes([(index << 2) | (1 if hexadecimal else 0)])


def raw(text):
    return bytes([2]) + bytes([len(text)]) + text


def filter_params(root):
    values = [b"true", b"#ffffff", b"150", b"-30", b"40", b"#808000", b"base64:L3RtcC9hLnBuZw==",
              b"120", b"25", b"50", b"-12", b"99"]
    full = b"".join(item(0xF, known(i), v, b"long") for i, v in enumerate(values))
    put(root, "filter_params", "all-items", full)
    put(root, "filter_params", "hex-keys",
        b"".join(item(0xB, known(i, True), v) for i, v in enumerate(values)))
    put(root, "filter_params", "colour-names",
        item(0xB, known(1), b"darkred") + item(0xB, known(5), b"#12345678") +
        item(0xB, known(1), b"#abc") + item(0xB, known(5), b"no such colour"))
    put(root, "filter_params", "bad-items",
        item(0xA, None, b"5") + item(0x9, known(2)) + item(0xB, known(0), b"maybe") +
        item(0xB, known(7), b"99999999999") + item(0xB, known(6), b"a\0b") +
        item(0x3, raw(b"0x6B5A5263"), b"7", name=b"y") + item(0xB, raw(b"kZ"), b"1"))


# ---- the 1096-byte parameter record ----

def colour(model, words):
    return struct.pack("<i5H2x", model, *words)


def record(mono_use, mono, k_in, colour_pow, scale, rotate, use_colour, tm, sx, sy, ru, path,
           show=0, host=0):
    data = struct.pack("<B3x", mono_use) + mono
    data += struct.pack("<5i", k_in, colour_pow, scale, rotate, use_colour) + tm
    data += struct.pack("<3i", sx, sy, ru)
    data += path.ljust(1024, b"\0")[:1024] + struct.pack("<BB2x", show, host)
    assert len(data) == 1096
    return data


def param_record(root):
    white = colour(1, [0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0])
    olive = colour(1, [0xFFFF, 0x8080, 0x8080, 0, 0])
    put(root, "param_record", "defaults",
        record(0, white, 100, 10, 100, 0, 0, olive, 0, 0, 33, b"base64:"))
    put(root, "param_record", "out-of-range",
        record(7, colour(9, [1, 2, 3, 4, 5]), -5, 1000, 0, 720, -1, colour(3, [0xFFFF, 1, 2, 3, 4]),
               -2**31, 2**31 - 1, 500, b"x" * 1024, 1, 1))
    put(root, "param_record", "hsv-path",
        record(1, colour(2, [0xFFFF, 3600, 0x8000, 0x4000, 0]), 150, 25, 50, -30, 40,
               colour(4, [0xFFFF, 100, 200, 300, 0]), 12, -12, 99, b"/tmp/texture.png"))
    put(root, "param_record", "zero", bytes(1096))


# ---- the host's INFO parameter text ----

def param_info(root):
    put(root, "param_info", "items",
        "z\n{\n    n kZSc\n    t long\n    v 150\n    f 0\n}\nz\n{\n    n kZMC\n    t TEXT\n"
        "    v \"#808000\"\n    f 0\n}\n")
    put(root, "param_info", "quoted", 'z { n "kZIm" t TEXT v "base64:\\"q\\t\\\\" f 0 } ; comment\n')
    put(root, "param_info", "include", "#include \"other.info\"\nz { n kZRo v 1 }\n")
    put(root, "param_info", "nested", "a { b { c { d 1 } } e \"\" } f")


# ---- ICC profiles, written by hand: matrix/TRC RGB, gray, an abstract Lab table, a link ----

def s15(v):
    return struct.pack(">i", int(round(v * 65536)))


def xyz_tag(x, y, z):
    return b"XYZ \0\0\0\0" + s15(x) + s15(y) + s15(z)


def curv_tag(points):
    return b"curv\0\0\0\0" + struct.pack(">I", len(points)) + b"".join(struct.pack(">H", p) for p in points)


def gamma_tag(gamma):
    return b"curv\0\0\0\0" + struct.pack(">IH", 1, int(gamma * 256))


def desc_tag(text):
    t = text.encode() + b"\0"
    return b"desc\0\0\0\0" + struct.pack(">I", len(t)) + t + bytes(12) + bytes(3 + 67)


def mft2_tag(inputs, outputs, grid, node):
    data = b"mft2\0\0\0\0" + struct.pack(">BBBx", inputs, outputs, grid)
    for r in range(3):
        for c in range(3):
            data += s15(1.0 if r == c else 0.0)
    data += struct.pack(">HH", 2, 2)
    data += b"".join(struct.pack(">HH", 0, 0xFFFF) for _ in range(inputs))
    for index in range(grid ** inputs):
        coords = []
        for _ in range(inputs):
            coords.append(index % grid)
            index //= grid
        coords.reverse()
        data += b"".join(struct.pack(">H", v) for v in node(coords, grid))
    data += b"".join(struct.pack(">HH", 0, 0xFFFF) for _ in range(outputs))
    return data


def profile(device_class, space, pcs, tags, version=0x02100000):
    count = len(tags)
    offset = 128 + 4 + 12 * count
    table = struct.pack(">I", count)
    body = b""
    for signature, data in tags:
        while len(data) % 4:
            data += b"\0"
        table += signature + struct.pack(">II", offset + len(body), len(data))
        body += data
    size = offset + len(body)
    header = struct.pack(">I4sI4s4s4s", size, b"none", version, device_class, space, pcs)
    header += struct.pack(">6H", 2026, 12, 17, 0, 0, 0) + b"acsp" + b"APPL" + bytes(4) + bytes(4)
    header += bytes(4) + bytes(8) + struct.pack(">I", 0)
    header += s15(0.9642) + s15(1.0) + s15(0.8249) + b"vfzz" + bytes(16) + bytes(28)
    assert len(header) == 128, len(header)
    return header + table + body


def icc_profiles():
    d50 = xyz_tag(0.9642, 1.0, 0.8249)
    srgb_like = profile(b"mntr", b"RGB ", b"XYZ ", [
        (b"desc", desc_tag("seed rgb")), (b"wtpt", d50),
        (b"rXYZ", xyz_tag(0.4361, 0.2225, 0.0139)), (b"gXYZ", xyz_tag(0.3851, 0.7169, 0.0971)),
        (b"bXYZ", xyz_tag(0.1431, 0.0606, 0.7141)),
        (b"rTRC", gamma_tag(2.2)), (b"gTRC", curv_tag([0, 0x4000, 0xFFFF])), (b"bTRC", curv_tag([])),
    ])
    gray = profile(b"mntr", b"GRAY", b"XYZ ", [
        (b"desc", desc_tag("seed gray")), (b"wtpt", d50), (b"kTRC", gamma_tag(1.8))])
    lab_abstract = profile(b"abst", b"Lab ", b"Lab ", [
        (b"desc", desc_tag("seed abstract")), (b"wtpt", d50),
        (b"A2B0", mft2_tag(3, 3, 2, lambda c, g: [v * 0xFFFF // (g - 1) for v in c]))])
    link = profile(b"link", b"RGB ", b"CMYK", [
        (b"desc", desc_tag("seed link")),
        (b"A2B0", mft2_tag(3, 4, 2, lambda c, g: [0xFFFF - v * 0xFFFF for v in c] + [0]))])
    cmyk_out = profile(b"prtr", b"CMYK", b"Lab ", [
        (b"desc", desc_tag("seed cmyk")), (b"wtpt", d50),
        (b"A2B0", mft2_tag(4, 3, 2, lambda c, g: [0xFFFF - c[3] * 0xFFFF, 0x8000, 0x8000])),
        (b"B2A0", mft2_tag(3, 4, 2, lambda c, g: [0, 0, 0, 0xFFFF - c[0] * 0xFFFF]))],
        version=0x04200000)
    seeds = {"rgb": srgb_like, "gray": gray, "abstract": lab_abstract, "link": link, "cmyk": cmyk_out}
    # A few broken forms: cut short, a tag beyond the end, a count that claims too much.
    seeds["rgb-cut"] = srgb_like[:200]
    beyond = bytearray(srgb_like)
    struct.pack_into(">I", beyond, 128 + 4 + 4, 0x7FFFFFF0)
    seeds["rgb-tag-beyond"] = bytes(beyond)
    many = bytearray(gray)
    struct.pack_into(">I", many, 128, 0x10000000)
    seeds["gray-count"] = bytes(many)
    return seeds


def colour_profiles(root):
    for name, data in icc_profiles().items():
        put(root, "colour_profile", name, data)
        # The transform target reads one choice byte first: intent and building flags.
        for choice in (0x00, 0x85, 0x22):
            put(root, "colour_transform", "%s-%02x" % (name, choice), bytes([choice]) + data)


# ---- images: PNG of several colour types and depths, and BMP ----

def png(width, height, colour_type, depth, rows, palette=None, extra=b""):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    if palette:
        out += chunk(b"PLTE", palette)
    return out + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def bmp(width, height, pixels=None, bits=24, compression=0, header_size=40, data=None, palette=b"",
        masks=(0, 0, 0, 0), masks_after=False, colour_space=0, intent=0, profile=b"", colours=0):
    """A bitmap of any info header size (12 for the core layout, 40, 52, 56, 108, 124) and coding.
    Without data, the 24-bit row of pixels is repeated |height| times."""
    if data is None:
        row = b"".join(pixels).ljust((width * 3 + 3) // 4 * 4, b"\0")
        data = row * abs(height)
    if header_size < 40:
        info = struct.pack("<IHHHH", header_size, width & 0xFFFF, height & 0xFFFF, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression, len(data), 2835,
                           2835, colours, 0)
        if header_size >= 108:
            info += struct.pack("<5I", *masks, colour_space) + bytes(36) + bytes(12)
        if header_size >= 124:
            offset = header_size + (12 if masks_after else 0) + len(palette) + len(data)
            info += struct.pack("<4I", intent, offset if profile else 0, len(profile), 0)
        info = info.ljust(header_size, b"\0")
    extra = struct.pack("<3I", *masks[:3]) if masks_after else b""
    pixel_offset = 14 + len(info) + len(extra) + len(palette)
    body = info + extra + palette + data + profile
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, pixel_offset) + body


def bmp_seeds(root):
    gray = b"".join(bytes((i, i, i, 0)) for i in range(256))
    colours = b"".join(bytes((i * 5 & 255, 255 - i, i * 3 & 255, 0)) for i in range(256))
    rows8 = b"".join(bytes((x * 20 + y * 3) & 255 for x in range(8)) for y in range(3))
    rows16 = b"".join(struct.pack("<H", (x * 2113 + y * 977) & 0xFFFF) for y in range(3) for x in range(4))
    rows32 = bytes((i * 7) & 255 for i in range(4 * 4 * 3))
    seeds = {
        "rgb24": bmp(2, 2, [b"\0\0\xff", b"\0\xff\0"]),
        "top-down": bmp(2, -2, [b"\x10\x20\x30", b"\x40\x50\x60"]),
        "mono": bmp(9, 2, bits=1, palette=b"\0\0\0\0\xff\xff\xff\0", data=b"\xa5\x80\0\0\x5a\0\0\0"),
        "nibbles": bmp(3, 2, bits=4, palette=colours[:64], data=b"\x12\x30\0\0\xab\xc0\0\0"),
        "gray8": bmp(8, 3, bits=8, palette=gray, data=rows8),
        "colour8-short-palette": bmp(8, 3, bits=8, palette=colours[:40], colours=10, data=rows8),
        "rle8": bmp(8, 3, bits=8, compression=1, palette=gray,
                    data=bytes.fromhex("0407000301020300010400000208000202010103" "0000" "0001")),
        "rle4": bmp(11, 3, bits=4, compression=2, palette=colours[:64],
                    data=bytes.fromhex("053C00031230000202010150000000051234500003060000" "0001")),
        "rgb555": bmp(4, 3, bits=16, data=rows16),
        "rgb565-after-header": bmp(4, 3, bits=16, compression=3, masks=(0xF800, 0x7E0, 0x1F, 0), masks_after=True,
                                   data=rows16),
        "argb32-fields": bmp(4, 3, bits=32, compression=3, header_size=108,
                             masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000), data=rows32),
        "rgb32-zero-alpha": bmp(4, 3, bits=32, data=bytes(b if i % 4 != 3 else 0 for i, b in enumerate(rows32))),
        "v2-header": bmp(8, 3, bits=8, header_size=52, palette=gray[:16], colours=4, data=rows8),
        "v3-header": bmp(4, 3, bits=32, compression=3, header_size=56, masks=(0xFF0000, 0xFF00, 0xFF, 0),
                         masks_after=True, data=rows32),
        "srgb": bmp(2, 2, [b"\1\2\3", b"\4\5\6"], header_size=124, colour_space=0x73524742, intent=4),
        "embedded-profile": bmp(2, 2, [b"\1\2\3", b"\4\5\6"], header_size=124, colour_space=0x4D424544,
                                profile=icc_profiles()["rgb"]),
        "core-header": bmp(2, 2, [b"\1\2\3", b"\4\5\6"], header_size=12),
        "huge-claim": bmp(60000, 60000, data=b"\0" * 64),
        "huge-palette": bmp(2, 2, bits=8, colours=0xFFFFFFF0, data=b"\0" * 8),
        # Pixel arrays cut inside the last row, and a run-length stream that ends inside a run.
        "rgb24-last-row-cut": bmp(3, 2, [b"\1\2\3", b"\4\5\6", b"\7\10\11"])[:-6],
        "gray8-last-row-cut": bmp(8, 3, bits=8, palette=gray, data=rows8)[:-3],
        "rle8-cut": bmp(8, 3, bits=8, compression=1, palette=gray,
                        data=bytes.fromhex("0407000301020300010400000208000202010103")),
        "rle8-claims-16384-squared": bmp(16384, 16384, bits=8, compression=1, palette=gray,
                                         data=bytes.fromhex("0407000301020300010400000001")),
    }
    for name, data in seeds.items():
        put(root, "bmp", name + ".bmp", data)


def bmp_codecs(root):
    # Kind byte, four masks, row length, then the stream (see fuzz/bmp_codecs.cpp).
    def head(kind, masks, length):
        return bytes([kind]) + struct.pack("<4IH", *masks, length)
    put(root, "bmp_codecs", "rle8", head(0, (0, 0, 0, 0), 8) +
        bytes.fromhex("04070003010203000104000002080002020101030000" "0001"))
    put(root, "bmp_codecs", "rle4", head(1, (0, 0, 0, 0), 4) + bytes.fromhex("053C000312300002020101500000"))
    put(root, "bmp_codecs", "fields16", head(2, (0x7C00, 0x3E0, 0x1F, 0), 8) + bytes.fromhex("FF7F1042E007"))
    put(root, "bmp_codecs", "fields32", head(3, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), 8) + bytes(range(24)))
    put(root, "bmp_codecs", "fields-odd-masks", head(3, (0xFFFFFFFF, 0x80000000, 1, 0x0F0), 12) + bytes(range(48)))


def images():
    return {
        "rgba.png": png(2, 2, 6, 8, [b"\xff\0\0\x80\0\xff\0\xff", b"\0\0\xff\0\xff\xff\xff\xff"]),
        "rgb16.png": png(2, 1, 2, 16, [bytes(range(12))]),
        "gray.png": png(3, 2, 0, 8, [b"\0\x80\xff", b"\x10\x20\x30"]),
        "graya16.png": png(1, 2, 4, 16, [b"\x12\x34\x80\x00", b"\xff\xff\x00\x00"]),
        "palette.png": png(4, 1, 3, 2, [b"\x1b"], palette=b"\0\0\0\xff\0\0\0\xff\0",
                           extra=b"\0\0\0\x03tRNS\x00\x80\xff" + struct.pack(">I", zlib.crc32(b"tRNS\x00\x80\xff"))),
        "rgb.bmp": bmp(2, 2, [b"\0\0\xff", b"\0\xff\0"]),
    }


def texture_file(root):
    for name, data in images().items():
        put(root, "texture_file", name, data)
    put(root, "texture_file", "huge-claim.png", png(1, 1, 0, 8, [b"\0"])[:16] +
        struct.pack(">II", 60000, 60000) + png(1, 1, 0, 8, [b"\0"])[24:])


def selection_file(root):
    ramp = [bytes((x * 40 + y * 9) & 255 for x in range(5)) for y in range(4)]
    seeds = {
        "gray.vesti": png(5, 4, 0, 8, ramp),
        "grey-table.vesti": png(5, 4, 3, 8, ramp, palette=b"".join(bytes((i, i, i)) for i in range(256))),
        "red-table.vesti": png(2, 1, 3, 8, [b"\0\1"], palette=b"\xff\0\0\0\xff\0"),
        "gray4.vesti": png(4, 1, 0, 4, [b"\x0f\xf0"]),
        "gray16.vesti": png(2, 1, 0, 16, [b"\x12\x34\xff\xff"]),
        "rgb.vesti": png(1, 1, 2, 8, [b"\x10\x20\x30"]),
        "one.vesti": png(1, 1, 0, 8, [b"\x80"]),
        # Headers claiming more than a decoder accepts, with a valid checksum, over one row.
        "past-limit.vesti": png(16385, 16384, 0, 8, [b"\0"]),
        "huge.vesti": png(60000, 60000, 0, 8, [b"\0"]),
        "rgb.bmp.vesti": images()["rgb.bmp"],
    }
    for name, data in seeds.items():
        put(root, "selection_file", name, data)


def format_registry(root):
    # The first byte picks the extension (index into the target's list: 0 png, 1 bmp, 9 unknown).
    for name, data in images().items():
        first = b"\x01" if name.endswith(".bmp") else b"\x00"
        put(root, "format_registry", name, first + data)
        put(root, "format_registry", "unknown-" + name, b"\x09" + data)


# ---- texture archives ----

def zip_library(root):
    pictures = images()
    layouts = {
        "library": [("Fabrics/", None), ("Fabrics/Linen.png", "rgba.png"), ("Stone/", None),
                    ("Stone/Slate.png", "gray.png"), ("Stone/Deep/Rock.bmp", "rgb.bmp")],
        "flat": [("a.png", "rgb16.png"), ("b.png", "palette.png"), ("notes.txt", None)],
    }
    for name, entries in layouts.items():
        for method in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED):
            buffer = io.BytesIO()
            with zipfile.ZipFile(buffer, "w", compression=method) as z:
                for path, picture in entries:
                    if path.endswith("/"):
                        # The reader knows folders by the directory attribute, not by the slash.
                        folder = zipfile.ZipInfo(path)
                        folder.external_attr = (0o40755 << 16) | 0x10
                        z.writestr(folder, b"")
                    else:
                        z.writestr(path, pictures[picture] if picture else b"text")
            put(root, "zip_library", "%s-%d" % (name, method), buffer.getvalue())


# ---- the host's filter record image, without its size word (the target writes it) ----

def rect(top, left, bottom, right):
    return struct.pack("<4i", top, left, bottom, right)


def filter_image(mode, planes, width, height, depth, inner=None, mask=False, whole=None):
    r = bytearray(600)
    t, l, b, rt = inner if inner else (0, 0, height, width)
    struct.pack_into("<2iI", r, 48, width, height, planes)
    r[60:76] = rect(t, l, b, rt)                                  # filterRect
    r[88:104] = rect(t, l, b, rt)                                 # inRect
    struct.pack_into("<2h", r, 104, 0, planes - 1)
    r[108:124] = rect(t, l, b, rt)                                # outRect
    struct.pack_into("<2h", r, 124, 0, planes - 1)
    if mask:
        r[132:148] = rect(t, l, b, rt)                            # maskRect
    struct.pack_into("<h2i", r, 160, mode, 72 << 16, 72 << 16)    # imageMode, resolutions
    ww, wh = whole if whole else (width, height)
    struct.pack_into("<2i", r, 180, ww, wh)                       # wholeWidth, wholeHeight
    struct.pack_into("<h", r, 256, planes)                        # inLayerPlanes
    struct.pack_into("<i", r, 576, depth)
    return bytes(r[4:])


def rpc_record(root):
    put(root, "rpc_record", "rgb8", filter_image(3, 3, 64, 64, 8))
    put(root, "rpc_record", "gray8-mask", filter_image(1, 1, 33, 17, 8, mask=True))
    put(root, "rpc_record", "cmyk8", filter_image(4, 4, 40, 30, 8))
    put(root, "rpc_record", "lab8", filter_image(9, 3, 16, 16, 8))
    put(root, "rpc_record", "gray16", filter_image(10, 1, 300, 200, 16))
    put(root, "rpc_record", "rgb48-inner", filter_image(11, 3, 256, 256, 16, inner=(10, 20, 100, 200)))
    put(root, "rpc_record", "cmyk64", filter_image(13, 4, 90, 70, 16))
    put(root, "rpc_record", "rgb96", filter_image(16, 3, 20, 20, 32))
    put(root, "rpc_record", "gray32", filter_image(17, 1, 20, 20, 32))
    # Wider than one payload: the fetch must split or refuse, never grow past the pad.
    put(root, "rpc_record", "rgb8-wide", filter_image(3, 3, 4000, 3000, 8, mask=True))
    # A big document: its 32-bit mask rectangle follows the record.
    put(root, "rpc_record", "big-document",
        filter_image(3, 3, 30000, 40000, 8, inner=(0, 0, 64, 64), mask=True, whole=(30000, 40000)) +
        rect(5, 6, 50, 60) + b"\x00")
    # Rectangles inside out and past the image.
    put(root, "rpc_record", "inside-out", filter_image(3, 3, 64, 64, 8, inner=(50, 50, 10, 10), mask=True))
    put(root, "rpc_record", "past-the-image",
        filter_image(3, 3, 64, 64, 8, inner=(-2147483647, -5, 2147483647, 70000), mask=True))
    put(root, "rpc_record", "short", filter_image(3, 3, 64, 64, 8)[:100])


# ---- byte stream: initial buffer length (16 bits) and bytes, open mode, byte order, then the
# operation script (one byte per operation and its arguments) ----

def byte_stream(root):
    data = bytes(range(64))
    head = struct.pack("<H", len(data)) + data
    for order in (0, 1):
        # Scalar reads, a 16-bit array of 5, positioned reads, a seek and a skip.
        script = (bytes([0, 1, 2, 3]) + bytes([4, 3]) + struct.pack("<H", 5) + bytes([1]) +
                  bytes([6]) + struct.pack("<H", 20) + bytes([2]) +
                  bytes([7]) + struct.pack("<H", 12) + bytes([3]) + struct.pack("<H", 4) + bytes([1]) +
                  bytes([8]) + struct.pack("<H", 70) + bytes([3]) + struct.pack("<H", 9) +
                  bytes([9]) + struct.pack("<H", 40) + bytes([10]) + struct.pack("<H", 3) +
                  bytes([11, 0x41]) + bytes([13, 3]) + struct.pack("<H", 7))
        put(root, "byte_stream", "reads-%d" % order, head + bytes([1, order]) + script)
        # Writes on a read-write buffer, then reads back past the end.
        writes = (bytes([12, 0]) + struct.pack("<Q", 0x1234) + bytes([12, 5]) + struct.pack("<Q", 7) +
                  bytes([12, 3]) + struct.pack("<Q", 0) + bytes([9]) + struct.pack("<H", 8) +
                  bytes([5, 3]) + struct.pack("<H", 30) + bytes([4, 0xFF]) + struct.pack("<H", 9) + bytes([0]))
        put(root, "byte_stream", "writes-%d" % order, head + bytes([0, order]) + writes)
    put(root, "byte_stream", "empty", struct.pack("<H", 0) + bytes([1, 1, 0, 1, 2, 6, 0, 0, 0]))


# ---- tag engine: TIFF-structured metadata blocks (as in an EXIF APP1 marker) and IPTC record
# blocks ----

class Tiff:
    """A TIFF block: directories of (tag, type, count, value bytes) entries, laid out in order,
    values longer than 4 bytes in a data area after all directories."""

    def __init__(self, little):
        self.e = "<" if little else ">"

    def pack(self, fmt, *values):
        return struct.pack(self.e + fmt, *values)

    def build(self, ifds, first=0, nexts=None, data_base=None):
        """ifds: list of entry lists; an entry value may be ("ifd", n) for the offset of IFD n.
        nexts: the next-IFD index of each IFD (None ends the chain)."""
        offsets, pos = [], 8
        for entries in ifds:
            offsets.append(pos)
            pos += 2 + 12 * len(entries) + 4
        data = bytearray()
        body = bytearray()
        for i, entries in enumerate(ifds):
            body += self.pack("H", len(entries))
            for tag, kind, count, value in entries:
                if isinstance(value, tuple):
                    value = self.pack("I", offsets[value[1]])
                if len(value) <= 4:
                    field = value + bytes(4 - len(value))
                else:
                    field = self.pack("I", pos + len(data))
                    data += value + bytes(len(value) % 2)
                body += self.pack("HHI", tag, kind, count) + field
            nxt = (nexts or [None] * len(ifds))[i]
            body += self.pack("I", 0 if nxt is None else offsets[nxt])
        head = (b"II" if self.e == "<" else b"MM") + self.pack("HI", 42, offsets[first] if ifds else 0)
        return head + bytes(body) + bytes(data)


def iptc_dataset(record, number, value):
    return bytes([0x1C, record, number]) + struct.pack(">H", len(value)) + value


def iptc_block():
    return (iptc_dataset(1, 0, b"\x00\x04") + iptc_dataset(1, 90, b"\x1b%G") +
            iptc_dataset(2, 0, b"\x00\x04") + iptc_dataset(2, 25, b"alpha") + iptc_dataset(2, 25, b"beta") +
            iptc_dataset(2, 55, b"20240131") + iptc_dataset(2, 60, b"101530+0100") +
            iptc_dataset(2, 5, "\u00c4pfel".encode("utf-8")) + iptc_dataset(2, 1, b"x"))


def ifd(root):
    for little in (True, False):
        t = Tiff(little)
        p = t.pack
        o = "II" if little else "MM"
        thumb = b"\xff\xd8" + bytes(range(40)) + b"\xff\xd9"
        camera = [
            [(271, 2, 6, b"Maker\0"), (274, 3, 1, p("H", 6)), (282, 5, 1, p("II", 300, 1)),
             (306, 2, 20, b"2024:01:31 10:15:30\0"), (34665, 4, 1, ("ifd", 2)), (34853, 4, 1, ("ifd", 3)),
             (33723, 7, len(iptc_block()), iptc_block()), (700, 1, 6, b"<x:a/>")],
            [(259, 3, 1, p("H", 6)), (513, 4, 1, p("I", 0)), (514, 4, 1, p("I", len(thumb)))],
            [(33434, 5, 1, p("II", 1, 125)), (37377, 10, 1, p("ii", -5, 3)),
             (37510, 7, 18, b"UNICODE\0\0H\0i\0!\0?\0\0"), (40965, 4, 1, ("ifd", 4)),
             (37500, 7, 8, b"MAKERNOT"), (36867, 2, 20, b"2023:12:24 18:00:05\0")],
            [(0, 1, 4, b"\x02\x03\x00\x00"), (1, 2, 2, b"N\0"), (2, 5, 3, p("IIIIII", 48, 1, 8, 1, 1515, 100))],
            [(1, 2, 4, b"R98\0"), (2, 7, 4, b"0100")],
        ]
        block = t.build(camera, nexts=[1, None, None, None, None])
        # Point the thumbnail at bytes appended to the block.
        at = len(block)
        block = bytearray(block + thumb)
        needle = p("HHI", 513, 4, 1) + p("I", 0)
        k = block.find(needle)
        block[k + 8:k + 12] = p("I", at)
        put(root, "ifd", "camera-" + o, bytes(block))
        # Values of every field type, sub-IFDs, a layer directory and a loop back to IFD0.
        values = [
            [(0x8001, 1, 5, b"abcde"), (0x8002, 3, 3, p("HHH", 1, 2, 3)), (0x8003, 8, 1, p("h", -2)),
             (0x8004, 9, 2, p("ii", -1, 5)), (0x8005, 11, 1, p("f", 1.5)), (0x8006, 12, 2, p("dd", 1.0, -2.0)),
             (0x8007, 6, 2, b"\xff\x01"), (0x8008, 0, 1, p("I", 7)), (29217, 4, 7, p("I", 1)),
             (330, 4, 2, p("II", 0, 0)), (0x9000, 13, 1, ("ifd", 1)), (51071, 4, 1, ("ifd", 2)),
             (33723, 4, 3, b"\x1c\x02\x19\x00\x07Holiday")],
            [(254, 4, 1, p("I", 1)), (0x9000, 13, 1, ("ifd", 1))],
            [(61443, 4, 1, p("I", 3)), (61450, 5, 1, p("II", 1, 2)), (274, 3, 1, p("H", 1))],
        ]
        put(root, "ifd", "types-" + o, t.build(values, nexts=[0, None, 2]))
        put(root, "ifd", "type14-" + o, t.build([[(274, 3, 1, p("H", 1)), (306, 14, 20, p("I", 8))]]))
        put(root, "ifd", "huge-count-" + o, t.build([[(270, 2, 0xFFFFFFF0, p("I", 8))]]))
    put(root, "ifd", "header-only", b"II*\0\0\0\0\0")
    put(root, "ifd", "short", b"MM\0*")


def iptc(root):
    put(root, "iptc", "block", iptc_block())
    put(root, "iptc", "extended", bytes([0x1C, 2, 120, 0x80, 2, 0, 3]) + b"abc" + iptc_dataset(2, 90, b"C"))
    put(root, "iptc", "other-records", iptc_dataset(3, 1, b"zz") + b"\x00\x02\x05\x00\x01Q" +
        iptc_dataset(2, 63, b"xx") + iptc_dataset(2, 63, b"101010"))
    put(root, "iptc", "truncated", iptc_block()[:-3])

def png_seeds(root):
    # The PNG format itself: the registry's images, an Adam7 file, a CgBI file and colour chunks.
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    for name, data in images().items():
        if name.endswith(".png"):
            put(root, "png", name, data)
    adam7 = bytearray(png(9, 9, 2, 8, [bytes(27)] * 9))
    adam7[28] = 1
    adam7[29:33] = struct.pack(">I", zlib.crc32(bytes(adam7[12:29])))
    put(root, "png", "adam7.png", bytes(adam7))
    chrm = struct.pack(">8I", 31270, 32900, 64400, 33000, 30000, 60000, 15000, 6000)
    put(root, "png", "chrm.png", png(2, 2, 0, 8, [b"\1\2", b"\3\4"],
                                     extra=chunk(b"cHRM", chrm) + chunk(b"gAMA", struct.pack(">I", 45455)) +
                                     chunk(b"tIME", struct.pack(">HBBBBB", 2020, 5, 6, 7, 8, 9)) +
                                     chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1))))
    comp = zlib.compressobj(9, zlib.DEFLATED, -15)
    raw = comp.compress(b"\0\1\2\3\4") + comp.flush()
    put(root, "png", "cgbi.png", b"\x89PNG\r\n\x1a\n" + chunk(b"CgBI", b"\x50\0\x20\x06") +
        chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)) + chunk(b"IDAT", raw) + chunk(b"IEND", b""))
    # Damaged files: image data without rows, data that end inside a row (plain and Adam7), a
    # header claiming far more rows than the data can hold.
    put(root, "png", "idat-without-rows.png", png(17, 33, 0, 8, []))
    rows = [bytes((x * 7 + y) & 255 for x in range(9)) for y in range(9)]
    cut = bytearray(png(9, 9, 0, 8, rows))
    idat = cut.index(b"IDAT")
    length = struct.unpack(">I", cut[idat - 4:idat])[0]
    data = bytes(cut[idat + 4:idat + 4 + length // 2])
    put(root, "png", "rows-cut.png", bytes(cut[:idat - 4]) + chunk(b"IDAT", data) + chunk(b"IEND", b""))
    adam7_cut = bytearray(bytes(cut[:idat - 4]) + chunk(b"IDAT", data) + chunk(b"IEND", b""))
    adam7_cut[28] = 1
    adam7_cut[29:33] = struct.pack(">I", zlib.crc32(bytes(adam7_cut[12:29])))
    put(root, "png", "adam7-rows-cut.png", bytes(adam7_cut))
    forged = bytearray(png(8, 8, 0, 8, [bytes(8)] * 8))
    forged[16:24] = struct.pack(">II", 16384, 16384)
    forged[29:33] = struct.pack(">I", zlib.crc32(bytes(forged[12:29])))
    put(root, "png", "claims-16384-squared.png", bytes(forged))


# ---- workspace guides: "Guidelines" texts of the "/ZENFA" metadata section ----

def workspace_guides(root):
    texts = {
        "two": "10:20:0;30:40:90;",
        "spaced": "1::2:3;;x;1:2;1:2:3:4;-3.25:1.23457e+06:-45;",
        "turns": "0:0:190;0:0:-540;0:0:3600.5;0:0:1e12;0:0:inf;nan:1:2;",
        "empty": "",
    }
    for name, text in texts.items():
        put(root, "workspace_guides", name, text.encode())


# ---- palette files: both readers take the same bytes ----

def palette_xml(root):
    head = '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE palette>\n<palette version="1.0">\n'
    docs = {
        "standard": head + '<color name="WindowText" active="220;220;220;" inactive="220;220;220;" '
                    'disabled="105;105;105;"/>\n<color name="ToolTipBase" active="255;255;220" '
                    'inactive="255;255;220" disabled="255;255;220"/>\n</palette>\n',
        "extended": head + '<color name="OverlayTransparent" active="255;160;0;100"/>\n'
                    '<color name=" OverlayEdge " active="255;;160;0;"/>\n<color name="TabTextColor" '
                    'active="1;2;3"/>\n<color name="None" active="1;2;3"/>\n</palette>\n',
        "values": '<palette><g><color name="Button1" active="256;0;0"/><color name="Button2" active="-1;2;3"/>'
                  '<color name="Layers1" active="abc;1;2"/><color name="Layers2" active="1099511627776;0;0;0"/>'
                  '<color name="Window" active="1;2" inactive="1;2;3" disabled="1;2;3"/></g></palette>',
        "doctype": '<!DOCTYPE settings><palette><color name="Button1" active="1;2;3"/></palette>',
        "entities": '<?xml version="1.0"?><!DOCTYPE palette [<!ENTITY a "1;2;3;"><!ENTITY b "&a;&a;&a;">]>'
                    '<palette><color name="Button1" active="&b;"/></palette>',
        "broken": '<palette><color name="Button1" active="1;2;3"/><color name=',
    }
    for name, text in docs.items():
        put(root, "palette_xml", name, text)


# ---- TIFF samples: a directory head (see fuzz/tiff_samples.cpp) and strips or tiles ----

def packed(samples, bits):
    value, count = 0, 0
    for v in samples:
        value = (value << bits) | (v & ((1 << bits) - 1))
        count += bits
    pad = (-count) % 8
    return (value << pad).to_bytes((count + pad) // 8, "big") if count else b""


def tiff_samples(root):
    def head(width, height, bits, samples, photometric, flags, extras, rows, entries, blocks):
        depth = bits - 1 if bits <= 16 else {24: 16, 32: 17, 64: 18}[bits]
        return bytes([width - 1, height - 1, depth, samples - 1, photometric, flags, extras, rows, entries,
                      blocks - 1])

    # photometric indexes: 0 WhiteIsZero, 1 gray, 2 RGB, 3 palette, 5 CMYK, 7 CIELab
    for bits in (1, 2, 4, 5, 8, 11, 12, 13, 16):
        top = (1 << bits) - 1
        rows = b"".join(packed([(x * 37 + y * 11) & top for x in range(9)], bits) for y in range(6))
        put(root, "tiff_samples", "gray%d" % bits, head(9, 6, bits, 1, 1, 0, 0, 3, 0, 2) + rows)
        rgb = b"".join(packed([(x * 5 + y + c * 9) & top for x in range(7) for c in range(3)], bits)
                       for y in range(4))
        put(root, "tiff_samples", "rgb%d" % bits, head(7, 4, bits, 3, 2, 2, 0, 4, 0, 1) + rgb)
    planar = b"".join(packed([(x + y * 3 + p * 50) & 255 for x in range(5)], 8) for p in range(4) for y in range(3))
    put(root, "tiff_samples", "planar-alpha", head(5, 3, 8, 4, 2, 1, 1, 3, 0, 4) + planar)
    tile = packed([(i * 7) & 255 for i in range(16 * 16 * 3)], 8)
    put(root, "tiff_samples", "tiles", head(20, 17, 8, 3, 2, 4, 0, 0, 0, 4) + tile * 4)
    palette = packed([i & 15 for i in range(16 * 16 * 2)], 4)
    put(root, "tiff_samples", "palette-tiles", head(16, 16, 4, 2, 3, 4 | 2, 1, 0, 16, 1) + palette)
    put(root, "tiff_samples", "lab-planar", head(6, 2, 8, 3, 7, 1, 0, 1, 0, 6) + bytes(range(36)))
    put(root, "tiff_samples", "cmyk-be16", head(3, 3, 16, 4, 5, 0x10 | 8, 0, 3, 0, 1) + bytes(range(72)))
    put(root, "tiff_samples", "white-predictor3", head(4, 4, 8, 1, 0, 0x20, 0, 4, 0, 1) + bytes(16))
    # The other depths and formats; extras bit 7 asks for IEEE samples. Float patterns hold NaN,
    # infinities, -0, subnormals and values outside 0..1.
    for bits in (3, 7, 9, 10, 14, 15):
        top = (1 << bits) - 1
        rows = b"".join(packed([(x * 29 + y * 13) & top for x in range(9)], bits) for y in range(6))
        put(root, "tiff_samples", "gray-predictor%d" % bits, head(9, 6, bits, 1, 1, 2, 0, 3, 0, 2) + rows)
    wide = {24: [0, 1, 0x800000, 0xFFFFFF, 0x123456, 0x7FFFFF],
            32: [0, 1, 0x80000000, 0xFFFFFFFF, 0x7FFFFFFF, 0x12345678],
            64: [0, 1, 1 << 63, (1 << 64) - 1, (1 << 62), 0x123456789ABCDEF0]}
    for bits, values in wide.items():
        data = b"".join(v.to_bytes(bits // 8, "little") for v in values * 12)
        put(root, "tiff_samples", "int%d" % bits, head(6, 4, bits, 3, 2, 2, 0, 2, 0, 2) + data)
        put(root, "tiff_samples", "lab%d" % bits, head(4, 6, bits, 3, 7, 0x10, 0, 3, 0, 1) + data)
        put(root, "tiff_samples", "palette%d" % bits, head(8, 9, bits, 1, 3, 2, 0, 9, 40, 1) + data)
    specials = [0.0, -0.0, 0.5, 1.0, 1.5, -0.25, float("nan"), float("inf"), float("-inf"), 1e-40, 3.7, -1.5]
    floats = {16: [0x0000, 0x8000, 0x3800, 0x3C00, 0x3E00, 0xB400, 0x7E00, 0x7C00, 0xFC00, 0x0001, 0x4366, 0xBE00],
              24: [0x000000, 0x800000, 0x3E0000, 0x3F0000, 0x3F8000, 0xBD0000, 0x7FFFFF, 0x7F0000, 0xFF0000,
                   0x000001, 0x41D99A, 0xBF8000],
              32: [struct.unpack("<I", struct.pack("<f", v))[0] for v in specials],
              64: [struct.unpack("<Q", struct.pack("<d", v))[0] for v in specials]}
    for bits, values in floats.items():
        data = b"".join(v.to_bytes(bits // 8, "little") for v in values * 6)
        put(root, "tiff_samples", "float%d" % bits, head(6, 4, bits, 3, 2, 0, 0x80, 4, 0, 1) + data)
        put(root, "tiff_samples", "float%d-predictor-tiles" % bits,
            head(16, 16, bits, 1, 1, 4 | 2, 0x80, 0, 0, 1) + data * 4)
        put(root, "tiff_samples", "float%d-lab-planar" % bits, head(4, 3, bits, 3, 7, 1 | 2, 0x80, 3, 0, 3) + data)
        put(root, "tiff_samples", "float%d-palette-alpha" % bits,
            head(6, 4, bits, 2, 3, 2, 0x81, 4, 30, 1) + data)


# ---- TIFF files: whole files for the format's read operations (see fuzz/tiff.cpp) ----

def tiff_file(little, ifds, blocks):
    """ifds as for Tiff.build, where an entry value ("blocks", [i, ...]) is the LONG array of the
    offsets of those blocks, which follow the directories and their data."""
    t = Tiff(little)

    def resolved(base):
        starts, pos = [], base
        for block in blocks:
            starts.append(pos)
            pos += len(block)
        out = []
        for entries in ifds:
            out.append([(tag, kind, count,
                         t.pack("%dI" % len(value[1]), *[starts[i] for i in value[1]])
                         if isinstance(value, tuple) and value[0] == "blocks" else value)
                        for tag, kind, count, value in entries])
        return out

    head = t.build(resolved(0), nexts=list(range(1, len(ifds))) + [None])
    return t.build(resolved(len(head)), nexts=list(range(1, len(ifds))) + [None]) + b"".join(blocks)


def tiff_image_entries(t, width, height, bits, spp, photometric, block_ids, counts, extra=()):
    short = lambda *v: t.pack("%dH" % len(v), *v)
    long_ = lambda *v: t.pack("%dI" % len(v), *v)
    entries = [(256, 4, 1, long_(width)), (257, 4, 1, long_(height)), (258, 3, spp, short(*([bits] * spp))),
               (259, 3, 1, short(1)), (262, 3, 1, short(photometric)),
               (273, 4, len(block_ids), ("blocks", block_ids)), (277, 3, 1, short(spp)),
               (279, 4, len(counts), long_(*counts))]
    return sorted(entries + list(extra), key=lambda e: e[0])


def tiff(root):
    for little in (True, False):
        o = "II" if little else "MM"
        t = Tiff(little)
        short = lambda *v: t.pack("%dH" % len(v), *v)
        long_ = lambda *v: t.pack("%dI" % len(v), *v)
        gray = bytes((x * 40 + y * 7) & 255 for y in range(3) for x in range(4))
        put(root, "tiff", "gray-" + o, tiff_file(little, [tiff_image_entries(t, 4, 3, 8, 1, 1, [0], [12])], [gray]))
        rgb16 = t.pack("24H", *[(i * 2741) & 0xFFFF for i in range(24)])
        put(root, "tiff", "rgb16-predictor-" + o, tiff_file(little, [tiff_image_entries(
            t, 2, 4, 16, 3, 2, [0, 1], [24, 24], [(278, 3, 1, short(2)), (317, 3, 1, short(2)),
                                                 (274, 3, 1, short(6))])], [rgb16[:24], rgb16[24:]]))
        half = t.pack("6H", 0x0000, 0x3800, 0x3C00, 0x7C00, 0xBC00, 0x0001)
        put(root, "tiff", "half-" + o, tiff_file(little, [tiff_image_entries(
            t, 3, 2, 16, 1, 1, [0], [12], [(339, 3, 1, short(3))])], [half]))
        specials = [0.0, -0.0, 0.5, 1.0, 1.5, -0.25, float("nan"), float("inf"), float("-inf"), 1e-40, 3.7, -1.5]
        for bits, code, values in (
                (24, 1, [(i * 0x10101) & 0xFFFFFF for i in range(12)]),
                (32, 1, [(i * 0x1234567) & 0xFFFFFFFF for i in range(12)]),
                (64, 1, [(i * 0x123456789ABCDEF) & ((1 << 64) - 1) for i in range(12)]),
                (24, 3, [0x3E0000, 0x3F0000, 0xBF0000, 0x7F0000, 0, 0x800000] * 2),
                (32, 3, [struct.unpack("<I", struct.pack("<f", v))[0] for v in specials]),
                (64, 3, [struct.unpack("<Q", struct.pack("<d", v))[0] for v in specials])):
            data = b"".join(v.to_bytes(bits // 8, "little" if little else "big") for v in values)
            name = ("float%d-" if code == 3 else "int%d-") % bits
            put(root, "tiff", name + o, tiff_file(little, [tiff_image_entries(
                t, 3, 4, bits, 1, 1, [0], [len(data)], [(339, 3, 1, short(code)), (317, 3, 1, short(2))])], [data]))
        for bits in (1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15):
            top = (1 << bits) - 1
            rows = b"".join(packed([(x * 37 + y * 11) & top for x in range(5)], bits) for y in range(3))
            put(root, "tiff", "gray%d-" % bits + o, tiff_file(little, [tiff_image_entries(
                t, 5, 3, bits, 1, 1, [0], [len(rows)], [(317, 3, 1, short(2))])], [rows]))
        colormap = short(*[(i * 4099) & 0xFFFF for i in range(48)])
        put(root, "tiff", "palette4-" + o, tiff_file(little, [tiff_image_entries(
            t, 5, 2, 4, 1, 3, [0], [6], [(320, 3, 48, colormap)])], [bytes([0x01, 0x23, 0x40, 0x56, 0x78, 0x90])]))
        tile = bytes((i * 7) & 255 for i in range(16 * 16 * 4))
        tiled = [e for e in tiff_image_entries(t, 20, 17, 8, 4, 2, [], [], [(338, 3, 1, short(2)),
                                                                           (284, 3, 1, short(2))])
                 if e[0] not in (273, 279)]
        tiled = sorted(tiled + [(322, 3, 1, short(16)), (323, 3, 1, short(16)),
                                (324, 4, 16, ("blocks", [i % 4 for i in range(16)])),
                                (325, 4, 16, long_(*[256] * 16))], key=lambda e: e[0])
        put(root, "tiff", "planar-tiles-" + o, tiff_file(little, [tiled], [tile[i * 256:(i + 1) * 256]
                                                                           for i in range(4)]))
        # A reduced IFD0 with the full image in a SubIFD, then a transparency mask.
        reduced = tiff_image_entries(t, 2, 2, 8, 1, 1, [0], [4], [(254, 4, 1, long_(1)), (330, 4, 1, ("ifd", 1))])
        full = tiff_image_entries(t, 4, 4, 8, 1, 1, [1], [16], [(254, 4, 1, long_(0))])
        mask = tiff_image_entries(t, 4, 4, 1, 1, 4, [2], [4], [(254, 4, 1, long_(4))])
        t2 = Tiff(little)
        blocks = [bytes([9, 8, 7, 6]), bytes(range(16)), bytes([0xA0, 0x50, 0xF0, 0x0F])]

        def build(base):
            starts = [base, base + 4, base + 20]
            out = []
            for entries in (reduced, full, mask):
                out.append([(tag, kind, count, t2.pack("I", starts[v[1][0]]) if isinstance(v, tuple) and v[0] == "blocks"
                             else v) for tag, kind, count, v in entries])
            return out
        head = t2.build(build(0), nexts=[2, None, None])
        put(root, "tiff", "subifd-mask-" + o, t2.build(build(len(head)), nexts=[2, None, None]) + b"".join(blocks))
        profile = icc_profiles()["rgb"]
        put(root, "tiff", "profile-" + o, tiff_file(little, [tiff_image_entries(
            t, 4, 3, 8, 1, 1, [0], [12], [(34675, 7, len(profile), profile)])], [gray]))
    put(root, "tiff", "bigtiff", b"II+\0\x08\0\0\0" + bytes(16))
    put(root, "tiff", "header-only", b"MM\0*\0\0\0\0")


# ---- TIFF JPEG: codec fields (see fuzz/tiff_jpeg.cpp), tables and blocks of flat 8 x 8 blocks ----

JPEG_DC_COUNTS = bytes([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0])
JPEG_DC_SYMBOLS = bytes(range(12))
JPEG_AC_COUNTS = bytes([1] + [0] * 15)  # the EOB alone, code "0"
JPEG_AC_SYMBOLS = bytes([0])


def jpeg_segment(marker, payload):
    return struct.pack(">HH", marker, len(payload) + 2) + payload


def jpeg_tables():
    return (jpeg_segment(0xFFDB, bytes([0]) + bytes([8] * 64)) +
            jpeg_segment(0xFFC4, bytes([0x00]) + JPEG_DC_COUNTS + JPEG_DC_SYMBOLS) +
            jpeg_segment(0xFFC4, bytes([0x10]) + JPEG_AC_COUNTS + JPEG_AC_SYMBOLS))


def jpeg_flat_data(diffs, restart=0):
    """Entropy data of flat blocks: a DC difference each and an EOB, 1-filled, 0xFF stuffed."""
    codes, code = {}, 0
    k = 0
    for length in range(1, 17):
        for _ in range(JPEG_DC_COUNTS[length - 1]):
            codes[JPEG_DC_SYMBOLS[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    out, bits = bytearray(), ""

    def flush():
        nonlocal bits
        bits += "1" * (-len(bits) % 8)
        for i in range(0, len(bits), 8):
            out.append(int(bits[i:i + 8], 2))
            if out[-1] == 0xFF:
                out.append(0)
        bits = ""

    for n, diff in enumerate(diffs):
        category = abs(diff).bit_length()
        c, length = codes[category]
        bits += format(c, "0%db" % length)
        if category:
            bits += format(diff if diff >= 0 else diff - 1 + (1 << category), "0%db" % category)
        bits += "0"
        if restart and (n + 1) % restart == 0:
            flush()
            out += bytes([0xFF, 0xD0 + ((n + 1) // restart - 1) % 8])
    flush()
    return bytes(out)


def jpeg_frame(width, rows, comps, bits=8):
    payload = struct.pack(">BHHB", bits, rows, width, len(comps))
    for i, hv in enumerate(comps):
        payload += bytes([i + 1, hv, 0])
    scan = bytes([len(comps)]) + b"".join(bytes([i + 1, 0]) for i in range(len(comps))) + bytes([0, 63, 0])
    return jpeg_segment(0xFFC0, payload) + jpeg_segment(0xFFDA, scan)


def tiff_jpeg(root):
    def head(selector, width, rows, samples, bits, photometric, sub, flags, quality, tables):
        return (bytes([selector]) + struct.pack("<H", width - 1) +
                bytes([rows - 1, samples, bits, photometric, sub, flags, quality]) +
                struct.pack("<H", len(tables)) + tables)

    soi, eoi = b"\xff\xd8", b"\xff\xd9"
    gray = soi + jpeg_tables() + jpeg_frame(16, 16, [0x11]) + jpeg_flat_data([10, 5, -20, 3]) + eoi
    put(root, "tiff_jpeg", "plain-gray", head(2, 16, 16, 1, 8, 1, 0x11, 0, 75, b"") + gray)
    # The same strip ending at the end of the input, without EOI.
    put(root, "tiff_jpeg", "plain-gray-no-eoi", head(2, 16, 16, 1, 8, 1, 0x11, 0, 75, b"") + gray[:-2])
    tables = soi + jpeg_tables() + eoi
    rgb = soi + jpeg_frame(16, 16, [0x22, 0x11, 0x11]) + jpeg_flat_data([4, -4, 9, 1, 30, -30]) + eoi
    put(root, "tiff_jpeg", "tables-ycbcr", head(0, 16, 16, 3, 8, 6, 0x22, 0, 90, tables) + rgb)
    cmyk = (soi + jpeg_segment(0xFFEE, b"Adobe\x00\x64\x00\x00\x00\x00\x02") + jpeg_tables() +
            jpeg_frame(8, 8, [0x11] * 4) + jpeg_flat_data([50, 20, -30, -100]) + eoi)
    put(root, "tiff_jpeg", "ycck", head(2, 8, 8, 4, 8, 5, 0x11, 2, 100, b"") + cmyk)
    restart = (soi + jpeg_tables() + jpeg_segment(0xFFDD, struct.pack(">H", 3)) + jpeg_frame(40, 16, [0x11]) +
               jpeg_flat_data([(m * 7) % 50 - 20 for m in range(10)], restart=3) + eoi)
    put(root, "tiff_jpeg", "restarts", head(2, 40, 16, 1, 8, 1, 0x11, 1, 50, b"") + restart)
    twelve = soi + jpeg_tables() + jpeg_frame(8, 8, [0x11], bits=12) + jpeg_flat_data([700]) + eoi
    put(root, "tiff_jpeg", "twelve-bits", head(2, 8, 8, 1, 12, 1, 0x11, 0, 0, b"") + twelve)
    # Old style: quantiser, DC and AC tables at offsets 0, 64 and 92 of the block, then data.
    old = bytes([8] * 64) + JPEG_DC_COUNTS + JPEG_DC_SYMBOLS + JPEG_AC_COUNTS + JPEG_AC_SYMBOLS
    offsets = bytes([1, 1, 1]) + struct.pack("<HHH", 0, 64, 92)
    data = jpeg_flat_data([10, 5, 5, 5, 1, 1]) + eoi
    put(root, "tiff_jpeg", "old-style", head(1, 16, 8, 3, 8, 6, 0x11, 0, 25, b"") + offsets + old + data)

# ---- TIFF YCbCr: codec fields (see fuzz/tiff_ycbcr.cpp) and stored data units ----

def tiff_ycbcr(root):
    for h, v in ((1, 1), (2, 1), (2, 2), (4, 2), (4, 4), (1, 2)):
        units = bytes((i * 13) & 255 for i in range((h * v + 2) * 8 * 2))
        put(root, "tiff_ycbcr", "sub%d%d" % (h, v), bytes([12, h, v, 8, 3, 0, 4]) + units)
    put(root, "tiff_ycbcr", "reversed", bytes([2, 2, 2, 8, 3, 1, 2]) + bytes(range(24)))
    put(root, "tiff_ycbcr", "tiled", bytes([0, 2, 2, 8, 3, 2, 2]) + bytes(range(96)))
    put(root, "tiff_ycbcr", "sixteen-bits", bytes([5, 2, 2, 16, 3, 0, 2]) + bytes(64))


# ---- TIFF codecs: head bytes (see each fuzz/tiff_<codec>.cpp), then blocks as the fixtures hold ----

def packbits(data):
    out, i = bytearray(), 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 128 and data[i + run] == data[i]:
            run += 1
        if run >= 2:
            out += bytes([(257 - run) & 255, data[i]])
            i += run
            continue
        j = i + 1
        while j < len(data) and j - i < 128 and not (j + 1 < len(data) and data[j] == data[j + 1]):
            j += 1
        out += bytes([j - i - 1]) + data[i:j]
        i = j
    return bytes(out)


def lzw(data, old=False):
    """Clear, the codes of a plain dictionary, end of information; the standard or the old bit order."""
    table = {bytes([b]): b for b in range(256)}
    codes, w, size = [], b"", 258
    for b in data:
        wc = w + bytes([b])
        if wc in table:
            w = wc
            continue
        codes.append(table[w])
        table[wc] = len(table) + 2
        w = bytes([b])
    if w:
        codes.append(table[w])
    out, buf, nbits, width = bytearray(), 0, 0, 9

    def put(code, width):
        nonlocal buf, nbits
        if old:
            buf |= code << nbits
            nbits += width
            while nbits >= 8:
                out.append(buf & 255)
                buf >>= 8
                nbits -= 8
        else:
            buf = (buf << width) | code
            nbits += width
            while nbits >= 8:
                out.append((buf >> (nbits - 8)) & 255)
                nbits -= 8
    put(256, 9)
    for k, code in enumerate(codes):
        put(code, width)
        if k > 0:
            size += 1
            width = min(12, (size + (0 if old else 1)).bit_length())
    put(257, width)
    if nbits:
        out.append((buf << (8 - nbits)) & 255 if not old else buf & 255)
    return bytes(out)


def bits_block(text):
    text = "".join(c for c in text if c in "01")
    text += "0" * (-len(text) % 8)
    return bytes(int(text[i:i + 8], 2) for i in range(0, len(text), 8))


def tiff_codecs(root):
    rows = bytes((x * 7 + y * 3) // 5 % 256 for y in range(8) for x in range(24))
    flat = bytes([9] * 48 + list(range(48)))
    put(root, "tiff_packbits", "rows", bytes([23, 8, 0]) + packbits(rows))
    put(root, "tiff_packbits", "runs", bytes([47, 2, 1]) + packbits(flat) + bytes([0x80, 0xFE, 7]))
    put(root, "tiff_deflate", "rows", bytes([23, 8, 0]) + zlib.compress(rows))
    put(root, "tiff_deflate", "two-blocks", bytes([47, 4, 1]) + zlib.compress(flat) + zlib.compress(flat, 1))
    put(root, "tiff_deflate", "corrupt", bytes([23, 8, 0]) + zlib.compress(rows)[:20] + b"\xff" * 8)
    put(root, "tiff_lzw", "rows", bytes([23, 8, 0, 0]) + lzw(rows))
    put(root, "tiff_lzw", "old-style", bytes([23, 8, 0, 1]) + lzw(b"\0" + rows, old=True))
    put(root, "tiff_lzw", "long", bytes([200, 31, 0, 3]) + lzw(bytes((i * i) % 7 for i in range(6000))))
    units = bytes((i * 13) & 255 for i in range(6 * 12 * 2))
    put(root, "tiff_lzw", "ycbcr", bytes([23, 4, 1 | (1 << 1) | (1 << 3), 0]) + lzw(units))
    # CCITT rows of width 16: modified Huffman on bytes, T.4 1-D and mixed, T.6.
    w4, b8, w8, w0, w16 = "1011", "000101", "10011", "00110101", "101010"
    eol = "000000000001"
    put(root, "tiff_ccitt", "rle", bytes([0, 0, 15, 0, 2]) + bits_block(w4 + b8 + w4) + bits_block(w0 + b8 + w8))
    put(root, "tiff_ccitt", "rlew", bytes([1, 0, 15, 0, 2]) + bits_block(w4 + b8 + w4) + bytes(1) +
        bits_block(w16))
    put(root, "tiff_ccitt", "t4", bytes([2, 0, 15, 0, 2]) + bits_block(eol + w4 + b8 + w4 + "0000" + eol + w16))
    put(root, "tiff_ccitt", "t4-2d", bytes([2, 1, 15, 0, 3]) + bits_block(
        "000" + eol + "1" + w4 + b8 + w4 + eol + "0" + "1" + "011" + "1" + eol + "1" + w16))
    put(root, "tiff_ccitt", "t6", bytes([3, 0, 15, 0, 3]) + bits_block(
        "001" + w4 + "011" + "1" + "0001" + "001" + "0111" + "11" + "1" + eol + eol))
    put(root, "tiff_ccitt", "t6-reversed", bytes([3 | 4, 0, 15, 0, 2]) + bytes(
        int("{:08b}".format(b)[::-1], 2) for b in bits_block("001" + w4 + "011" + "1" + eol + eol)))
    put(root, "tiff_thunderscan", "codes", bytes([7, 2, 4, 0]) + bytes([0xC5, 0x04, 0xC9, 0xC1, 0xC2, 0x7B, 0xA1,
                                                                        0xAF, 0xC7, 0x00, 0x3F]))
    put(root, "tiff_thunderscan", "odd-depth", bytes([9, 3, 1, 1]) + bytes([0xC3, 0x03, 0x5C, 0x3F, 0x9F] * 4))
    logl = bytes([130, 0x30, 0, 5, 1, 2, 3, 4, 5]) + bytes([3, 0x80, 0x40, 0x3F, 131, 0xFF])
    put(root, "tiff_sgilog", "logl", bytes([0, 4, 0, 2]) + logl * 2)
    luv = bytes([2, 0x80, 0x3A]) + bytes([129, 0x20]) + bytes([2, 90, 91]) + bytes([2, 190, 10])
    put(root, "tiff_sgilog", "logluv32", bytes([1, 1, 2, 2]) + luv * 2)
    put(root, "tiff_sgilog", "logluv24", bytes([2, 3, 2, 2]) + bytes([0xAF, 0x3F, 0xA1, 0x00, 0x12, 0x34,
                                                                      0xAF, 0xFF, 0xFF, 0x50, 0x00, 0x00] * 2))


# ---- camera RAW: the DNG fixtures of the RAW format's tests ----

def load_make_dng():
    import importlib.util
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support", "make_dng.py")
    spec = importlib.util.spec_from_file_location("make_dng", path)
    make_dng = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(make_dng)
    return make_dng


# The raw frame's layouts and codings at the smallest size a DNG of the tests takes, so that each
# road (strips, tiles, the directory after the data, lossless and lossy JPEG, LinearRaw, a preview
# over a tiled frame) starts from a few kilobytes.
def small_frames(make_dng):
    c = make_dng.chunked_dng
    return {
        "frame-u12-tiles.dng": lambda: c(64, 48, 12, tile=(32, 32)),
        "frame-u12-strips.dng": lambda: c(64, 48, 12, rows_per_strip=16),
        "frame-u16-tiles-directory-last.dng": lambda: c(64, 48, 16, tile=(32, 32), directory_last=True),
        "frame-u10-linear-tiles.dng": lambda: c(64, 48, 10, samples=3, tile=(32, 32)),
        "frame-lj14-tiles.dng": lambda: c(64, 48, 14, coding="lj92", tile=(32, 32)),
        "frame-lj14-strips.dng": lambda: c(64, 48, 14, coding="lj92", rows_per_strip=16),
        "frame-lj12-linear-strip.dng": lambda: c(64, 48, 12, coding="lj92", samples=3),
        "frame-lossy-tiles.dng": lambda: c(64, 48, 8, coding="lossy", tile=(32, 32)),
        "frame-lj14-tiles-preview.dng": lambda: c(64, 48, 14, coding="lj92", tile=(32, 32), preview=(64, 48)),
    }


def raw_seeds(root):
    make_dng = load_make_dng()
    for name, make in make_dng.FIXTURES.items():
        put(root, "raw", name, make())
    frames = small_frames(make_dng)
    for name, make in frames.items():
        put(root, "raw", name, make())
    # Camera files for the directory reader: the EXIF and GPS directories, a JPEG preview and a
    # raw frame in a SubIFD below it.
    put(root, "ifd", "dng-described", make_dng.described_dng())
    put(root, "ifd", "dng-jpeg-preview", make_dng.preview_dng(160, 120, jpeg=True)[0])
    put(root, "ifd", "dng-tiles-preview", frames["frame-lj14-tiles-preview.dng"]())


# ---- RAW sensor readers: a processor's fields and samples, laid out as fuzz/raw_readers.cpp reads them ----

def raw_readers(root):
    xtrans = [1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
              1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1]

    def seed(flags, size, cut, margins, d7, filters, letters, pad=2, pattern=xtrans):
        w, h = size
        head = bytes([flags, w - 1, h - 1, cut[0], cut[1], margins[0], margins[1], d7]) + \
            struct.pack("<I", filters) + letters + bytes(pattern) + bytes([pad])
        samples = b"".join(struct.pack("<H", 1024 + (i * 977) % 30000) for i in range(w * h * 4))
        return head + samples

    rgbg, gmcy = b"RGBG", b"GMCY"
    put(root, "raw_readers", "bayer", seed(0, (64, 48), (0, 0), (0, 0), 0x1A, 0x94949494, rgbg))
    put(root, "raw_readers", "bayer-odd-margins", seed(0, (40, 30), (4, 3), (3, 1), 0x1A, 0x16161616, rgbg))
    put(root, "raw_readers", "bayer-black", seed(128, (32, 24), (0, 0), (0, 0), 0x1A, 0x94949494, rgbg))
    put(root, "raw_readers", "bayer-exr", seed(16, (32, 24), (0, 0), (0, 0), 0x1A, 0x94949494, rgbg))
    put(root, "raw_readers", "bayer-short-pitch", seed(0, (16, 16), (0, 0), (0, 0), 0x1A, 0x94949494, rgbg, pad=0))
    put(root, "raw_readers", "xtrans", seed(0, (36, 24), (0, 0), (0, 0), 0x1A, 9, rgbg))
    put(root, "raw_readers", "xtrans-margins", seed(0, (36, 24), (5, 3), (4, 1), 0x1A, 9, rgbg))
    # A pixel aspect of 11/16 stretches the demosaiced plane before the colour steps.
    put(root, "raw_readers", "xtrans-aspect", seed(0, (24, 18), (0, 0), (0, 0), 0x0A, 9, rgbg))
    put(root, "raw_readers", "bayer-aspect", seed(0, (18, 24), (0, 0), (0, 0), 0x0A, 0x94949494, rgbg))
    put(root, "raw_readers", "gmcy", seed(0, (24, 16), (2, 2), (1, 1), 0x0F, 0xE1E4E1E4, gmcy))
    put(root, "raw_readers", "linear-mono", seed(1, (20, 12), (0, 0), (0, 0), 0x0C, 0, b"G\0\0\0"))
    put(root, "raw_readers", "linear-rgb", seed(1, (20, 12), (0, 0), (0, 0), 0x22, 0, rgbg))
    put(root, "raw_readers", "fuji-tall", seed(2, (16, 32), (0, 0), (0, 0), 0x1A, 0x94949494, rgbg))
    put(root, "raw_readers", "fuji-direct", seed(2 | 4, (20, 20), (0, 0), (2, 1), 0x1A, 0x94949494, rgbg))
    put(root, "raw_readers", "fuji-dng", seed(2 | 8, (24, 20), (0, 0), (2, 2), 0x1A, 0x94949494, rgbg))
    put(root, "raw_readers", "unknown-letter", seed(64, (16, 16), (0, 0), (0, 0), 0x1A, 0x94949494, b"RXBG"))


# ---- news feed: RSS documents, one that breaks half-way and one that expands entities ----

def news_feed(root):
    def item(title, date, extra=""):
        return "<item><title>%s</title><pubDate>%s</pubDate>%s</item>" % (title, date, extra)

    def rss(items):
        return '<?xml version="1.0" encoding="UTF-8"?>\n<rss version="2.0"><channel><title>News</title>' + \
            items + "</channel></rss>\n"

    put(root, "news_feed", "feed", rss(
        item("Read before", "Tue, 10 Jun 2003 04:00:00 GMT",
             "<link>https://news.example/1</link><description><![CDATA[<p>One <b>bold</b></p>]]></description>") +
        item("Short day", "Tue, 3 Jun 2003 04:00:00 +0000", "<description>&lt;i&gt;two&lt;/i&gt;</description>") +
        item("Same time", "Tue, 3 Jun 2003 04:00:00 +0000") +
        "<item><title>No date</title></item>" +
        item("Bad date", "someday")))
    put(root, "news_feed", "broken", rss(item("First", "Wed, 11 Jun 2003 09:30:00 GMT") +
                                         item("Second", "Thu, 12 Jun 2003 09:30:00 GMT"))[:-40] + "<<&garbage")
    put(root, "news_feed", "nested", "<rss><item><item><title>a</title><pubDate>Tue, 10 Jun 2003 04:00:00"
                                     "</pubDate></item><title>b</title></item></rss>")
    laughs = '<!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa">' + "".join(
        '<!ENTITY %s "%s">' % (chr(ord("b") + i), ("&%s;" % chr(ord("a") + i)) * 10) for i in range(8)) + "]>"
    put(root, "news_feed", "entities", laughs + "<rss><item><title>&i;</title><pubDate>"
                                       "Tue, 10 Jun 2003 04:00:00</pubDate></item></rss>")


# ---- shapes layer: a holder (paths, set terms, fill and pen), then two documents' runs ----

def shapes_layer(root):
    def coord(v):
        return bytes([0]) + struct.pack("<h", int(v * 64))

    def special(index):
        return bytes([next(h for h in range(200, 256) if h % 9 == index)])

    def term(delta=None):
        return bytes([0]) if delta is None else bytes([128, delta & 0xFF])

    def colour(r, g, b, a=255):
        return bytes([0, r, g, b, a])

    def element(points, flags=4):
        out = bytes([flags, len(points)])
        for op, xs in points:
            out += bytes([op]) + b"".join(x if isinstance(x, bytes) else coord(x) for x in xs)
        return out

    def rectangle(x0, y0, x1, y1):
        return element([(0, (x0, y0)), (100, (x1, y0)), (100, (x1, y1)), (100, (x0, y1)), (100, (x0, y0))])

    def ellipse(cx, cy, r):
        k = 0.5522847498 * r
        return element([(0, (cx + r, cy)), (160, (cx + r, cy + k, cx + k, cy + r, cx, cy + r)),
                        (160, (cx - k, cy + r, cx - r, cy + k, cx - r, cy)),
                        (160, (cx - r, cy - k, cx - k, cy - r, cx, cy - r)),
                        (160, (cx + k, cy - r, cx + r, cy - k, cx + r, cy))])

    def fill(mode, stops=b"\0", opacity=80, type_=0, offset=(None, None), angle=None, scale=None, align=1):
        return (bytes([mode]) + colour(30, 160, 220) + stops + bytes([120, type_, opacity, 2, 0, 1]) +
                term(offset[0]) + term(offset[1]) + term(angle) + term(scale) + bytes([align]))

    def pen(enabled, style=1, cap=0, join=0, width=1, dashes=()):
        # cap and join: the index of the toolkit's style (16 and 64 apart)
        return (bytes([enabled, style, cap, join]) + struct.pack("<H", width) + bytes([len(dashes)]) +
                bytes(dashes) + colour(200, 20, 40) + bytes([100]))

    def run(w=120, h=90, x=3, y=-2, target=(None, None, None, None), move=(5, 5)):
        return (bytes([w, h, x & 0xFF, y & 0xFF]) + b"".join(term(t) for t in target) +
                bytes([move[0] & 0xFF, move[1] & 0xFF]))

    def seed(elements, set_terms, fill_bytes, pen_bytes, runs=(run(), run(60, 200, -5, 7))):
        return bytes([len(elements)]) + b"".join(elements) + b"".join(set_terms) + fill_bytes + pen_bytes + \
            b"".join(runs)

    plain = [term()] * 7
    turned = [term(40)] + [term()] * 6
    stops = bytes([2, 0, 100]) + colour(250, 40, 10) + bytes([249, 40]) + colour(0, 0, 200)
    put(root, "shapes_layer", "solid", seed([rectangle(10, 10, 110, 60)], plain, fill(1), pen(0)))
    put(root, "shapes_layer", "solid-miter-pen",
        seed([rectangle(10, 10, 110, 60), ellipse(60, 40, 30)], plain, fill(1), pen(1, join=0, width=4)))
    put(root, "shapes_layer", "gradient-pen-round",
        seed([ellipse(50, 40, 35)], plain, fill(2, stops), pen(1, join=2, cap=2, width=6)))
    put(root, "shapes_layer", "gradient-document",
        seed([rectangle(0, 0, 80, 50)], plain, fill(2, stops, align=0), pen(1, join=1, width=3)))
    put(root, "shapes_layer", "dashes",
        seed([ellipse(40, 40, 30)], plain, fill(0), pen(1, style=6, width=3, dashes=(16, 8, 0, 219))))
    put(root, "shapes_layer", "turned-transformed",
        seed([rectangle(0, 0, 60, 30)], turned, fill(1), pen(1, width=2),
             (run(target=(30, 20, None, 10)), run(target=(-60, None, 40, None)))))
    put(root, "shapes_layer", "wide-pen",
        seed([rectangle(0, 0, 20, 20)], plain, fill(1), pen(1, join=0, width=1000)))
    put(root, "shapes_layer", "special-coordinates",
        seed([element([(0, (special(6), 5)), (100, (40, special(7))), (100, (special(4), 20))])], plain,
             fill(2, stops, angle=None), pen(1, width=5)))


# ---- text on path: a holder (text, font, layout, resolution, style), a polyline, a transform ----

def text_on_path(root):
    def text(t):
        units = t.encode("utf-16-le", "surrogatepass")
        return bytes([len(units) // 2]) + units

    def coord(v):
        return bytes([0]) + struct.pack("<h", int(v * 16))

    def special(index):
        return bytes([next(h for h in range(200, 256) if h % 9 == index)])

    def seed(t, points, size=24, align=0, start=0, letter=0, path_flags=0, valign=0, fill=1, pen=0, width=1,
             join=0, dpi=b"\0\0", scale=16, dpi_value=b"\0"):
        holder = (text(t) + bytes([1, size & 0xFF, 50, 0, valign + 1, path_flags, 1, align & 0xFF]) +
                  struct.pack("<h", start) + bytes([0, letter & 0xFF]) + dpi +
                  bytes([fill, 200, 40, 10, 100, pen, width & 0xFF, join, 1, 200]))
        path = bytes([len(points)]) + b"".join(x if isinstance(x, bytes) else coord(x) for p in points for x in p)
        return holder + path + bytes([scale & 0xFF]) + dpi_value

    line = [(0, 100), (600, 100)]
    bend = [(10, 10), (200, 40), (260, 220), (40, 260)]
    put(root, "text_on_path", "straight", seed("Text on a path", line))
    put(root, "text_on_path", "bend-centre-outline", seed("Around the corners", bend, align=1, pen=1, width=3))
    put(root, "text_on_path", "spread-reversed", seed("Spread out", line, align=3, path_flags=5))
    put(root, "text_on_path", "end-superscript", seed("Raised", line, align=2, start=10, valign=1))
    put(root, "text_on_path", "gradient-miter", seed("Gradient", bend, fill=2, pen=1, width=4))
    put(root, "text_on_path", "coincident-points", seed("Pile", [(5, 5), (5, 5), (5, 5)]))
    put(root, "text_on_path", "nan-points",
        seed("Broken", [(special(6), 5), (40, special(6)), (special(7), 20)], letter=-3))
    put(root, "text_on_path", "no-path-subscript", seed("Free text", [], valign=2, scale=2))
    put(root, "text_on_path", "resolution-transform",
        seed("Sharper", line, dpi=bytes([220]) + struct.pack("<H", 300) + bytes([0]), dpi_value=bytes([1, 220]) +
             struct.pack("<H", 144)))
    put(root, "text_on_path", "odd-resolutions", seed("Zero", line, dpi=bytes([251, 252])))
    put(root, "text_on_path", "surrogates", seed("\ud800x\udfff", line))


# ---- Radiance pictures (the first two bytes are also a scanline length for the codec alone) ----

def hdr_rle_scanline(pixels):
    out = bytearray([2, 2, len(pixels) >> 8, len(pixels) & 0xFF])
    for k in range(4):
        values = [p[k] for p in pixels]
        i = 0
        while i < len(values):
            run = 1
            while run < 127 and i + run < len(values) and values[i + run] == values[i]:
                run += 1
            if run >= 2:
                out += bytes([128 + run, values[i]])
                i += run
            else:
                j = i + 1
                while j < len(values) and j - i < 127 and (j + 1 >= len(values) or values[j] != values[j + 1]):
                    j += 1
                out += bytes([j - i]) + bytes(values[i:j])
                i = j
    return bytes(out)


def hdr_seeds(root):
    header = b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1.5\n# a comment\n" \
             b"PRIMARIES=0.700 0.330 0.290 0.600 0.150 0.060 0.333 0.333\n\n"
    w, h = 20, 6
    rows = [[((x * 13) & 0xFF, (y * 40) & 0xFF, 100 if x < 10 else 7, 128 + (x + y) % 4) for x in range(w)]
            for y in range(h)]
    coded = b"".join(hdr_rle_scanline(r) for r in rows)
    flat = b"".join(bytes(p) for r in rows for p in r)
    put(root, "hdr", "coded", header + b"-Y %d +X %d\n" % (h, w) + coded)
    put(root, "hdr", "flat", header + b"-Y %d +X %d\n" % (h, w) + flat)
    put(root, "hdr", "transposed", b"#?RADIANCE\n\n+X %d -Y %d\n" % (h, w) + flat)
    put(root, "hdr", "short", header + b"-Y %d +X %d\n" % (h, w) + coded[:len(coded) // 2])
    put(root, "hdr", "old-form", b"#?RADIANCE\n\n-Y 2 +X 3\n" + bytes([1, 1, 1, 5]) * 7)
    put(root, "hdr", "bad-line", b"#?RADIANCE\n\nY 2 X 3\n" + bytes(24))


# ---- ODI archives: mimetype, content.xml and a PNG image ----

def odi_seeds(root):
    pictures = images()
    content = (b'<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content office:version="1.2">'
               b'<office:body><office:image><draw:frame><draw:image xlink:href="%s"/></draw:frame>'
               b'</office:image></office:body></office:document-content>\n')
    layouts = {
        "saved": [("content.xml", content % b"Background.png", zipfile.ZIP_DEFLATED),
                  ("Background.png", pictures["rgba.png"], zipfile.ZIP_STORED),
                  ("mimetype", b"application/vnd.oasis.opendocument.image", zipfile.ZIP_DEFLATED)],
        "folder": [("mimetype", b"application/vnd.oasis.opendocument.image", zipfile.ZIP_STORED),
                   ("content.xml", content % b"Pictures/g.png", zipfile.ZIP_DEFLATED),
                   ("Pictures/g.png", pictures["gray.png"], zipfile.ZIP_DEFLATED)],
        "missing": [("mimetype", b"application/vnd.oasis.opendocument.image", zipfile.ZIP_STORED),
                    ("content.xml", content % b"nothing.png", zipfile.ZIP_STORED)],
    }
    for name, entries in layouts.items():
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w") as z:
            for path, data, method in entries:
                z.writestr(path, data, compress_type=method)
        put(root, "odi", name, buffer.getvalue())


def document_effects(root):
    def seed(overlay=0, distance=10, angle=45, choke=0, size=4, keep_size=1, colour=(0, 0, 0, 255), disabled=0,
             scale=0, scale_value=None, kind=0, w=32, h=32, rects=((0, 0, 32, 32),), dirty=1, request=(0, 0, 32, 32)):
        out = bytes([overlay]) + struct.pack("<iiii", distance, angle, choke, size) + bytes([0 if keep_size else 1])
        for c in colour:
            out += bytes([0, c]) if isinstance(c, int) else bytes([1]) + struct.pack("<f", c)
        out += bytes([disabled, scale]) + (struct.pack("<f", scale_value) if scale_value is not None else b"")
        out += bytes([kind, w - 1, h - 1])
        size_of = (1, 2, 4)[kind]
        for y in range(h):
            for x in range(w):
                inside = (x - w / 2) ** 2 + (y - h / 2) ** 2 < (w / 3) ** 2
                if kind == 2:
                    out += struct.pack("<f", 1.0 if inside else 0.0)
                else:
                    out += (b"\xff" * size_of) if inside else (b"\0" * size_of)
        out += bytes([len(rects)])
        for l, t, r, b in rects:
            out += struct.pack("<hh", l, t) + bytes([r - l, b - t])
        l, t, r, b = request
        return out + bytes([dirty]) + struct.pack("<hh", l, t) + bytes([r - l, b - t])

    put(root, "document_effects", "shadow-8bit", seed())
    put(root, "document_effects", "shadow-16bit-half", seed(kind=1, scale=1, size=9, choke=40))
    put(root, "document_effects", "shadow-float-soft", seed(kind=2, size=12, angle=120, distance=6))
    put(root, "document_effects", "overlay", seed(overlay=1, colour=(200, 100, 50, 128)))
    put(root, "document_effects", "largest-size", seed(size=0x7FFFFFFF, w=16, h=16, rects=((0, 0, 16, 16),),
                                                       request=(0, 0, 16, 16)))
    put(root, "document_effects", "largest-distance", seed(distance=0x7FFFFFFF, angle=0))
    put(root, "document_effects", "smallest-values", seed(distance=-0x80000000, angle=-0x80000000, choke=-0x80000000,
                                                          size=-0x80000000))
    put(root, "document_effects", "nan-scale", seed(scale=6, colour=(float("nan"), 0, float("inf"), 255)))
    put(root, "document_effects", "odd-scale", seed(scale=9, scale_value=3.5e9, choke=100))

    def later(which, stretch=50, size=6, rng=0, distance=10, angle=45, scale=0, kind=0, w=32, h=32):
        out = bytes([2 | (which << 2)]) + struct.pack("<ii", stretch, size) + bytes([1])
        out += struct.pack("<iii", rng, distance, angle) + bytes([scale, kind, w - 1, h - 1])
        size_of = (1, 2, 4)[kind]
        for y in range(h):
            for x in range(w):
                inside = (x - w / 2) ** 2 + (y - h / 2) ** 2 < (w / 3) ** 2
                if kind == 2:
                    out += struct.pack("<f", 1.0 if inside else 0.0)
                else:
                    out += (b"\xff" * size_of) if inside else (b"\0" * size_of)
        return out + bytes([1]) + struct.pack("<hh", 0, 0) + bytes([w, h, 1]) + struct.pack("<hh", 4, 4) + bytes([20, 20])

    put(root, "document_effects", "outer-glow", later(0))
    put(root, "document_effects", "inner-glow-16bit-half", later(1, stretch=30, scale=1, kind=1))
    put(root, "document_effects", "drop-shadow-float", later(2, stretch=100, size=9, angle=120, kind=2))
    put(root, "document_effects", "drop-shadow-largest", later(2, size=0x7FFFFFFF, distance=-0x80000000))
    put(root, "document_effects", "satin-16bit", later(3, stretch=1, size=5, angle=30, kind=1))
    put(root, "document_effects", "satin-float-half", later(3, size=9, distance=4, scale=1, kind=2))
    put(root, "document_effects", "satin-largest", later(3, size=0x7FFFFFFF, distance=0x7FFFFFFF))
    put(root, "document_effects", "emboss-8bit", later(4, stretch=50, size=6, distance=1, angle=10))
    put(root, "document_effects", "bevel-16bit-half", later(9, stretch=30, size=9, distance=0, scale=1, kind=1))
    put(root, "document_effects", "scarf-float", later(19, stretch=0, size=5, distance=2, angle=50, kind=2))
    put(root, "document_effects", "emboss-largest", later(4, stretch=-0x80000000, size=0x7FFFFFFF,
                                                          distance=0x7FFFFFFF, angle=-0x80000000))
    put(root, "document_effects", "outside", seed(rects=((100, 100, 140, 140),), request=(-50, -50, 10, 10)))


# ---- the colour stroke: bit 0 of the first byte with the later effects' layout ----

def colour_stroke_seeds(root):
    def stroke(size, position, border, smooth_bits=1, scale=0, kind=0, w=32, h=32):
        out = bytes([3]) + struct.pack("<ii", 7, size) + bytes([smooth_bits])
        out += struct.pack("<iii", 0, position, border) + bytes([scale, kind, w - 1, h - 1])
        size_of = (1, 2, 4)[kind]
        for y in range(h):
            for x in range(w):
                v = min(1.0, max(0.0, (x - 8) / 12.0)) if y > 4 else 0.0
                if kind == 2:
                    out += struct.pack("<f", v)
                elif kind == 1:
                    out += struct.pack("<H", int(v * 65535))
                else:
                    out += bytes([int(v * 255)])
        return out + bytes([1]) + struct.pack("<hh", 0, 0) + bytes([w, h, 1]) + struct.pack("<hh", 2, 2) + bytes([28, 28])

    put(root, "document_effects", "stroke-across-8bit", stroke(10, 1, 50))
    put(root, "document_effects", "stroke-inside-16bit-half", stroke(6, 0, 10, scale=1, kind=1))
    put(root, "document_effects", "stroke-outside-float", stroke(4, 2, 30, kind=2))
    put(root, "document_effects", "stroke-largest", stroke(0x7FFFFFFF, 2, -0x80000000, smooth_bits=0, w=12, h=12))

# ---- adjustments: the type and its settings, element type, channels, size, samples, regions ----

def adjustments(root):
    def val(v):
        return bytes([0]) + struct.pack("<H", int(round(v * 65535)))

    names = ["(None)", "Gray", "Red", "Green", "Blue"]

    def levels(records):
        out = bytes([0, len(records)])
        for name, (sd, sl, g, dd, dl) in records:
            out += bytes([names.index(name)])
            for v in (sd, sl, dd, dl, g / 4):
                out += bytes([0]) + val(v)
        return out

    def curves(records):
        out = bytes([1, len(records)])
        for name, spline, points, pen in records:
            out += bytes([names.index(name), 1 if spline else 0, len(points), 0])
            for x, y in points:
                out += val(x) + val(y)
            out += bytes([len(pen), 0]) + b"".join(val(m) for m in pen)
        return out

    def brightness_contrast(b, c):
        return bytes([2]) + val(b / 400 + 0.5) + val(c / 400 + 0.5)

    def plane(element=0, channels=1, w=130, h=70, in_place=1, progress=0):
        # Ramps in every channel (mode 0), regions over the whole plane for all its channels.
        count = {0: 3, 1: 4, 2: 4, 3: 5, 4: 3, 5: 1, 6: 3, 7: 1}[channels]
        return (bytes([element, channels, w - 1, h - 1]) + bytes([2] * count) +
                struct.pack("<I", 0xFFFFFFFF) + bytes([1, 0, 0, 255, 255, 0, in_place, progress, 0]) +
                bytes([4] * count))

    put(root, "adjustments", "levels-composite-red", levels([("(None)", (0, 1, 2, 0, 1)), ("Red", (0, 1, 1, 0, 1))]) +
        plane())
    put(root, "adjustments", "levels-range-16", levels([("Green", (0.2, 0.8, 1, 0, 1))]) + plane(element=1))
    put(root, "adjustments", "levels-cmyk-float", levels([("(None)", (0.1, 0.9, 1.5, 0.05, 0.95))]) +
        plane(element=2, channels=2, in_place=0))
    put(root, "adjustments", "curves-spline", curves([("Red", True, [(0.2, 0.1), (0.8, 0.9)], [])]) + plane())
    put(root, "adjustments", "curves-three-points-16",
        curves([("(None)", True, [(0, 0), (0.5, 0.7), (1, 1)], []), ("Blue", True, [(0.5, 0.9)], [])]) +
        plane(element=1, progress=1))
    put(root, "adjustments", "curves-pen-float", curves([("Green", False, [], [0, 0.5, 1])]) + plane(element=2))
    put(root, "adjustments", "brightness-100", brightness_contrast(100, 0) + plane())
    put(root, "adjustments", "contrast-flat-lab", brightness_contrast(0, -200) + plane(channels=4, in_place=0))
    put(root, "adjustments", "invert-rgba-cancel", bytes([3]) + plane(channels=1, progress=2))

    def amt(v):
        # A number through amount(): v = 2 x value - 1.
        return bytes([0]) + val((v + 1) / 2)

    put(root, "adjustments", "posterize-32-two-passes", bytes([4]) + amt(32 / 300) + bytes([0]) + val(0.3) + plane())
    put(root, "adjustments", "posterize-16-gray-alpha", bytes([4]) + amt(32 / 300) + bytes([0]) + val(0.2) +
        plane(element=1, channels=6))
    put(root, "adjustments", "threshold-50-lab", bytes([5]) + amt(50 / 120) + plane(channels=4))
    put(root, "adjustments", "threshold-float-cmyk", bytes([5]) + amt(50 / 120) + plane(element=2, channels=2))
    put(root, "adjustments", "black-white-tint", bytes([6]) + amt(0) + amt(0.5) + amt(0) + bytes([8, 0]) +
        b"".join(amt(w) for w in (1, 0.5, -1, 0.5, 0.5, 0.25, 0.9, 0.9)) + plane())
    put(root, "adjustments", "black-white-float", bytes([6]) + amt(0.3) + amt(0.2) + amt(0) + bytes([6, 0]) +
        b"".join(amt(0.5) for _ in range(6)) + plane(element=2, in_place=0))

    def hs_element(model, hue, sat, light):
        out = bytes([model + 1])
        for v in (hue / 7, sat, light):
            out += bytes([0]) + amt(v)
        return out + bytes([255] * 4)

    put(root, "adjustments", "hue-saturation-master", bytes([7, 1, 0]) + hs_element(0, 2.0944, 0, 0) +
        plane(element=2))
    put(root, "adjustments", "hue-saturation-greens-model-7", bytes([7, 3, 0]) + hs_element(3, 0, -0.5, 0.2) +
        hs_element(7, 1, 1, 1) + hs_element(1, 1, 1, 1) + plane(element=2, channels=1))
    put(root, "adjustments", "vibrance-100", bytes([8]) + amt(100 / 150) + amt(0) + plane(element=2))
    put(root, "adjustments", "saturation-minus-100", bytes([8]) + amt(0) + amt(-100 / 150) + plane(element=2))

    def sc_range(index, cmyk):
        return bytes([index]) + b"".join(amt(v) for v in cmyk)

    put(root, "adjustments", "selective-reds-yellows-rgb", bytes([9, 1, 2]) + sc_range(0, (0, 1, 0, 0)) +
        sc_range(1, (0, 1, 0, 0)) + plane())
    put(root, "adjustments", "selective-cmyk-absolute", bytes([9, 0, 3]) + sc_range(0, (0, -1, 0, 0)) +
        sc_range(7, (0, 0, 0, 1)) + sc_range(8, (-1, 0, 0, -1)) + plane(element=1, channels=2))
    put(root, "adjustments", "photo-filter-red-preserve", bytes([10]) + amt(100 / 150) + bytes([0, 106, 1, 1]) +
        plane())
    put(root, "adjustments", "photo-filter-custom-cmyk", bytes([10]) + amt(50 / 150) + bytes([1, 125, 0, 0]) +
        plane(channels=2))
    put(root, "adjustments", "photo-filter-lab-float", bytes([10]) + amt(30 / 150) + bytes([0, 100, 1, 1]) +
        plane(element=2, channels=4))

    def cb(offsets, preserve):
        return bytes([11]) + b"".join(amt(v / 150) for v in offsets) + bytes([1 if preserve else 0])

    put(root, "adjustments", "color-balance-shadows-red", cb([-100, 0, 0, 0, 0, 0, 0, 0, 0], False) + plane())
    put(root, "adjustments", "color-balance-preserve-cmyk", cb([-100, 100, 0, 0, 0, 0, 100, -100, 0], True) +
        plane(channels=3))
    put(root, "adjustments", "color-balance-lab-16", cb([0, 100, 0, 0, 100, -100, 0, 0, 100], False) +
        plane(element=1, channels=4))

    def stops(points):
        out = bytes([len(points), 0])
        for colour, opacity, position, flags in points:
            out += bytes([colour, opacity + 20]) + val((position + 0.1) / 1.2) + bytes(flags)
        return out

    def solid(use_alpha, smooth, points):
        return bytes([12, use_alpha]) + amt(smooth / 300) + stops(points)

    put(root, "adjustments", "gradient-solid-two-stops", solid(0, 100, [(0, 100, 0, (1, 1)), (1, 50, 1, (1, 1))]) +
        plane(channels=1))
    put(root, "adjustments", "gradient-solid-unsorted-gray", solid(1, 0, [(1, 30, 0.8, (0, 1)), (0, 90, 0.1, (1, 0)),
                                                                         (0, 10, 0.5004, (1, 1))]) +
        plane(channels=6))
    put(root, "adjustments", "gradient-solid-empty", solid(1, 50, []) + plane())

    def noise_map(model, seed, bounds, roughness, transparency, dither):
        return (bytes([13, model]) + struct.pack("<I", seed) + b"".join(amt(v) for v in bounds) +
                amt(roughness / 200) + bytes([transparency, dither]))

    put(root, "adjustments", "gradient-noise-rgb-dither",
        noise_map(0, 5, [0, 1, 0, 1, 0, 1], 50, 1, 1) + plane(channels=1))
    put(root, "adjustments", "gradient-noise-hsb-cmyk", noise_map(1, 77, [1, 0, 0.2, 0.8, 0, 1], 100, 0, 0) +
        plane(channels=3))
    put(root, "adjustments", "gradient-noise-lab-float", noise_map(2, 1000, [0, 1, 0, 1, 0, 1], 0, 1, 0) +
        plane(element=2, channels=4))


# ---- LUTs: the 3D LUT adjustment (type 10 of the adjustments target) and LUT files ----

def lut_seeds(root):
    def val(v):
        return bytes([0]) + struct.pack("<H", int(round(min(max(v, 0), 1) * 65535)))

    def amt(v):
        return bytes([0]) + val((v + 1) / 2)

    def plane(element=0, channels=1, in_place=1):
        count = {0: 3, 1: 4, 6: 3}[channels]
        return (bytes([element, channels, 129, 69]) + bytes([2] * count) + struct.pack("<I", 0xFFFFFFFF) +
                bytes([1, 0, 0, 255, 255, 0, in_place, 0, 0]) + bytes([4] * count))

    def record(name, flags, fmt, tables, curve, n, node, domain=(1, 0, 1, 0)):
        # Values enter as value() x 1.4 - 0.2; domains as amount() x 4 for scales.
        out = bytes([14, name, flags, fmt - 1, tables, len(curve)])
        for c in range(3):
            out += b"".join(val((v + 0.2) / 1.4) for v in curve)
        out += bytes([n])
        for r in range(n):
            for g in range(n):
                for b in range(n):
                    out += b"".join(val((v + 0.2) / 1.4) for v in node(r / (n - 1), g / (n - 1), b / (n - 1)))
        cs, co, ks, ko = domain
        for _ in range(3):
            out += amt(cs / 4) + amt(co) + amt(ks / 4) + amt(ko)
        return out

    invert = lambda r, g, b: (1 - r, 1 - g, 1 - b)
    swap = lambda r, g, b: (b, r, g)
    put(root, "adjustments", "lut3d-invert-rgba", record(1, 0, 1, 3, [], 2, invert) + plane(channels=1, in_place=0))
    put(root, "adjustments", "lut3d-curves-cube-16", record(1, 2, 2, 3, [0, 0.6, 1], 3, swap, (0.5, 0.25, 1, 0)) +
        plane(element=1))
    put(root, "adjustments", "lut3d-other-name-float", record(1, 1, 1, 3, [], 2, invert) + plane(element=2))
    put(root, "adjustments", "lut3d-no-tables-gray", record(3, 8, 1, 3, [], 0, invert) +
        plane(channels=6, in_place=0))

    def cube(n, node, head="", curve=None):
        lines = [head] if head else []
        if curve:
            lines.append("LUT_1D_SIZE %d" % len(curve))
            lines += ["%g %g %g" % (v, v, v) for v in curve]
        lines.append("LUT_3D_SIZE %d" % n)
        for b in range(n):
            for g in range(n):
                for r in range(n):
                    lines.append("%.6f %.6f %.6f" % node(r / (n - 1), g / (n - 1), b / (n - 1)))
        return "\n".join(lines) + "\n"

    def mesh(n, node, bits=10):
        top = (1 << bits) - 1
        lines = ["# Title line", " ".join(str(round(i * 1023 / (n - 1))) for i in range(n))]
        for r in range(n):
            for g in range(n):
                for b in range(n):
                    lines.append(" ".join(str(round(v * top)) for v in node(r / (n - 1), g / (n - 1), b / (n - 1))))
        return "\n".join(lines) + "\n"

    files = {
        "cube-2": b"\0" + cube(2, invert).encode(),
        "cube-titled-domain": b"\0" + cube(3, swap, 'TITLE "Swap"\nDOMAIN_MIN -0.5 0 0\nDOMAIN_MAX 1.5 1 1').encode(),
        "cube-1d-and-3d": b"\0" + cube(2, invert, "# Created by: us", [0, 0.25, 1]).encode(),
        "cube-comments": b"\0" + ("# " + "word " * 80 + "\n# Copyright: c\n" + cube(2, swap)).encode(),
        "cube-range": b"\0" + cube(2, invert, "LUT_3D_INPUT_RANGE 0 2").encode(),
        "cube-short": b"\0" + cube(3, invert).rsplit("\n", 3)[0].encode(),
        "cube-huge-size": b"\0LUT_3D_SIZE 100000\n0 0 0\n",
        "3dl-17-12bit": b"\1" + mesh(17, swap, 12).encode(),
        "3dl-2-10bit": b"\1" + mesh(2, invert).encode(),
        "3dl-triples": b"\1" + "\n".join(["0 0 0"] * 7 + ["255 255 255"]).encode() + b"\n",
    }
    for name, data in files.items():
        put(root, "lut_files", name, data)


# ---- native document records: a selector byte, then a codec body or a whole native file ----

def native_records(root):
    def directory(entries):
        body = b"".join(struct.pack("<II", i, n) if n < 2 ** 32 else struct.pack("<IQ", i | 0x80000000, n)
                        for i, n in entries)
        return body + struct.pack("<II", zlib.crc32(body) & 0xFFFFFFFF, len(body) + 4)

    def record(header, blocks):
        return header + b"".join(data for _, data in blocks) + directory([(i, len(d)) for i, d in blocks])

    def native_file(blocks):
        return b"Zenfa\r\n\0" + struct.pack("<H", 0) + record(b"", blocks)

    def utf16(text):
        return text.encode("utf-16-le") + b"\0\0"

    def colour(kind, values, channel=None):
        body = bytes([kind]) + (bytes([channel]) if channel is not None else b"") + \
            b"".join(struct.pack("<f", v) for v in values)
        return bytes([len(body) + 1]) + body

    tile = bytes((i * 7 + i // 64) & 0xFF for i in range(4096))
    # Tile 0 uniform (value 200), tile 1 a coded 8-bit tile with its leading zero byte.
    coded = zlib.compress(b"\0" + tile)
    tiles = bytes([2]) + struct.pack("<HB", 1, 200) + struct.pack("<H", len(coded)) + coded
    channel = struct.pack("<IIbB", 100, 70, -1, 0) + bytes([0, 1, 1, 0])
    uniform = struct.pack("<IIbBH", 30, 20, -2, 77, 0x1234)
    plane = record(struct.pack("<I", 0x1C), [(25, channel), (25, channel), (7, b"xyz"), (25, channel)])
    selection = record(utf16("Sel") + struct.pack("<Iiiiiii", 1, 2, 3, 0, 0, 100, 70), [(25, channel)])
    gradient = struct.pack("<II", 100, 3) + b"".join(
        struct.pack("<fBBI", p, 1, 1, 100) + colour(2, [p, 0.5, 1 - p]) for p in (0.0, 0.5, 1.0))
    font = utf16("DejaVu Sans") + struct.pack("<fIBB", 10.5, 75, 3, 0x0B)
    text = "Some text ".encode("utf-16-le") * 20
    coded_text = struct.pack("<I", len(text)) + zlib.compress(text)
    profile_bytes = bytes(128) + b"acsp" + bytes(124)
    profile = struct.pack("<I", len(profile_bytes)) + zlib.compress(profile_bytes)

    def node(key, word, values):
        return key + b"\0" + struct.pack("<H", word) + values

    inner = record(b"STD\0", [(4, node(b"Int", 6, struct.pack("<i", -5))),
                                (4, node(b"List", 0x8006, struct.pack("<Hiii", 3, 1, 2, 3))),
                                (4, node(b"Text", 14, utf16("t"))), (4, node(b"Colour", 15, colour(2, [1, 0, 0]))),
                                (4, node(b"Chan", 16, uniform)), (4, node(b"Bad", 17, b"\1"))])
    metadata = record(b"/\0", [(0x800005, inner), (4, node(b"Flag", 1, b"\1"))])

    for name, kind, width, count, body in (
            ("codec-raw", 0, 0, 4096, tile), ("codec-zip", 1, 0, 3001, zlib.compress(tile[:3001])),
            ("codec-pred", 2, 1, 4096, coded), ("codec-pred16", 2, 1, 4096, zlib.compress(b"\0" + tile * 2)),
            ("codec-lossy", 3, 0, 4096, zlib.compress(bytes(4096))), ("codec-short", 1, 3, 4096, coded[:40])):
        # The width byte is the power of two; a count that is a multiple of 3 picks 4096.
        picked = 3 * 1365 if count == 4096 else count
        put(root, "native_records", name, bytes([0, kind, width]) + struct.pack("<H", picked) + body)
    seeds = {1: ("walk", plane), 2: ("channel", channel), 3: ("plane", plane), 4: ("selection", selection),
             5: ("colour", colour(4, [0.5, 0.5, 0.5, 0.25])), 6: ("gradient", gradient), 7: ("font", font),
             8: ("profile", profile), 9: ("coded-text", coded_text), 10: ("metadata", metadata)}
    for selector, (name, body) in seeds.items():
        put(root, "native_records", name, bytes([selector]) + native_file([(0x800002, body), (30, tiles)]))
    put(root, "native_records", "uniform-channel", bytes([2]) + native_file([(25, uniform)]))
    put(root, "native_records", "legacy-tiles",
        bytes([3]) + native_file([(0x800002, plane), (13, tiles[1:])]))

    # Whole native files for the format: image, thumbnail, list metadata and a layer document of a
    # root group holding a group and a raster layer with a mask, and a selection.
    def layer_header(layer_id, name, mode=2, blend_if=bytes([0, 0, 255, 255, 0, 0, 255, 255])):
        return struct.pack("<I", layer_id) + utf16(name) + struct.pack("<IIiiiiIIf", 0x16B, 0, 1, 2, 0, 0, 0x1C,
                                                                         mode, 0.5) + blend_if + b"\1"
    raster = record(layer_header(3, "Raster"), [(26, channel), (0x800002, plane)])
    group = record(layer_header(2, "Group", 1), [(0x800007, raster)])
    root_group = record(layer_header(0, "", 1), [(0x800007, raster), (0x800006, group)])
    document = record(utf16("Doc") + struct.pack("<IIIbI", 100, 70, 0x201C, -1, 1),
                      [(0x800004, metadata), (3, profile), (0x800006, root_group), (0x80000E, selection)])
    # Adjustment layers of every code (1 to 15, a parameter record each, 0 and 99 without one) and
    # a raster layer carrying an effects list of every effect id and the unused 23.
    f32 = lambda *v: b"".join(struct.pack("<f", x) for x in v)
    i32 = lambda *v: b"".join(struct.pack("<i", x) for x in v)
    adjust_params = {
        1: i32(2) + i32(0) + f32(0.1, 0.9, 1.2, 0, 1) + i32(2) + f32(0, 1, 0.8, 0.1, 0.9),
        2: i32(1) + i32(3) + b"\0" + i32(2, 3) + f32(0, 0, 1, 1) + f32(0.2, 0.5, 0.9),
        3: i32(1) + i32(*range(9)), 4: struct.pack("<dd", 10, -20), 5: f32(*[i * 0.1 for i in range(49)]),
        6: b"", 7: i32(128), 8: i32(6, 2), 9: f32(0.5, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8),
        10: struct.pack("<dd", 30, 5), 11: i32(25, 3, 1, 0) + struct.pack("<I", 0x80FF8040),
        12: i32(1) + f32(0.5) + gradient, 13: i32(1, 7, 0) + f32(1, 0, 1, 0, 1, 0, 0.5),
        14: i32(1) + f32(*[i * 0.01 for i in range(36)]), 15: utf16("") + i32(0, 0)}
    adjust_layers = [(0x80000A, record(layer_header(10 + code, "Adjust") + struct.pack("<I", code),
                                       [(34, params), (26, channel)]))
                     for code, params in sorted(adjust_params.items())]
    adjust_layers += [(0x80000A, record(layer_header(40 + code, "Adjust") + struct.pack("<I", code), []))
                      for code in (0, 99)]
    red = colour(2, [1, 0, 0])
    effect = lambda mode, opacity, tail: bytes([0]) + struct.pack("<If", mode, opacity) + red + tail
    emboss = red + i32(75, 75, 5, 0, 120, 30, 100, 0, 0) + b"\2"
    effects = record(b"", [(14, effect(2, 1.0, b"")), (15, effect(2, 0.5, i32(3, 100, 0, 0) + b"\3")),
                           (16, effect(3, 0.75, i32(5, 120, 10, 8))), (17, effect(2, 1.0, emboss)),
                           (18, effect(2, 1.0, emboss)), (19, effect(99, 1.5, emboss)),
                           (20, effect(2, 1.0, i32(10, 50, 5))), (21, effect(2, 1.0, i32(5, 90, 0, 4))),
                           (22, effect(2, 1.0, i32(10, 50, 5))), (23, effect(2, 1.0, b"")),
                           (24, bytes([1]) + struct.pack("<If", 2, 1.0) + red + i32(4, 30, 6) + b"\1")])
    effect_raster = record(layer_header(5, "Effects"), [(0x800010, effects), (0x800002, plane)])
    # Text layers of the current kind and of the older one without the third placement pair.
    text_current = record(layer_header(60, "Text") + struct.pack("<iif8dB", 200, 50, 5.0, 1.5, 1, 0.1, 0, 0, 0,
                                                                    96, 96, 1),
                          [(8, font), (7, coded_text), (0x800010, effects)])
    text_older = record(layer_header(61, "Old text") + struct.pack("<iif6dB", 0, 0, 0.0, 2, 2, 0, 0, 72, 72, 0),
                        [(7, coded_text)])
    # Shapes layers with each list form (37 current, 36 and 33 older) and text-on-path layers of
    # both kinds, sharing one shape style record.
    style = bytes([2]) + red + bytes([1, 1, 3, 2]) + i32(3) + colour(2, [0, 0, 1]) + i32(100) + bytes([6]) + \
        i32(4) + f32(3, 1, 1, 1)
    geometry = i32(100, 2) + bytes([0, 1, 1]) + struct.pack("<4d", 0, 0, 30, 1)
    points = lambda kinds: i32(len(kinds)) + b"".join(struct.pack("<ddB", 10 * i, 5 * i, k) for i, k in enumerate(kinds))
    placement = struct.pack("<f4d", 0, 1, 1, 0, 0)
    list37 = placement + i32(2) + i32(0, 0) + struct.pack("<dd", 0.5, 0.5) + bytes([0, 1, 1]) + points([0, 1, 1, 1]) + \
        i32(0, 0) + struct.pack("<dd", 0.5, 0.5) + bytes([1, 0, 0]) + points([0, 2, 3, 3])
    list36 = placement + i32(1) + i32(0) + bytes([2, 0]) + points([0, 1, 1])
    list33 = placement + i32(1) + bytes([0, 1]) + points([0, 1, 9])
    shapes = [(0x80000B, record(layer_header(70 + n, "Shapes") + style,
                                [(31, gradient), (32, geometry), (form, body), (0x800010, effects)]))
              for n, (form, body) in enumerate(((37, list37), (36, list36), (33, list33)))]
    on_path_head = struct.pack("<I2d", 0, 96, 96)
    on_path_font = utf16("DejaVu Sans") + i32(18, 50) + b"\0"
    on_path_tail = i32(0, 0, 4) + b"\1" + i32(0, 3, 0, 0)
    on_path = record(layer_header(80, "On path") + on_path_head + struct.pack("<2d", 1, 1) + on_path_font +
                     on_path_tail + style, [(31, gradient), (32, geometry), (6, utf16("Along"))])
    on_path_older = record(layer_header(81, "Old on path") + on_path_head + on_path_font + red + on_path_tail,
                           [(6, utf16("Old"))])
    # Texture layers of older files: one with a texture image, its heights and a relief map
    # (older ids for the second channel and the map), one without an image.
    texture_fields = struct.pack("<I4f", 3, 1.5, 4.0, 0.75, 0.25) + red + colour(2, [0, 0, 1])
    plane_rgba = record(struct.pack("<I", 0x201C), [(25, channel)] * 4)
    heights = channel
    texture = record(layer_header(90, "Texture") + texture_fields,
                     [(9, plane_rgba), (27, heights), (28, heights), (29, channel), (26, channel)])
    texture_older = record(layer_header(91, "Old texture") + texture_fields,
                           [(9, plane_rgba), (27, heights), (11, heights), (12, channel)])
    texture_none = record(layer_header(92, "No texture") + texture_fields, [(35, b""), (0x800010, effects)])
    shapes += [(0x80000C, texture), (0x80000C, texture_older), (0x80000C, texture_none)]
    kinds_root = record(layer_header(0, "", 1), adjust_layers + shapes + [
        (0x800007, effect_raster), (0x800011, text_current), (0x800009, text_older), (0x800015, on_path),
        (0x800014, on_path_older)])
    kinds_document = record(utf16("Kinds") + struct.pack("<IIIbI", 100, 70, 0x201C, -1, 0),
                            [(0x800006, kinds_root)])
    put(root, "native", "native-adjustments-effects", native_file([(0x80000D, kinds_document), (30, tiles)]))
    # The colour balance, photo filter and gradient map records at their edges: a gradient of one
    # stop, values past the panels' ranges, a gradient cut short and a record cut short.
    edge_params = [(3, i32(0) + i32(-300, 0, 0, 0, 250, 0, 0, 0, 101)), (11, i32(-5, 40, 1, 1) + i32(0)),
                   (12, i32(0) + f32(-1) + i32(100, 1) + f32(0.5)), (13, i32(9, -1, 1) + f32(2, -1, 0, 0, 1, 1, 400)),
                   (12, i32(1) + f32(50) + i32(100, 5) + f32(0.1)), (3, i32(1, 2))]
    edge_layers = [(0x80000A, record(layer_header(100 + n, "Edge") + struct.pack("<I", code), [(34, params)]))
                   for n, (code, params) in enumerate(edge_params)]
    # 3D LUT records with tables: curves and a 2-node cube, a cube alone, a name that is no plain
    # file name; then sizes past a LUT file's and tables cut short.
    lut_tables = f32(*[i / 64 for i in range(30)])
    lut_params = [(15, utf16("Seed.cube") + i32(2, 2) + lut_tables), (15, utf16("Cube.3dl") + i32(0, 2) + lut_tables[24:]),
                  (15, utf16("../up.cube") + i32(2, 0) + lut_tables[:24]), (15, utf16("Huge.cube") + i32(0, 130)),
                  (15, utf16("Cut.cube") + i32(2, 2) + lut_tables[:-4])]
    edge_layers += [(0x80000A, record(layer_header(110 + n, "LUT") + struct.pack("<I", code), [(34, params)]))
                    for n, (code, params) in enumerate(lut_params)]
    for name, layers in (("native-adjustment-edges", edge_layers[:4]), ("native-adjustment-cut", edge_layers[:6]),
                         ("native-lut-records", edge_layers[6:9]), ("native-lut-huge", edge_layers[6:10]),
                         ("native-lut-cut", edge_layers[6:8] + edge_layers[10:])):
        edges_document = record(utf16("Edges") + struct.pack("<IIIbI", 100, 70, 0x201C, -1, 0),
                                [(0x800006, record(layer_header(0, "", 1), layers))])
        put(root, "native", name, native_file([(0x80000D, edges_document), (30, tiles)]))

    for name, blocks in (
            ("native-document", [(0x800013, plane), (0x800001, plane), (0x80000F, metadata),
                                 (0x80000D, document), (30, tiles)]),
            ("native-two-documents", [(0x800001, plane), (0x80000D, document), (0x80000D, document), (30, tiles)]),
            ("native-no-image", [(0x80000D, document), (30, tiles)]),
            ("native-jpeg-thumbnail", [(0x800003, bytes([0xFF, 0xD8, 0xFF, 0xD9])), (0x800001, plane),
                                       (0x80000D, document), (30, tiles)])):
        put(root, "native", name, native_file(blocks))


# ---- SVG reader: one mode byte (0 the format's load, 1 the XML reader, 2 a colour, 3 a style sheet, 4 lengths), then text ----

def svg_load(root):
    files = {
        "decl": '<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n<svg width="100" height="50" '
                'viewBox="0 0 100 50"><rect x="1" y="2" width="3" height="4" fill="red"/></svg>\n',
        "nested": '<svg><g id="a"><g class="b"><circle cx="1" cy="2" r="3"/></g></g><!-- c --></svg>',
        "doctype": '<!DOCTYPE svg [ <!ENTITY e "x>y"> ]><svg><style><![CDATA[rect{fill:blue}]]></style>'
                   '<text>\xc3\x84rger &amp; more</text></svg>',
        "encoding": '<?xml version="1.0" encoding="iso-8859-15"?><svg/>',
        "prefixed": '<svg:svg xmlns:svg="http://www.w3.org/2000/svg"/>',
        "long": '<svg><path d="' + "M0 0 L1 1 " * 40 + '"/></svg>',
        "unquoted": '<svg><g><a x=12/><b/></g></svg>',
        "bom": '\ufeff<?pi x?><svg/>',
        "use": '<svg xmlns:xlink="http://www.w3.org/1999/xlink"><defs><rect id="a" width="3"/></defs>'
               '<use xlink:href="#a" x="10" y="5"/><use xlink:href="#b"/><g id="b"><use xlink:href="#b"/></g></svg>',
        "textpath": '<svg><defs><path id="p" d="M0 0L10 0"/></defs><text><textPath xlink:href="#p">a</textPath>'
                    '</text><svg x="3" viewBox="10 10 100 50"><circle cx="1" cy="2" r="3"/></svg></svg>',
        "paint": '<svg><defs><linearGradient id="g" x1="0" x2="10" gradientTransform="rotate(30)"><stop '
                 'offset="0" stop-color="red"/><stop offset="50%" stop-color="blue" stop-opacity=".5"/>'
                 '</linearGradient><radialGradient id="r" xlink:href="#g" r="5"/></defs><rect fill="url(#g)" '
                 'stroke="url(#r)" stroke-width="2.5" opacity="0.4"/><circle fill="url(#r)"/></svg>',
        "image": '<svg><image xlink:href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6'
                 'fptVAAAACklEQVR4nGP4DwABAQEAGHKL0gAAAABJRU5ErkJggg=="/><image xlink:href="pic.png"/>'
                 '<text>a &amp; &#x42;</text></svg>',
    }
    for name, text in files.items():
        put(root, "svg_load", "load-" + name, b"\0" + text.encode("utf-8"))
        put(root, "svg_load", "xml-" + name, b"\1" + text.encode("utf-8"))
    put(root, "svg_load", "xml-deep", b"\1" + b"<g>" * 300 + b"</g>" * 300)
    for i, text in enumerate(["red", "#abc", "#12345678", "rgb(1, 2%, 300)", "rgb(10,20,30", "Red", "#"]):
        put(root, "svg_load", "colour-%d" % i, b"\2" + text.encode())
    for i, text in enumerate(["rect, circle { fill: red; stroke: blue }", "g .a #b{fill:rgb(1, 2, 3)}x{",
                              "a{font-family:'A B', serif;opacity:50%}"]):
        put(root, "svg_load", "sheet-%d" % i, b"\3" + text.encode())
    for i, text in enumerate(["10, 20mm 3", "12pt", "1e999 -0.5em 50%", "0 0 100 50"]):
        put(root, "svg_load", "lengths-%d" % i, b"\4" + text.encode())


def svg_layers(root):
    # Whole loads into layers: every shape builder, images, text and text on paths, groups.
    files = {
        "shapes": '<svg width="40" height="30"><rect x="1" y="1" width="9" height="5" rx="2"/><circle cx="5" '
                  'cy="5" r="4"/><ellipse rx="3" ry="2"/><line x2="9" y2="9" stroke="red"/><polyline '
                  'points="0 0 5 5 7"/><polygon points="1,1 9,1 5,9"/><path d="M0 0 Q5 9 9 0 A3 4 10 1 0 2 2Z"/></svg>',
        "groups": '<svg width="20" height="20"><g opacity="0.5"><switch><use xlink:href="#r"/></switch></g><defs>'
                  '<rect id="r" width="5" height="5"/></defs><svg><g/></svg></svg>',
        "text": '<svg width="60" height="30"><path id="p" d="M0 20 L50 20"/><text x="1 9" y="12" '
                'font-family="\'DejaVu Sans\', serif" text-decoration="underline">A <tspan dy="5" '
                'fill="red">b</tspan></text><text><textPath xlink:href="#p" startOffset="50%" '
                'text-anchor="middle">on</textPath></text><text transform="skewX(45)">s</text></svg>',
        "raster": '<svg width="8" height="8"><image width="4" height="2" transform="matrix(-1 0 0 1 8 0)" '
                  'xlink:href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6'
                  'fptVAAAACklEQVR4nGP4DwABAQEAGHKL0gAAAABJRU5ErkJggg=="/></svg>',
    }
    for name, text in files.items():
        put(root, "svg_load", "layers-" + name, b"\0" + text.encode("utf-8"))


def psd(width, height, channels, depth, mode, data, version=1, colour_data=b"", resources=(), layers=b""):
    out = b"8BPS" + struct.pack(">H6xHIIHH", version, channels, height, width, depth, mode)
    out += struct.pack(">I", len(colour_data)) + colour_data
    blocks = b""
    for rid, body in resources:
        blocks += b"8BIM" + struct.pack(">HHI", rid, 0, len(body)) + body + b"\0" * (len(body) & 1)
    out += struct.pack(">I", len(blocks)) + blocks
    out += struct.pack(">Q" if version == 2 else ">I", len(layers)) + layers
    return out + data


def psd_rle(rows, version=1):
    table = b"".join(struct.pack(">I" if version == 2 else ">H", len(r) + 1) for r in rows)
    return struct.pack(">H", 1) + table + b"".join(bytes((len(r) - 1,)) + r for r in rows)


def psd_load(root):
    rgb = bytes(range(2, 2 + 18))
    thumb = struct.pack(">6I2H", 1, 2, 2, 8, 16, 4, 24, 1) + b"\xff\xd8\xff\xd9"
    table = bytes(range(256)) + bytes(255 - i for i in range(256)) + bytes(i // 2 for i in range(256))
    files = {
        "rgb-raw": psd(3, 2, 3, 8, 3, b"\0\0" + rgb),
        "rgb-rle": psd(3, 2, 3, 8, 3, psd_rle([rgb[i:i + 3] for i in range(0, 18, 3)])),
        "rgba-ids": psd(2, 2, 4, 8, 3, b"\0\0" + bytes(range(16)), resources=[(1053, struct.pack(">I", 0))]),
        "gray16": psd(2, 2, 1, 16, 1, b"\0\0" + struct.pack(">4H", 0, 1000, 40000, 65535)),
        "gray32": psd(2, 1, 1, 32, 1, b"\0\0" + struct.pack(">2f", 1.5, -0.25)),
        "cmyk": psd(2, 1, 4, 8, 4, b"\0\0" + bytes(range(8))),
        "lab": psd(2, 1, 3, 8, 9, b"\0\0" + bytes(range(6))),
        "indexed": psd(4, 1, 1, 8, 2, b"\0\0\3\4\xc8\3", colour_data=table,
                       resources=[(1047, struct.pack(">H", 3))]),
        "bitmap": psd(9, 2, 1, 1, 0, b"\0\0\x80\0\x7f\x80"),
        "large-document": psd(3, 2, 3, 8, 3, psd_rle([rgb[i:i + 3] for i in range(0, 18, 3)], 2), version=2,
                              layers=b"\0" * 8),
        "zip": psd(3, 2, 1, 8, 1, struct.pack(">H", 2) + zlib.compress(bytes(range(6)))),
        "resources": psd(2, 1, 3, 8, 3, b"\0\0" + bytes(6),
                         resources=[(1005, struct.pack(">IHHIHH", 300 << 16, 1, 1, 300 << 16, 1, 1)),
                                    (1036, thumb), (1039, b"not a profile"), (1046, b"\0\4")]),
        "huge-claim": psd(30000, 30000, 3, 8, 3, b"\0\1" + bytes(64)),
        "resource-past-file": psd(2, 1, 3, 8, 3, b"\0\0" + bytes(6), resources=[(1039, b"\xff" * 8)])[:-40],
        "layers-past-file": psd(2, 1, 3, 8, 3, b"", layers=b"\0" * 4)[:-2],
    }
    for name, data in files.items():
        put(root, "psd_load", name + ".bin", b"\0" + data)
    ramp8 = bytes(range(64))
    codecs = {
        "packbits-8": bytes((0x80, 8, 0)) + bytes((0xFE, 0x41, 0x01, 0x42, 0x43)) * 4,
        "packbits-16": bytes((0x83, 4, 0)) + bytes((0x81, 0x11, 0x07, 1, 2, 3, 4, 5, 6, 7, 8)) * 4,
        "zip-32": bytes((0x87, 4, 0)) + zlib.compress(ramp8),
        "zip-prediction-8": bytes((0x82, 16, 0)) + zlib.compress(bytes((1,)) * 64),
        "zip-prediction-32": bytes((0x88, 4, 0)) + zlib.compress(ramp8),
        "zip-damaged-16": bytes((0x84, 8, 0)) + zlib.compress(ramp8)[:5] + b"\xff" * 8,
    }
    for name, data in codecs.items():
        put(root, "psd_load", name + ".bin", data)


def psd_layer_record(rect, channels, name=b"", blocks=b"", key=b"norm", mask=b"", ranges=b""):
    top, left, bottom, right = rect
    out = struct.pack(">iiiiH", top, left, bottom, right, len(channels))
    out += b"".join(struct.pack(">hI", cid, len(data)) for cid, data in channels)
    padded = bytes((len(name),)) + name
    padded += b"\0" * (-len(padded) % 4)
    extra = struct.pack(">I", len(mask)) + mask + struct.pack(">I", len(ranges)) + ranges + padded + blocks
    return out + b"8BIM" + key + bytes((255, 0, 0, 0)) + struct.pack(">I", len(extra)) + extra


def psd_layer_info(records, count=None):
    body = struct.pack(">h", len(records) if count is None else count)
    body += b"".join(psd_layer_record(*r) for r in records)
    body += b"".join(data for r in records for _, data in r[1])
    body += b"\0" * (-len(body) % 4)
    return body


def psd_layers(root):
    def block(key, data):
        return b"8BIM" + key + struct.pack(">I", len(data)) + data

    def rgba(w, h, v):
        return [(i, b"\0\0" + bytes((v + i,)) * (w * h)) for i in (-1, 0, 1, 2)]

    merged = b"\0\0" + bytes(12)
    divider = ((0, 0, 0, 0), [], b"", block(b"lsct", struct.pack(">I", 3)))
    header = ((0, 0, 0, 0), [], b"Group", block(b"lsct", struct.pack(">I", 2) + b"8BIMpass"))
    mask = struct.pack(">iiiiBBH", -1, -1, 3, 3, 255, 0, 0)
    hue = struct.pack(">HBB3h3h", 2, 0, 0, 0, 0, 0, 30, 20, -10) + struct.pack(">7h", 0, 90, 270, 360, 5, 6, 7) * 6
    info = psd_layer_info([
        ((0, 0, 2, 2), rgba(2, 2, 10), b"Bottom", block(b"lyid", struct.pack(">I", 7)), b"mul ", b"",
         bytes.fromhex("0a141e28000000ff") + bytes.fromhex("0000ffff0000ffff") * 4),
        divider,
        ((1, 0, 2, 1), rgba(1, 1, 40) + [(-2, b"\0\0" + bytes(16))], b"Masked", block(b"clbl", b"\1\0\0\0"),
         b"scrn", mask),
        ((0, 0, 0, 0), [], b"Invert", block(b"nvrt", b"") + block(b"clbl", b"\1\0\0\0")),
        header,
        ((0, 0, 0, 0), [], b"Hue", block(b"hue2", hue) + block(b"brst", struct.pack(">2I", 0, 2)) +
         block(b"luni", struct.pack(">I", 3) + "H\u00fce".encode("utf-16-be") + b"\0\0")),
    ])
    section = struct.pack(">I", len(info)) + info + b"\0\0\0\0"
    deep = psd_layer_info([divider] * 5 + [((0, 0, 1, 1), rgba(1, 1, 3))], count=-6)
    high = psd_layer_info([((0, 0, 1, 1), [(0, b"\0\0\1\2")])])
    files = {
        "layers": psd(2, 2, 3, 8, 3, merged, resources=[(1024, b"\0\2"), (1069, struct.pack(">HI", 1, 7))],
                      layers=section),
        "layers-nested-open": psd(2, 2, 4, 8, 3, merged + bytes(4),
                                  layers=struct.pack(">I", len(deep)) + deep + b"\0\0\0\0"),
        "layers-lr16": psd(1, 1, 1, 16, 1, b"\0\0\0\1", layers=bytes(8) + block(b"Lr16", high)),
    }
    for name, data in files.items():
        put(root, "psd_load", name + ".bin", b"\0" + data)
    psd_vector_layers(root, block, rgba, merged)


def psd_vector_layers(root, block, rgba, merged):
    """Shape and type records: fill, stroke, vector mask and type tool blocks."""
    def key(name):
        return struct.pack(">I", 0 if len(name) == 4 else len(name)) + name

    def descriptor(class_id, items):
        body = struct.pack(">IH", 1, 0) + key(class_id) + struct.pack(">I", len(items))
        return body + b"".join(key(k) + v for k, v in items)

    def doub(v):
        return b"doub" + struct.pack(">d", v)

    def unit(u, v):
        return b"UntF" + u + struct.pack(">d", v)

    def enum(t, v):
        return b"enum" + key(t) + key(v)

    colour = b"Objc" + descriptor(b"RGBC", [(b"Rd  ", doub(255.0)), (b"Grn ", doub(128.0)), (b"Bl  ", doub(0.0))])
    soco = struct.pack(">I", 16) + descriptor(b"null", [(b"Clr ", colour)])
    stops = b"VlLs" + struct.pack(">I", 2) + b"".join(
        b"Objc" + descriptor(b"Clrt", [(b"Lctn", b"long" + struct.pack(">I", l)), (b"Clr ", colour)]) for l in (0, 4096))
    grad = struct.pack(">I", 16) + descriptor(b"null", [
        (b"Angl", unit(b"#Ang", 30.0)), (b"Type", enum(b"GrdT", b"Rdl ")),
        (b"Grad", b"Objc" + descriptor(b"Grdn", [(b"Intr", doub(4096.0)), (b"Clrs", stops)]))])
    stroke = struct.pack(">I", 16) + descriptor(b"strokeStyle", [
        (b"strokeEnabled", b"bool\1"), (b"strokeStyleLineWidth", unit(b"#Pnt", 3.0)),
        (b"strokeStyleLineDashSet", b"VlLs" + struct.pack(">I", 2) + unit(b"#Nne", 4.0) + unit(b"#Nne", 2.0)),
        (b"strokeStyleContent", b"Objc" + descriptor(b"solidColorLayer", [(b"Clr ", colour)]))])

    def knot(sel, v, h):
        return struct.pack(">H", sel) + struct.pack(">ii", int(v * 2 ** 24), int(h * 2 ** 24)) * 3

    vmsk = struct.pack(">II", 3, 0) + struct.pack(">HHH", 0, 3, 1) + bytes(20)
    vmsk += knot(1, 0.1, 0.1) + knot(2, 0.1, 0.9) + knot(1, 0.9, 0.5)
    engine = (b"\n\n<< /EngineDict << /Editor << /Text (\xfe\xff\0H\0i\0\r) >> /AntiAlias 1 "
              b"/ParagraphRun << /RunLengthArray [ 3 ] /RunArray [ << /ParagraphSheet << /Properties "
              b"<< /Justification 2 >> >> >> ] >> /StyleRun << /RunLengthArray [ 3 ] /RunArray [ << /StyleSheet "
              b"<< /StyleSheetData << /FontSize 12.0 /Font 0 /FillColor << /Values [ 1.0 0.0 0.0 1.0 ] >> >> >> >> ] >> "
              b"/Rendered << /Shapes << /Children [ << /Cookie << /Photoshop << /PointBase [ 1.0 2.0 ] >> >> >> ] >> >> >> "
              b"/ResourceDict << /FontSet [ << /Name (\xfe\xff\0D\0e\0j\0a\0V\0u\0S\0a\0n\0s) >> ] >> >>")
    txlr = descriptor(b"TxLr", [(b"Ornt", enum(b"Ornt", b"Hrzn")),
                                (b"EngineData", b"tdta" + struct.pack(">I", len(engine)) + engine)])
    warp = descriptor(b"warp", [(b"warpStyle", enum(b"warpStyle", b"warpNone"))])
    tysh = struct.pack(">H6d", 1, 1.0, 0.0, 0.0, 1.0, 1.0, 2.0) + struct.pack(">HI", 50, 16) + txlr
    tysh += struct.pack(">HI", 1, 16) + warp + struct.pack(">4f", 0, 0, 10, 5)
    tysh += b"\0" * (len(tysh) & 1)
    shape = ((0, 0, 2, 2), rgba(2, 2, 30), b"Shape", block(b"lnsr", b"shap") + block(b"SoCo", soco) +
             block(b"vstk", stroke) + block(b"vmsk", vmsk))
    gradient = ((0, 0, 2, 2), rgba(2, 2, 50), b"Gradient", block(b"lnsr", b"shap") + block(b"GdFl", grad) +
                block(b"vmsk", vmsk))
    text = ((0, 0, 2, 2), rgba(2, 2, 70), b"Type", block(b"TySh", tysh))
    info = psd_layer_info([shape, gradient, text])
    section = struct.pack(">I", len(info)) + info + b"\0\0\0\0"
    put(root, "psd_load", "vector-layers.bin", b"\0" + psd(4, 4, 3, 8, 3, merged + bytes(36), layers=section))


def psd_descriptor_key(name, length_form=False):
    return struct.pack(">I", len(name) if length_form or len(name) != 4 else 0) + name


def psd_descriptor(root):
    def head(class_id, items, length_form=False):
        return struct.pack(">IHH", 2, 0x61, 0x62) + psd_descriptor_key(class_id, length_form) + struct.pack(">I", items)

    def doub(v):
        return b"doub" + struct.pack(">d", v)

    def text(s):
        return b"TEXT" + struct.pack(">I", len(s) + 1) + s.encode("utf-16-be") + b"\0\0"

    colour = head(b"RGBC", 3) + b"".join(psd_descriptor_key(k) + doub(v) for k, v in
                                         ((b"Rd  ", 255.0), (b"Grn ", 10.5), (b"Bl  ", 0.0)))
    objects = b"VlLs" + struct.pack(">I", 2) + (b"Objc" + colour) * 2
    seeds = {
        "null-doub": head(b"null", 1) + psd_descriptor_key(b"Rd  ") + doub(2.5),
        "stroke-style": head(b"strokeStyle", 3, True) + psd_descriptor_key(b"strokeStyleVersion") + b"long" +
                        struct.pack(">I", 2) + psd_descriptor_key(b"strokeEnabled") + b"bool\1" +
                        psd_descriptor_key(b"Nm  ") + text("Stroke"),
        "nested": head(b"Grdn", 4) + psd_descriptor_key(b"Clr ") + b"Objc" + colour + psd_descriptor_key(b"Clrs") +
                  objects + psd_descriptor_key(b"Angl") + b"UntF#Ang" + struct.pack(">d", 90.0) +
                  psd_descriptor_key(b"Type") + b"enum" + psd_descriptor_key(b"GrdT") + psd_descriptor_key(b"Lnr "),
        "plain-list": head(b"List", 1) + psd_descriptor_key(b"nums") + b"VlLs" + struct.pack(">I", 2) + doub(1) + doub(2),
        "engine-data": head(b"TxLr", 1) + psd_descriptor_key(b"EngineData") + b"tdta" + struct.pack(">I", 4) + b"<< >>",
        "unknown-type": head(b"Desc", 2) + psd_descriptor_key(b"odd ") + b"zzzz" + psd_descriptor_key(b"Rd  ") + doub(1),
        "huge-text": head(b"Desc", 1) + psd_descriptor_key(b"Nm  ") + b"TEXT" + struct.pack(">I", 0x7FFFFFFF),
        "deep": b"".join(head(b"Lvl%d" % (i % 10), 1) + psd_descriptor_key(b"next") + b"Objc" for i in range(40)),
    }
    for name, data in seeds.items():
        put(root, "psd_descriptor", name + ".bin", data)


def psd_engine_data(root):
    wide = b"(\xfe\xff" + "Hi (there)\\".encode("utf-16-be").replace(b"\0(", b"\0\\(").replace(
        b"\0)", b"\0\\)").replace(b"\0\\\0\\", b"\0\\\\") + b")"
    seeds = {
        "typed": b"<< /A 1 /B 2.5 /K true /D (x) /E word /N -0.5 >>",
        "arrays": b"<< /A [ 1 2 3 ] /R [ << /X 1 >> << /X 2 >> ] /M [ << >> 5 ] /U [ 1 2 >>",
        "strings": b"<< /S " + wide + b" /T (a(b)c\\n) /E () >>",
        "nested": b"<< /EngineDict << /Editor << /Text " + wide + b" >> /StyleRun << /RunLengthArray [ 6 6 ] "
                  b"/RunArray [ << /StyleSheet << /StyleSheetData << /FontSize 24.0 /Font 0 >> >> >> ] >> >> "
                  b"/ResourceDict << /FontSet [ << /Name (\xfe\xff\0A\0r\0i\0a\0l) /Type 1 >> ] >> >>",
        "deep": b"<< /A " * 80 + b">> " * 80,
        "stray": b"\x80\xff { } // < > << /A 1 \x00 /B [ [ 1 ] 2 ] >>",
    }
    for name, data in seeds.items():
        put(root, "psd_engine_data", name + ".bin", data)


# ---- adjustment panels' presets files: a store selector byte, then the file ----

def presets_file(root):
    def element(number, name, data, wrapped=True):
        inner = "".join('<item %s="%s"/>' % kv for kv in data)
        if wrapped:
            inner = '<group name="PresetData">%s</group>' % inner
        return '<group name="%d"><item Name="%s"/>%s</group>' % (number, name, inner)

    def doc(root_group, elements, size):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<Zenfa><group name="%s"><group name="presets">%s'
                '<item size="%d"/></group></group></Zenfa>\n' % (root_group, "".join(elements), size))

    mixer = '<group name="MixerParams">%s<item size="6"/></group>' % "".join(
        '<group name="%d"><item V="0.%d"/></group>' % (i, i) for i in range(1, 7))
    seeds = {
        "black_and_white": b"\x00" + doc("BlackAndWhitePreset", [
            '<group name="1"><item Name="@@tint"/><group name="PresetData"><item Coloration="0.333333"/>'
            '<item Hue="0.5"/>%s<item Saturation="12.0"/></group></group>' % mixer,
            "", element(3, "Plain", [("Hue", "0.0")])], 3).encode(),
        "brightness_exported": b"\x01" + doc("BrightnessContrastPreset", [
            element(1, "Up", [("Brightness", "25.5"), ("Contrast", "-3.0")], False),
            element(2, "Up", [("Brightness", "1.0")], False),
            element(3, "Odd", [("Brightness", "nan"), ("Contrast", "text")], False)], 3).encode(),
        "posterize_maker": b"\x82" + doc("PosterizePreset", [
            element(1, "Fine", [("Sample", "4"), ("Simple", "0")]),
            element(2, "Default-like", [("Sample", "32"), ("Simple", "2")])], 2).encode(),
        "threshold_other_store": b"\x03" + doc("PosterizePreset", [element(1, "X", [("Sample", "3")])], 1).encode(),
        "threshold_huge_size": b"\x43" + doc("ThresholdPreset", [element(1, "Mid", [("Threshold", "70")])],
                                             2147483647).encode(),
        "vibrance": b"\x04" + doc("VibranceSaturationPreset", [
            element(1, "Warm", [("Vibrance", "40.0"), ("Saturation", "-12.5")])], 1).encode(),
    }
    for name, data in seeds.items():
        put(root, "presets_file", name, data)


# ---- the colour adjustment panels' presets files: selector bytes 5 to 10 ----

def colour_presets_file(root):
    def doc(root_group, presets):
        body = "".join('<group name="%d"><item Name="%s"/><group name="PresetData">%s</group></group>'
                       % (i + 1, name, data) for i, (name, data) in enumerate(presets))
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<Zenfa><group name="%s"><group name="presets">%s'
                '<item size="%d"/></group></group></Zenfa>\n' % (root_group, body, len(presets))).encode()

    def array(name, elements, size=None):
        groups = "".join('<group name="%d">%s</group>' % (i + 1, "".join('<item %s="%s"/>' % kv for kv in e))
                         for i, e in enumerate(elements))
        return '<group name="%s">%s<item size="%d"/></group>' % (name, groups, len(elements) if size is None else size)

    ranges = [[("Model", str(m)), ("Hue", "0.5"), ("Saturation", "-0.25"), ("Lightness", "0.1"), ("pH0", "-3.1"),
               ("pH1", "nan"), ("pH2", "1e30"), ("pH3", "text")] for m in (0, 3, 6, 7, -1)]
    points = [[("color", "RGB(0.1/0.2/0.3)"), ("opacity", "55"), ("position", "0.25"), ("colorEnabled", "true"),
               ("opacityEnabled", "false")], [("color", "#zz"), ("opacity", "-9"), ("position", "nan")],
              [("position", "7")]]
    seeds = {
        "hue_saturation": b"\x05" + doc("HueSaturationPreset", [
            ("Ranges", array("Params", ranges)), ("Huge", array("Params", ranges[:1], 2147483647)),
            ("Empty", array("Params", []))]),
        "selective_colour": b"\x06" + doc("SelectiveColorPreset", [
            ("Tones", '<item Realtive="false"/><group name="Reds"><item Cyan="0.1"/><item Black="-1"/></group>'
                      '<group name="Neutrals"><item Yellow="words"/></group>'),
            ("Zeros", '<item Realtive="true"/><group name="Blacks"><item Magenta="0"/></group>')]),
        "photo_filter": b"\x07" + doc("PhotoFilterPreset", [
            ("Cool", '<item coef_lightness="80"/><item color1="RGB(0.2/0.4/1)"/><item filterColor="12"/>'
                     '<item preserve_luminosity="true"/><item _IsFilter="false"/>'),
            ("Odd", '<item coef_lightness="many"/><item color1="RGB(1/2)"/><item filterColor="99"/>')]),
        "colour_balance": b"\x08" + doc("ColorBalancePreset", [
            ("Warm", '<item Shadows_Cyan_Red="40"/><item Highlights_Yellow_Blue="-100"/>'
                     '<item Preserve_Luminocity="true"/>'),
            ("Text", '<item Midtones_Magenta_Green="abc"/><item Shadows_Yellow_Blue="99999999999"/>')]),
        "noise_map": b"\x09" + doc("GradientMapNoisePreset", [
            ("Lab", '<item ColorModelType="2"/><item Seed="17"/><item Channel1Min="0.3"/><item Roughness="12"/>'
                    '<item UseTransparency="true"/><item Dithering="true"/>'),
            ("Odd", '<item ColorModelType="-5"/><item Channel2Max="inf"/><item Roughness="nan"/>')]),
        "solid_map": b"\x0a" + doc("GradientMapSolidPreset", [
            ("Points", '<item Smoothness="40"/><item UseAlpha="true"/><item GradientSmooth="40"/>'
                       + array("gradientsPoints", points)),
            ("Huge", array("gradientsPoints", points[:1], 2147483647)),
            ("NoPoints", '<item Smoothness="text"/><item GradientSmooth="-3"/>')]),
    }
    for name, data in seeds.items():
        put(root, "presets_file", name, data)


# ---- Levels presets: selector 5, a colour model and per-channel records ----

def levels_presets_file(root):
    def preset(number, name, space, channels):
        groups = "".join('<group name="%s">%s</group>' % (ch, "".join('<item %s="%s"/>' % kv for kv in fields))
                         for ch, fields in channels)
        return ('<group name="%d"><item Name="%s"/><group name="PresetData"><item ColorSpace="%s"/>'
                '<group name="Channels">%s</group></group></group>' % (number, name, space, groups))

    def doc(elements, size):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<Zenfa><group name="LevelsPreset"><group name="presets">%s'
                '<item size="%d"/></group></group></Zenfa>\n' % ("".join(elements), size)).encode()

    full = [("SrcDark", "0.1"), ("SrcLight", "0.9"), ("DstDark", "0"), ("DstLight", "1"), ("Gamma", "1.5")]
    put(root, "presets_file", "levels_rgb", b"\x0b" + doc([
        preset(1, "Contrast", "2", [("RGB", full), ("Red", full)]),
        preset(2, "No model", "0", [("Green", full)]),
        preset(3, "Identity", "2", [("Blue", [("SrcDark", "0"), ("SrcLight", "1"), ("Gamma", "1")])])], 3))
    put(root, "presets_file", "levels_out_of_range", b"\x18" + doc([
        preset(1, "Bad gamma", "3", [("Cyan", full), ("Black", [("SrcDark", "0.2"), ("Gamma", "12")])]),
        preset(2, "NaN", "4", [("L", [("SrcDark", "nan")]), ("Unknown", full)]),
        preset(3, "Text", "x", [("Gray", full)])], 3))


# ---- SVG path data: one mode byte (0 path data, 1 path data as a file range, 2 a transform list, 3 arc numbers) ----

def svg_path(root):
    paths = ["M10 20 30 40 50 60", "m10-20L.5.5h5V3z", "M0 0C0 0 10 0 10 10S20 20 20 10Q5 0 1 1T2 2",
             "M0 0A10 10 0 0 1 10 10a1 1 0 1 0 20 0", "M1 2Z 5 6", "M1 2L3 1e+5", "10 20"]
    for i, d in enumerate(paths):
        put(root, "svg_path", "memory-%d" % i, b"\0" + d.encode())
        put(root, "svg_path", "range-%d" % i, b"\1 " + d.encode())
    for i, t in enumerate(["translate(10,20) scale(2)", "rotate(90 10 0) skewX(30), skewY(-5)",
                           "matrix(1 2 3 4 5 6) matrix(1 2)", "translate (5 5)"]):
        put(root, "svg_path", "transform-%d" % i, b"\2" + t.encode())
    put(root, "svg_path", "arc-0", b"\3" + struct.pack("<6d", 30, 10, 5, 0, 0, 20) + b"\3")


def presets_file_curves(root):
    def channel(name, points=(), table=()):
        xml = '<group name="%s"><item SplineMode="%s"/>' % (name, "false" if table else "true")
        if points:
            xml += '<group name="Points">%s<item size="%d"/></group>' % ("".join(
                '<group name="%d"><item X="%s"/><item Y="%s"/></group>' % (i + 1, x, y)
                for i, (x, y) in enumerate(points)), len(points))
        if table:
            xml += '<group name="Curves">%s<item size="%d"/></group>' % ("".join(
                '<group name="%d"><item M="%s"/></group>' % (i + 1, m) for i, m in enumerate(table)), len(table))
        return xml + "</group>"

    def preset(number, name, space, channels):
        return ('<group name="%d"><item Name="%s"/><item ColorSpace="%s"/><group name="Channels">%s</group>'
                '</group>' % (number, name, space, "".join(channels)))

    def doc(elements):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<Zenfa><group name="CurvesPreset"><group name="presets">'
                '%s<item size="%d"/></group></group></Zenfa>\n' % ("".join(elements), len(elements)))

    bent = channel("Red", [("0", "0"), ("0.4", "0.6"), ("1", "1")])
    seeds = {
        "curves": b"\x0c" + doc([
            preset(1, "Bent", "2", [bent, channel("(None)", [("0", "0.1"), ("1", "0.9")])]),
            preset(2, "Pen", "3", [channel("Cyan", table=("0", "0.5", "1"))]),
            preset(3, "Nowhere", "0", [bent]),
            preset(4, "Odd", "x", [channel("Blue", [("0.5", "nan"), ("2", "0")]), channel("Nope", [("0", "1")])]),
            preset(5, "Lines", "2", [channel("Green", [("0", "0"), ("1", "1")])]),
        ]).encode(),
    }
    for name, data in seeds.items():
        put(root, "presets_file", name, data)


def curve_model(root):
    def seed(width, height, points, mode=0, table=b""):
        body = struct.pack("<HHB", width - 3, height - 3, len(points))
        body += b"".join(struct.pack("<ff", x, y) for x, y in points)
        return body + bytes([mode]) + table

    nan = float("nan")
    seeds = {
        "line": seed(256, 256, [(0, 0), (1, 1)]),
        "bent": seed(256, 256, [(0, 0), (0.6, 0.4), (1, 1)], table=bytes(range(256)) * 2),
        "equal-x": seed(300, 200, [(0.5, 0.2), (0.5, 0.8), (0.2, 0.1)]),
        "nan": seed(64, 64, [(nan, 0.5), (0.5, nan), (2.0, -1.0)]),
        "wide": seed(4096, 3, [(0.1, 0.9), (0.9, 0.1)], mode=1, table=b"\xff\x7f\0\0" * 64),
        "empty": seed(3, 3, []),
    }
    for name, data in seeds.items():
        put(root, "curve_model", name, data)


# ---- the document's metadata tree: operations of (op, path, long flag, key, value) bytes ----

def document_metadata(root):
    alphabet = "aAbB/ \tc"
    find, get, remove, set_key, remove_key, read_key = range(6)

    def op(code, path, key=(0, 0), value=0, long_path=False):
        return (bytes([code, len(path)]) + bytes(alphabet.index(c) for c in path) +
                bytes([255 if long_path else 0, key[0], key[1], value]))

    seeds = {
        "sections-and-keys": [op(get, "a/b"), op(set_key, "a/b", (0, 0), 5), op(set_key, "A/B", (1, 1), 7),
                              op(read_key, "a/b", (0, 0)), op(read_key, "a/B", (1, 1)), op(find, "a"),
                              op(find, "a/c"), op(remove_key, "a/b", (0, 0)), op(read_key, "a/b", (0, 0))],
        "remove-a-subtree": [op(get, "a/b/c"), op(get, "a/c"), op(set_key, "a/b/c", (0, 2), 9),
                             op(set_key, "a/c", (1, 0), 3), op(remove, "A"), op(find, "a/b/c"),
                             op(read_key, "a/c", (1, 0)), op(remove, "a"), op(get, "a")],
        "blanks-and-slashes": [op(get, " a / b "), op(set_key, "/a/ b/", (0, 1), 4), op(find, "a/ b"),
                               op(find, "a//b"), op(get, "\tc\t"), op(read_key, "c", (1, 1)),
                               op(remove, " / "), op(set_key, "", (0, 0), 1)],
        "long-path": [op(get, "a", long_path=True), op(find, "a", long_path=True), op(get, "bB"),
                      op(set_key, "Bb", (0, 0), 200), op(read_key, "bb", (0, 0))],
    }
    for name, ops in seeds.items():
        put(root, "document_metadata", name, b"".join(ops))


# ---- resampling: a 3 x 3 matrix of doubles, a shape byte (matrix form, mode, element type),
# then the sizes, rectangles and pattern of the channels or planes ----

def matrix(m, form, mode=0, kind=0):
    """form 0 takes the matrix as it is, 1 as an affine one, 2 the target's own small perspective;
    mode the resampling (0 nearest, 1 bilinear, 2 bicubic) where the target has modes, kind the
    element type (0 8-bit, 1 16-bit, 2 float)."""
    return struct.pack("<9d", *m) + bytes([form | mode << 4 | kind << 6])


IDENTITY = (1, 0, 0, 0, 1, 0, 0, 0, 1)
SCALED = (1.6, 0, 0, 0, 0.75, 0, -4, 3, 1)
TURNED = (0.866, 0.5, 0, -0.5, 0.866, 0, 20, -8, 1)
PERSPECTIVE = (1, 0.05, 0.002, 0.03, 1, 0.001, 2, 2, 1)


def rect16(left, top, right, bottom):
    return struct.pack("<4h", left, top, right, bottom)


def document_transformed_channel(root):
    def seed(m, form, mode, kind, flags, source, target, rect, clip=(0, 0, 0, 0), pattern=12345):
        return (matrix(m, form, mode, kind) + bytes([flags, source[0] - 1, source[1] - 1, target[0] - 1,
                                                     target[1] - 1]) +
                rect16(*rect) + rect16(*clip) + struct.pack("<I", pattern))

    put(root, "document_transformed_channel", "identity-nearest-u8",
        seed(IDENTITY, 1, 0, 0, 0, (40, 30), (40, 30), (0, 0, 40, 30)))
    put(root, "document_transformed_channel", "scaled-bilinear-u16",
        seed(SCALED, 1, 1, 1, 0, (70, 50), (100, 60), (2, 2, 90, 50)))
    put(root, "document_transformed_channel", "turned-bicubic-float",
        seed(TURNED, 1, 2, 2, 0, (64, 64), (80, 80), (0, 0, 80, 80)))
    put(root, "document_transformed_channel", "perspective-bilinear-float-large",
        seed(PERSPECTIVE, 0, 1, 2, 2, (90, 70), (120, 100), (5, 5, 110, 95)))
    put(root, "document_transformed_channel", "near-perspective-uniform-clipped",
        seed(IDENTITY, 2, 2, 0, 1 | 4, (130, 70), (70, 130), (0, 0, 70, 130), (10, 10, 100, 60)))


def pixels_transform(root):
    def seed(m, form, kind, flags, source, target, rect, grey=90, zeros=40):
        return (matrix(m, form, 0, kind) + bytes([flags, source[0] - 1, source[1] - 1, target[0] - 1,
                                                  target[1] - 1]) +
                rect16(*rect) + bytes([grey, zeros]))

    put(root, "pixels_transform", "identity-u8", seed(IDENTITY, 1, 0, 0, (40, 30), (40, 30), (0, 0, 40, 30)))
    put(root, "pixels_transform", "scaled-u16-alpha",
        seed(SCALED, 1, 1, 1 | 2, (70, 50), (100, 60), (0, 0, 100, 60)))
    put(root, "pixels_transform", "turned-float-alpha-background",
        seed(TURNED, 1, 2, 1 | 2 | 8, (64, 64), (90, 90), (3, 3, 88, 80)))
    put(root, "pixels_transform", "perspective-u8-uniform",
        seed(PERSPECTIVE, 0, 0, 4 | 2, (100, 70), (130, 100), (0, 0, 130, 100)))
    put(root, "pixels_transform", "near-perspective-float-alpha",
        seed(IDENTITY, 2, 2, 1, (80, 80), (80, 80), (10, 0, 70, 80), zeros=120))


# ---- float planes: size, type flag, 256 bytes of element values, then the steering bytes ----

def pixels_float_planes(root):
    def seed(w, h, flags, values, steering):
        pool = struct.pack("<64f", *[values[i % len(values)] for i in range(64)])
        return bytes([w - 1, h - 1, flags]) + pool + bytes(steering)

    smooth = [i / 63.0 for i in range(64)]
    wild = [0.25, float("nan"), float("inf"), -float("inf"), 3.4e38, -1e-40, 1.0, 0.0, -0.5, 2.0]
    # 40 resample sizes for the histograms, then the factors and channels, the destination size
    # and the two rectangles' offsets.
    steering = [200, 17, 255, 3] * 10
    put(root, "pixels_float_planes", "smooth-float",
        seed(20, 15, 0, smooth, steering + [1, 1, 3, 39, 29, 0, 0, 0, 0, 0, 0, 0, 0]))
    put(root, "pixels_float_planes", "wild-double-tiles",
        seed(70, 66, 1, wild, steering + [2, 3, 3, 129, 20, 1, 2, 0xFE, 0xFF, 0, 0, 0, 0]))
    put(root, "pixels_float_planes", "smooth-float-reduced",
        seed(100, 90, 0, smooth + wild[:2], steering + [4, 2, 0, 30, 40, 0, 0, 0, 0, 2, 2, 0xF0, 0xF0]))


# ---- region labelling and seed fill: size, value, options, a two-bit picture over four values ----

def pixels_regions(root):
    def seed(w, h, value, mode, flags, connectivity, alphabet, picture, uniform_tiles=0, threshold=128,
             fill_mode=0, runs=((5, 5, 255),), start=(1, 1)):
        packed = bytearray()
        for i in range(0, w * h, 4):
            b = 0
            for j in range(4):
                if i + j < w * h:
                    b |= picture(( i + j) % w, (i + j) // w) << (2 * j)
            packed.append(b)
        out = bytes([w - 1, h - 1]) + struct.pack("<H", value) + bytes([mode, flags, connectivity])
        out += bytes(alphabet) + bytes(packed) + struct.pack("<I", uniform_tiles)
        out += bytes([threshold, fill_mode, len(runs) - 1])
        for x, y, limit in runs:
            out += struct.pack("<hh", x, y) + bytes([limit])
        return out + bytes(start)

    def blobs(x, y):
        if (x - 10) ** 2 + (y - 8) ** 2 < 30 or (20 <= x < 34 and 3 <= y < 6):
            return 1
        if x == y or x + y == 30:
            return 2
        return 0

    def stripes(x, y):
        return 1 if (x // 9 + y // 13) % 2 else (3 if x % 31 == 0 else 0)

    put(root, "pixels_regions", "blobs-four-connected",
        seed(40, 24, 255, 0, 0, 0, (0, 255, 128, 7), blobs, start=(10, 8)))
    put(root, "pixels_regions", "blobs-eight-connected-limited",
        seed(40, 24, 128, 0, 3, 1, (0, 255, 128, 7), blobs, threshold=100, fill_mode=1,
             runs=((10, 8, 150), (30, 4, 100), (-1, 50, 255)), start=(0, 0)))
    put(root, "pixels_regions", "stripes-across-tiles-not-equal",
        seed(150, 100, 0, 1, 5, 2, (0, 200, 0, 90), stripes, uniform_tiles=0b101, threshold=50,
             runs=((70, 70, 255), (140, 10, 120)), start=(0, 50)))


# ---- the Gaussian blurs: size, sigmas, element type, the channel's elements, then the steering ----

def pixels_blur(root):
    def seed(w, h, sx, sy, kind, element, fmt, uniform=0, tiles=0, rect=(0, 0, 0, 0), clamp=0, alpha=1,
             channels=0x2C00, clip=(0, 0, 0, 0), weighted=0, small=(12, 9, 1, 3)):
        out = bytes([w - 1, h - 1]) + struct.pack("<ff", sx, sy) + bytes([kind])
        out += b"".join(struct.pack(fmt, element(i % w, i // w)) for i in range(w * h))
        out += struct.pack(fmt, uniform) + struct.pack("<I", tiles) + rect16(*rect) + bytes([clamp, alpha])
        out += struct.pack("<I", channels) + rect16(*clip) + bytes([weighted])
        bw, bh, enable, radius = small
        out += bytes([bw - 1, bh - 1]) + bytes((x * 37 + y * 11) & 0xFF for y in range(bh) for x in range(bw))
        return out + bytes([enable]) + struct.pack("<h", radius)

    def edge(x, y):
        return 200 if x > 8 else 20

    def disc(x, y):
        return 50000 if (x - 35) ** 2 + (y - 33) ** 2 < 400 else 1000

    def ramp(x, y):
        return (x + y) / 60.0

    put(root, "pixels_blur", "edge-u8", seed(20, 12, 1.5, 2.5, 0, edge, "<B", rect=(0, 0, 20, 12)))
    put(root, "pixels_blur", "disc-u16-uniform-tiles",
        seed(70, 66, 4.0, 4.0, 1, disc, "<H", uniform=30000, tiles=0b10, rect=(0, 0, 70, 66), clamp=1,
             clip=(0, 0, 70, 66)))
    put(root, "pixels_blur", "ramp-float-weighted",
        seed(30, 30, 0.5, 8.0, 2, ramp, "<f", rect=(3, 3, 27, 27), channels=0x2C00, clip=(0, 0, 30, 30),
             weighted=1, small=(20, 16, 0, 6)))


# ---- tone curves and lookup tables: two curves, then a table, its stages and what is evaluated ----

def colour_lut(root):
    def parametric(kind, params, count=256):
        return bytes([1 | kind << 1]) + struct.pack("<H", count) + struct.pack("<10f", *(params + [0] * 10)[:10])

    def sampled(samples):
        return bytes([0]) + struct.pack("<H", len(samples)) + struct.pack("<%dH" % len(samples), *samples)

    def seed(a, b, grid, inputs, outputs, tetrahedral, stages, table=None):
        out = a + b + struct.pack("<H", 256) + struct.pack("<8H", 0, 1000, 16000, 32768, 40000, 50000, 65000, 65535)
        out += bytes([grid, inputs, outputs, tetrahedral])
        entries = outputs * grid ** inputs
        out += struct.pack("<%dH" % entries, *(table or [(i * 2654435761) & 0xFFFF for i in range(entries)]))
        out += bytes([i & 1 for i in range(16)]) + bytes([stages])
        out += struct.pack("<9i", 65536, 0, 0, 0, 65536, 0, 0, 0, 65536) + struct.pack("<3i", 0, 100, -100)
        for k in range(16):
            out += struct.pack("<16H", *[(k * 4099 + c * 997) & 0xFFFF for c in range(16)])
        out += struct.pack("<I", 3) + struct.pack("<4H", 1000, 2000, 3000, 0) + struct.pack("<16H", *range(0, 64000, 4000))
        out += bytes([1, 3]) + struct.pack("<4H", 30000, 20000, 10000, 0) + struct.pack("<4H", 32768, 32768, 32768, 0)
        d50 = [(0.9642, 1.0, 0.8249), (0.4361, 0.2225, 0.0139), (0.3851, 0.7169, 0.0971),
               (0.9505, 1.0, 1.089), (0.4124, 0.2126, 0.0193), (0.3576, 0.7152, 0.1192)]
        out += b"".join(struct.pack("<3f", *v) for v in d50)
        bradford = [1.0478, 0.0229, -0.0501, 0.0295, 0.9905, -0.0171, -0.0092, 0.015, 0.7521]
        out += struct.pack("<9f", *bradford) + struct.pack("<9f", 1, 0, 0, 0, 1, 0, 0, 0, 1)
        return out + bytes([1 | 4 | 16])

    gamma = parametric(0, [2.2])
    srgb = parametric(3, [2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045])
    linear = sampled([0, 65535])
    s_curve = sampled([int(65535 * (3 * t * t - 2 * t * t * t)) for t in [i / 32 for i in range(33)]])
    put(root, "colour_lut", "gamma-and-samples-rgb-grid", seed(gamma, s_curve, 3, 3, 3, 0, 0x02 | 0x10))
    put(root, "colour_lut", "srgb-cmyk-tetrahedral", seed(srgb, linear, 3, 4, 3, 1, 0x04 | 0x08 | 0x20))
    put(root, "colour_lut", "lab-matrix-stages", seed(s_curve, gamma, 5, 3, 3, 1, 0x80 | 0x40 | 0x02))


# ---- a hostile master: the operation, the stream size, then the master's replies (code, size word,
# block number, byte count and bytes) ----

def rpc_receive(root):
    data_stream, init, clear_to_send = 16, 3, 17

    def reply(code, payload=b"", size=None, block=0):
        return struct.pack("<4I", code, len(payload) if size is None else size, block, len(payload)) + payload

    def stream(total, piece):
        blocks, n = [], 0
        while total > 0:
            part = min(piece, total)
            blocks.append(reply(data_stream, bytes((n * 31 + i) & 0xFF for i in range(part)), block=n))
            total -= part
            n += 1
        return b"".join(blocks)

    operation = lambda which, size: bytes([which]) + struct.pack("<I", size)
    put(root, "rpc_receive", "data-stream-one-block", operation(2, 300) + stream(300, 300))
    put(root, "rpc_receive", "data-stream-three-blocks", operation(2, 2500) + stream(2500, 1000))
    put(root, "rpc_receive", "abort-test-then-data-stream",
        operation(3, 100) + reply(data_stream, b"\0" * 4) + stream(100, 100))
    put(root, "rpc_receive", "send-data-stream-cleared",
        operation(4, 5000) + reply(clear_to_send) * 4)
    put(root, "rpc_receive", "init-record", operation(0, 0) + reply(init, struct.pack("<2I", 8, 0)))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    listing = sys.argv[1] == "--list"
    root = None if listing else sys.argv[1]
    for make in (log_rules, settings_xml, filter_params, param_record, param_info, colour_profiles,
                 texture_file, format_registry, png_seeds, zip_library, rpc_record, byte_stream, ifd,
                 iptc, workspace_guides, palette_xml, tiff_samples, tiff_ycbcr, tiff_jpeg, tiff_codecs, tiff, bmp_seeds, bmp_codecs, psd_load, psd_layers, psd_descriptor, psd_engine_data,
                 raw_seeds, raw_readers, selection_file, news_feed, shapes_layer, text_on_path,
                 document_effects, adjustments, svg_load, presets_file, colour_presets_file, svg_path, lut_seeds, colour_stroke_seeds, svg_layers, levels_presets_file,
                 curve_model, presets_file_curves, document_metadata, document_transformed_channel,
                 pixels_transform, pixels_float_planes, pixels_regions, pixels_blur, colour_lut, rpc_receive):
        make(root)
    for make in (hdr_seeds, odi_seeds):
        make(root)
    native_records(root)
    if listing:
        here = os.path.dirname(os.path.abspath(__file__))
        missing = [t for t in sorted(SEEDS) if not os.path.isfile(os.path.join(here, t + ".cpp"))]
        for target in sorted(SEEDS):
            print("fuzz_%s %d" % (target, SEEDS[target]))
        for target in missing:
            print("make-seeds: seeds for %s, which has no fuzz/%s.cpp" % (target, target), file=sys.stderr)
        sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
