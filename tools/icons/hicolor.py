#!/usr/bin/python3
"""Writes the application icon in the layout of the hicolor icon theme, from the drawing of
make_icons.py (the one artwork of the icon):

  <out>/<N>x<N>/apps/<id>.png             N = 16, 24, 32, 48, 64, 128, 256, 512 (8-bit RGBA)
  <out>/scalable/apps/<id>.svg            the same picture as vector paths
  <out>/symbolic/apps/<id>-symbolic.svg   the emblem alone, one flat colour, 16 x 16

Usage: hicolor.py <out> <application id>

The bitmaps are the rasteriser's output, so the 32, 128 and 256 pixel files equal the committed
icons/32x32.png, icons/128x128.png and icons/128x128@2x.png byte for byte. The SVGs use plain
filled paths only (no masks, no clipping, no CSS): GTK recolours a symbolic icon by overriding
the fill of every shape, which would turn a mask into a solid block.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emblem  # noqa: E402
import make_icons  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
SCALABLE_SIZE = 128.0
SYMBOLIC_SIZE = 16.0
SYMBOLIC_FILL = "#2e3436"  # GTK replaces it with the foreground colour of the theme


def fmt(v):
    s = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def _lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def _split(p0, p1, p2, p3, t):
    """Both halves of a cubic Bezier cut at t (de Casteljau)."""
    p01, p12, p23 = _lerp(p0, p1, t), _lerp(p1, p2, t), _lerp(p2, p3, t)
    p012, p123 = _lerp(p01, p12, t), _lerp(p12, p23, t)
    mid = _lerp(p012, p123, t)
    return (p0, p01, p012, mid), (mid, p123, p23, p3)


def _t_at_x(curve, x):
    """Parameter where a cubic whose x grows (or falls) monotonically reaches x."""
    lo, hi = 0.0, 1.0
    grows = curve[3][0] > curve[0][0]
    for _ in range(60):
        mid = (lo + hi) / 2.0
        u = 1.0 - mid
        bx = (u ** 3 * curve[0][0] + 3 * u * u * mid * curve[1][0] + 3 * u * mid * mid * curve[2][0]
              + mid ** 3 * curve[3][0])
        if (bx < x) == grows:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2.0


def nib_with_cuts(scale, dx, dy):
    """The nib as one closed path with its slit and breather hole cut out (the keyhole shape
    that the rasteriser removes), in SVG path data, mapped by scale and offset."""
    (start, segs) = emblem.NIB_START, emblem.NIB_SEGMENTS
    right = (start, segs[0][1], segs[0][2], segs[0][3])
    left_start = segs[3][1]
    left = (left_start, segs[4][1], segs[4][2], segs[4][3])
    hx, hy, hr = emblem.HOLE
    half = emblem.SLIT_WIDTH / 2.0
    _, right_rest = _split(*right, _t_at_x(right, hx + half))
    left_part, _ = _split(*left, _t_at_x(left, hx - half))
    hole_y = hy - math.sqrt(hr * hr - half * half)  # where the slit meets the hole

    def p(pt):
        return "%s %s" % (fmt(pt[0] * scale + dx), fmt(pt[1] * scale + dy))

    r = fmt(hr * scale)
    return "".join([
        "M", p(right_rest[0]),
        "C", ",".join(p(q) for q in right_rest[1:]),
        "L", p(segs[1][1]), "L", p(segs[2][1]), "L", p(left_start),
        "C", ",".join(p(q) for q in left_part[1:]),
        "L", p((hx - half, hole_y)),
        # The long way round the hole, through its bottom, to the slit's other side.
        "A", r, " ", r, " 0 1 0 ", p((hx + half, hole_y)),
        "Z"])


def bar_rect(scale, dx, dy):
    bx, by, bw, bh, br = emblem.BAR
    return tuple(fmt(v) for v in (bx * scale + dx, by * scale + dy, bw * scale, bh * scale, br * scale))


def scalable_svg():
    size = SCALABLE_SIZE
    s = make_icons.EMBLEM_SCALE * size / 100.0
    dx, dy = size / 2.0 - 50.0 * s, size / 2.0 - 46.0 * s
    x, y, w, h, r = bar_rect(s, dx, dy)
    stops = "".join('<stop offset="%s" stop-color="%s"/>' % (fmt(o), c) for o, c in emblem.GOLD_STOPS)
    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
        % ((fmt(size),) * 4),
        '<defs><linearGradient id="gold" gradientUnits="userSpaceOnUse" x1="0" y1="%s" x2="0" y2="%s">'
        '%s</linearGradient></defs>' % (y, fmt(float(y) + float(h)), stops),
        '<rect width="%s" height="%s" rx="%s" fill="%s"/>'
        % (fmt(size), fmt(size), fmt(make_icons.CORNER * size), emblem.BLUE),
        '<path fill="%s" d="%s"/>' % (emblem.WHITE, nib_with_cuts(s, dx, dy)),
        '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="url(#gold)"/>' % (x, y, w, h, r),
        "</svg>", ""])


def symbolic_svg():
    size = SYMBOLIC_SIZE
    top, bottom = emblem.NIB_START[1], emblem.BAR[1] + emblem.BAR[3]
    s = (size - 1.0) / (bottom - top)  # the emblem's full height, half a pixel free above and below
    dx, dy = size / 2.0 - 50.0 * s, 0.5 - top * s
    x, y, w, h, r = bar_rect(s, dx, dy)
    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">',
        '<path fill="%s" d="%s"/>' % (SYMBOLIC_FILL, nib_with_cuts(s, dx, dy)),
        '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (x, y, w, h, r, SYMBOLIC_FILL),
        "</svg>", ""])


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 3:
        print("usage: hicolor.py <out> <application id>", file=sys.stderr)
        return 2
    out, app_id = argv[1], argv[2]
    for size in SIZES:
        write(os.path.join(out, "%dx%d" % (size, size), "apps", app_id + ".png"),
              make_icons.encode_png(make_icons.draw(size), size))
    write(os.path.join(out, "scalable", "apps", app_id + ".svg"), scalable_svg())
    write(os.path.join(out, "symbolic", "apps", app_id + "-symbolic.svg"), symbolic_svg())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
