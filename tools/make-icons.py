#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Namesmith's icon, a smiling face, and writes it in the forms the program needs.

    tools/make-icons.py [output-folder]      (default: src/ui/icons)

Writes namesmith-16.png and namesmith-32.png (4-bit palette PNGs), namesmith.ico (both sizes,
4 bits per pixel with a transparency mask) and namesmith.svg (the same face, scalable).
The bitmaps use the standard 16-colour palette, so they look the same on a 16-colour display
as anywhere else; the face is yellow (entry 11), its outline, eyes and mouth black (entry 0).
Only the standard library is used, so the script runs wherever Python 3 does.
"""

import math
import os
import struct
import sys
import zlib

# The standard 16-colour palette in its usual order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK = 0
YELLOW = 11
# A palette PNG has no transparent colour of its own, so one entry that the face never uses
# is marked transparent in the PNG's tRNS chunk; the palette itself stays the standard one.
# Magenta is the customary key colour. The ICO needs no such trick: its mask says it.
TRANSPARENT = 13
assert PALETTE[YELLOW] == (0xFF, 0xFF, 0x00)

# The face in a unit square (0..1 both ways, y downwards), shared by the bitmaps and the SVG.
FACE_CENTRE = (0.5, 0.5)
FACE_RADIUS = 0.47
OUTLINE = 0.06        # width of the black ring, inside FACE_RADIUS
EYES = [(0.35, 0.37), (0.65, 0.37)]
EYE_RADII = (0.065, 0.10)
MOUTH_CENTRE = (0.5, 0.5)
MOUTH_RADIUS = 0.27
MOUTH_WIDTH = 0.07
MOUTH_FROM, MOUTH_TO = 25.0, 155.0  # degrees, measured downwards from the right


def colour_at(x, y):
    """The palette entry of the face at a point of the unit square."""
    dx, dy = x - FACE_CENTRE[0], y - FACE_CENTRE[1]
    r = math.hypot(dx, dy)
    if r > FACE_RADIUS:
        return TRANSPARENT
    if r > FACE_RADIUS - OUTLINE:
        return BLACK
    for ex, ey in EYES:
        if ((x - ex) / EYE_RADII[0]) ** 2 + ((y - ey) / EYE_RADII[1]) ** 2 <= 1.0:
            return BLACK
    mx, my = x - MOUTH_CENTRE[0], y - MOUTH_CENTRE[1]
    angle = math.degrees(math.atan2(my, mx))
    if MOUTH_FROM <= angle <= MOUTH_TO and abs(math.hypot(mx, my) - MOUTH_RADIUS) <= MOUTH_WIDTH / 2:
        return BLACK
    # Round ends on the mouth, as a pen stroke would leave them.
    for a in (MOUTH_FROM, MOUTH_TO):
        cx = MOUTH_CENTRE[0] + MOUTH_RADIUS * math.cos(math.radians(a))
        cy = MOUTH_CENTRE[1] + MOUTH_RADIUS * math.sin(math.radians(a))
        if math.hypot(x - cx, y - cy) <= MOUTH_WIDTH / 2:
            return BLACK
    return YELLOW


# At 16 pixels a sampled circle comes out with bumps and lopsided eyes, so the small image is
# drawn by hand, pixel by pixel, as icon designers do: '#' black, 'o' yellow, '.' transparent.
FACE_16 = """
.....######.....
...##oooooo##...
..#oooooooooo#..
.#oooooooooooo#.
.#ooo##oo##ooo#.
#oooo##oo##oooo#
#oooo##oo##oooo#
#oooooooooooooo#
#oooooooooooooo#
#oo#oooooooo#oo#
#ooo#oooooo#ooo#
.#ooo######ooo#.
.#oooooooooooo#.
..#oooooooooo#..
...##oooooo##...
.....######.....
"""


def drawn(picture):
    key = {"#": BLACK, "o": YELLOW, ".": TRANSPARENT}
    return [[key[c] for c in line] for line in picture.split()]


def render(size, samples=8):
    """Rows of palette entries. Each pixel takes the colour that covers most of it, which
    keeps the outline closed and the features whole without colours outside the palette."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            votes = {}
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size,
                                  (py + (sy + 0.5) / samples) / size)
                    votes[c] = votes.get(c, 0) + 1
            # Ties go to black, then yellow, so thin features survive at 16 pixels.
            row.append(max(votes, key=lambda c: (votes[c], c == BLACK, c == YELLOW)))
        rows.append(row)
    return rows


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(rows):
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for i in range(0, size, 2):
            raw.append((row[i] << 4) | (row[i + 1] if i + 1 < size else 0))
    alpha = bytes(0 if i == TRANSPARENT else 255 for i in range(TRANSPARENT + 1))
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0))
            + png_chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + png_chunk(b"tRNS", alpha)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def ico_image(rows):
    """One icon image: a 4-bit DIB (colour bits, then the AND mask), bottom row first."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        # Transparent pixels are black in the colour bits and set in the mask.
        entries = [BLACK if c == TRANSPARENT else c for c in row]
        colour += padded(bytes((entries[i] << 4) | entries[i + 1] for i in range(0, size, 2)))
        bits = bytearray((size + 7) // 8)
        for i, c in enumerate(row):
            if c == TRANSPARENT:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += padded(bytes(bits))
    return header + palette + bytes(colour) + bytes(mask)


def ico_bytes(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for rows in images:
        blob = ico_image(rows)
        size = len(rows)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


def svg_text():
    s = 256.0  # the SVG's own coordinate range; it scales to any size

    def p(v):
        return f"{v * s:.2f}".rstrip("0").rstrip(".")

    def on_mouth(radius, a):
        return (p(MOUTH_CENTRE[0] + radius * math.cos(math.radians(a))) + " "
                + p(MOUTH_CENTRE[1] + radius * math.sin(math.radians(a))))

    # The mouth as a filled band with round ends rather than a stroked arc: some renderers
    # close a stroked open arc, and a filled outline reads the same everywhere.
    outer, inner, cap = MOUTH_RADIUS + MOUTH_WIDTH / 2, MOUTH_RADIUS - MOUTH_WIDTH / 2, MOUTH_WIDTH / 2
    mouth = (f"M {on_mouth(outer, MOUTH_FROM)} "
             f"A {p(outer)} {p(outer)} 0 0 1 {on_mouth(outer, MOUTH_TO)} "
             f"A {p(cap)} {p(cap)} 0 0 1 {on_mouth(inner, MOUTH_TO)} "
             f"A {p(inner)} {p(inner)} 0 0 0 {on_mouth(inner, MOUTH_FROM)} "
             f"A {p(cap)} {p(cap)} 0 0 1 {on_mouth(outer, MOUTH_FROM)} Z")
    eyes = "\n".join(
        f'  <ellipse cx="{p(x)}" cy="{p(y)}" rx="{p(EYE_RADII[0])}" ry="{p(EYE_RADII[1])}" '
        f'fill="#000000"/>' for x, y in EYES)
    cx, cy = p(FACE_CENTRE[0]), p(FACE_CENTRE[1])
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Namesmith</title>
  <circle cx="{cx}" cy="{cy}" r="{p(FACE_RADIUS)}" fill="#000000"/>
  <circle cx="{cx}" cy="{cy}" r="{p(FACE_RADIUS - OUTLINE)}" fill="#FFFF00"/>
{eyes}
  <path d="{mouth}" fill="#000000"/>
</svg>
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "ui", "icons")
    os.makedirs(out, exist_ok=True)
    images = {16: drawn(FACE_16), 32: render(32)}
    for size, rows in images.items():
        with open(os.path.join(out, f"namesmith-{size}.png"), "wb") as f:
            f.write(png_bytes(rows))
    with open(os.path.join(out, "namesmith.ico"), "wb") as f:
        f.write(ico_bytes([images[16], images[32]]))
    with open(os.path.join(out, "namesmith.svg"), "w", encoding="utf-8") as f:
        f.write(svg_text())


if __name__ == "__main__":
    main()
