"""Window helpers over wmctrl, xdotool, xprop and xwininfo (openbox is the window manager)."""
import re
import subprocess

from .waiting import holds_for, wait_until


def _run(*cmd, check=True, timeout=10):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                       stdin=subprocess.DEVNULL)
    if check and p.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} failed ({p.returncode}): {p.stderr.decode(errors='replace')}")
    return p.stdout.decode("utf-8", errors="replace")


class Window:
    """A managed top-level window (as listed by the window manager)."""

    def __init__(self, wid, pid, title):
        self.id = wid          # int X window id
        self.pid = pid
        self.title = title

    @property
    def hex(self):
        return f"0x{self.id:08x}"

    def __repr__(self):
        return f"<Window {self.hex} pid={self.pid} {self.title!r}>"

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    # ----- reading
    def geometry(self):
        """Client area: dict(x, y, width, height) in root coordinates (xwininfo)."""
        out = _run("xwininfo", "-id", str(self.id))
        g = {}
        for key, name in (("Absolute upper-left X", "x"), ("Absolute upper-left Y", "y"),
                          ("Width", "width"), ("Height", "height")):
            m = re.search(rf"^\s*{key}:\s*(-?\d+)", out, re.M)
            g[name] = int(m.group(1))
        g["map_state"] = re.search(r"Map State:\s*(\w+)", out).group(1)
        return g

    def frame_extents(self):
        """(left, right, top, bottom) of the window manager's frame, or None."""
        vals = self.prop_ints("_NET_FRAME_EXTENTS")
        return tuple(vals) if vals else None

    def frame_geometry(self):
        g = self.geometry()
        left, right, top, bottom = self.frame_extents() or (0, 0, 0, 0)
        return {"x": g["x"] - left, "y": g["y"] - top,
                "width": g["width"] + left + right, "height": g["height"] + top + bottom}

    def centre_offset(self):
        """How far the frame's centre lies from the screen's centre, (dx, dy) in pixels."""
        f = self.frame_geometry()
        sw, sh = screen_size()
        return f["x"] + f["width"] / 2 - sw / 2, f["y"] + f["height"] / 2 - sh / 2

    def placed_by_program(self):
        """Did the program place the window itself (PPosition in WM_NORMAL_HINTS)? GDK writes
        0, 0 there and moves the window before mapping it."""
        return "program specified location" in self.normal_hints()

    def wait_centred(self, timeout=5):
        """Wait until the window is shown centred on the screen, placed there by the program
        (some window managers centre dialogs of their own accord, others put a window that asks
        for no place in a corner)."""
        def centred():
            if self.geometry()["map_state"] != "IsViewable":
                return None
            dx, dy = self.centre_offset()
            return abs(dx) <= 2 and abs(dy) <= 25
        wait_until(centred, timeout, f"{self} centred on the screen (offset {self.centre_offset()})")
        assert self.placed_by_program(), f"{self} asks for no place: {self.normal_hints()}"

    def prop(self, name):
        """Raw xprop text after '=' (or None when unset)."""
        out = _run("xprop", "-id", str(self.id), name, check=False)
        if "=" not in out:
            return None
        return out.split("=", 1)[1].strip()

    def prop_ints(self, name):
        v = self.prop(name)
        if v is None:
            return []
        return [int(x, 0) for x in re.findall(r"-?(?:0x[0-9a-fA-F]+|\d+)", v)]

    def state(self):
        """The set of _NET_WM_STATE atoms, e.g. {"_NET_WM_STATE_MAXIMIZED_VERT", ...}."""
        v = self.prop("_NET_WM_STATE")
        return set(a.strip() for a in v.split(",")) if v else set()

    def window_type(self):
        v = self.prop("_NET_WM_WINDOW_TYPE")
        return set(a.strip() for a in v.split(",")) if v else set()

    def transient_for(self):
        # xprop shows this one as "WM_TRANSIENT_FOR(WINDOW): window id # 0x...", without "=".
        out = _run("xprop", "-id", str(self.id), "WM_TRANSIENT_FOR", check=False)
        m = re.search(r"window id # (0x[0-9a-fA-F]+)", out)
        return int(m.group(1), 16) if m else None

    def normal_hints(self):
        """WM_NORMAL_HINTS as xprop prints it (min/max size lines)."""
        return _run("xprop", "-id", str(self.id), "WM_NORMAL_HINTS", check=False)

    def min_size(self):
        m = re.search(r"minimum size:\s*(\d+) by (\d+)", self.normal_hints())
        return (int(m.group(1)), int(m.group(2))) if m else None

    def is_maximized(self):
        s = self.state()
        return {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"} <= s

    def is_minimized(self):
        return "_NET_WM_STATE_HIDDEN" in self.state()

    def is_fullscreen(self):
        return "_NET_WM_STATE_FULLSCREEN" in self.state()

    def is_active(self):
        return active_window_id() == self.id

    def exists(self):
        return any(w.id == self.id for w in windows())

    # ----- acting
    def activate(self):
        _run("xdotool", "windowactivate", str(self.id), check=False)
        wait_until(self.is_active, 5, f"{self} to become active")

    def key(self, *keys):
        """Activate the window and type the key chords (xdotool syntax, e.g. "ctrl+q")."""
        self.activate()
        _run("xdotool", "key", "--clearmodifiers", *keys)

    def type_text(self, s):
        self.activate()
        _run("xdotool", "type", "--delay", "20", s)

    def move(self, x, y):
        _run("xdotool", "windowmove", str(self.id), str(x), str(y))

    def resize(self, width, height):
        _run("xdotool", "windowsize", str(self.id), str(width), str(height))

    def _wm_state(self, action, *props):
        _run("wmctrl", "-i", "-r", self.hex, "-b", ",".join((action,) + props))

    def maximize(self):
        self._wm_state("add", "maximized_vert", "maximized_horz")
        wait_until(self.is_maximized, 5, f"{self} maximized")

    def unmaximize(self):
        self._wm_state("remove", "maximized_vert", "maximized_horz")
        wait_until(lambda: not self.is_maximized(), 5, f"{self} unmaximized")

    def fullscreen(self, on=True):
        self._wm_state("add" if on else "remove", "fullscreen")
        wait_until(lambda: self.is_fullscreen() == on, 5, f"{self} fullscreen={on}")

    def minimize(self):
        _run("xdotool", "windowminimize", str(self.id))
        wait_until(self.is_minimized, 5, f"{self} minimized")

    def close(self):
        """A polite close (the window manager's close: delete-event in the program)."""
        _run("wmctrl", "-i", "-c", self.hex)

    def wait_gone(self, timeout=5):
        wait_until(lambda: not self.exists(), timeout, f"{self} to disappear")

    def wait_geometry(self, pred, timeout=5):
        return wait_until(lambda: (lambda g: g if pred(g) else None)(self.geometry()), timeout,
                          f"geometry of {self}")


def windows(pid=None, title=None):
    """Managed top-level windows (iconified ones included), optionally of one process and/or with
    a title equal to `title` (a str) or matching it (a compiled regex)."""
    try:
        out = _run("wmctrl", "-lp")
    except RuntimeError:
        return []
    res = []
    for line in out.splitlines():
        # "<id> <desktop> <pid> <client machine> <title>"
        parts = line.split(None, 4)
        if len(parts) < 4:
            continue
        w = Window(int(parts[0], 16), int(parts[2]), parts[4] if len(parts) == 5 else "")
        if pid is not None and w.pid != pid:
            continue
        if title is not None:
            if isinstance(title, str) and w.title != title:
                continue
            if not isinstance(title, str) and not title.search(w.title):
                continue
        res.append(w)
    return res


def wait_window(pid=None, title=None, timeout=10):
    return wait_until(lambda: (windows(pid, title) or [None])[0], timeout,
                      f"a window pid={pid} title={title!r}")


def dialog_windows(pid=None, title=None):
    """The managed windows of the dialog type, oldest first (see windows())."""
    return [w for w in windows(pid, title) if "_NET_WM_WINDOW_TYPE_DIALOG" in w.window_type()]


def wait_dialog_window(pid=None, title=None, timeout=5):
    """The newest dialog window, once the window manager has it: a dialog can reach AT-SPI before
    its window is managed."""
    return wait_until(lambda: (dialog_windows(pid, title) or [None])[-1], timeout,
                      f"a dialog window pid={pid} title={title!r}")


def assert_no_window(pid=None, title=None, for_seconds=1.0):
    holds_for(lambda: windows(pid, title), for_seconds, "unexpected window")


def active_window_id():
    out = _run("xdotool", "getactivewindow", check=False).strip()
    return int(out) if out.isdigit() else None


def active_window():
    wid = active_window_id()
    for w in windows():
        if w.id == wid:
            return w
    return None


def screen_size():
    out = _run("xwininfo", "-root")
    w = int(re.search(r"Width:\s*(\d+)", out).group(1))
    h = int(re.search(r"Height:\s*(\d+)", out).group(1))
    return w, h


def screenshot(path):
    """Save the whole screen as PNG (through a short-lived GDK process)."""
    code = ("import gi,sys; gi.require_version('Gdk','3.0'); from gi.repository import Gdk;"
            "w=Gdk.get_default_root_window(); pb=Gdk.pixbuf_get_from_window(w,0,0,w.get_width(),w.get_height());"
            "pb.savev(sys.argv[1],'png',[],[])")
    subprocess.run(["/usr/bin/python3", "-c", code, path], timeout=20, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    return path
