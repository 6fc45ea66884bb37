#!/usr/bin/python3
"""Writes ui/logo.svg: the nib emblem, the product name and a tag line.

The letters are simple geometric forms built from rectangles, polygons and
elliptical bands, so every letter is a filled outline and no font is needed.
All contours of a word are wound the same way (clockwise on screen) and the
word is filled with the non-zero rule, so overlapping strokes merge; the
counters of closed rings are wound the other way and stay open.

Usage: /usr/bin/python3 tools/icons/make_logo.py [output.svg]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emblem  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# --- contours -------------------------------------------------------------
# A contour is (start, [segments]); a segment is ("L", (x, y)) or
# ("A", rx, ry, large, sweep, (x, y)). Contours close back to their start.

def _area(points):
    a = 0.0
    for i, (x0, y0) in enumerate(points):
        x1, y1 = points[(i + 1) % len(points)]
        a += x0 * y1 - x1 * y0
    return a / 2.0


def polygon(points):
    """A closed polygon, wound clockwise on screen (y down)."""
    pts = list(points)
    if _area(pts) < 0:
        pts.reverse()
    return (pts[0], [("L", p) for p in pts[1:]])


def rect(x0, y0, x1, y1):
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def _arc_pieces(cx, cy, rx, ry, a0, a1):
    """Arc segments along an ellipse from angle a0 to a1 (degrees)."""
    n = max(1, int(math.ceil(abs(a1 - a0) / 90.0)))
    segs = []
    sweep = 1 if a1 > a0 else 0
    for i in range(1, n + 1):
        t = math.radians(a0 + (a1 - a0) * i / n)
        segs.append(("A", rx, ry, 0, sweep, (cx + rx * math.cos(t), cy + ry * math.sin(t))))
    return segs


def _pt(cx, cy, rx, ry, a):
    t = math.radians(a)
    return (cx + rx * math.cos(t), cy + ry * math.sin(t))


def band(cx, cy, rx, ry, a0, a1, w):
    """A stroke of width w along the ellipse (cx, cy, rx, ry) from a0 to a1.

    Angles are in degrees, measured clockwise on screen from the +x axis.
    """
    if a1 < a0:
        a0, a1 = a1, a0
    h = w / 2.0
    ro, so = rx + h, ry + h
    ri, si = rx - h, ry - h
    start = _pt(cx, cy, ro, so, a0)
    segs = _arc_pieces(cx, cy, ro, so, a0, a1)
    segs.append(("L", _pt(cx, cy, ri, si, a1)))
    segs.extend(_arc_pieces(cx, cy, ri, si, a1, a0))
    return (start, segs)


def ring(cx, cy, rx, ry, w):
    """A closed elliptical ring: outer contour clockwise, counter the other way."""
    h = w / 2.0
    outer = (_pt(cx, cy, rx + h, ry + h, 0), _arc_pieces(cx, cy, rx + h, ry + h, 0, 360))
    inner = (_pt(cx, cy, rx - h, ry - h, 0), _arc_pieces(cx, cy, rx - h, ry - h, 360, 0))
    return [outer, inner]


def path_data(contours, scale, dx, dy):
    def p(pt):
        return fmt(pt[0] * scale + dx) + " " + fmt(pt[1] * scale + dy)

    out = []
    for start, segs in contours:
        out.append("M" + p(start))
        for s in segs:
            if s[0] == "L":
                out.append("L" + p(s[1]))
            else:
                _, rx, ry, large, sweep, end = s
                out.append("A%s %s 0 %d %d %s" % (fmt(rx * scale), fmt(ry * scale), large, sweep, p(end)))
        out.append("Z")
    return "".join(out)


# --- the name: cap height 30, x-height 22, stroke 4.4 (baseline y = 0) ------

W = 4.4
X = 22.0
CAP = 30.0


def g_O():
    return ring(15.5, -15, 15.5 - W / 2, 15 - W / 2, W), 31.0


def g_r():
    c = [rect(0, -X, W, 0), band(10.5, -11.5, 10.5 - W / 2, 11.5 - W / 2, 180, 290, W)]
    return c, 13.5


def g_v():
    a = 4.8  # horizontal thickness of each leg
    c = [polygon([(0, -X), (a, -X), (9.5, -10.6), (19 - a, -X), (19, -X), (10.9, 0), (8.1, 0)])]
    return c, 19.0


def g_e():
    r = 11.0 - W / 2
    c = [band(11, -11, r, r, 40, 360, W), rect(W / 2 + 0.3, -11 - W * 0.45, 21.7, -11 + W * 0.45)]
    return c, 22.0


def g_l():
    return [rect(0, -32, W, 0)], W


def g_L():
    return [rect(0, -CAP, W, 0), rect(0, -W, 17, 0)], 17.0


def g_u():
    r = 9.5 - W / 2
    c = [rect(0, -X, W, -9.5), band(9.5, -9.5, r, r, 0, 180, W), rect(19 - W, -X, 19, 0)]
    return c, 19.0


def g_m():
    r = 8.6 - W / 2
    cy = -X + 8.6
    c = [rect(0, -X, W, 0), band(8.6, cy, r, r, 180, 360, W), rect(12.8, cy, 12.8 + W, 0),
         band(21.4, cy, r, r, 180, 360, W), rect(30 - W, cy, 30, 0)]
    return c, 30.0


def g_a():
    c = ring(11, -11, 11 - W / 2, 11 - W / 2, W) + [rect(22 - W, -X, 22, 0)]
    return c, 22.0


def g_t():
    return [rect(3.2, -28.5, 3.2 + W, 0), rect(0, -X, 13, -X + W * 0.9)], 13.0


NAME_GLYPHS = {"O": g_O, "r": g_r, "v": g_v, "e": g_e, "l": g_l, "L": g_L,
               "u": g_u, "m": g_m, "a": g_a, "t": g_t}

# Extra room around each letter, by letter: (before, after).
NAME_KERN = {"O": (0.0, -0.6), "r": (0, -1.0), "v": (-0.4, -0.4), "t": (0, -0.8)}


# --- the tag line: capitals of height 10, stroke 1.6 ------------------------

S = 1.6
C = 10.0


def c_S():
    h = S / 2
    rx, ry = 3.0, (C - 2 * S) / 4 + h / 2
    top = -C + h + ry
    bot = -h - ry
    return [band(3.8, top, rx, ry, 80, 325, S), band(3.8, bot, rx, ry, -100, 145, S)], 7.6


def c_I():
    return [rect(0, -C, S, 0)], S


def c_T():
    return [rect(0, -C, 7.6, -C + S), rect(3.0, -C, 3.0 + S, 0)], 7.6


def c_E():
    return [rect(0, -C, S, 0), rect(0, -C, 6.2, -C + S), rect(0, -5.8, 5.6, -4.2), rect(0, -S, 6.2, 0)], 6.2


def c_M():
    c = [polygon([(0, 0), (0, -C), (1.9, -C), (4.6, -4.0), (7.3, -C), (9.2, -C), (9.2, 0),
                  (7.6, 0), (7.6, -6.9), (5.3, -1.9), (3.9, -1.9), (1.6, -6.9), (1.6, 0)])]
    return c, 9.2


def _a_parts():
    return [polygon([(0, 0), (3.7, -C), (5.5, -C), (1.75, 0)]),
            polygon([(3.7, -C), (5.5, -C), (9.2, 0), (7.45, 0)]),
            rect(1.6, -3.7, 7.6, -2.1)]


def c_A():
    return _a_parts(), 9.2


def c_Atilde():
    t = 1.2
    c = _a_parts() + [band(3.3, -12.6, 1.3, 0.8, 175, 365, t), band(5.9, -12.6, 1.3, 0.8, -5, 185, t)]
    return c, 9.2


def c_D():
    h = S / 2
    c = [rect(0, -C, S, 0), rect(0, -C, 3.2, -C + S), rect(0, -S, 3.2, 0),
         band(3.2, -5, 4.6 - h, 5 - h, -90, 90, S)]
    return c, 7.8


def c_G():
    h = S / 2
    cx, rx, ry = 4.7, 4.7 - h, 5 - h
    c = [band(cx, -5, rx, ry, 20, 320, S), rect(4.9, -5.6, 9.4, -4.0), rect(9.4 - S, -5.6, 9.4, -1.9)]
    return c, 9.4


def c_O():
    h = S / 2
    return ring(5, -5, 5 - h, 5 - h, S), 10.0


TAG_KERN = {"T": (-0.7, -0.7), "A": (-0.4, -0.4), "Ã": (-0.4, -0.4)}

TAG_GLYPHS = {"S": c_S, "I": c_I, "T": c_T, "E": c_E, "M": c_M, "A": c_A,
              "Ã": c_Atilde, "D": c_D, "G": c_G, "O": c_O}


def set_line(text, glyphs, gap, space, kern=None):
    """Lays out a line of letters; returns (contours, width) in design units."""
    kern = kern or {}
    x = 0.0
    out = []
    first = True
    for ch in text:
        if ch == " ":
            x += space
            first = True
            continue
        before, after = kern.get(ch, (0.0, 0.0))
        if not first:
            x += gap + before
        contours, adv = glyphs[ch]()
        for start, segs in contours:
            out.append(_shift((start, segs), x))
        x += adv + after
        first = False
    return out, x


def _shift(contour, dx):
    start, segs = contour
    mv = lambda p: (p[0] + dx, p[1])  # noqa: E731
    new = []
    for s in segs:
        if s[0] == "L":
            new.append(("L", mv(s[1])))
        else:
            new.append(s[:5] + (mv(s[5]),))
    return (mv(start), new)


# --- the document -----------------------------------------------------------

TAG_LINE = "SISTEMA DE GESTÃO"

TEXT_X = 74.0          # left edge of the lettering
NAME_BASE = 44.0       # baseline of the name
NAME_WIDTH = 258.0     # width of "Orvel Lumatra"
TAG_BASE = 62.0        # baseline of the tag line
TAG_CAP = 6.4          # cap height of the tag line

EMBLEM_X, EMBLEM_Y, EMBLEM_SCALE = -8.0, 4.1, 0.78


def build_svg():
    gap, space = 3.4, 13.0
    orvel, orvel_w = set_line("Orvel", NAME_GLYPHS, gap, 0, NAME_KERN)
    lumatra, lumatra_w = set_line("Lumatra", NAME_GLYPHS, gap, 0, NAME_KERN)
    total = orvel_w + space + lumatra_w
    s = NAME_WIDTH / total
    name_a = path_data(orvel, s, TEXT_X, NAME_BASE)
    name_b = path_data(lumatra, s, TEXT_X + (orvel_w + space) * s, NAME_BASE)

    tag, tag_w = set_line(TAG_LINE, TAG_GLYPHS, 3.1, 7.0, TAG_KERN)
    ts = TAG_CAP / C
    tag_d = path_data(tag, ts, TEXT_X + 1.0, TAG_BASE)

    es, ex, ey = EMBLEM_SCALE, EMBLEM_X, EMBLEM_Y
    nib = emblem.nib_path_data(fmt, es, ex, ey)
    hx, hy, hr = emblem.HOLE
    sx, sy, sw, sh = emblem.slit_rect()
    bx, by, bw, bh, br = emblem.BAR

    def m(v, off):
        return fmt(v * es + off)

    stops = "".join('<stop offset="%s" stop-color="%s"/>' % (
        "%d%%" % round(o * 100), c) for o, c in emblem.GOLD_STOPS)

    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 340 80" width="1360" height="320">',
        "<title>Orvel Lumatra</title>",
        "<defs>",
        '<linearGradient id="ouro" x1="0" y1="0" x2="0" y2="1">%s</linearGradient>' % stops,
        '<mask id="furos" maskUnits="userSpaceOnUse" x="0" y="0" width="340" height="80">',
        '<rect width="340" height="80" fill="#fff"/>',
        '<rect x="%s" y="%s" width="%s" height="%s" fill="#000"/>' % (
            m(sx, ex), m(sy, ey), fmt(sw * es), fmt(sh * es)),
        '<circle cx="%s" cy="%s" r="%s" fill="#000"/>' % (m(hx, ex), m(hy, ey), fmt(hr * es)),
        "</mask>",
        "</defs>",
        '<path fill="#fff" mask="url(#furos)" d="%s"/>' % nib,
        '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="url(#ouro)"/>' % (
            m(bx, ex), m(by, ey), fmt(bw * es), fmt(bh * es), fmt(br * es)),
        '<path fill="#fff" d="%s"/>' % name_a,
        '<path fill="url(#ouro)" d="%s"/>' % name_b,
        '<path fill="#94A3B8" d="%s"/>' % tag_d,
        "</svg>",
    ]
    return "\n".join(parts) + "\n"


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(ROOT, "ui", "logo.svg")
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(build_svg())
    print("wrote", out)


if __name__ == "__main__":
    main(sys.argv)
