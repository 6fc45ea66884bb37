"""Which display the run has (run.sh's E2E_DISPLAY): Xvfb with openbox, or weston's headless
Wayland backend. Window helpers that work in both modes go through here."""
import os

WAYLAND = os.environ.get("E2E_DISPLAY", "x11") == "wayland"


def windows(pid=None, title=None):
    """The program's (or every) top-level windows, as the mode lets a test see them."""
    if WAYLAND:
        from . import wayland
        return wayland.windows(pid, title)
    from . import x11
    return x11.windows(pid, title)


def screenshot(path):
    if WAYLAND:
        from . import wayland
        return wayland.screenshot(path)
    from . import x11
    return x11.screenshot(path)
