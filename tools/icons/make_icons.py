#!/usr/bin/python3
"""Draws the application icons and packs them into icons/.

The icon is the nib emblem of the logo (white nib with slit and breather hole,
gold bar) on a rounded dark-blue square. It is drawn here with a small
anti-aliasing scan-line filler (standard library only), written as 8-bit RGBA
PNG files, and packed into a Windows icon directory (.ico) and an Apple icon
container (.icns), both holding PNG entries.

Usage:
  /usr/bin/python3 tools/icons/make_icons.py           draw, write, then check
  /usr/bin/python3 tools/icons/make_icons.py --check   only check the files in icons/

The outputs are committed for the other editions' packaging. The Linux build draws its own
set from the same drawing (hicolor.py: every theme size and two SVGs); its 32, 128 and 256 pixel
files equal the committed ones byte for byte, which the package test checks.
"""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emblem  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ICONS = os.path.join(ROOT, "icons")

PNG_FILES = [("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)]
ICO_SIZES = [16, 32, 48, 256]
# Apple icon types that carry PNG data, with their pixel size.
ICNS_TYPES = [(b"icp4", 16), (b"icp5", 32), (b"ic11", 32), (b"ic12", 64),
              (b"ic07", 128), (b"ic08", 256), (b"ic13", 256)]

CORNER = 0.22      # corner radius of the square, as a fraction of its side
EMBLEM_SCALE = 0.8
SUB = 16           # sub-scan-lines per pixel row


# --- geometry ---------------------------------------------------------------

def _area(pts):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1])) / 2.0


def _clockwise(pts):
    pts = list(pts)
    if _area(pts) < 0:
        pts.reverse()
    return pts


def circle(cx, cy, r, n=96):
    return _clockwise([(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n))
                       for i in range(n)])


def rounded_rect(x, y, w, h, r, n=24):
    pts = []
    for cx, cy, a0 in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0),
                       (x + r, y + h - r, 90), (x + r, y + r, 180)):
        for i in range(n + 1):
            a = math.radians(a0 + 90.0 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return _clockwise(pts)


def rect(x, y, w, h):
    return _clockwise([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])


# --- rasterising ------------------------------------------------------------

def coverage(contours, size):
    """Fraction of each pixel covered by the contours (non-zero rule)."""
    edges = []
    for pts in contours:
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if y0 != y1:
                edges.append((x0, y0, x1, y1, 1 if y1 > y0 else -1))
    cov = [0.0] * (size * size)
    wgt = 1.0 / SUB
    for py in range(size):
        row_edges = [e for e in edges if min(e[1], e[3]) < py + 1 and max(e[1], e[3]) > py]
        if not row_edges:
            continue
        base = py * size
        for s in range(SUB):
            yy = py + (s + 0.5) / SUB
            xs = []
            for x0, y0, x1, y1, d in row_edges:
                if (y0 <= yy < y1) or (y1 <= yy < y0):
                    xs.append((x0 + (yy - y0) * (x1 - x0) / (y1 - y0), d))
            xs.sort()
            wind = 0
            for i, (x, d) in enumerate(xs):
                before = wind
                wind += d
                if before == 0 and wind != 0:
                    start = x
                elif before != 0 and wind == 0:
                    _span(cov, base, size, start, x, wgt)
    return [min(c, 1.0) for c in cov]


def _span(cov, base, size, xa, xb, w):
    xa = max(0.0, xa)
    xb = min(float(size), xb)
    if xb <= xa:
        return
    ia, ib = int(xa), int(xb)
    if ia == ib:
        cov[base + ia] += (xb - xa) * w
        return
    cov[base + ia] += (ia + 1 - xa) * w
    for i in range(ia + 1, ib):
        cov[base + i] += w
    if ib < size:
        cov[base + ib] += (xb - ib) * w


def _rgb(hexcolour):
    h = hexcolour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def _gold(t):
    stops = [(o, _rgb(c)) for o, c in emblem.GOLD_STOPS]
    t = min(max(t, 0.0), 1.0)
    for (o0, c0), (o1, c1) in zip(stops, stops[1:]):
        if t <= o1:
            f = (t - o0) / (o1 - o0)
            return tuple(a + (b - a) * f for a, b in zip(c0, c1))
    return stops[-1][1]


def draw(size):
    """Returns the icon at size x size as straight-alpha RGBA bytes."""
    k = size / 100.0
    s = EMBLEM_SCALE * k
    # The emblem's middle (x 50, y 46 in its own box) goes to the middle of
    # the square. At small sizes it moves by up to half a pixel so that the
    # slit falls on one pixel column and stays sharp.
    ox = size / 2.0 - 50.0 * s
    oy = size / 2.0 - 46.0 * s
    hx, hy, hr = emblem.HOLE
    sx, sy, _, sh = emblem.slit_rect()
    bx, by, bw, bh, br = emblem.BAR
    slit_w = emblem.SLIT_WIDTH * s
    hole_r = hr * s
    bar_h = bh * s
    small = size <= 64
    if small:
        # Small sizes are fitted to the pixel grid: the slit covers whole
        # pixel columns, the foot of the nib and the bar sit on pixel rows,
        # and the hole stays large enough to read.
        slit_w = max(1.0, round(slit_w))
        centre = hx * s + ox
        ox += math.floor(centre) + (0.5 if slit_w % 2 else 0.0) - centre
        foot = 70.0 * s + oy
        oy += round(foot) - foot
        hole_r = max(hole_r, size / 20.0)
        bar_h = max(2.0, round(bar_h))

    def m(pts):
        return [(x * s + ox, y * s + oy) for x, y in pts]

    square = [rounded_rect(0, 0, size, size, CORNER * size)]
    nib = [m(emblem.nib_polygon())]
    hole_x, hole_y = hx * s + ox, hy * s + oy
    if small:
        hole_y = math.floor(hole_y) + 0.5
    cut = [circle(hole_x, hole_y, hole_r),
           rect(hole_x - slit_w / 2.0, sy * s + oy, slit_w, hole_y - (sy * s + oy))]
    bar_x0, bar_x1, bar_y = bx * s + ox, (bx + bw) * s + ox, by * s + oy
    if small:
        bar_x0, bar_x1, bar_y = round(bar_x0), round(bar_x1), round(bar_y)
    bar = [rounded_rect(bar_x0, bar_y, bar_x1 - bar_x0, bar_h, br * s)]

    c_square = coverage(square, size)
    c_nib = coverage(nib, size)
    c_cut = coverage(cut, size)
    c_bar = coverage(bar, size)

    blue = _rgb(emblem.BLUE)
    white = (1.0, 1.0, 1.0)
    out = bytearray(size * size * 4)
    for py in range(size):
        gold = _gold((py + 0.5 - bar_y) / bar_h)
        for px in range(size):
            i = py * size + px
            a = c_square[i]
            if a <= 0.0:
                continue
            col = blue
            n = c_nib[i] * (1.0 - c_cut[i])
            if n > 0.0:
                col = tuple(b + (w - b) * n for b, w in zip(col, white))
            g = c_bar[i]
            if g > 0.0:
                col = tuple(b + (w - b) * g for b, w in zip(col, gold))
            o = i * 4
            out[o:o + 4] = bytes((round(col[0] * 255), round(col[1] * 255), round(col[2] * 255), round(a * 255)))
    return bytes(out)


# --- PNG, ICO and ICNS ------------------------------------------------------

def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_rows(rgba, size):
    stride = size * 4
    prev = bytes(stride)
    out = bytearray()
    for y in range(size):
        row = rgba[y * stride:(y + 1) * stride]
        best = None
        for ftype in range(5):
            f = bytearray(stride)
            for x in range(stride):
                a = row[x - 4] if x >= 4 else 0
                b = prev[x]
                c = prev[x - 4] if x >= 4 else 0
                pred = (0, a, b, (a + b) // 2, _paeth(a, b, c))[ftype]
                f[x] = (row[x] - pred) & 0xFF
            score = sum(v if v < 128 else 256 - v for v in f)
            if best is None or score < best[0]:
                best = (score, ftype, f)
        out.append(best[1])
        out += best[2]
        prev = row
    return bytes(out)


def encode_png(rgba, size):
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    idat = zlib.compress(_filter_rows(rgba, size), 9)
    return b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", idat) + _chunk(b"IEND", b"")


def pack_ico(pngs):
    """pngs: list of (size, png bytes)."""
    head = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries, blobs = b"", b""
    for size, data in pngs:
        d = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", d, d, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return head + entries + blobs


def pack_icns(entries):
    """entries: list of (type, png bytes)."""
    body = b"".join(t + struct.pack(">I", 8 + len(d)) + d for t, d in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


# --- checking ---------------------------------------------------------------

class Bad(Exception):
    pass


def read_png(data, what):
    """Checks a PNG fully and returns (width, height, RGBA rows as bytes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Bad("%s: not a PNG" % what)
    pos, chunks = 8, []
    while pos < len(data):
        if pos + 12 > len(data):
            raise Bad("%s: truncated chunk" % what)
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        crc = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])[0]
        if len(body) != n or zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise Bad("%s: bad %r chunk" % (what, kind))
        chunks.append((kind, body))
        pos += 12 + n
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise Bad("%s: chunk order" % what)
    w, h, depth, ctype, comp, filt, lace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, ctype, comp, filt, lace) != (8, 6, 0, 0, 0):
        raise Bad("%s: want 8-bit RGBA, non-interlaced; got depth %d type %d lace %d" % (what, depth, ctype, lace))
    raw = zlib.decompress(b"".join(b for k, b in chunks if k == b"IDAT"))
    stride = w * 4
    if len(raw) != h * (stride + 1):
        raise Bad("%s: pixel data has %d bytes, want %d" % (what, len(raw), h * (stride + 1)))
    prev = bytearray(stride)
    pixels = bytearray()
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if ftype > 4:
            raise Bad("%s: bad filter %d" % (what, ftype))
        for x in range(stride):
            a = row[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            row[x] = (row[x] + (0, a, b, (a + b) // 2, _paeth(a, b, c))[ftype]) & 0xFF
        pixels += row
        prev = row
    return w, h, bytes(pixels)


def check_pixels(w, h, px, what):
    """The square's corners are see-through, its inside opaque blue, the nib white."""
    def at(x, y):
        o = (y * w + x) * 4
        return px[o:o + 4]

    if at(0, 0)[3] != 0 or at(w - 1, h - 1)[3] != 0:
        raise Bad("%s: corners are not transparent" % what)
    edge = at(w // 2, 1)
    if edge[3] != 255 or tuple(edge[:3]) != tuple(round(c * 255) for c in _rgb(emblem.BLUE)):
        raise Bad("%s: top middle is %r, want opaque blue" % (what, tuple(edge)))
    s = EMBLEM_SCALE * w / 100.0
    # A point of the nib beside the slit, well inside the white.
    nib = at(int(w / 2 - 13 * s), int(h / 2 + 6 * s))
    if min(nib[:3]) < 240:
        raise Bad("%s: nib body is %r, want white" % (what, tuple(nib)))
    # The breather hole shows the blue through the nib.
    hole = at(w // 2, int(h / 2 - 1 * s))
    if hole[2] > 160 or hole[0] > 60:
        raise Bad("%s: breather hole is %r, want blue" % (what, tuple(hole)))
    # The bar is gold (red well above blue).
    bar = at(w // 2, int(h / 2 + (82 - 46) * s))
    if not (bar[0] > 150 and bar[2] < 80):
        raise Bad("%s: bar is %r, want gold" % (what, tuple(bar)))


def check_all(folder=ICONS):
    problems = []
    seen = {}

    def png(data, size, what):
        try:
            w, h, px = read_png(data, what)
            if (w, h) != (size, size):
                raise Bad("%s: %dx%d, want %dx%d" % (what, w, h, size, size))
            if size >= 32:
                check_pixels(w, h, px, what)
        except Bad as e:
            problems.append(str(e))

    for name, size in PNG_FILES:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            problems.append("%s: missing" % name)
            continue
        with open(path, "rb") as f:
            data = f.read()
        seen[size] = data
        png(data, size, name)

    path = os.path.join(folder, "icon.ico")
    try:
        with open(path, "rb") as f:
            data = f.read()
        reserved, kind, count = struct.unpack("<HHH", data[:6])
        if (reserved, kind) != (0, 1):
            raise Bad("icon.ico: not an icon directory")
        sizes = []
        for i in range(count):
            w, h, _, _, planes, bpp, n, off = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
            size = w or 256
            if (w, planes, bpp) != (h, 1, 32) or off + n > len(data):
                raise Bad("icon.ico: entry %d is malformed" % i)
            png(data[off:off + n], size, "icon.ico[%d]" % size)
            sizes.append(size)
        if sizes != ICO_SIZES:
            raise Bad("icon.ico: sizes %r, want %r" % (sizes, ICO_SIZES))
    except (OSError, struct.error) as e:
        problems.append("icon.ico: %s" % e)
    except Bad as e:
        problems.append(str(e))

    path = os.path.join(folder, "icon.icns")
    try:
        with open(path, "rb") as f:
            data = f.read()
        if data[:4] != b"icns" or struct.unpack(">I", data[4:8])[0] != len(data):
            raise Bad("icon.icns: bad header or length")
        pos, types = 8, []
        while pos < len(data):
            kind = data[pos:pos + 4]
            n = struct.unpack(">I", data[pos + 4:pos + 8])[0]
            if n < 8 or pos + n > len(data):
                raise Bad("icon.icns: entry %r overruns the file" % kind)
            want = dict(ICNS_TYPES).get(kind)
            if want is None:
                raise Bad("icon.icns: unexpected entry %r" % kind)
            png(data[pos + 8:pos + n], want, "icon.icns[%s]" % kind.decode())
            types.append(kind)
            pos += n
        if types != [t for t, _ in ICNS_TYPES]:
            raise Bad("icon.icns: entries %r" % types)
    except (OSError, struct.error) as e:
        problems.append("icon.icns: %s" % e)
    except Bad as e:
        problems.append(str(e))

    return problems


def build(folder=ICONS):
    os.makedirs(folder, exist_ok=True)
    sizes = sorted({s for _, s in PNG_FILES} | set(ICO_SIZES) | {s for _, s in ICNS_TYPES})
    pngs = {s: encode_png(draw(s), s) for s in sizes}
    for name, size in PNG_FILES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(pngs[size])
    with open(os.path.join(folder, "icon.ico"), "wb") as f:
        f.write(pack_ico([(s, pngs[s]) for s in ICO_SIZES]))
    with open(os.path.join(folder, "icon.icns"), "wb") as f:
        f.write(pack_icns([(t, pngs[s]) for t, s in ICNS_TYPES]))


def main(argv):
    if "--check" not in argv:
        build()
    problems = check_all()
    for p in problems:
        print("icon check:", p, file=sys.stderr)
    if problems:
        return 1
    print("icons ok:", ", ".join(n for n, _ in PNG_FILES), "icon.ico", "icon.icns")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
