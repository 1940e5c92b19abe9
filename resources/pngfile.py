"""The PNG writer of the resource scripts: 8-bit RGBA and 8-bit palette images, unfiltered rows,
deflated at level 9, so that a script run twice writes the same bytes."""
import os
import struct
import zlib


def _chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def _write(path, header, rows, extra=b""):
    raw = b"".join(b"\x00" + row for row in rows)
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + extra + _chunk(b"IDAT", zlib.compress(raw, 9)) +
                  _chunk(b"IEND", b""))


def write_rgba(path, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    _write(path, header, [bytes(c for px in row for c in px) for row in pixels])


def write_indexed(path, rows, palette):
    """rows: palette indices; palette: (r, g, b, ...) entries, of which entry 0 is transparent."""
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 3, 0, 0, 0)
    plte = b"".join(bytes(c[:3]) for c in palette)
    trns = bytes([0] + [255] * (len(palette) - 1))
    _write(path, header, [bytes(row) for row in rows], _chunk(b"PLTE", plte) + _chunk(b"tRNS", trns))
