#!/usr/bin/env python3
"""Writes the program's embedded resources next to this script, and the
desktop's icons (the same art) into packaging/icons/.

Standard library only, and deterministic: every run gives the same bytes, so
the generated files can be committed and checked for drift with git.

    python3 resources/generate.py
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(HERE, "..", "packaging", "icons")


def write(name, data, folder=HERE):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def byte(v):
    """A 0..1 intensity as a byte."""
    return int(clamp01(v) * 255.0 + 0.5)


def smoothstep(a, b, v):
    t = clamp01((v - a) / (b - a))
    return t * t * (3.0 - 2.0 * t)


def mix(c0, c1, t):
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


# --- texts -------------------------------------------------------------------

def help_text(source="str1.utf8.txt"):
    """The help label's text: Windows-1251, CR LF line breaks, one NUL at the end."""
    with open(os.path.join(HERE, source), encoding="utf-8") as f:
        text = f.read().rstrip("\n")
    return text.replace("\n", "\r\n").encode("cp1251") + b"\0"


def tx_block_text():
    """Hex text of the TX block: 651 digits decode to 325 zero bytes."""
    return b"0" * 651 + b"\0"


# --- sounds ------------------------------------------------------------------

RATE = 22050


def riff_wave(bits, samples_bytes, extra_chunks=b""):
    block = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * block, block, bits)
    data = samples_bytes + (b"\0" if len(samples_bytes) % 2 else b"")
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", len(samples_bytes)) + data + extra_chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def edge_fade(i, n, ramp):
    """Gain that rises from 0 over the first samples and falls to 0 over the last ones."""
    if i < ramp:
        return 0.5 - 0.5 * math.cos(math.pi * i / ramp)
    if i > n - 1 - ramp:
        return 0.5 - 0.5 * math.cos(math.pi * (n - 1 - i) / ramp)
    return 1.0


def tick_sound():
    """A soft 1.2 kHz ping: quick attack, exponential decay, silent at both ends."""
    n = 5457
    out = bytearray()
    for i in range(n):
        t = i / RATE
        env = (1.0 - math.exp(-t / 0.0015)) * math.exp(-t / 0.045)
        v = (math.sin(2 * math.pi * 1200 * t) + 0.25 * math.sin(2 * math.pi * 2400 * t + 0.6)
             + 0.08 * math.sin(2 * math.pi * 3600 * t + 1.1))
        v *= 0.42 * env * edge_fade(i, n, 200)
        out += struct.pack("<h", int(round(v * 32767)))
    return riff_wave(16, bytes(out))


def twitch_sound():
    """Two short rising blips (a fifth apart), 8-bit unsigned, silence 128."""
    n = 4879
    out = bytearray()
    for i in range(n):
        t = i / RATE
        v = 0.0
        for start, f0, f1 in ((0.0, 880.0, 1040.0), (0.085, 1320.0, 1560.0)):
            u = t - start
            if u < 0:
                continue
            # linear frequency glide over the first 40 ms gives the "chirp"
            glide = min(u, 0.04)
            phase = 2 * math.pi * (f0 * u + (f1 - f0) * (glide * glide / 0.08 + max(0.0, u - 0.04)))
            env = (1.0 - math.exp(-u / 0.002)) * math.exp(-u / 0.03)
            v += env * (math.sin(phase) + 0.2 * math.sin(2 * phase))
        v *= 0.55 * edge_fade(i, n, 120)
        out.append(max(0, min(255, 128 + int(round(v * 127)))))
    # a small INFO list naming the tool that made the file; players skip it
    text = b"generator\0"
    info = b"INFO" + b"ISFT" + struct.pack("<I", len(text)) + text
    return riff_wave(8, bytes(out), b"LIST" + struct.pack("<I", len(info)) + info)


# --- icon --------------------------------------------------------------------
#
# One art, drawn analytically in a 24 x 24 unit square, so every size is
# rendered from the same shapes rather than scaled from pixels. The 24-pixel
# image of the Windows icon is the classic one: opaque, on white. Every other
# image is transparent outside the bezel; at 24 pixels over white it gives
# the classic image back.

ICON_SIZE = 24
# The Windows icon group; the classic 24-pixel image comes first so that it
# stays icon image 1.
WINDOWS_ICON_SIZES = (24, 16, 20, 32, 40, 48, 64, 256)
# The larger images are PNG (Windows Vista and later read PNG at any size):
# a third of the bytes of an uncompressed 32-bit bitmap.
WINDOWS_PNG_FROM = 32
# The hicolor theme's sizes for the desktop's menus, docks and task switchers.
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)

DARK = (0.12, 0.14, 0.18)
HUB_LIGHT = (0.55, 0.57, 0.6)
DIAL_EDGE = (0.86, 0.87, 0.9)
ARC_GREEN, ARC_YELLOW, ARC_RED = (0.05, 0.66, 0.2), (0.98, 0.8, 0.05), (0.86, 0.1, 0.1)
BEZEL_R, DIAL_R = 11.6, 10.4
ARC_R0, ARC_R1 = 6.3, 9.0
NEEDLE_ANGLE = 50.0
NEEDLE_BACK, NEEDLE_LEN, NEEDLE_HALF, NEEDLE_TAPER = 2.0, 9.2, 1.15, 0.085
HUB_R = 1.9


def gauge_icon_sample(x, y):
    """Colour of the gauge art at point (x, y), y downwards, 24 x 24 units; None outside it."""
    cx, cy = 12.0, 12.0
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    white = (1.0, 1.0, 1.0)
    if r > BEZEL_R:
        return None
    if r > DIAL_R:
        # bezel: a grey ring lit from above, so the white dial stands off the white ground
        shade = 0.62 - 0.22 * (dy / r)
        return (shade * 0.97, shade * 0.98, shade)
    # dial face: white, a touch darker towards the bezel
    c = mix(white, DIAL_EDGE, smoothstep(7.5, DIAL_R, r))
    # scale arc: 270 degrees through the top, green on the left to red on the right
    ang = math.degrees(math.atan2(-dy, dx))  # 0 = right, 90 = up
    sweep = (225.0 - ang) % 360.0  # 0 at the lower left end
    if ARC_R0 <= r <= ARC_R1 and sweep <= 270.0:
        c = arc_colour(sweep / 270.0)
    # needle: a tapered dark blade from the hub towards the upper right
    na = math.radians(NEEDLE_ANGLE)
    ux, uy = math.cos(na), -math.sin(na)
    along = dx * ux + dy * uy
    across = abs(-dx * uy + dy * ux)
    if -NEEDLE_BACK <= along <= NEEDLE_LEN and across <= NEEDLE_HALF - NEEDLE_TAPER * max(0.0, along):
        c = DARK
    if r <= HUB_R:
        c = DARK
        if math.hypot(dx + 0.5, dy + 0.5) < 0.6:
            c = HUB_LIGHT
    return c


def arc_colour(t):
    """The scale's colour at t, 0 at its green end to 1 at its red end."""
    if t < 0.5:
        return mix(ARC_GREEN, ARC_YELLOW, t / 0.5)
    return mix(ARC_YELLOW, ARC_RED, (t - 0.5) / 0.5)


def gauge_icon_pixel(x, y):
    """The art on a white ground, as the classic icon shows it."""
    return gauge_icon_sample(x, y) or (1.0, 1.0, 1.0)


def icon_pixels():
    """24 x 24 rows of (r, g, b) bytes, top row first, supersampled 8 x 8."""
    ss = 8
    rows = []
    for py in range(ICON_SIZE):
        row = []
        for px in range(ICON_SIZE):
            acc = [0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    c = gauge_icon_pixel(px + (sx + 0.5) / ss, py + (sy + 0.5) / ss)
                    for k in range(3):
                        acc[k] += c[k]
            row.append(tuple(byte(a / (ss * ss)) for a in acc))
        rows.append(row)
    return rows


def icon_rgba(size):
    """size x size rows of (r, g, b, a) bytes, top row first: the art scaled
    to size, transparent outside the bezel, edges supersampled."""
    ss = 8 if size <= 64 else 4
    scale = ICON_SIZE / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(ss):
                for sx in range(ss):
                    c = gauge_icon_sample((px + (sx + 0.5) / ss) * scale, (py + (sy + 0.5) / ss) * scale)
                    if c is not None:
                        hits += 1
                        for k in range(3):
                            acc[k] += c[k]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(byte(a / hits) for a in acc) + (byte(hits / (ss * ss)),))
        rows.append(row)
    return rows


def icon_image_24bit(rows):
    """A 24-bit icon image (bitmap header, colour, mask) with an all-zero mask: fully opaque."""
    size = len(rows)
    colour = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b in row:
            colour += bytes((b, g, r))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + mask


def icon_image_32bit(rows):
    """A 32-bit icon image with its own alpha; the mask marks the fully transparent
    pixels for readers that ignore alpha."""
    size = len(rows)
    colour = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray(mask_stride * size)
    for y, row in enumerate(reversed(rows)):
        for x, px in enumerate(row):
            if px[3] == 0:
                mask[y * mask_stride + x // 8] |= 0x80 >> (x % 8)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def ico_file(images):
    """An .ico file of (size, bits per pixel, image bytes) entries, in the given order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, bits, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(image), offset)
        data += image
        offset += len(image)
    return directory + entries + data


def windows_icon():
    images = []
    for size in WINDOWS_ICON_SIZES:
        if size == ICON_SIZE:
            images.append((size, 24, icon_image_24bit(icon_pixels())))
        elif size >= WINDOWS_PNG_FROM:
            images.append((size, 32, png_file(icon_rgba(size))))
        else:
            images.append((size, 32, icon_image_32bit(icon_rgba(size))))
    return ico_file(images)


def png_file(rows):
    """An 8-bit RGBA PNG of rows of (r, g, b, a), or an RGB one of rows of
    (r, g, b), each row with the filter that makes it smallest. (A 256-colour
    palette saved half the icon's bytes but banded the scale.)"""
    h, w = len(rows), len(rows[0])
    bpp = len(rows[0][0])
    prev = bytes(w * bpp)
    raw = bytearray()
    for row in rows:
        cur = bytes(c for px in row for c in px)
        best = None
        for kind in range(5):
            out = bytearray(len(cur))
            for i, v in enumerate(cur):
                a = cur[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if kind == 0:
                    pred = 0
                elif kind == 1:
                    pred = a
                elif kind == 2:
                    pred = b
                elif kind == 3:
                    pred = (a + b) // 2
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                out[i] = (v - pred) & 0xFF
            cost = sum(v if v < 128 else 256 - v for v in out)
            if best is None or cost < best[0]:
                best = (cost, kind, out)
        raw.append(best[1])
        raw += best[2]
        prev = cur

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    header = struct.pack(">IIBBBBB", w, h, 8, 6 if bpp == 4 else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# The port box's arrow at 100 %, as GTK draws the theme's scalable arrow
# there (rendered at 8 px, shrunk to 7 and centred in the 7 x 19 arrow box,
# whose centre falls between two pixel rows): its coverage, row by row. The
# native program shows this bitmap in its place at that scale, so that the
# main window needs no SVG renderer (librsvg: 8 MB and some 20 ms of start-up).
COMBO_ARROW = [
    (0, 0, 0, 0, 0, 0, 0),
    (21, 51, 59, 59, 59, 51, 21),
    (27, 113, 177, 186, 178, 115, 29),
    (6, 66, 178, 238, 181, 68, 6),
    (0, 3, 63, 121, 65, 4, 0),
    (0, 0, 4, 8, 4, 0, 0),
    (0, 0, 0, 0, 0, 0, 0),
]


def combo_arrow():
    """The arrow as a symbolic PNG: black, so that GTK gives it the control's
    text colour (-gtk-recolor), its coverage as alpha."""
    return png_file([[(0, 0, 0, a) for a in row] for row in COMBO_ARROW])


def svg_colour(c):
    return "#%02x%02x%02x" % tuple(byte(v) for v in c)


def icon_svg():
    """The same art as a scalable image, from the same constants: the bezel's
    light from above as a gradient, the dial's darkening edge as a radial one,
    the scale as 2-degree slices of its colour ramp (SVG has no conic gradient)."""
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">',
           "<defs>",
           # the bezel's shade runs with dy / r from 0.84 at the top to 0.40 at the bottom
           '<linearGradient id="bezel" x1="0" y1="0.4" x2="0" y2="23.6" gradientUnits="userSpaceOnUse">',
           '<stop offset="0" stop-color="%s"/>' % svg_colour((0.84 * 0.97, 0.84 * 0.98, 0.84)),
           '<stop offset="1" stop-color="%s"/>' % svg_colour((0.40 * 0.97, 0.40 * 0.98, 0.40)),
           "</linearGradient>",
           '<radialGradient id="dial" cx="12" cy="12" r="%g" gradientUnits="userSpaceOnUse">' % DIAL_R]
    for k in range(9):
        r = 7.5 + (DIAL_R - 7.5) * k / 8
        out.append('<stop offset="%.4f" stop-color="%s"/>' % (
            r / DIAL_R, svg_colour(mix((1.0, 1.0, 1.0), DIAL_EDGE, smoothstep(7.5, DIAL_R, r)))))
    out += ["</radialGradient>", "</defs>",
            '<circle cx="12" cy="12" r="%g" fill="url(#bezel)"/>' % BEZEL_R,
            '<circle cx="12" cy="12" r="%g" fill="url(#dial)"/>' % DIAL_R]
    steps = 135
    for k in range(steps):
        a0 = math.radians(225.0 - 270.0 * k / steps)
        # each slice runs on under the next one, so that no seam of their
        # antialiased edges lets the dial show through
        a1 = math.radians(225.0 - 270.0 * min(k + 2, steps) / steps)
        pts = []
        for r, a in ((ARC_R1, a0), (ARC_R1, a1), (ARC_R0, a1), (ARC_R0, a0)):
            pts.append((12.0 + r * math.cos(a), 12.0 - r * math.sin(a)))
        d = "M%.3f %.3fA%g %g 0 0 1 %.3f %.3fL%.3f %.3fA%g %g 0 0 0 %.3f %.3fZ" % (
            pts[0] + (ARC_R1, ARC_R1) + pts[1] + pts[2] + (ARC_R0, ARC_R0) + pts[3])
        out.append('<path d="%s" fill="%s"/>' % (d, svg_colour(arc_colour((k + 0.5) / steps))))
    na = math.radians(NEEDLE_ANGLE)
    ux, uy = math.cos(na), -math.sin(na)
    vx, vy = -uy, ux

    def at(along, across):
        return "%.3f,%.3f" % (12.0 + ux * along + vx * across, 12.0 + uy * along + vy * across)

    tip = NEEDLE_HALF - NEEDLE_TAPER * NEEDLE_LEN
    needle = [at(-NEEDLE_BACK, -NEEDLE_HALF), at(0, -NEEDLE_HALF), at(NEEDLE_LEN, -tip),
              at(NEEDLE_LEN, tip), at(0, NEEDLE_HALF), at(-NEEDLE_BACK, NEEDLE_HALF)]
    out += ['<polygon points="%s" fill="%s"/>' % (" ".join(needle), svg_colour(DARK)),
            '<circle cx="12" cy="12" r="%g" fill="%s"/>' % (HUB_R, svg_colour(DARK)),
            '<circle cx="11.5" cy="11.5" r="0.6" fill="%s"/>' % svg_colour(HUB_LIGHT),
            "</svg>", ""]
    return "\n".join(out).encode("ascii")


# --- wiring photograph -------------------------------------------------------
#
# A tiny ray-free renderer: every part is a tube (a polyline swept by a circle)
# or a body of revolution lying on a table, seen from straight above. Each
# sample keeps the highest surface (a height buffer), the surface normal gives
# the shading, and the heights cast soft shadows onto the table.

PHOTO_W, PHOTO_H = 224, 200
MM = 7.0  # pixels per millimetre
LED_TIP = (13.0, 12.0)
LED_ANGLE = 37.0
LEAD_TO_TWIST = 5.5 * MM
TWIST_ANGLE = 38.0
TWIST_LEN = 8.0 * MM
TURNS = 3.0
RES_GAP = 2.5 * MM
RES_ANGLE = 42.0
FREE_LEAD = 4.5 * MM
CATHODE_LEN = 9.5 * MM
CATHODE_SPREAD = 5.0 * MM

_l = math.sqrt(0.45 ** 2 + 0.6 ** 2 + 0.75 ** 2)
LIGHT = (-0.45 / _l, -0.6 / _l, 0.75 / _l)  # from the upper left, above
_h = math.sqrt(LIGHT[0] ** 2 + LIGHT[1] ** 2 + (LIGHT[2] + 1.0) ** 2)
HALF = (LIGHT[0] / _h, LIGHT[1] / _h, (LIGHT[2] + 1.0) / _h)

# what the shadow of a sample lets through, by kind of surface
OPAQUE, TINTED = 0, 1


def lambert(n):
    return max(0.0, n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2])


def blinn(n, power):
    d = n[0] * HALF[0] + n[1] * HALF[1] + n[2] * HALF[2]
    return d ** power if d > 0.0 else 0.0


def studio(rx, ry, rz):
    """Brightness the surroundings reflect along direction r: a soft box up left, a light table low."""
    box = (rx * LIGHT[0] + ry * LIGHT[1] + rz * LIGHT[2])
    v = 0.40 + 0.40 * (1.0 - smoothstep(0.0, 0.5, rz))  # the grey table near the horizon
    v += 1.6 * smoothstep(0.80, 0.97, box)  # the soft box
    v += 0.25 * smoothstep(0.3, 0.9, rz) * (0.5 - 0.5 * ry)  # a faint ceiling, brighter away from us
    return v


def reflect_view(n):
    nz = n[2]
    return 2.0 * nz * n[0], 2.0 * nz * n[1], 2.0 * nz * nz - 1.0


def tinned_wire(n, ao):
    rx, ry, rz = reflect_view(n)
    e = studio(rx, ry, rz)
    c = (0.88 * e, 0.88 * e, 0.91 * e)
    return tuple(v * ao for v in c)


def lacquer(base, n, gloss=0.55):
    d = lambert(n)
    wrap = clamp01((n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2] + 0.35) / 1.35)
    k = 0.22 + 0.55 * wrap + 0.25 * d
    s = gloss * blinn(n, 40.0) + 0.08 * blinn(n, 6.0)
    fres = 0.05 + 0.35 * (1.0 - n[2]) ** 4
    rx, ry, rz = reflect_view(n)
    e = min(1.0, studio(rx, ry, rz)) * 0.7
    return tuple(b * k * (1.0 - fres) + e * fres + s for b in base)


def metal_band(base, n):
    rx, ry, rz = reflect_view(n)
    e = studio(rx, ry, rz)
    return tuple(b * (0.25 + 0.55 * e) + 0.5 * blinn(n, 50.0) for b in base)


class Canvas:
    """Samples of the picture, SS x SS per pixel: height, colour and shadow kind of the top surface."""

    def __init__(self, ss):
        self.ss = ss
        self.sw, self.sh = PHOTO_W * ss, PHOTO_H * ss
        n = self.sw * self.sh
        self.height = [-1.0] * n
        self.colour = [None] * n
        self.kind = [OPAQUE] * n

    def raster(self, box, fn):
        """Calls fn(x, y) for the samples inside box; fn gives (height, colour, kind) or None."""
        ss = self.ss
        x0, y0, x1, y1 = box
        sx0, sy0 = max(0, int(x0 * ss)), max(0, int(y0 * ss))
        sx1, sy1 = min(self.sw, int(x1 * ss) + 2), min(self.sh, int(y1 * ss) + 2)
        height, colour, kind = self.height, self.colour, self.kind
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / ss
            row = sy * self.sw
            for sx in range(sx0, sx1):
                x = (sx + 0.5) / ss
                hit = fn(x, y)
                if hit is None:
                    continue
                i = row + sx
                if hit[0] > height[i]:
                    height[i], colour[i], kind[i] = hit

    def tube(self, points, radius, shade, kind=OPAQUE):
        """A wire along points (x, y, z): z is the height of its centre; shade(n, segment) -> colour."""
        for k in range(len(points) - 1):
            self.segment(points[k], points[k + 1], radius, shade, k, kind)

    def segment(self, p0, p1, r, shade, index, kind):
        ax, ay, az = p0
        dx, dy, dz = p1[0] - ax, p1[1] - ay, p1[2] - az
        len2 = dx * dx + dy * dy or 1e-9
        r2 = r * r
        box = (min(ax, p1[0]) - r, min(ay, p1[1]) - r, max(ax, p1[0]) + r, max(ay, p1[1]) + r)

        def fn(x, y):
            t = ((x - ax) * dx + (y - ay) * dy) / len2
            t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
            ox, oy = x - ax - t * dx, y - ay - t * dy
            d2 = ox * ox + oy * oy
            if d2 >= r2:
                return None
            nz = math.sqrt(1.0 - d2 / r2)
            n = (ox / r, oy / r, nz)
            return az + t * dz + r * nz, shade(n, index), kind

        self.raster(box, fn)

    def body(self, origin, direction, length, profile, height, shade, kind=OPAQUE):
        """A body of revolution whose axis lies level at the given height.

        profile(s) gives the radius at distance s along the axis from origin;
        shade(n, s, v) gets the normal, s and the across-axis position v in -1..1.
        """
        ox, oy = origin
        ux, uy = direction
        px, py = -uy, ux
        rmax = max(profile(length * k / 200.0) for k in range(201))
        ends = [(ox + ux * s + px * v, oy + uy * s + py * v) for s in (0.0, length) for v in (-rmax, rmax)]
        box = (min(e[0] for e in ends), min(e[1] for e in ends),
               max(e[0] for e in ends), max(e[1] for e in ends))
        eps = length * 1e-3

        def fn(x, y):
            s = (x - ox) * ux + (y - oy) * uy
            if s <= 0.0 or s >= length:
                return None
            d = (x - ox) * px + (y - oy) * py
            r = profile(s)
            if r <= 0.0 or abs(d) >= r:
                return None
            v = d / r
            nz = math.sqrt(1.0 - v * v)
            slope = (profile(min(length, s + eps)) - profile(max(0.0, s - eps))) / (2.0 * eps)
            # normal of a surface of revolution: radial direction tilted back by the profile slope
            nx, ny = px * v - ux * slope, py * v - uy * slope
            k = 1.0 / math.sqrt(nx * nx + ny * ny + nz * nz)
            n = (nx * k, ny * k, nz * k)
            return height + r * nz, shade(n, s, v), kind

        self.raster(box, fn)


def catmull_rom(ctrl, step=0.5):
    """A smooth path through the control points (x, y, z), sampled about every step pixels."""
    pts = [ctrl[0]]
    ext = [ctrl[0]] + list(ctrl) + [ctrl[-1]]
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        n = max(1, int(math.dist(p1[:2], p2[:2]) / step))
        for k in range(1, n + 1):
            t = k / n
            t2, t3 = t * t, t * t * t
            pts.append(tuple(0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2
                                    + (-a + 3 * b - 3 * c + d) * t3)
                             for a, b, c, d in zip(p0, p1, p2, p3)))
    return pts


def probe_scene(cv):
    """The LED with its anode twisted to a 100-ohm resistor's lead, lying on the table."""
    wire_r = 0.40 * MM  # thick enough for the twist to read at the help window's 60 % scale
    on_table = wire_r

    def along(p, d, dist, lat=0.0):
        return (p[0] + d[0] * dist - d[1] * lat, p[1] + d[1] * dist + d[0] * lat)

    def across(p, origin, d):
        """Signed offset of p from the line through origin along d (the sign along() uses)."""
        return (p[0] - origin[0]) * -d[1] + (p[1] - origin[1]) * d[0]

    def unit(deg):
        return (math.cos(math.radians(deg)), math.sin(math.radians(deg)))

    # -- the LED, dome up left, lying on its side and resting on its rim
    led_dir = unit(LED_ANGLE)
    tip = LED_TIP
    dome_r, flange_r, body_len, flange_len = 2.5 * MM, 2.9 * MM, 7.6 * MM, 1.0 * MM
    led_len = body_len + flange_len
    led_h = flange_r
    lead_gap = 1.27 * MM  # half the 2.54 mm lead pitch

    def led_profile(s):
        if s < dome_r:
            return math.sqrt(max(0.0, dome_r * dome_r - (dome_r - s) ** 2))
        if s < body_len:
            return dome_r
        # the rim, rounded at its edges
        q = min(s - body_len, led_len - s)
        return dome_r + (flange_r - dome_r) * math.sqrt(clamp01(q / (0.25 * MM)))

    green = (0.10, 0.64, 0.22)
    hu = HALF[0] * led_dir[0] + HALF[1] * led_dir[1]
    across_half = (HALF[0] - hu * led_dir[0], HALF[1] - hu * led_dir[1], HALF[2])
    k = 1.0 / math.sqrt(sum(v * v for v in across_half))
    across_half = tuple(v * k for v in across_half)

    def led_shade(n, s, v):
        d = v * led_profile(s) / MM  # across-axis position in mm, + towards the anode
        sm = s / MM
        c = green
        # the lead frame seen through the diffused epoxy: anode post, cathode anvil
        # (soft-edged: the diffusing epoxy blurs it)
        post = smoothstep(0.45, 0.2, abs(d - 1.27)) * smoothstep(4.1, 4.6, sm)
        leg = smoothstep(0.45, 0.2, abs(d + 1.27)) * smoothstep(4.8, 5.3, sm)
        anvil = (smoothstep(3.3, 3.8, sm) * smoothstep(5.4, 5.0, sm)
                 * smoothstep(-2.1, -1.75, d) * smoothstep(-0.2, -0.55, d))
        frame = max(post, leg, anvil)
        if frame > 0.0:
            c = mix(c, (0.03, 0.25, 0.07), 0.38 * frame * n[2])
        # light scattered inside the epoxy makes the shaded side glow rather than go dark
        wrap = clamp01((n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2] + 0.6) / 1.6)
        glow = 0.18 * (1.0 - n[2]) * (1.0 - wrap)
        k = 0.30 + 0.85 * wrap
        c = (c[0] * k + glow * 0.3, c[1] * k + glow, c[2] * k + glow * 0.4)
        fres = 0.04 + 0.45 * (1.0 - n[2]) ** 3
        rx, ry, rz = reflect_view(n)
        e = min(1.3, studio(rx, ry, rz))
        # the soft box, long and narrow, mirrored as a streak along the body
        streak = smoothstep(0.93, 0.995, n[0] * across_half[0] + n[1] * across_half[1] + n[2] * across_half[2])
        s_hi = 1.1 * blinn(n, 90.0) + 0.10 * blinn(n, 8.0) + 0.28 * streak
        return tuple(a * (1.0 - fres) + e * fres * 0.8 + s_hi for a in c)

    # -- the twist: anode and resistor lead wound round each other from t0 to t1
    tw_dir = unit(TWIST_ANGLE)
    t0 = along(tip, led_dir, led_len + LEAD_TO_TWIST, lead_gap)
    tw_len = TWIST_LEN
    a = wire_r * 0.98  # the wires touch
    tw_z = on_table + a

    def tw_at(u, lat, z):
        p = along(t0, tw_dir, tw_len * u, lat)
        return (p[0], p[1], z)

    def helix(phase0, u):
        ph = phase0 + 2 * math.pi * TURNS * u
        return tw_at(u, a * math.cos(ph), tw_z + a * math.sin(ph))

    steps = int(TURNS * 28)
    helix_a = [helix(0.0, k / steps) for k in range(steps + 1)]
    helix_b = [helix(math.pi, k / steps) for k in range(steps + 1)]

    def twisted(first, last, points):
        # the wire passing under the other one sits in its shade
        def shade(n, k):
            if first <= k < last:
                return tinned_wire(n, 0.6 + 0.4 * clamp01((points[k][2] - tw_z + a) / (2 * a)))
            return tinned_wire(n, 1.0)
        return shade

    def plain(n, k):
        return tinned_wire(n, 1.0)

    def cut_end(p, d, outward):
        """A short tail of a twisted lead: on along d, then bent a little outward."""
        return catmull_rom([p, (p[0] + d[0] * 0.6 * MM, p[1] + d[1] * 0.6 * MM, p[2]),
                            along(p, d, 1.4 * MM, outward) + (on_table,)])

    # -- the resistor, beyond the twist
    res_dir = unit(RES_ANGLE)
    res_len = 7.8 * MM
    res_r = 1.45 * MM
    t1 = tw_at(1.0, 0.0, 0.0)
    res_start = along((t1[0], t1[1]), tw_dir, RES_GAP)
    res_end = along(res_start, res_dir, res_len)

    def res_profile(s):
        sm, lm = s / MM, res_len / MM
        caps = smoothstep(2.4, 1.5, sm) + smoothstep(lm - 2.4, lm - 1.5, sm)
        r = 1.18 + (1.45 - 1.18) * caps
        q = min(sm, lm - sm)
        if q < 0.55:
            r *= math.sqrt(clamp01(1.0 - ((0.55 - q) / 0.55) ** 2)) * 0.75 + 0.25
        return r * MM

    blue = (0.33, 0.55, 0.86)
    bands = ((1.05, 1.75, (0.40, 0.20, 0.08), False),  # brown: 1
             (2.15, 2.85, (0.05, 0.05, 0.06), False),  # black: 0
             (3.25, 3.95, (0.40, 0.20, 0.08), False),  # brown: x 10
             (5.95, 6.65, (0.80, 0.62, 0.26), True))  # gold: 5 %

    def res_shade(n, s, v):
        sm = s / MM
        for b0, b1, col, metallic in bands:
            if b0 <= sm < b1:
                return metal_band(col, n) if metallic else lacquer(col, n, 0.45)
        return lacquer(blue, n)

    # -- anode: from the rim down to the table, through the twist, a cut end beyond it
    anode_base = along(tip, led_dir, led_len - 0.3 * MM, lead_gap)
    approach = catmull_rom([
        anode_base + (led_h,),
        along(tip, led_dir, led_len + 1.5 * MM, lead_gap) + (led_h * 0.8,),
        tw_at(-0.12, a, tw_z + 0.2 * MM),
        tw_at(0.0, a, tw_z),
    ])
    end_a = helix_a[-1]
    tail_a = cut_end(end_a, tw_dir, math.copysign(0.5 * MM, across(end_a, t1, tw_dir)))
    path_a = approach[:-1] + helix_a + tail_a[1:]
    first = len(approach) - 1
    cv.tube(path_a, wire_r, twisted(first, first + len(helix_a), path_a))

    # -- resistor lead: from the body straight into the twist from the other side
    end_b = helix_b[-1]
    lead_in = catmull_rom([
        along(res_start, res_dir, 0.5 * MM) + (res_r,),
        along(res_start, res_dir, -1.0 * MM) + (res_r * 0.8,),
        tw_at(1.0 + 0.12, across(end_b, t1, tw_dir), tw_z + 0.2 * MM),
        end_b,
    ])
    start_b = helix_b[0]
    back = (-tw_dir[0], -tw_dir[1])
    tail_b = cut_end(start_b, back, math.copysign(0.5 * MM, across(start_b, t0, back)))
    path_b = list(reversed(lead_in))[:-1] + list(reversed(helix_b)) + tail_b[1:]
    first = len(lead_in) - 1
    cv.tube(path_b, wire_r, twisted(first, first + len(helix_b), path_b))

    # -- the resistor's other lead, free
    free = catmull_rom([
        along(res_end, res_dir, -0.5 * MM) + (res_r,),
        along(res_end, res_dir, 2.5 * MM) + (res_r * 0.6,),
        along(res_end, res_dir, FREE_LEAD, 0.6 * MM) + (on_table,),
    ])
    cv.tube(free, wire_r, plain)

    # -- cathode: the shorter lead, bent away from the twist and free
    cath = catmull_rom([
        along(tip, led_dir, led_len - 0.3 * MM, -lead_gap) + (led_h,),
        along(tip, led_dir, led_len + 1.2 * MM, -lead_gap) + (led_h * 0.85,),
        along(tip, led_dir, led_len + 3.5 * MM, -lead_gap - 1.6 * MM) + (led_h * 0.4,),
        along(tip, led_dir, led_len + CATHODE_LEN, -lead_gap - CATHODE_SPREAD) + (on_table,),
    ])
    cv.tube(cath, wire_r, plain)

    cv.body(res_start, res_dir, res_len, res_profile, res_r, res_shade)
    cv.body(tip, led_dir, led_len, led_profile, led_h, led_shade, TINTED)


def box_blur(plane, w, h, radius):
    """One horizontal and one vertical running-mean pass."""
    out = [0.0] * (w * h)
    span = 2 * radius + 1
    for y in range(h):
        row = y * w
        acc = 0.0
        for x in range(-radius, radius + 1):
            acc += plane[row + min(w - 1, max(0, x))]
        for x in range(w):
            out[row + x] = acc / span
            acc += plane[row + min(w - 1, x + radius + 1)] - plane[row + max(0, x - radius)]
    res = [0.0] * (w * h)
    for x in range(w):
        acc = 0.0
        for y in range(-radius, radius + 1):
            acc += out[min(h - 1, max(0, y)) * w + x]
        for y in range(h):
            res[y * w + x] = acc / span
            acc += out[min(h - 1, y + radius + 1) * w + x] - out[max(0, y - radius) * w + x]
    return res


def soft(plane, w, h, radius):
    for _ in range(3):
        plane = box_blur(plane, w, h, radius)
    return plane


def photo_pixels(ss=4):
    """PHOTO_H rows of (r, g, b) bytes, top row first."""
    cv = Canvas(ss)
    probe_scene(cv)
    w, h = PHOTO_W, PHOTO_H
    # shadows: every covered sample darkens the table a little down and right of it,
    # farther and softer the higher it is; the LED's epoxy lets green light through
    near = [0.0] * (w * h)
    far = [0.0] * (w * h)
    far_tint = [0.0] * (w * h)
    unit = 1.0 / (ss * ss)
    for sy in range(cv.sh):
        row = sy * cv.sw
        for sx in range(cv.sw):
            z = cv.height[row + sx]
            if z <= 0.0:
                continue
            x, y = (sx + 0.5) / ss, (sy + 0.5) / ss
            for plane, k in ((near, 0.12), (far, 0.55)):
                tx, ty = int(x + 0.45 * k * z), int(y + 0.75 * k * z)
                if 0 <= tx < w and 0 <= ty < h:
                    plane[ty * w + tx] += unit
                    if plane is far and cv.kind[row + sx] == TINTED:
                        far_tint[ty * w + tx] += unit
    near = soft([min(1.0, v) for v in near], w, h, 1)
    far = soft([min(1.0, v) for v in far], w, h, 3)
    far_tint = soft([min(1.0, v) for v in far_tint], w, h, 3)

    seed = 12345
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            # the table: light grey, brighter towards the light, a soft vignette
            u, v = px / w, py / h
            g = 0.86 - 0.07 * (0.6 * u + 0.4 * v)
            g -= 0.05 * ((u - 0.45) ** 2 + (v - 0.4) ** 2)
            bg = [g * 0.99, g * 0.99, g * 1.01]
            i = py * w + px
            sh_far = far[i]
            tint = far_tint[i]
            dark = 1.0 - 0.30 * sh_far - 0.28 * near[i]
            bg = [bg[0] * (dark + 0.12 * tint), bg[1] * (dark + 0.26 * tint), bg[2] * (dark + 0.13 * tint)]
            # objects over the table
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(py * ss, py * ss + ss):
                r0 = sy * cv.sw
                for sx in range(px * ss, px * ss + ss):
                    c = cv.colour[r0 + sx]
                    if c is not None:
                        hits += 1
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
            cov = hits * unit
            out = []
            for k in range(3):
                obj = acc[k] / hits if hits else 0.0
                out.append(obj * cov + bg[k] * (1.0 - cov))
            # a little sensor grain
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            n1 = (seed >> 8) & 0xFF
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            n2 = (seed >> 8) & 0xFF
            grain = (n1 + n2 - 255) / 255.0 * 0.012
            row.append(tuple(byte(c + grain) for c in out))
        rows.append(row)
    return rows


# --- manifest ----------------------------------------------------------------
#
# DPI awareness: the program lays itself out for the monitor's resolution
# (per monitor on Windows 10 1703 and later, per monitor v1 on 8.1, the
# system's resolution on older Windows, which read only "true" of dpiAware),
# so Windows never stretches its windows as a blurred bitmap.
#
# supportedOS: Windows 7, 8, 8.1 and 10/11 (one id for both), so that the
# system runs the program without the compatibility layers it gives programs
# written for older versions.

MANIFEST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="CableFinder.TxRx" version="1.0.0.0" processorArchitecture="*"/>
  <description>Finds the TX and RX pins of a flashing cable.</description>
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>
      <supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>
      <supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
    </application>
  </compatibility>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>
    </windowsSettings>
  </application>
</assembly>
"""


def manifest():
    return MANIFEST.replace("\n", "\r\n").encode("ascii")


def main():
    write("str1.txt", help_text())
    write("str1.linux.txt", help_text("str1.linux.utf8.txt"))
    write("str2.txt", tx_block_text())
    write("wave0.wav", tick_sound())
    write("wave1.wav", twitch_sound())
    write("manifest.xml", manifest())
    write("icon0.ico", windows_icon())
    os.makedirs(ICONS, exist_ok=True)
    for size in HICOLOR_SIZES:
        write("txrx-finder-%d.png" % size, png_file(icon_rgba(size)), ICONS)
    write("txrx-finder.svg", icon_svg(), ICONS)
    write("bitmap0.png", png_file(photo_pixels()))
    write("combo-arrow.symbolic.png", combo_arrow())
    write("nothing.png", png_file([[(0, 0, 0, 0)]]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
