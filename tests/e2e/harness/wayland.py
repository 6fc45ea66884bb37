"""Windows under the headless Wayland compositor (E2E_DISPLAY=wayland).

Wayland gives no client a list of other clients' windows, and weston's headless backend has no
seat: nobody can type or click. So windows are read over AT-SPI (the program's frames, their
titles and sizes), and what a user would do with keys is done through the actions that the
program's GtkApplication exports on the session bus (org.gtk.Actions: the same actions that its
keys trigger, and what a desktop shell calls). Positions do not exist for Wayland clients: every
frame reports 0,0.
"""
import os
import subprocess

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

from . import a11y  # noqa: E402
from .home import APP_ID  # noqa: E402
from .waiting import holds_for, wait_until  # noqa: E402

APP_PATH = "/" + APP_ID.replace(".", "/")
# The size of weston's headless output (run.sh) and the height of its desktop shell's panel.
OUTPUT = (1920, 1080)
PANEL = 32


def activate_action(name, window_id=None, timeout_ms=5000):
    """Activate an action of the program's GtkApplication over the session bus: "quit" of the
    application, or with window_id (1 for the first window it made) one of that window."""
    path = APP_PATH if window_id is None else f"{APP_PATH}/window/{window_id}"
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync(APP_ID, path, "org.gtk.Actions", "Activate", GLib.Variant("(sava{sv})", (name, [], {})),
                  None, Gio.DBusCallFlags.NONE, timeout_ms, None)


class Window:
    """A top-level window of the program as AT-SPI shows it (a frame with a title)."""

    def __init__(self, acc, pid):
        self.acc = acc
        self.pid = pid
        self.title = a11y.name(acc)

    def __repr__(self):
        return f"<Wayland window pid={self.pid} {self.title!r} {self.frame_size()}>"

    def __eq__(self, other):
        return isinstance(other, Window) and other.acc == self.acc

    def __hash__(self):
        return hash((self.pid, self.title))

    def frame_size(self):
        """(width, height) of the whole surface: client-side title bar, and shadows unless the
        window is maximized or in full screen."""
        return a11y.extents(self.acc)[2:]

    def inner_size(self):
        """(width, height) of the web view, the window's content."""
        def size():
            doc = a11y.find(self.acc, role_=pyatspi.ROLE_DOCUMENT_WEB)
            if doc is None:
                return None
            try:
                return a11y.extents(doc)[2:]
            except (NotImplementedError, GLib.GError):  # that document was replaced meanwhile (the hand-over)
                return None
        return wait_until(size, 10, f"the web view of {self}")

    def geometry(self):
        width, height = self.inner_size()
        return {"width": width, "height": height,
                "map_state": "IsViewable" if a11y.showing(self.acc) else "IsUnMapped"}

    def wait_geometry(self, pred, timeout=5):
        return wait_until(lambda: (lambda g: g if pred(g) else None)(self.geometry()), timeout,
                          f"geometry of {self}")

    def is_fullscreen(self):
        return tuple(self.frame_size()) == OUTPUT

    def is_maximized(self):
        return tuple(self.frame_size()) == (OUTPUT[0], OUTPUT[1] - PANEL)

    def exists(self):
        return a11y.showing(self.acc) and any(w.acc == self.acc for w in windows(self.pid))

    def wait_gone(self, timeout=5):
        wait_until(lambda: not self.exists(), timeout, f"{self} to disappear")

    def key(self, *keys):
        raise AssertionError(f"no keyboard under the headless Wayland compositor (keys {keys})")


def windows(pid=None, title=None):
    """The showing frames of the program with process `pid` (any, when None), optionally with a
    title equal to `title` (a str) or matching it (a compiled regex)."""
    from .app import binary
    app_name = os.path.basename(binary())
    out = []
    for app in a11y.applications():
        if a11y.name(app) != app_name or (pid is not None and a11y._safe(app.get_process_id) != pid):
            continue
        a11y._safe(app.clear_cache)
        for top in a11y.children(app):
            if a11y.role(top) != pyatspi.ROLE_FRAME or not a11y.showing(top):
                continue
            w = Window(top, a11y._safe(app.get_process_id))
            if title is not None:
                if isinstance(title, str) and w.title != title:
                    continue
                if not isinstance(title, str) and not title.search(w.title):
                    continue
            out.append(w)
    return out


def assert_no_window(pid=None, title=None, for_seconds=1.0):
    holds_for(lambda: windows(pid, title), for_seconds, "unexpected window")


def screenshot(path):
    """The output as PNG, through weston's screenshooter (run.sh starts weston with --debug)."""
    folder = os.path.dirname(path)
    before = set(os.listdir(folder))
    subprocess.run(["weston-screenshooter"], cwd=folder, timeout=20, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    made = sorted(n for n in set(os.listdir(folder)) - before if n.endswith(".png"))
    if made:
        os.replace(os.path.join(folder, made[-1]), path)
    return path
