#!/usr/bin/env python3
"""Writes small camera files in the makers' own formats (not DNG) for the RAW format's decoder
bounds, with the Python standard library only (and cjpeg for Kodak's JPEG frames): Samsung SRW,
Nikon NEF and Canon CRW files whose headers claim frames that their bytes cannot carry under their
decoders, valid twins of them, a Raspberry Pi camera's JPEG with its raw frame, Kodak DC120 files
whose JPEG stream LibRaw would decode before it compares its frame, and SMaL files whose segments
name the same pixels again.

Usage: make_camera_files.py OUTDIR        writes every file below into OUTDIR
       make_camera_files.py OUTDIR NAME   writes only that one

The data of each file is zeros: every decoder here codes a flat frame from zero bytes.
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_dng import ASCII, BYTE, LONG, SHORT, SIZES, cjpeg, pack_values, ppm, scanned_jpeg  # noqa: E402


def tiff(entries, blobs, size):
    """A little-endian TIFF of one directory at offset 8. entries: tag -> (kind, values); blobs:
    offset -> bytes placed there; size: the file's length. Out-of-line values follow the
    directory and must end before the first blob."""
    tags = sorted(entries)
    extra_at = 8 + 2 + 12 * len(tags) + 4
    directory = bytearray(struct.pack("<H", len(tags)))
    extra = bytearray()
    for tag in tags:
        kind, values = entries[tag]
        data = pack_values(kind, values)
        count = len(data) // SIZES[kind]
        if len(data) <= 4:
            directory += struct.pack("<HHI", tag, kind, count) + data.ljust(4, b"\0")
        else:
            directory += struct.pack("<HHII", tag, kind, count, extra_at + len(extra))
            extra += data + (b"\0" if len(data) & 1 else b"")
    directory += struct.pack("<I", 0)
    out = bytearray(b"II*\0" + struct.pack("<I", 8)) + directory + extra
    for at in sorted(blobs):
        assert len(out) <= at, "a blob overlaps the directory or another blob"
        out += bytes(at - len(out)) + blobs[at]
    assert len(out) <= size
    return bytes(out + bytes(size - len(out)))


def samsung(width, height, row_offsets, size):
    """Samsung's first coding (compression 32770): the row table at 4096 names each row's place
    from the data's offset; the data's offset lies after the table."""
    table_at = 4096
    data_at = table_at + 4 * height
    entries = {
        254: (LONG, [0]), 256: (LONG, [width]), 257: (LONG, [height]), 258: (SHORT, [12]),
        259: (SHORT, [32770]), 262: (SHORT, [32803]), 271: (ASCII, "SAMSUNG"), 272: (ASCII, "NX100"),
        273: (LONG, [data_at]), 277: (SHORT, [1]), 278: (LONG, [height]),
        279: (LONG, [size - data_at]), 33421: (SHORT, [2, 2]), 33422: (BYTE, [0, 1, 1, 2]),
        40976: (LONG, [table_at]),
    }
    table = struct.pack("<%dI" % height, *row_offsets)
    return tiff(entries, {table_at: table}, size)


def samsung_row_bytes(width, row):
    """What a row of zero bytes takes: per 16 columns a direction bit, four 2-bit steps (0 keeps
    the length) and 16 samples of 7 bits (the first two rows) or 4."""
    return ((width + 15) // 16 * (9 + 16 * (7 if row < 2 else 4)) + 7) // 8


def samsung_valid(width, height):
    step = samsung_row_bytes(width, 0)
    size = 4096 + 4 * height + step * height
    return samsung(width, height, [row * step for row in range(height)], size)


def nikon(width, height, rows_per_strip, strip_offsets, size, padded_rows=False):
    """Nikon's compression 34713 as 12-bit samples: in strips (whose first strip's count is its
    rows' bytes, so that LibRaw takes the striped packing) or in one strip of rows padded to 16
    bytes."""
    if padded_rows:
        counts = [((width * 3 // 2 + 15) // 16 * 16) * height]
    else:
        counts = [rows_per_strip * width * 3 // 2] * len(strip_offsets)
    entries = {
        254: (LONG, [0]), 256: (LONG, [width]), 257: (LONG, [height]), 258: (SHORT, [12]),
        259: (SHORT, [34713]), 262: (SHORT, [32803]), 271: (ASCII, "NIKON CORPORATION"),
        272: (ASCII, "NIKON TEST"), 273: (LONG, strip_offsets), 277: (SHORT, [1]),
        278: (LONG, [rows_per_strip]), 279: (LONG, counts), 33421: (SHORT, [2, 2]),
        33422: (BYTE, [0, 1, 1, 2]),
    }
    return tiff(entries, {}, size)


def nikon_strips(width, height, rows_per_strip, same, size=None):
    """Strips from offset 128 KB on (past the directory's tables), one after another, or all at
    the first one's place."""
    strips = -(-height // rows_per_strip)
    strip_bytes = rows_per_strip * width * 3 // 2
    offsets = [STRIPS_AT + (0 if same else i * strip_bytes) for i in range(strips)]
    return nikon(width, height, rows_per_strip, offsets, size or STRIPS_AT + strips * strip_bytes)


STRIPS_AT = 128 * 1024


def nikon_padded(width, height):
    row = (width * 3 // 2 + 15) // 16 * 16
    return nikon(width, height, height, [4096], 4096 + row * height, padded_rows=True)


def crw(width, height, size):
    """Canon's CIFF: the 26-byte header, zeros with one 0xFF 0x00 at 1024 (compressed data, so that
    LibRaw takes the frame to have no low bits first, having found no other 0xFF in the 16 KB it
    tests), the make and model and the image's sides after those 16 KB, and the record table at
    the end."""
    out = bytearray(size)
    out[0:14] = b"II" + struct.pack("<I", 26) + b"HEAPCCDR"
    out[1024:1026] = b"\xff\x00"
    names_at, info_at = 0x4000, 0x4100
    out[names_at:names_at + 40] = b"Canon\0Canon PowerShot Vestiform\0".ljust(40, b"\0")
    out[info_at:info_at + 16] = struct.pack("<IIfI", width, height, 1.0, 0)
    records = [(0x080A, 128, names_at - 26), (0x1810, 16, info_at - 26)]
    table = struct.pack("<H", len(records)) + b"".join(struct.pack("<HII", *r) for r in records)
    table_at = size - 4 - len(table)
    out[table_at:table_at + len(table)] = table
    out[size - 4:] = struct.pack("<I", table_at - 26)
    return bytes(out)


def broadcom(width, height):
    """A Raspberry Pi camera's JPEG with its raw frame appended (the IMX219's, 0x9cb600 bytes from
    the end, starting "BRCM"), as LibRaw finds it by the JPEG's EXIF model."""
    names = b"RaspberryPi\0RP_imx219\0"
    directory = struct.pack("<H", 2)
    directory += struct.pack("<HHII", 271, ASCII, 12, 8 + 2 + 24 + 4)
    directory += struct.pack("<HHII", 272, ASCII, 10, 8 + 2 + 24 + 4 + 12)
    exif = b"Exif\0\0" + b"II*\0" + struct.pack("<I", 8) + directory + struct.pack("<I", 0) + names
    jpeg = b"\xff\xd8\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif + b"\xff\xd9"
    size = len(jpeg) + 64 + 0x9CB600
    out = bytearray(size)
    out[:len(jpeg)] = jpeg
    frame = size - 0x9CB600
    out[frame:frame + 4] = b"BRCM"
    # The header at 0xb0 from the mark: a mode name of 32 bytes, then the sides and paddings.
    out[frame + 0xB0 + 32:frame + 0xB0 + 40] = struct.pack("<HHHH", width, height, 0, 0)
    return bytes(out)


def frame_claiming(jpeg, width, height):
    """The JPEG with its frame header claiming another size."""
    data = bytearray(jpeg)
    sof = min(at for at in (data.find(b"\xff\xc0"), data.find(b"\xff\xc2")) if at >= 0)
    struct.pack_into(">HH", data, sof + 5, height, width)
    return bytes(data)


def dc120(stream, count=None):
    """A Kodak DC120 file of compression 7: LibRaw reads the strip's bytes with each pair of them
    swapped as a JPEG stream of 848 x 488 RGB pixels, each pixel two samples of two rows of the
    848 x 976 frame. `count` gives the strip another byte count."""
    data_at = 512
    stream = stream + (b"\0" if len(stream) & 1 else b"")
    data = bytes(b for i in range(0, len(stream), 2) for b in (stream[i + 1], stream[i]))
    entries = {
        256: (LONG, [848]), 257: (LONG, [976]), 258: (SHORT, [8]), 259: (SHORT, [7]), 262: (SHORT, [1]),
        271: (ASCII, "Kodak"), 272: (ASCII, "DC120"), 273: (LONG, [data_at]), 277: (SHORT, [1]),
        278: (LONG, [976]), 279: (LONG, [count or len(data)]),
    }
    return tiff(entries, {data_at: data}, data_at + len(data))


def dc120_scans(count):
    return dc120(scanned_jpeg(ppm(848, 488), count))


def smal_v9(width, height, starts, size, table_at=96):
    """SMaL's ninth version: the header's size, data offset and sides at 3, the segment table's
    place and count at 67 and 71, and the table of (first pixel, bytes' place from the data's
    offset) pairs, whose bytes share the data evenly. A table at another place is not written."""
    out = bytearray(size)
    out[2] = 9
    data_at = max(256, 96 + 8 * len(starts))
    struct.pack_into("<IIHH", out, 3, size, data_at, height, width)
    struct.pack_into("<IB", out, 67, table_at, len(starts))
    struct.pack_into("<I", out, 88, size - data_at)
    step = (size - data_at) // max(len(starts), 1)
    for i, start in enumerate(starts):
        if table_at == 96:
            struct.pack_into("<II", out, table_at + 8 * i, start, i * step)
    return bytes(out)


FILES = {
    # Every row named at the same place, in a file that the rows' bytes would fit.
    "samsung-rows-same-bytes-1024x1024.srw": lambda: samsung(1024, 1024, [0] * 1024, 80 * 1024),
    # 16384 x 16383 from 256 KB, every row at the same place.
    "samsung-16384x16383-256KB.srw": lambda: samsung(16384, 16383, [0] * 16383, 256 * 1024),
    "samsung-valid-256x64.srw": lambda: samsung_valid(256, 64),
    # Every strip at the first one's place, in a file that the strips' bytes would fit.
    "nikon-strips-same-bytes-256x256.nef": lambda: nikon_strips(256, 256, 16, True, STRIPS_AT + 256 * 384),
    # 16384 x 16383 in strips of two rows, all at one place, in 256 KB.
    "nikon-striped-16384x16383-256KB.nef": lambda: nikon_strips(16384, 16383, 2, True, 256 * 1024),
    "nikon-strips-valid-256x64.nef": lambda: nikon_strips(256, 64, 16, False),
    # Rows of 1984 bytes, which LibRaw refuses only once the frame is allocated.
    "nikon-padded-rows-of-1984-bytes.nef": lambda: nikon_padded(1322, 32),
    "nikon-padded-valid-1400x32.nef": lambda: nikon_padded(1400, 32),
    # 16384 x 16383 from a little over 1 MB: 256 samples a byte, past what the coding reaches.
    "crw-16384x16383-1MB.crw": lambda: crw(16384, 16383, (1 << 20) + 1024),
    # 4096 x 3072 from 64 KB: within the largest CRW camera's frame, past the coding's reach.
    "crw-4096x3072-64KB.crw": lambda: crw(4096, 3072, 64 * 1024),
    # 6000 x 4000 within the coding's reach, past the largest CRW camera's frame.
    "crw-6000x4000-200KB.crw": lambda: crw(6000, 4000, 200 * 1024),
    # LibRaw 0.20 reads its rows into a buffer of another stride, which is 0 here.
    "broadcom-imx219-640x480.jpg": lambda: broadcom(640, 480),
    # The frame of the PowerShot G1 from 40 KB.
    "crw-2144x1560-40KB.crw": lambda: crw(2144, 1560, 40 * 1024),
    # Kodak DC120 JPEG streams: LibRaw's frame, in one scan and in as many as the reader lets it
    # decode; one scan more; frame headers of a row and a column more, of one component; a byte
    # count past the end of the file.
    "kodak-dc120-jpeg.kdc": lambda: dc120(cjpeg(848, 488)),
    "kodak-dc120-jpeg-100-scans.kdc": lambda: dc120_scans(100),
    "kodak-dc120-jpeg-101-scans.kdc": lambda: dc120_scans(101),
    "kodak-dc120-jpeg-claims-848x489.kdc": lambda: dc120(frame_claiming(cjpeg(848, 488), 848, 489)),
    "kodak-dc120-jpeg-claims-849x488.kdc": lambda: dc120(frame_claiming(cjpeg(848, 488), 849, 488)),
    "kodak-dc120-jpeg-gray.kdc": lambda: dc120(subprocess.run(
        ["cjpeg", "-grayscale"], input=ppm(848, 488), check=True, stdout=subprocess.PIPE).stdout),
    "kodak-dc120-jpeg-count-past-the-end.kdc": lambda: dc120(cjpeg(848, 488), count=1 << 20),
    # SMaL segments of a 256 x 64 frame that name it whole twice, one that starts inside an
    # earlier one (a segment decodes up to the next one's first pixel: the middle one here none),
    # 255 that name a 1024 x 512 frame whole every other segment in 64 KB, and a table past the end
    # of the file; segments that follow each other, one of them empty, and one past the frame.
    "smal-v9-frame-named-twice.raw": lambda: smal_v9(256, 64, [0, 256 * 64, 0], 4000),
    "smal-v9-segment-inside-an-earlier-one.raw": lambda: smal_v9(256, 64, [0, 8192, 4096], 4000),
    "smal-v9-255-segments-1024x512-64KB.raw": lambda: smal_v9(
        1024, 512, [0 if i % 2 == 0 else 1024 * 512 for i in range(255)], 64 * 1024),
    "smal-v9-table-past-the-end.raw": lambda: smal_v9(256, 64, [0, 4096, 8192], 4000, table_at=3990),
    "smal-v9-segments.raw": lambda: smal_v9(256, 64, [0, 4096, 8192], 4000),
    "smal-v9-segments-one-empty.raw": lambda: smal_v9(256, 64, [0, 4096, 4096, 8192], 4000),
    "smal-v9-segment-past-the-frame.raw": lambda: smal_v9(256, 64, [0, 8192, 256 * 64 + 100], 4000),
}


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name in [sys.argv[2]] if len(sys.argv) == 3 else list(FILES):
        with open(os.path.join(out, name), "wb") as f:
            f.write(FILES[name]())


if __name__ == "__main__":
    main()
