"""Desktop integration: the window icon (icon theme, or the embedded one), and the application
identifier and window class that the desktop entry promises.

The entry and the icons are taken from where the program under test was installed: <prefix>/share
next to <prefix>/bin/orvel-lumatra (an install or an unpacked package), else the build tree
(data/ and icons/hicolor/ next to the binary, as the install step lays them out).
"""
import configparser
import os
import shutil

import gi
import pytest

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

from harness import app as app_mod  # noqa: E402
from harness import x11  # noqa: E402
from harness.waiting import wait_until  # noqa: E402
from harness.home import APP_ID  # noqa: E402

# The sizes the program hands to the window manager from the icon theme, and the built-in ones.
THEME_WINDOW_ICONS = [(16, 16), (32, 32), (48, 48), (64, 64), (128, 128)]
EMBEDDED_WINDOW_ICONS = [(32, 32), (64, 64)]


def _bin_dir():
    return os.path.dirname(os.path.realpath(app_mod.binary()))


def _installed_share():
    share = os.path.join(os.path.dirname(_bin_dir()), "share")
    return share if os.path.isfile(os.path.join(share, "applications", APP_ID + ".desktop")) else None


def desktop_entry():
    share = _installed_share()
    path = (os.path.join(share, "applications", APP_ID + ".desktop") if share
            else os.path.join(_bin_dir(), "data", APP_ID + ".desktop"))
    assert os.path.isfile(path), f"no desktop entry next to the program under test: {path}"
    cp = configparser.ConfigParser(interpolation=None)
    cp.optionxform = str
    cp.read(path, encoding="utf-8")
    return path, cp["Desktop Entry"]


def hicolor():
    """The program's hicolor theme folder: installed, or laid out in the build tree."""
    share = _installed_share()
    base = os.path.join(share, "icons", "hicolor") if share else os.path.join(_bin_dir(), "icons", "hicolor")
    assert os.path.isfile(os.path.join(base, "32x32", "apps", APP_ID + ".png")), f"no icons in {base}"
    return base


def theme_png(width):
    return os.path.join(hicolor(), f"{width}x{width}", "apps", APP_ID + ".png")


def install_theme_icons(home):
    """Put every icon where the user's icon theme finds them ($XDG_DATA_HOME/icons/hicolor)."""
    shutil.copytree(hicolor(), os.path.join(home.data, "icons", "hicolor"), dirs_exist_ok=True)


def window_icons(window):
    """_NET_WM_ICON of a window: {(width, height): [ARGB, ...]}."""
    out = x11._run("xprop", "-id", str(window.id), "-f", "_NET_WM_ICON", "32c", " = $0+",
                           "_NET_WM_ICON", check=False)
    if "=" not in out:
        return {}
    vals = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    icons, i = {}, 0
    while i + 2 <= len(vals):
        w, h = vals[i], vals[i + 1]
        icons[(w, h)] = vals[i + 2:i + 2 + w * h]
        i += 2 + w * h
    return icons


def png_argb(path):
    pb = GdkPixbuf.Pixbuf.new_from_file(path)
    assert pb.get_has_alpha() and pb.get_n_channels() == 4
    data, stride = pb.get_pixels(), pb.get_rowstride()
    out = []
    for y in range(pb.get_height()):
        for x in range(pb.get_width()):
            r, g, b, a = data[y * stride + 4 * x:y * stride + 4 * x + 4]
            out.append((a << 24) | (r << 16) | (g << 8) | b)
    return (pb.get_width(), pb.get_height()), out


def assert_same_pixels(actual, expected, what):
    # GDK hands the pixels over unpremultiplied, as they are in the file; fully transparent
    # pixels may carry any colour.
    diff = [i for i, (a, e) in enumerate(zip(actual, expected))
            if a != e and not (a >> 24 == 0 and e >> 24 == 0)]
    assert len(actual) == len(expected) and not diff, f"{what}: {len(diff)} pixels differ (first at {diff[:3]})"


@pytest.mark.parametrize("theme", [False, True], ids=["embedded", "theme"])
def test_window_icon_comes_from_the_theme_when_installed_and_is_the_embedded_one_otherwise(app, home, theme):
    if theme:
        install_theme_icons(home)
    app.start()
    w = app.main_window()
    icons = wait_until(lambda: window_icons(w), 5, "the main window's _NET_WM_ICON")
    # The theme has all sizes up to 512x512; a set that fits one X request reaches the window
    # manager. Without the theme, the two built-in sizes.
    assert sorted(icons) == (THEME_WINDOW_ICONS if theme else EMBEDDED_WINDOW_ICONS)
    for size in ((16, 128) if theme else (32, 64)):
        _, pixels = png_argb(theme_png(size))
        assert_same_pixels(icons[(size, size)], pixels, f"{size}x{size} icon")


def test_window_and_folders_carry_the_identity_of_the_desktop_entry(app, home, service):
    path, entry = desktop_entry()
    assert os.path.basename(path) == APP_ID + ".desktop"
    assert entry["Icon"] == APP_ID
    assert os.path.basename(entry["Exec"].split()[0]) == os.path.basename(app_mod.binary())
    app.start()
    service.wait_report(page="entrar")
    w = app.main_window()
    # GNOME matches windows to the entry by the GTK application id, other desktops by WM_CLASS.
    assert w.prop("_GTK_APPLICATION_ID") == f'"{APP_ID}"'
    instance, klass = [s.strip().strip('"') for s in w.prop("WM_CLASS").split(",")]
    assert entry["StartupWMClass"] in (instance, klass), (instance, klass)
    assert entry.get("StartupNotify") == "true"
    # The web engine's data and, at exit, the window state go to the folders named after the same
    # identifier.
    wait_until(lambda: os.path.isdir(home.data_dir), 5, f"the data folder {home.data_dir}")
    app.quit()
    assert os.path.isfile(home.window_state_path)
    for base in (home.data, home.config):
        assert [d for d in os.listdir(base) if d.startswith("br.")] == [APP_ID], base
