#!/usr/bin/env python3
"""Draws Vantrel's icon, a key cap carrying two arrows (one conversion each way), in the standard
16-colour palette: res/icons/vantrel-<size>.png for the hicolor sizes, the same shapes as
res/icons/vantrel.svg for any other size, and res/vantrel.ico with the 32x32 and 16x16 4-bit
images that Windows uses. The macro file's icon is a page with a folded corner carrying the same
key cap: res/icons/application-x-zyltools-macro-<size>.png and .svg, the name the desktop looks
up for the type. The outputs are committed; run this only after changing the artwork."""

import functools
import struct
import zlib
from pathlib import Path

# The standard 16-colour palette, in the order of the Windows 4-bit palette.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, GRAY, SILVER, WHITE, NAVY, BLUE, TEAL = (PALETTE[i] for i in (0, 8, 7, 15, 4, 12, 6))
TRANSPARENT = None

PNG_SIZES = (16, 32, 48, 64, 128, 256)
ICO_SIZES = (32, 16)
SVG_SIZE = 256  # the drawing's own square; a vector image scales to any size
SAMPLES = 8  # per pixel and axis

# At 16x16 the drawing is placed by hand, pixel by pixel, so the arrow heads stay sharp.
HAND_PLACED_16 = [
    "..KKKKKKKKKKKK..",
    ".KGGGGGGGGGGGGK.",
    "KGGWWWWWWWWWWGGK",
    "KGGSSSSSNSSSSGGK",
    "KGGSSSSSNNSSSGGK",
    "KGGSNNNNNNNSSGGK",
    "KGGSSSSSNNSSSGGK",
    "KGGSSSSSNSSSSGGK",
    "KGGSSSSTSSSSSGGK",
    "KGGSSSTTSSSSSGGK",
    "KGGSSTTTTTTTSGGK",
    "KGGSSSTTSSSSSGGK",
    "KGGSSSSTSSSSSGGK",
    "KGGGGGGGGGGGGGGK",
    ".KGGGGGGGGGGGGK.",
    "..KKKKKKKKKKKK..",
]

# The macro file's page at 16x16, placed by hand as the key cap is.
HAND_PLACED_DOCUMENT_16 = [
    "..KKKKKKKKK.....",
    "..KWWWWWWWKK....",
    "..KWWWWWWWKSK...",
    "..KWWWWWWWKKKK..",
    "..KWWWWWWWWWWK..",
    "..KWKKKKKKKKWK..",
    "..KWKSSSSNSKWK..",
    "..KWKNNNNNNKWK..",
    "..KWKSSSSNSKWK..",
    "..KWKSTSSSSKWK..",
    "..KWKTTTTTTKWK..",
    "..KWKSTSSSSKWK..",
    "..KWKGGGGGGKWK..",
    "..KWKKKKKKKKWK..",
    "..KWWWWWWWWWWK..",
    "..KKKKKKKKKKKK..",
]
MIME_ICON = "application-x-zyltools-macro"


@functools.lru_cache
def shapes(size):
    """The artwork in a square of side `size`, back to front: rounded rectangles as (left, top,
    right, bottom, radius), arrows as (tail, tip, middle, shaft, head)."""
    line = max(1.0, size / 24)  # outline width: at least a pixel
    edge = size * 0.04
    radius = size * 0.16
    shaft, head = size * 0.05, size * 0.15
    left, right = size * 0.24, size * 0.76
    return {
        "outline": (edge, edge, size - edge, size - edge, radius),
        "side": (edge + line, edge + line, size - edge - line, size - edge - line, radius - line),
        # The cap's top face sits high, leaving a deeper grey side at the bottom.
        "face": (size * 0.16, size * 0.12, size * 0.84, size * 0.74, size * 0.09),
        # A light band along the face's top edge, up to its right-hand corner.
        "highlight": line,
        "forward": (left, right, size * 0.31, shaft, head),
        "backward": (right, left, size * 0.55, shaft, head),
    }


def inside_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def arrow_outline(tail, tip, middle, shaft, head):
    """The corners of a horizontal arrow from x = tail to x = tip around y = middle; `shaft` and
    `head` are half heights. The head is as long as it is high."""
    neck = tip - head if tip > tail else tip + head
    return [(tail, middle - shaft), (neck, middle - shaft), (neck, middle - head), (tip, middle),
            (neck, middle + head), (neck, middle + shaft), (tail, middle + shaft)]


def inside_arrow(x, y, tail, tip, middle, shaft, head):
    direction = 1 if tip > tail else -1
    along = (x - tail) * direction
    length = abs(tip - tail)
    if along < 0 or along > length:
        return False
    head_start = length - head
    if along < head_start:
        return abs(y - middle) <= shaft
    return abs(y - middle) <= head - (along - head_start)


def colour_at(x, y, size):
    """The artwork's colour at a point of a square of side `size` pixels."""
    art = shapes(size)
    if not inside_rounded_rect(x, y, *art["outline"]):
        return TRANSPARENT
    if not inside_rounded_rect(x, y, *art["side"]):
        return BLACK
    face = art["face"]
    if not inside_rounded_rect(x, y, *face):
        return GRAY
    if y < face[1] + art["highlight"] and x < face[2] - face[4]:
        return WHITE
    if inside_arrow(x, y, *art["forward"]):
        return NAVY
    if inside_arrow(x, y, *art["backward"]):
        return TEAL
    return SILVER


@functools.lru_cache
def page(size):
    """The macro file's page in a square of side `size`: (left, top, right, bottom) of the sheet,
    the side of its folded corner, the outline width, and the key cap's square (left, top, side)
    on it."""
    left, top, right, bottom = size * 0.14, size * 0.03, size * 0.86, size * 0.97
    cap = size * 0.6
    return {"sheet": (left, top, right, bottom), "fold": size * 0.22,
            "line": max(1.0, size / 24), "cap": ((size - cap) / 2, size * 0.33, cap)}


def document_colour_at(x, y, size):
    """The macro file icon's colour at a point of a square of side `size` pixels."""
    art = page(size)
    left, top, right, bottom = art["sheet"]
    fold, line = art["fold"], art["line"]
    if not (left <= x < right and top <= y < bottom):
        return TRANSPARENT
    # Along the fold's diagonal from (right - fold, top) to (right, top + fold).
    beyond_fold = (x - (right - fold)) - (y - top)
    if beyond_fold > 0:
        return TRANSPARENT
    cap_left, cap_top, cap = art["cap"]
    if cap_left <= x < cap_left + cap and cap_top <= y < cap_top + cap:
        colour = colour_at(x - cap_left, y - cap_top, cap)
        if colour is not TRANSPARENT:
            return colour
    on_edge = min(x - left, right - x, y - top, bottom - y) < line
    if on_edge or beyond_fold > -line * 1.4:
        return BLACK
    # The folded-over flap, outlined where it meets the sheet.
    if x >= right - fold and y <= top + fold:
        inner = min(x - (right - fold), (top + fold) - y)
        return BLACK if inner < line else SILVER
    return WHITE


def svg(size):
    """The same shapes as scalable vector graphics, drawn on a square of side `size`."""
    return svg_document(size, key_cap_svg(size))


def svg_document(size, elements):
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
        f'viewBox="0 0 {size} {size}">',
        *("  " + element for element in elements),
        "</svg>",
        "",
    ])


def number(value):
    return f"{value:.2f}".rstrip("0").rstrip(".")


def colour(rgb):
    return "#%02x%02x%02x" % rgb


def mime_svg(size):
    """The macro file icon as scalable vector graphics: the page, then the key cap on it."""
    art = page(size)
    left, top, right, bottom = art["sheet"]
    fold, line = art["fold"], art["line"]
    inset = line / 2
    sheet = [(left + inset, top + inset), (right - fold, top + inset),
             (right - inset, top + fold), (right - inset, bottom - inset),
             (left + inset, bottom - inset)]
    flap = [(right - fold, top + inset), (right - fold, top + fold), (right - inset, top + fold)]

    def polygon(points, fill):
        text = " ".join(f"{number(x)},{number(y)}" for x, y in points)
        return (f'<polygon points="{text}" fill="{fill}" stroke="{colour(BLACK)}" '
                f'stroke-width="{number(line)}" stroke-linejoin="round"/>')

    cap_left, cap_top, cap = art["cap"]
    return svg_document(size, [
        polygon(sheet, colour(WHITE)),
        polygon(flap, colour(SILVER)),
        f'<g transform="translate({number(cap_left)} {number(cap_top)})">',
        *("  " + element for element in key_cap_svg(cap, "cap-face")),
        "</g>",
    ])


def key_cap_svg(size, clip="face"):
    """The key cap's elements on a square of side `size`."""
    art = shapes(size)

    def rect(shape, fill, extra=""):
        left, top, right, bottom, radius = shape
        return (f'<rect x="{number(left)}" y="{number(top)}" width="{number(right - left)}" '
                f'height="{number(bottom - top)}" rx="{number(radius)}"{extra} fill="{fill}"/>')

    def arrow(shape, fill):
        points = " ".join(f"{number(x)},{number(y)}" for x, y in arrow_outline(*shape))
        return f'<polygon points="{points}" fill="{fill}"/>'

    face = art["face"]
    band = (face[0], face[1], face[2] - face[4], face[1] + art["highlight"], 0)
    return [
        f'<clipPath id="{clip}">' + rect(face, "none") + "</clipPath>",
        rect(art["outline"], colour(BLACK)),
        rect(art["side"], colour(GRAY)),
        rect(face, colour(SILVER)),
        rect(band, colour(WHITE), f' clip-path="url(#{clip})"'),
        arrow(art["forward"], colour(NAVY)),
        arrow(art["backward"], colour(TEAL)),
    ]


def nearest(colour):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(PALETTE[i], colour)))


def render(size, colour_of=colour_at, hand_placed_16=HAND_PLACED_16):
    """Rows of palette indices, None for transparent pixels."""
    if size == 16:
        letters = {".": None, "K": BLACK, "G": GRAY, "S": SILVER, "W": WHITE, "N": NAVY,
                   "T": TEAL}
        return [[None if letters[c] is None else PALETTE.index(letters[c]) for c in row]
                for row in hand_placed_16]
    rows = []
    for row in range(size):
        pixels = []
        for column in range(size):
            opaque, total = 0, [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    sample = colour_of(column + (sx + 0.5) / SAMPLES, row + (sy + 0.5) / SAMPLES,
                                       size)
                    if sample is not TRANSPARENT:
                        opaque += 1
                        total = [t + c for t, c in zip(total, sample)]
            if opaque * 2 < SAMPLES * SAMPLES:
                pixels.append(None)
            else:
                pixels.append(nearest([t / opaque for t in total]))
        rows.append(pixels)
    return rows


def png(rows):
    """An 8-bit indexed PNG: the 16 colours and a 17th, transparent entry."""
    size = len(rows)
    raw = b"".join(b"\0" + bytes(16 if p is None else p for p in row) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    palette = b"".join(bytes(c) for c in PALETTE) + b"\0\0\0"
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", palette) + chunk(b"tRNS", b"\xff" * 16 + b"\0") +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_image(rows):
    """A 4-bit device-independent bitmap with its AND mask, as icon files hold them."""
    size = len(rows)
    colour_row = (size // 2 + 3) // 4 * 4
    mask_row = (size // 8 + 3) // 4 * 4
    colours, mask = b"", b""
    for row in reversed(rows):  # bottom-up
        nibbles = [0 if p is None else p for p in row]
        line = bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, size, 2))
        colours += line.ljust(colour_row, b"\0")
        bits = 0
        for p in row:
            bits = bits << 1 | (p is None)
        mask += bits.to_bytes(size // 8, "big").ljust(mask_row, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(colours) + len(mask),
                         0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    return header + palette + colours + mask


def ico(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset + len(data))
        data += image
    return directory + entries + data


def main():
    here = Path(__file__).resolve().parent
    rendered = {size: render(size) for size in PNG_SIZES}
    for size in PNG_SIZES:
        (here / "icons" / f"vantrel-{size}.png").write_bytes(png(rendered[size]))
    (here / "icons" / "vantrel.svg").write_text(svg(SVG_SIZE))
    (here / "vantrel.ico").write_bytes(ico([(size, ico_image(rendered[size])) for size in ICO_SIZES]))
    for size in PNG_SIZES:
        rows = render(size, document_colour_at, HAND_PLACED_DOCUMENT_16)
        (here / "icons" / f"{MIME_ICON}-{size}.png").write_bytes(png(rows))
    (here / "icons" / f"{MIME_ICON}.svg").write_text(mime_svg(SVG_SIZE))


if __name__ == "__main__":
    main()
