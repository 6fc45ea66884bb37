"""The nib emblem shared by the logo and the application icons.

Coordinates are in a 100 x 100 box, y pointing down. The nib stands with its
tip at the top; its slit and breather hole are cut out of it; it stands on a
short gold bar.
"""

# Nib outline: start point and cubic / line segments, closed at the end.
NIB_START = (50.0, 4.0)
NIB_SEGMENTS = [
    ("C", (55.0, 18.0), (77.0, 32.0), (77.0, 50.0)),
    ("L", (70.0, 70.0)),
    ("L", (30.0, 70.0)),
    ("L", (23.0, 50.0)),
    ("C", (23.0, 32.0), (45.0, 18.0), (50.0, 4.0)),
]

# Breather hole (centre x, centre y, radius) and the slit running from the
# tip down into the hole.
HOLE = (50.0, 45.0, 6.0)
SLIT_TOP = 0.0
SLIT_WIDTH = 3.0

# The bar under the nib: x, y, width, height, corner radius.
BAR = (25.0, 76.0, 50.0, 12.0, 3.0)

# Gold of the bar: offset (0..1) and colour, top to bottom.
GOLD_STOPS = [(0.0, "#E5A828"), (0.55, "#C88616"), (1.0, "#A86C0C")]

BLUE = "#0B1F4D"
WHITE = "#FFFFFF"


def slit_rect(width=SLIT_WIDTH):
    """The slit as (x, y, w, h): from above the tip to the centre of the hole."""
    cx, cy, _ = HOLE
    return (cx - width / 2.0, SLIT_TOP, width, cy - SLIT_TOP)


def _cubic(p0, p1, p2, p3, steps):
    pts = []
    for i in range(1, steps + 1):
        t = i / steps
        u = 1.0 - t
        x = u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0]
        y = u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]
        pts.append((x, y))
    return pts


def nib_polygon(steps=48):
    """The nib outline flattened to a polygon."""
    pts = [NIB_START]
    cur = NIB_START
    for seg in NIB_SEGMENTS:
        if seg[0] == "C":
            pts.extend(_cubic(cur, seg[1], seg[2], seg[3], steps))
            cur = seg[3]
        else:
            pts.append(seg[1])
            cur = seg[1]
    if pts[-1] == pts[0]:
        pts.pop()
    return pts


def nib_path_data(fmt, scale=1.0, dx=0.0, dy=0.0):
    """The nib outline as SVG path data, mapped by scale and offset."""
    def p(pt):
        return "%s %s" % (fmt(pt[0] * scale + dx), fmt(pt[1] * scale + dy))

    out = ["M" + p(NIB_START)]
    for seg in NIB_SEGMENTS:
        if seg[0] == "C":
            out.append("C" + ",".join(p(q) for q in seg[1:]))
        else:
            out.append("L" + p(seg[1]))
    out.append("Z")
    return "".join(out)
