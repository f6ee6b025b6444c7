#!/usr/bin/env python3
"""Draws every picture of the default skin from plain shapes.

Run from anywhere:  python3 resources/skinart/skinart.py
The pictures are written below resources/skins/ and committed with this
script. Equal code gives equal files (no time stamps anywhere). Only the
standard library is used: PNG, ICO and GIF are written by hand.
"""

import os
import struct
import zlib

SKINS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "skins")

# --------------------------------------------------------------------------
# Palette: every colour the pictures use.

def rgb(text, alpha=255):
    return (int(text[1:3], 16), int(text[3:5], 16), int(text[5:7], 16), alpha)

ACCENT = rgb("#2f7fd1")
ACCENT_LIGHT = rgb("#7fb6ee")
ACCENT_DARK = rgb("#1f5fa8")
RED = rgb("#d03030")
DARK_RED = rgb("#801818")
AMBER = rgb("#f0b400")
CHIP_GREEN = rgb("#3c9a3c")
CHIP_GREEN_LIGHT = rgb("#9fe09f")
CHIP_RED = rgb("#c83c3c")
CHIP_RED_LIGHT = rgb("#f4a8a8")
ORANGE = rgb("#e07b24")
PURPLE = rgb("#7b4fc0")
TEAL = rgb("#2f9fb0")
SKY = rgb("#cfe3f7")
WHITE = rgb("#ffffff")
GREY_10 = rgb("#303030")
GREY_25 = rgb("#404040")
GREY_35 = rgb("#505050")
GREY_50 = rgb("#808080")
GREY_55 = rgb("#8c8c8c")
GREY_63 = rgb("#a0a0a0")
GREY_70 = rgb("#b0b0b0")
GREY_78 = rgb("#c8c8c8")
GREY_85 = rgb("#d8d8d8")
GREY_91 = rgb("#e8e8e8")
GREY_96 = rgb("#f4f4f4")

# --------------------------------------------------------------------------
# Shapes: each knows whether a point lies inside and its bounding box.

class Shape:
    def __or__(self, other):
        return Union(self, other)

    def __sub__(self, other):
        return Difference(self, other)


class Rect(Shape):
    def __init__(self, x0, y0, x1, y1):
        self.box = (x0, y0, x1, y1)

    def contains(self, x, y):
        x0, y0, x1, y1 = self.box
        return x0 <= x < x1 and y0 <= y < y1


class RoundRect(Shape):
    def __init__(self, x0, y0, x1, y1, r):
        self.box = (x0, y0, x1, y1)
        self.r = r

    def contains(self, x, y):
        x0, y0, x1, y1 = self.box
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        r = self.r
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


class Ellipse(Shape):
    def __init__(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        self.c = (cx, cy, rx, ry)
        self.box = (cx - rx, cy - ry, cx + rx, cy + ry)

    def contains(self, x, y):
        cx, cy, rx, ry = self.c
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


class Polygon(Shape):
    def __init__(self, *points):
        self.points = points
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def contains(self, x, y):
        inside = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside


class Line(Shape):
    """A stroke of the given width with round ends."""

    def __init__(self, x0, y0, x1, y1, width):
        self.seg = (x0, y0, x1, y1)
        self.h = width / 2.0
        self.box = (min(x0, x1) - self.h, min(y0, y1) - self.h, max(x0, x1) + self.h, max(y0, y1) + self.h)

    def contains(self, x, y):
        x0, y0, x1, y1 = self.seg
        dx, dy = x1 - x0, y1 - y0
        length = dx * dx + dy * dy
        t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= self.h * self.h


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes
        self.box = (min(s.box[0] for s in shapes), min(s.box[1] for s in shapes),
                    max(s.box[2] for s in shapes), max(s.box[3] for s in shapes))

    def contains(self, x, y):
        return any(s.contains(x, y) for s in self.shapes)


class Difference(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b
        self.box = a.box

    def contains(self, x, y):
        return self.a.contains(x, y) and not self.b.contains(x, y)


def frame(x0, y0, x1, y1, width):
    """The outline of a rectangle, drawn inside it."""
    return Rect(x0, y0, x1, y1) - Rect(x0 + width, y0 + width, x1 - width, y1 - width)

# --------------------------------------------------------------------------
# Canvas: straight RGBA in 0..1; antialiased by 4 x 4 samples per pixel, or
# one sample at the pixel centre for GIF frames (palette colours only).

SAMPLES = [(i + 0.5) / 4.0 for i in range(4)]


class Canvas:
    def __init__(self, w, h, antialias=True):
        self.w, self.h = w, h
        self.antialias = antialias
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, shape, colour):
        x0, y0, x1, y1 = shape.box
        cr, cg, cb, ca = (c / 255.0 for c in colour)
        for py in range(max(0, int(y0) - 1), min(self.h, int(y1) + 2)):
            for px in range(max(0, int(x0) - 1), min(self.w, int(x1) + 2)):
                if self.antialias:
                    hits = sum(1 for sy in SAMPLES for sx in SAMPLES if shape.contains(px + sx, py + sy))
                    coverage = hits / 16.0
                else:
                    coverage = 1.0 if shape.contains(px + 0.5, py + 0.5) else 0.0
                if coverage > 0:
                    self._blend(py * self.w + px, cr, cg, cb, ca * coverage)

    def set_row(self, y, colour):
        for x in range(self.w):
            self.px[y * self.w + x] = [c / 255.0 for c in colour]

    def _blend(self, i, r, g, b, a):
        dr, dg, db, da = self.px[i]
        out = a + da * (1 - a)
        if out <= 0:
            return
        self.px[i] = [(r * a + dr * da * (1 - a)) / out,
                      (g * a + dg * da * (1 - a)) / out,
                      (b * a + db * da * (1 - a)) / out,
                      out]

    def rgba(self, x, y):
        return tuple(int(round(c * 255)) for c in self.px[y * self.w + x])

    def text(self, string, x, y, scale, colour):
        """Bitmap letters of FONT, each cell 5 x 9 units plus one unit gap."""
        for ch in string:
            glyph = FONT[ch]
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.fill(Rect(x + col * scale, y + row * scale,
                                       x + (col + 1) * scale, y + (row + 1) * scale), colour)
            x += 6 * scale


def text_width(string, scale):
    return (len(string) * 6 - 1) * scale

# The letters of the one picture with words; rows 7 and 8 hold descenders.
FONT = {
    " ": ["....."] * 9,
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###.", ".....", "....."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."],
    "c": [".....", ".....", ".###.", "#....", "#....", "#....", ".###.", ".....", "....."],
    "d": ["....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####", ".....", "....."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", ".....", "....."],
    "h": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#", ".....", "....."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", ".....", "....."],
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#.", ".....", "....."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", ".....", "....."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".....", "....."],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", ".....", "....."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", ".....", "....."],
    "p": [".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", ".....", "....."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####.", ".....", "....."],
    "t": ["..#..", "..#..", "#####", "..#..", "..#..", "..#..", "...##", ".....", "....."],
}

# --------------------------------------------------------------------------
# File writers.

def png_bytes(canvas):
    raw = bytearray()
    for y in range(canvas.h):
        raw.append(0)
        for x in range(canvas.w):
            raw.extend(canvas.rgba(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def ico_bytes(canvas):
    """One 32-bit image with alpha; the AND mask stays empty."""
    w, h = canvas.w, canvas.h
    pixels = bytearray()
    for y in reversed(range(h)):
        for x in range(w):
            r, g, b, a = canvas.rgba(x, y)
            pixels.extend((b, g, r, a))
    mask = bytes(((w + 31) // 32) * 4 * h)
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + bytes(pixels) + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def lzw(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    state = {"acc": 0, "bits": 0}

    def emit(code, size):
        state["acc"] |= code << state["bits"]
        state["bits"] += size
        while state["bits"] >= 8:
            out.append(state["acc"] & 0xff)
            state["acc"] >>= 8
            state["bits"] -= 8

    def reset():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_size + 1

    table, next_code, size = reset()
    emit(clear, size)
    current = b""
    for index in indices:
        extended = current + bytes([index])
        if extended in table:
            current = extended
            continue
        emit(table[current], size)
        if next_code < 4096:
            table[extended] = next_code
            next_code += 1
            # The reader widens its codes once its table reaches the limit.
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, next_code, size = reset()
        current = bytes([index])
    emit(table[current], size)
    if next_code + 1 > (1 << size) and size < 12:
        size += 1
    emit(end, size)
    if state["bits"]:
        out.append(state["acc"] & 0xff)
    return bytes(out)


def gif_bytes(frames, delay_ms):
    """A looping animation; index 0 is transparent."""
    w, h = frames[0].w, frames[0].h
    colours = []
    for canvas in frames:
        for y in range(h):
            for x in range(w):
                c = canvas.rgba(x, y)
                if c[3] not in (0, 255):
                    raise ValueError("GIF frames take opaque palette colours only")
                if c[3] == 255 and c[:3] not in colours:
                    colours.append(c[:3])
    palette = [(0, 0, 0)] + colours
    bits = 1
    while (1 << bits) < len(palette):
        bits += 1
    palette += [(0, 0, 0)] * ((1 << bits) - len(palette))

    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", w, h, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    for c in palette:
        data += bytes(c)
    data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for canvas in frames:
        indices = []
        for y in range(h):
            for x in range(w):
                c = canvas.rgba(x, y)
                indices.append(0 if c[3] == 0 else palette.index(c[:3]))
        data += struct.pack("<BBBBHBB", 0x21, 0xf9, 4, (2 << 2) | 1, delay_ms // 10, 0, 0)
        data += struct.pack("<BHHHHB", 0x2c, 0, 0, w, h, 0)
        min_size = max(2, bits)
        data.append(min_size)
        stream = lzw(indices, min_size)
        for i in range(0, len(stream), 255):
            block = stream[i:i + 255]
            data.append(len(block))
            data += block
        data.append(0)
    data.append(0x3b)
    return bytes(data)

# --------------------------------------------------------------------------
# Drawings. Each takes a fresh canvas (GIF drawings also the frame number).

def draw_ppt_default(c):
    c.fill(Rect(4, 4, 196, 146), GREY_63)
    c.fill(Rect(6, 6, 194, 144), GREY_96)
    c.fill(Rect(20, 18, 180, 38), GREY_63)
    for x1, y in ((160, 56), (170, 78), (140, 100)):
        c.fill(Rect(20, y, x1, y + 10), GREY_78)


def draw_msg_alert(c):
    c.fill(Polygon((16, 2), (30.5, 29), (1.5, 29)), AMBER)
    c.fill(RoundRect(14.5, 10, 17.5, 21, 1.2), GREY_10)
    c.fill(Ellipse(16, 25, 1.8), GREY_10)


def draw_appicon(c):
    c.fill(RoundRect(2, 2, 62, 62, 12), ACCENT)
    c.fill(RoundRect(11, 14, 53, 44, 2), WHITE)
    c.fill(Rect(30, 44, 34, 51), WHITE)
    c.fill(RoundRect(22, 50, 42, 54, 1.5), WHITE)
    c.fill(Polygon((27, 20), (27, 38), (41, 29)), ACCENT)


def chip(c, x0, y0, x1, y1, pin, body, band, band_colour):
    """A chip with pins above and below and a coloured band across."""
    width = x1 - x0
    count = 4 if width >= 20 else 3
    step = width / (count + 1)
    for i in range(1, count + 1):
        x = x0 + i * step - pin / 2
        c.fill(Rect(x, y0 - 3, x + pin, y0), GREY_63)
        c.fill(Rect(x, y1, x + pin, y1 + 3), GREY_63)
    c.fill(RoundRect(x0, y0, x1, y1, 2), body)
    middle = (y0 + y1) / 2
    c.fill(Rect(x0, middle - band / 2, x1, middle + band / 2), band_colour)


def chip_icon(band_colour):
    return lambda c: chip(c, 6, 4, 30, 20, 2, GREY_50, 4, band_colour)


def chip_badge(body, band_colour):
    return lambda c: chip(c, 3, 4, 17, 12, 1.5, body, 3, band_colour)


def chip_animation(band_colour, light_colour):
    def draw(c, index):
        chip(c, 8, 6, 32, 22, 3, GREY_50, 4, band_colour)
        x = 8 + index * 6
        c.fill(Rect(x, 12, x + 6, 16), light_colour)
    return draw


def draw_text_watermark(c):
    c.fill(Rect(2, 2, 14, 5), GREY_10)
    c.fill(Rect(6.5, 5, 9.5, 14), GREY_10)


def draw_image_watermark(c):
    c.fill(Rect(1, 2, 15, 14), GREY_50)
    c.fill(Rect(2, 3, 14, 13), SKY)
    c.fill(Ellipse(10.5, 6, 1.8), AMBER)
    c.fill(Polygon((2, 13), (2, 10), (6, 7), (10, 11), (14, 9), (14, 13)), CHIP_GREEN)


def getting_started(words):
    def draw(c):
        for x in range(16, 384, 16):
            c.fill(Rect(x, 8, x + 8, 10), GREY_63)
            c.fill(Rect(x, 230, x + 8, 232), GREY_63)
        for y in range(16, 224, 16):
            c.fill(Rect(8, y, 10, y + 8), GREY_63)
            c.fill(Rect(390, y, 392, y + 8), GREY_63)
        c.fill(Rect(120, 30, 280, 170), GREY_63)
        c.fill(Rect(122, 32, 278, 168), WHITE)
        c.fill(Rect(194, 70, 206, 130), ACCENT)
        c.fill(Rect(170, 94, 230, 106), ACCENT)
        c.fill(Rect(318, 50, 330, 112), ACCENT_LIGHT)
        c.fill(Polygon((304, 110), (344, 110), (324, 140)), ACCENT_LIGHT)
        for row, line in enumerate(words):
            c.text(line, (400 - text_width(line, 2)) // 2, 180 + row * 22, 2, GREY_35)
    return draw


def vertical_gradient(top, bottom):
    def draw(c):
        for y in range(c.h):
            t = y / (c.h - 1)
            c.set_row(y, tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)))
    return draw


def draw_record_light(c, index):
    c.fill(Ellipse(4.5, 4.5, 4), RED if index == 0 else DARK_RED)


def draw_media_rehease(c):
    c.fill(Ellipse(7, 7, 7), GREY_50)
    c.fill(Ellipse(7, 7, 6), WHITE)
    c.fill(Ellipse(7, 7, 4), RED)


def draw_all_16(c):
    for offset, colour in ((1, GREY_63), (3.5, GREY_50), (6, ACCENT)):
        c.fill(Rect(offset, offset, offset + 9, offset + 9), WHITE)
        c.fill(Rect(offset + 1, offset + 1, offset + 9, offset + 9), colour)


def film(c, x0, y0, x1, y1, hole):
    c.fill(Rect(x0, y0, x1, y1), GREY_25)
    step = hole * 2
    x = x0 + hole / 2
    while x + hole <= x1:
        c.fill(Rect(x, y0 + hole / 2, x + hole, y0 + hole * 1.5), WHITE)
        c.fill(Rect(x, y1 - hole * 1.5, x + hole, y1 - hole / 2), WHITE)
        x += step
    c.fill(Rect(x0 + hole, y0 + hole * 2.5, x1 - hole, y1 - hole * 2.5), ACCENT)


def draw_video_16(c):
    film(c, 1, 2, 15, 14, 1.5)


def draw_device_16(c):
    c.fill(RoundRect(4, 1, 12, 15, 2), GREY_25)
    c.fill(Rect(5.5, 3, 10.5, 10), ACCENT)
    c.fill(Ellipse(8, 12.5, 1.2), GREY_78)


def draw_user_16(c):
    c.fill(Ellipse(8, 5, 3.2), ACCENT)
    c.fill(RoundRect(2.5, 9.5, 13.5, 19, 4.5) - Rect(0, 15, 16, 19), ACCENT)


def corner_tag(c, colour):
    c.fill(Polygon((19, 0), (32, 0), (32, 13)), colour)


def profile_film(tag):
    def draw(c):
        film(c, 2, 6, 30, 27, 2.5)
        corner_tag(c, tag)
    return draw


def draw_music_player(c):
    c.fill(RoundRect(8, 2, 24, 30, 3), GREY_25)
    c.fill(Rect(10, 5, 22, 14), ACCENT)
    c.fill(Ellipse(16, 22, 5), GREY_78)
    c.fill(Ellipse(16, 22, 1.8), GREY_25)
    corner_tag(c, TEAL)


def draw_phone(c):
    c.fill(RoundRect(8, 1, 24, 31, 3), GREY_25)
    c.fill(Rect(10, 5, 22, 25), ACCENT)
    c.fill(Ellipse(16, 28, 1.5), GREY_78)
    corner_tag(c, CHIP_RED)


def draw_console(c):
    c.fill(RoundRect(1, 9, 31, 24, 7), GREY_25)
    c.fill(Rect(9, 11, 23, 22), ACCENT)
    c.fill(Rect(3.5, 15.5, 7.5, 17.5), GREY_78)
    c.fill(Rect(4.5, 14.5, 6.5, 18.5), GREY_78)
    c.fill(Ellipse(26, 15, 1.2), GREY_78)
    c.fill(Ellipse(28, 18, 1.2), GREY_78)
    corner_tag(c, CHIP_GREEN)


def round_button(colour, glyph):
    """A filled circle with a white symbol."""
    def draw(c):
        s = c.w / 24.0
        c.fill(Ellipse(12 * s, 12 * s, 11 * s), colour)
        glyph(c, s, WHITE)
    return draw


def plus(c, s, colour):
    c.fill(Rect(10.5 * s, 6 * s, 13.5 * s, 18 * s), colour)
    c.fill(Rect(6 * s, 10.5 * s, 18 * s, 13.5 * s), colour)


def minus(c, s, colour):
    c.fill(Rect(6 * s, 10.5 * s, 18 * s, 13.5 * s), colour)


def play(c, s, colour):
    c.fill(Polygon((9 * s, 6 * s), (9 * s, 18 * s), (18.5 * s, 12 * s)), colour)


def pause(c, s, colour):
    c.fill(Rect(7 * s, 6 * s, 10.5 * s, 18 * s), colour)
    c.fill(Rect(13.5 * s, 6 * s, 17 * s, 18 * s), colour)


def stop(c, s, colour):
    c.fill(Rect(7 * s, 7 * s, 17 * s, 17 * s), colour)


def dot(c, s, colour):
    c.fill(Ellipse(12 * s, 12 * s, 5 * s), colour)


def info(c, s, colour):
    c.fill(Ellipse(12 * s, 6.5 * s, 1.8 * s), colour)
    c.fill(Rect(10.5 * s, 10 * s, 13.5 * s, 19 * s), colour)


def glyph_only(glyph, colour):
    return lambda c: glyph(c, c.w / 24.0, colour)


def draw_watermark(c):
    c.fill(Rect(3, 2, 17, 22), GREY_50)
    c.fill(Rect(4, 3, 16, 21), WHITE)
    c.fill(RoundRect(11, 6, 17, 14, 2), ACCENT)
    c.fill(Rect(9, 14, 19, 17), ACCENT)
    c.fill(Rect(8, 18, 20, 20), ACCENT_DARK)


def draw_quickconvert(c):
    c.fill(Polygon((14, 1), (5, 14), (11, 14), (9, 23), (19, 9), (13, 9), (16, 1)), AMBER)


def draw_prev(c):
    c.fill(Rect(5, 6, 8, 18), GREY_25)
    c.fill(Polygon((19, 6), (19, 18), (9, 12)), GREY_25)


def draw_next(c):
    c.fill(Rect(16, 6, 19, 18), GREY_25)
    c.fill(Polygon((5, 6), (5, 18), (15, 12)), GREY_25)


def draw_view_edit(c):
    c.fill(Polygon((4, 20), (5, 15), (16, 4), (20, 8), (9, 19)), ACCENT)
    c.fill(Polygon((16, 4), (18, 2), (22, 6), (20, 8)), GREY_50)
    c.fill(Polygon((4, 20), (5, 15), (9, 19)), GREY_91)


def draw_view_compare(c):
    for x0 in (2, 13):
        c.fill(Rect(x0, 5, x0 + 9, 19), GREY_50)
        c.fill(Rect(x0 + 1, 6, x0 + 8, 18), SKY if x0 == 2 else ACCENT_LIGHT)


def draw_view_list(c):
    for y in (3, 7, 11):
        c.fill(Rect(2, y, 4, y + 2), GREY_25)
        c.fill(Rect(6, y, 14, y + 2), GREY_25)


def draw_view_thumbs(c):
    for x in (2, 9):
        for y in (2, 9):
            c.fill(Rect(x, y, x + 5, y + 5), GREY_25)


def small_plus(c, colour):
    c.fill(Rect(11.5, 9, 13.5, 16), colour)
    c.fill(Rect(9, 11.5, 16, 13.5), colour)


def draw_wm_addtext(c):
    c.fill(Rect(1, 1, 11, 3.5), GREY_10)
    c.fill(Rect(4.8, 3.5, 7.2, 12), GREY_10)
    small_plus(c, CHIP_GREEN)


def draw_wm_addimage(c):
    c.fill(Rect(0, 1, 12, 11), GREY_50)
    c.fill(Rect(1, 2, 11, 10), SKY)
    c.fill(Polygon((1, 10), (1, 8), (4, 5), (7, 8), (11, 6), (11, 10)), CHIP_GREEN)
    small_plus(c, CHIP_GREEN)


def draw_wm_delete(c):
    c.fill(Line(4, 4, 12, 12, 2.5), RED)
    c.fill(Line(12, 4, 4, 12, 2.5), RED)


def draw_up(c):
    c.fill(Polygon((8, 4), (14, 11), (2, 11)), GREY_25)


def draw_down(c):
    c.fill(Polygon((2, 5), (14, 5), (8, 12)), GREY_25)


def draw_folder(c):
    c.fill(Polygon((1, 3), (6, 3), (7.5, 5), (15, 5), (15, 14), (1, 14)), rgb("#c89400"))
    c.fill(Rect(1, 7, 15, 14), AMBER)


def draw_rec_record(c):
    c.fill(Ellipse(10, 10, 9), GREY_91)
    c.fill(Ellipse(10, 10, 6), RED)

# --------------------------------------------------------------------------
# Every file of the skin: path below skins/, size, drawing, and for
# animations the frame count and delay in milliseconds.

D = "default/"
A = "default/app_vorpane/"
P = "default/app_vorpane/profile/"
I = "default/icons/"

PICTURES = [
    ("ppt_default.png", 200, 150, draw_ppt_default),
    (D + "msg_alert.png", 32, 32, draw_msg_alert),
    (D + "appicon.png", 64, 64, draw_appicon),
    (D + "cuda.png", 36, 24, chip_icon(CHIP_GREEN)),
    (D + "ati.png", 36, 24, chip_icon(CHIP_RED)),
    (D + "textwatermark.ico", 16, 16, draw_text_watermark),
    (D + "imagewatermark.ico", 16, 16, draw_image_watermark),
    (D + "gettingstart.png", 400, 240, getting_started([])),
    (D + "gettingstart_en.png", 400, 240, getting_started(["Click here or drop", "presentations to add them"])),
    (A + "status_progress.png", 4, 16, vertical_gradient(ACCENT_LIGHT, ACCENT_DARK)),
    (A + "status_progress_bg.png", 4, 16, vertical_gradient(GREY_96, GREY_85)),
    (A + "media_rehease.png", 14, 14, draw_media_rehease),
    (P + "all_16.png", 16, 16, draw_all_16),
    (P + "video_16.png", 16, 16, draw_video_16),
    (P + "device_16.png", 16, 16, draw_device_16),
    (P + "user_16.png", 16, 16, draw_user_16),
    (P + "avi_32.png", 32, 32, profile_film(ORANGE)),
    (P + "wmv_32.png", 32, 32, profile_film(PURPLE)),
    (P + "mp4_h264_32.png", 32, 32, profile_film(CHIP_RED)),
    (P + "mp4_32.png", 32, 32, profile_film(CHIP_GREEN)),
    (P + "ipod_32.png", 32, 32, draw_music_player),
    (P + "iphone_32.png", 32, 32, draw_phone),
    (P + "psp_32.png", 32, 32, draw_console),
    (P + "cuba.png", 20, 16, chip_badge(GREY_50, CHIP_GREEN)),
    (P + "ati.png", 20, 16, chip_badge(GREY_50, CHIP_RED)),
    (P + "cuba_gray.png", 20, 16, chip_badge(GREY_70, GREY_55)),
    (P + "ati_gray.png", 20, 16, chip_badge(GREY_70, GREY_63)),
    (I + "add.png", 24, 24, round_button(CHIP_GREEN, plus)),
    (I + "remove.png", 24, 24, round_button(CHIP_RED, minus)),
    (I + "watermark.png", 24, 24, draw_watermark),
    (I + "record.png", 24, 24, round_button(GREY_91, lambda c, s, _: dot(c, s, RED))),
    (I + "quickconvert.png", 24, 24, draw_quickconvert),
    (I + "convert.png", 24, 24, round_button(ACCENT, play)),
    (I + "pause.png", 24, 24, glyph_only(pause, GREY_25)),
    (I + "stop.png", 24, 24, glyph_only(stop, GREY_25)),
    (I + "play.png", 24, 24, glyph_only(play, GREY_25)),
    (I + "prev.png", 24, 24, draw_prev),
    (I + "next.png", 24, 24, draw_next),
    (I + "view_edit.png", 24, 24, draw_view_edit),
    (I + "view_compare.png", 24, 24, draw_view_compare),
    (I + "view_list.png", 16, 16, draw_view_list),
    (I + "view_thumbs.png", 16, 16, draw_view_thumbs),
    (I + "wm_addtext.png", 16, 16, draw_wm_addtext),
    (I + "wm_addimage.png", 16, 16, draw_wm_addimage),
    (I + "wm_delete.png", 16, 16, draw_wm_delete),
    (I + "up.png", 16, 16, draw_up),
    (I + "down.png", 16, 16, draw_down),
    (I + "folder.png", 16, 16, draw_folder),
    (I + "rec_record.png", 20, 20, draw_rec_record),
    (I + "rec_pause.png", 20, 20, glyph_only(pause, GREY_25)),
    (I + "rec_stop.png", 20, 20, glyph_only(stop, GREY_25)),
    (I + "rec_tip.png", 16, 16, round_button(ACCENT, info)),
]

ANIMATIONS = [
    (D + "cuda_open_cpu.gif", 40, 28, 4, 150, chip_animation(CHIP_GREEN, CHIP_GREEN_LIGHT)),
    (D + "ati_open_cpu.gif", 40, 28, 4, 150, chip_animation(CHIP_RED, CHIP_RED_LIGHT)),
    (A + "record_light.gif", 9, 9, 2, 500, draw_record_light),
]


def write(path, data):
    full = os.path.normpath(os.path.join(SKINS, path))
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def main():
    for path, w, h, draw in PICTURES:
        canvas = Canvas(w, h)
        draw(canvas)
        write(path, ico_bytes(canvas) if path.endswith(".ico") else png_bytes(canvas))
    for path, w, h, count, delay, draw in ANIMATIONS:
        frames = []
        for index in range(count):
            canvas = Canvas(w, h, antialias=False)
            draw(canvas, index)
            frames.append(canvas)
        write(path, gif_bytes(frames, delay))


if __name__ == "__main__":
    main()
