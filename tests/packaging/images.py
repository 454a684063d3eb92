"""Readers for the icon formats the packaging checks look into: PNG (8-bit
RGBA, as the generator writes them), the images of an .ico file, and a
resample that averages areas, so one image can be compared with another
drawn at a different size."""
import struct
import zlib


def read_png(data):
    """(width, height, [(r, g, b, a), ...] row by row) of an 8-bit RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, head = 8, b"", None
    while at < len(data):
        n, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        assert zlib.crc32(tag + body) == struct.unpack(">I", data[at + 8 + n:at + 12 + n])[0], tag
        if tag == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        at += 12 + n
    w, h, depth, kind = head[:4]
    assert (depth, kind) == (8, 6), "only 8-bit RGBA is read here"
    raw, bpp, stride = zlib.decompress(idat), 4, w * 4
    out, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        out += [tuple(line[i:i + 4]) for i in range(0, stride, 4)]
        prev = line
    return w, h, out


def ico_entries(data):
    """[(size, bits per pixel, image bytes)] of an .ico file, in its order."""
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    assert (reserved, kind) == (0, 1), "not an icon file"
    out = []
    for i in range(count):
        w, h, _, _, _, bits, n, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        out.append((w or 256, bits, data[offset:offset + n]))
    return out


def read_icon_image(image):
    """(size, [(r, g, b, a)]) of one icon image: PNG, or a 24- or 32-bit bitmap
    whose AND mask makes pixels transparent unless it has alpha of its own."""
    if image[:4] == b"\x89PNG":
        w, h, px = read_png(image)
        return w, px
    _, w, h2, _, bits = struct.unpack("<IiiHH", image[:16])
    h = h2 // 2
    stride = (w * bits // 8 + 3) // 4 * 4
    mask_stride = (w + 31) // 32 * 4
    colour = 40
    mask = colour + stride * h
    px = []
    for y in range(h - 1, -1, -1):  # bottom-up
        for x in range(w):
            at = colour + y * stride + x * bits // 8
            b, g, r = image[at:at + 3]
            a = image[at + 3] if bits == 32 else 255
            if bits != 32 and image[mask + y * mask_stride + x // 8] & (0x80 >> (x % 8)):
                a = 0
            px.append((r, g, b, a))
    return w, px


def over(px, ground):
    """The image composited over a plain ground colour: [(r, g, b)]."""
    return [tuple((c * a + g * (255 - a)) / 255.0 for c, g in zip(p[:3], ground)) for p in px for a in (p[3],)]


def resample(px, size, to):
    """Premultiplied area average of a size x size image at to x to."""
    scale = size / to
    out = []
    for ty in range(to):
        y0, y1 = ty * scale, (ty + 1) * scale
        for tx in range(to):
            x0, x1 = tx * scale, (tx + 1) * scale
            acc, area = [0.0] * 4, 0.0
            for sy in range(int(y0), min(size, int(y1 + 0.999999))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(size, int(x1 + 0.999999))):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    r, g, b, a = px[sy * size + sx]
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
                    acc[3] += a * w
                    area += w
            a = acc[3] / area
            out.append(tuple(acc[k] / acc[3] if acc[3] else 0.0 for k in range(3)) + (a,))
    return out


def mean_difference(a, b):
    """Mean absolute difference of two equal-length lists of colour tuples, per channel."""
    total = sum(abs(x - y) for p, q in zip(a, b) for x, y in zip(p, q))
    return total / (len(a) * len(a[0]))
