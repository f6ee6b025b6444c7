#!/usr/bin/env python3
"""Draws the cursor icons of the cursor table as small PNG files.

Each icon is a set of black shapes with a one-pixel white rim, rendered with
4 x 4 supersampling. Run it from any folder; it writes next to itself.
"""
import math
import os
import struct
import zlib

SIZE = 25
SUB = 4


def png(path, pixels, size):
    rows = b''.join(b'\x00' + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(rows, 9)))
        f.write(chunk(b'IEND', b''))


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def coverage(shapes, size):
    """Fraction of each pixel covered by any of the polygons."""
    cover = [0.0] * (size * size)
    for py in range(size):
        for px in range(size):
            n = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    x = px + (sx + 0.5) / SUB
                    y = py + (sy + 0.5) / SUB
                    if any(inside(p, x, y) for p in shapes):
                        n += 1
            cover[py * size + px] = n / (SUB * SUB)
    return cover


def render(shapes, size=SIZE):
    ink = coverage(shapes, size)
    rim = [0.0] * (size * size)
    for y in range(size):
        for x in range(size):
            best = 0.0
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < size and 0 <= ny < size:
                        best = max(best, ink[ny * size + nx])
            rim[y * size + x] = best
    pixels = []
    for i in range(size * size):
        alpha = max(ink[i], rim[i])
        grey = int(round(255 * (1.0 - ink[i] / alpha))) if alpha > 0 else 0
        pixels += [grey, grey, grey, int(round(255 * alpha))]
    return pixels


def bar(x0, y0, x1, y1, width):
    """A straight stroke of the given width as a polygon."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def circle(cx, cy, r, steps=32):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def ring(cx, cy, r, width, steps=24):
    return [bar(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps),
                cx + r * math.cos(2 * math.pi * (i + 1) / steps), cy + r * math.sin(2 * math.pi * (i + 1) / steps),
                width) for i in range(steps)]


def head(tx, ty, ux, uy, size):
    """An arrow head with its tip at (tx, ty), pointing along (ux, uy)."""
    bx, by = tx - ux * size * 1.3, ty - uy * size * 1.3
    return [(tx, ty), (bx - uy * size, by + ux * size), (bx + uy * size, by - ux * size)]


def double_arrow(x0, y0, x1, y1, size=4.5, shaft=2.0):
    """A shaft with an arrow head at both ends."""
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    return [bar(x0 + ux * size, y0 + uy * size, x1 - ux * size, y1 - uy * size, shaft),
            head(x0, y0, -ux, -uy, size), head(x1, y1, ux, uy, size)]


def single_arrow(x0, y0, x1, y1, size=3.5, shaft=2.0):
    """A shaft from (x0, y0) with an arrow head at (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    return [bar(x0, y0, x1 - ux * size, y1 - uy * size, shaft), head(x1, y1, ux, uy, size)]


ARROW = [(3, 2), (3, 19), (7, 15), (10, 22), (13, 21), (10, 14), (15, 14)]


def arrow():
    return [ARROW]


def uparrow():
    return [[(12.5, 2), (19, 10), (15, 10), (15, 23), (10, 23), (10, 10), (6, 10)]]


def cross():
    return [bar(12.5, 2, 12.5, 23, 2), bar(2, 12.5, 23, 12.5, 2)]


def wait():
    return [bar(6, 3, 19, 3, 2), bar(6, 22, 19, 22, 2),
            [(7, 4), (18, 4), (13.5, 12.5), (18, 21), (7, 21), (11.5, 12.5)]]


def ibeam():
    return [bar(12.5, 4, 12.5, 21, 2), bar(8, 3, 17, 3, 2), bar(8, 22, 17, 22, 2)]


def sizev():
    return double_arrow(12.5, 2, 12.5, 23)


def sizeh():
    return double_arrow(2, 12.5, 23, 12.5)


def sizef():
    return double_arrow(4, 4, 21, 21)


def sizeb():
    return double_arrow(21, 4, 4, 21)


def sizeall():
    return double_arrow(12.5, 1.5, 12.5, 23.5, 3.5) + double_arrow(1.5, 12.5, 23.5, 12.5, 3.5)


def vsplit():
    return [bar(3, 11, 22, 11, 2), bar(3, 14, 22, 14, 2)] + single_arrow(12.5, 9, 12.5, 1.5) \
        + single_arrow(12.5, 16, 12.5, 23.5)


def hsplit():
    return [bar(11, 3, 11, 22, 2), bar(14, 3, 14, 22, 2)] + single_arrow(9, 12.5, 1.5, 12.5) \
        + single_arrow(16, 12.5, 23.5, 12.5)


def hand():
    return [bar(9, 3, 9, 14, 3.2), [(6, 12), (19, 12), (19, 19), (16, 23), (9, 23), (5, 17)],
            bar(12.5, 11, 12.5, 13, 3), bar(15.5, 11.5, 15.5, 13, 3)]


def forbidden():
    return ring(12.5, 12.5, 8.5, 2.5) + [bar(6.5, 6.5, 18.5, 18.5, 2.5)]


def openhand():
    fingers = [bar(x, top, x, 14, 2.6) for x, top in ((7, 6), (10.3, 4), (13.6, 4), (16.9, 6))]
    return fingers + [bar(19.5, 16, 22, 11, 2.6), [(5.7, 13), (18.2, 13), (19, 19), (15, 23), (9, 23), (5.7, 19)]]


def closedhand():
    knuckles = [circle(x, 9, 2.2, 12) for x in (8.2, 11.4, 14.6, 17.8)]
    return knuckles + [[(6, 9), (20, 9), (20, 18), (16, 22), (9, 22), (6, 18)], bar(19, 16, 22.5, 13, 2.4)]


def question(x, y):
    top = ring(x, y + 3, 3, 1.8, 16)[11:] + ring(x, y + 3, 3, 1.8, 16)[:5]
    return top + [bar(x + 1.5, y + 5.5, x, y + 8.5, 1.8), circle(x, y + 11.5, 1.1, 10)]


def whatsthis():
    return [[(p[0] * 0.8, p[1] * 0.8) for p in ARROW]] + question(18, 5)


def busy():
    small = [[(x * 0.8, y * 0.8) for x, y in ARROW]]
    return small + [bar(14, 13, 22, 13, 1.6), bar(14, 23, 22, 23, 1.6),
                    [(15, 14), (21, 14), (18.6, 18), (21, 22), (15, 22), (17.4, 18)]]


ICONS = {
    'arrow': arrow, 'uparrow': uparrow, 'cross': cross, 'wait': wait, 'ibeam': ibeam,
    'sizev': sizev, 'sizeh': sizeh, 'sizef': sizef, 'sizeb': sizeb, 'sizeall': sizeall,
    'vsplit': vsplit, 'hsplit': hsplit, 'hand': hand, 'forbidden': forbidden,
    'openhand': openhand, 'closedhand': closedhand, 'whatsthis': whatsthis, 'busy': busy,
}

if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for name, shape in ICONS.items():
        png(os.path.join(here, 'cursor-%s.png' % name), render(shape()), SIZE)
