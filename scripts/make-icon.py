#!/usr/bin/env python3
"""Draws Velka's icon, a horizontal dimension on a money-green tile, into an .ico file.

Usage: python3 scripts/make-icon.py app/win32/Velka.ico
Every image is drawn from the same shapes at 16, 24, 32 and 48 pixels, 4 x 4 samples per pixel,
and stored as a 32-bit bitmap with its transparency mask.
"""
import struct
import sys

SIZES = (16, 24, 32, 48)
SAMPLES = 4

TILE = (192, 220, 192)   # the dialog's money green
EDGE = (64, 112, 64)
INK = (24, 48, 24)


def in_rounded_square(x, y, inset, radius):
    lo, hi = inset, 1.0 - inset
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def in_box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def colour_at(x, y, n):
    """The colour of the point (x, y) of the unit square, or None outside the tile."""
    line = max(1.0 / n, 0.06)  # never thinner than a pixel
    if not in_rounded_square(x, y, 0.03, 0.18):
        return None
    if not in_rounded_square(x, y, 0.03 + line * 0.9, 0.16):
        return EDGE
    # two extension lines
    if in_box(x, y, 0.22, 0.28, 0.22 + line, 0.80) or in_box(x, y, 0.78 - line, 0.28, 0.78, 0.80):
        return INK
    # the dimension line between them, with an arrowhead at each end
    mid = 0.62
    if in_box(x, y, 0.30, mid - line / 2, 0.70, mid + line / 2):
        return INK
    head = 0.13
    if in_triangle(x, y, (0.22 + line, mid), (0.22 + line + head, mid - head * 0.6),
                   (0.22 + line + head, mid + head * 0.6)):
        return INK
    if in_triangle(x, y, (0.78 - line, mid), (0.78 - line - head, mid - head * 0.6),
                   (0.78 - line - head, mid + head * 0.6)):
        return INK
    # the value above the line, as a short bar
    if in_box(x, y, 0.38, 0.40, 0.62, 0.40 + line * 1.2):
        return INK
    return TILE


def render(n):
    """Rows top to bottom of (b, g, r, a)."""
    rows = []
    for py in range(n):
        row = []
        for px in range(n):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / n, (py + (sy + 0.5) / SAMPLES) / n, n)
                    if c is not None:
                        hits += 1
                        for k in range(3):
                            acc[k] += c[k]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                r, g, b = (round(v / hits) for v in acc)
                row.append((b, g, r, round(255 * hits / SAMPLES ** 2)))
        rows.append(row)
    return rows


def bitmap(n):
    rows = render(n)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes(v for px in row for v in px) for row in reversed(rows))
    stride = ((n + 31) // 32) * 4
    mask = b''
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def main(path):
    images = [bitmap(n) for n in SIZES]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(SIZES, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
