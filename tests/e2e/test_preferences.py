"""The desktop's preferences reach the pages: colour scheme and contrast from the settings portal,
from GSettings or from the GTK theme, followed live; the desktop's text size as the pages' zoom,
on top of the user's own; the power saver, from the portal."""
import os
import signal

import pytest

from harness import pages, procs, service as svc
from harness.portal import SERVER as PORTAL_SERVER
from harness.waiting import wait_until

# The sign-in page reports what its media queries say on load and on every change, and its
# width in CSS pixels (a zoomed page is narrower).
MEDIA_PAGE = pages.page("Entrar", head="""<script>
const q = {dark: matchMedia('(prefers-color-scheme: dark)'), more: matchMedia('(prefers-contrast: more)')};
let n = 0;
function tell(why) {
  report({why, n: n++, dark: q.dark.matches, more: q.more.matches, width: innerWidth, dpr: devicePixelRatio});
}
q.dark.addEventListener('change', () => tell('change'));
q.more.addEventListener('change', () => tell('change'));
addEventListener('resize', () => tell('resize'));
addEventListener('load', () => tell('load'));
</script>""")


def start_on_media_page(app, service, env=None):
    service.route("/entrar", svc.Reply(MEDIA_PAGE))
    app.start(env=env)
    return service.wait_report(why="load")


def changed(service, since, **match):
    """The first report of a media change after report `since` that matches."""
    return service.wait_report(why="change", pred=lambda r: r["n"] > since["n"], **match)


@pytest.mark.wayland
def test_the_portals_scheme_and_contrast_reach_the_page_and_follow_it_live(app, service, portal):
    portal.start(color_scheme=1, contrast=0)
    r = start_on_media_page(app, service)
    assert (r["dark"], r["more"]) == (True, False)

    portal.set("color-scheme", 2)
    r = changed(service, r, dark=False)
    portal.set("contrast", 1)
    r = changed(service, r, more=True)
    assert r["dark"] is False
    portal.set("color-scheme", 1)
    r = changed(service, r, dark=True)
    assert r["more"] is True
    portal.set("contrast", 0)
    r = changed(service, r, more=False)
    assert r["dark"] is True
    # The portal was read with the current method, not the old one.
    assert {c["key"] for c in portal.calls("ReadOne")} == {"color-scheme", "contrast"}
    assert not portal.calls("Read")


def test_an_older_portal_is_read_with_read(app, service, portal):
    portal.start(settings_version=1, color_scheme=1, contrast=1)
    shown = start_on_media_page(app, service)
    assert (shown["dark"], shown["more"]) == (True, True)
    assert {c["key"] for c in portal.calls("Read")} == {"color-scheme", "contrast"}


def test_the_portals_no_preference_leaves_it_to_the_theme(app, service, portal):
    # The portal answers "no preference"; the GTK theme says dark.
    portal.start(color_scheme=0)
    shown = start_on_media_page(app, service, env={"GTK_THEME": "Adwaita:dark"})
    assert shown["dark"] is True


@pytest.fixture
def portal_on_demand(workdir):
    """The desktop's portal as the bus starts it when first asked for, the first time in a
    session; it takes until the test opens the gate to come up. Yields the gate's path."""
    services = os.path.join(os.environ["SANDBOX"], "dbus-services")
    service_file = os.path.join(services, "org.freedesktop.portal.Desktop.service")
    gate, pid_file, starter = (os.path.join(workdir, n) for n in ("portal-gate", "portal.pid", "start-portal"))
    with open(starter, "w") as f:
        f.write(f"#!/bin/sh\necho $$ >{pid_file}\nwhile [ ! -e {gate} ]; do sleep 0.05; done\n"
                f"exec /usr/bin/python3 {PORTAL_SERVER} {os.path.join(workdir, 'portal.jsonl')}"
                f" org.freedesktop.appearance.color-scheme=1\n")
    os.chmod(starter, 0o755)
    with open(service_file, "w") as f:
        f.write(f"[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec={starter}\n")
    wait_until(lambda: "org.freedesktop.portal.Desktop" in activatable_names(), 10, "the bus to read the portal's file")
    try:
        yield gate
    finally:
        os.remove(service_file)
        if os.path.exists(pid_file):   # the starter, or the portal it became
            with open(pid_file) as f:
                pid = int(f.read())
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            wait_until(lambda: not procs.alive(pid), 5, "the portal to end")


def activatable_names():
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "ListActivatableNames", None, None, Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]


def engine_processes(app):
    names = set()
    for pid in procs.descendants(app.pid):
        try:
            with open(f"/proc/{pid}/comm") as f:
                names.add(f.read().strip())
        except OSError:
            pass
    return names


def test_the_start_does_not_wait_for_the_portal_to_come_up_and_takes_its_look_when_it_does(app, service,
                                                                                          portal_on_demand):
    # The bus starts the portal at the first question for it and holds every question until it
    # runs. The window and the engine's processes do not wait for it (the page processes' own
    # questions do, in the engine); the portal's look is applied when its answer comes.
    service.route("/entrar", svc.Reply(MEDIA_PAGE))
    app.start()
    wait_until(lambda: "WebKitNetworkPr" in engine_processes(app), 10, "the network process to start")
    open(portal_on_demand, "w").close()
    service.wait_report(pred=lambda r: r["why"] in ("load", "change") and r["dark"])


def test_the_page_process_learns_the_power_saver_from_the_portal(app, service, portal):
    # In power-saver mode the engine gives pages half their animation frames. The page process
    # has no system bus in its sandbox: it learns the mode only from the portal, through GIO's
    # portal power-profile monitor (GIO_USE_POWER_PROFILE_MONITOR=dbus would take it from there
    # and leave the pages at full rate on a laptop in power saver).
    portal.start(power_saver=True)
    app.start()
    service.wait_request("/api/saude")
    wait_until(lambda: any(c["property"] == "power-saver-enabled" for c in portal.calls("Get")), 10,
               "the page process to read the power saver from the portal")


def write_gsettings(home, text):
    """GSettings' keyfile backend, which the program reads with GSETTINGS_BACKEND=keyfile."""
    folder = os.path.join(home.config, "glib-2.0", "settings")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "keyfile")
    with open(path + ".new", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".new", path)


KEYFILE = {"GSETTINGS_BACKEND": "keyfile"}


@pytest.mark.parametrize("env, keyfile, dark, more", [
    ({"GTK_THEME": "Adwaita:dark"}, None, True, False),
    ({"GTK_THEME": "HighContrast"}, None, False, True),
    (KEYFILE, "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n", True, False),
    (KEYFILE, "[org/gnome/desktop/a11y/interface]\nhigh-contrast=true\n", False, True),
], ids=["gtk-theme-dark", "gtk-theme-high-contrast", "gsettings-dark", "gsettings-high-contrast"])
def test_without_a_portal_gsettings_and_the_theme_decide(app, service, home, env, keyfile, dark, more):
    if keyfile:
        write_gsettings(home, keyfile)
    shown = start_on_media_page(app, service, env=env)
    assert (shown["dark"], shown["more"]) == (dark, more)


def test_a_gsettings_change_reaches_the_page_live(app, service, home):
    write_gsettings(home, "[org/gnome/desktop/interface]\ncolor-scheme='default'\n")
    shown = start_on_media_page(app, service, env=KEYFILE)
    assert shown["dark"] is False
    write_gsettings(home, "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n")
    r = changed(service, shown, dark=True)
    write_gsettings(home, "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n"
                          "[org/gnome/desktop/a11y/interface]\nhigh-contrast=true\n")
    r = changed(service, r, more=True)
    assert r["dark"] is True


def test_the_desktops_text_size_zooms_pages_on_top_of_the_users_zoom(app, service):
    shown = start_on_media_page(app, service, env={"GDK_DPI_SCALE": "1.5"})
    window = app.main_window()
    view_width = window.geometry()["width"]
    # At a text scale of 1.5 the page is the view's width over 1.5 in CSS pixels.
    assert abs(shown["width"] * 1.5 - view_width) <= 2, (shown, view_width)
    # Control with "=" zooms in one step: 1.2 times the desktop's 1.5.
    window.key("ctrl+equal")
    zoomed = service.wait_report(why="resize", pred=lambda r: r["width"] < shown["width"])
    assert abs(zoomed["width"] * 1.8 - view_width) <= 2, (zoomed, view_width)
    # Control with "0" goes back to the user's 1.0, which is still the desktop's 1.5.
    window.key("ctrl+0")
    back = service.wait_report(why="resize", pred=lambda r: r["n"] > zoomed["n"])
    assert abs(back["width"] * 1.5 - view_width) <= 2, (back, view_width)


def test_without_text_scaling_pages_are_not_zoomed(app, service):
    shown = start_on_media_page(app, service)
    assert abs(shown["width"] - app.main_window().geometry()["width"]) <= 1


@pytest.mark.wayland_only
def test_gnomes_text_scaling_factor_zooms_pages_under_wayland(app, service, home):
    # Under Wayland GTK reads the factor from GSettings itself (under X11 the desktop's settings
    # daemon hands it over as the Xft DPI, as GDK_DPI_SCALE does above).
    write_gsettings(home, "[org/gnome/desktop/interface]\ntext-scaling-factor=1.5\n")
    shown = start_on_media_page(app, service, env=KEYFILE)
    view_width = app.main_window().inner_size()[0]
    assert abs(shown["width"] * 1.5 - view_width) <= 2, (shown, view_width)
