"""A small PNG reader for the resource checks: 8-bit RGBA, non-interlaced, standard library only.

Kept apart from the drawing tools on purpose, so that a fault in their PNG handling cannot hide in a check.
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Png:
    def __init__(self, width, height, depth, colour, interlace, rows):
        self.width, self.height = width, height
        self.depth, self.colour, self.interlace = depth, colour, interlace
        self.rows = rows  # height rows of width * 4 RGBA bytes, top row first

    def alpha(self, x, y):
        return self.rows[y][x * 4 + 3]

    def rgba(self, x, y):
        return tuple(self.rows[y][x * 4:x * 4 + 4])


def chunks(data):
    """Yields (kind, body) of every chunk; raises ValueError on a broken signature, length or CRC."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG signature")
    pos = 8
    while pos < len(data):
        if pos + 12 > len(data):
            raise ValueError("truncated chunk")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if len(body) != length or zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad chunk {kind!r}")
        yield kind, body
        pos += 12 + length
        if kind == b"IEND":
            return
    raise ValueError("no IEND chunk")


def read(path, decode=True):
    with open(path, "rb") as f:
        data = f.read()
    header, idat = None, bytearray()
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    rows = []
    if decode:
        if (depth, colour, interlace) != (8, 6, 0):
            raise ValueError("only 8-bit RGBA without interlacing is decoded")
        rows = _unfilter(zlib.decompress(bytes(idat)), width, height)
    return Png(width, height, depth, colour, interlace, rows)


def _unfilter(raw, width, height):
    stride = width * 4
    if len(raw) != height * (stride + 1):
        raise ValueError("image data has the wrong length")
    rows, prev = [], bytearray(stride)
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        if kind == 1:
            for i in range(4, stride):
                line[i] = (line[i] + line[i - 4]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - 4] if i >= 4 else 0
                line[i] = (line[i] + (left + prev[i]) // 2) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            raise ValueError(f"unknown row filter {kind}")
        rows.append(line)
        prev = line
    return rows
