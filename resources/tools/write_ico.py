#!/usr/bin/env python3
"""Writes a Windows icon file from square 8-bit RGBA PNG pictures, standard library only.

    write_ico.py OUT.ico SIZE.png...

The images go into the file in the order given. A 256-pixel image is stored as the PNG file itself, byte for
byte; every smaller one as a 32-bit BMP DIB (BGRA, bottom-up, straight alpha) followed by its 1-bit AND mask,
which systems that ignore the alpha channel use. Only non-interlaced 8-bit RGBA PNGs of 1 to 256 pixels square
are accepted; anything else is refused with a message rather than converted.
"""
import struct
import sys
import zlib


def read_rgba_png(path):
    """Returns (width, height, rows), each row a bytearray of width * 4 RGBA bytes."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, bytearray(), None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"{path}: need 8-bit RGBA without interlacing, found depth {depth} colour type {colour}")
    raw = zlib.decompress(bytes(idat))
    stride = width * 4
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = prev[i]
            corner = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
            elif kind != 0:
                raise ValueError(f"{path}: unknown row filter {kind}")
        rows.append(line)
        prev = line
    return width, height, rows


def bmp_dib(width, height, rows):
    pixels = bytearray()
    for row in reversed(rows):
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = (width + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x in range(width):
            if row[x * 4 + 3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    # The DIB's height counts the colour rows and the mask rows together.
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: write_ico.py OUT.ico SIZE.png...")
    images = []
    for path in argv[2:]:
        width, height, rows = read_rgba_png(path)
        if width != height or not 1 <= width <= 256:
            sys.exit(f"{path}: icon images must be square, 1 to 256 pixels; found {width} x {height}")
        if width == 256:
            with open(path, "rb") as f:
                body = f.read()
        else:
            body = bmp_dib(width, height, rows)
        images.append((width, body))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, body in images:
        # A width or height byte of 0 means 256.
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    for _, body in images:
        out += body
    with open(argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv)
