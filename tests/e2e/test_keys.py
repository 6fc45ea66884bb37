"""The main window's keys: page zoom with Ctrl and -, = or +, 0 and the mouse wheel; Ctrl+W
closes the window; F11 toggles full screen."""
import subprocess

from harness import service as svc
from harness.waiting import wait_until

# The page reports its layout width on load and after every resize: page zoom divides it.
ZOOM_HEAD = "<script>addEventListener('resize', function () { report({page: 'zoom', width: innerWidth}); });</script>"


def zoom_page(service):
    service.route("/entrar", svc.html_page("Entrar", "<h1>Entrar</h1>", head=ZOOM_HEAD,
                                           report_on_load="{page: 'entrar', width: innerWidth}"))


def width_after(service, window, *keys):
    """Types the keys and returns the page's width once it has settled on a new value."""
    since = len(service.reports_matching(page="zoom"))
    window.key(*keys)
    wait_until(lambda: len(service.reports_matching(page="zoom")) > since, 5, f"a resize after {keys}")
    last = None
    # Several resizes may follow one another: take the value once it stops changing.
    def settled():
        nonlocal last
        now = service.reports_matching(page="zoom")[-1]["width"]
        same, last = now == last, now
        return same
    wait_until(settled, 5, "the width to settle", interval=0.3)
    return last


def test_zoom_keys_step_by_a_fifth_and_stay_within_limits(app, service):
    zoom_page(service)
    app.start()
    base = service.wait_report(page="entrar")["width"]
    w = app.main_window()

    def at(level):
        return round(base / level)

    assert abs(width_after(service, w, "ctrl+equal") - at(1.2)) <= 1
    assert abs(width_after(service, w, "ctrl+plus") - at(1.4)) <= 1
    assert abs(width_after(service, w, "ctrl+0") - base) <= 1
    # Six steps out from 1 end at 0.2 (never below): one step in is then 0.4.
    width_after(service, w, *["ctrl+minus"] * 6)
    assert abs(width_after(service, w, "ctrl+equal") - at(0.4)) <= 1
    # Far more steps in than needed end at 10 (never above): one step out is then 9.8.
    width_after(service, w, "ctrl+0")
    width_after(service, w, *["ctrl+equal"] * 60)
    assert abs(width_after(service, w, "ctrl+minus") - at(9.8)) <= 1
    assert abs(width_after(service, w, "ctrl+0") - base) <= 1


def test_control_and_the_wheel_zoom_in_and_out(app, service):
    zoom_page(service)
    app.start()
    base = service.wait_report(page="entrar")["width"]
    w = app.main_window()
    w.activate()
    g = w.geometry()
    subprocess.run(["xdotool", "mousemove", str(g["x"] + g["width"] // 2), str(g["y"] + g["height"] // 2)], check=True)

    def wheel(button):
        since = len(service.reports_matching(page="zoom"))
        subprocess.run(["xdotool", "keydown", "ctrl", "click", button, "keyup", "ctrl"], check=True)
        wait_until(lambda: len(service.reports_matching(page="zoom")) > since, 5, "a resize after the wheel")
        return service.reports_matching(page="zoom")[-1]["width"]

    assert abs(wheel("4") - round(base / 1.2)) <= 1   # wheel up: in
    assert abs(wheel("5") - base) <= 1                # wheel down: out


def test_f11_toggles_full_screen_and_ctrl_w_closes_the_window(app, service):
    app.start()
    service.wait_report(page="entrar")
    w = app.main_window()
    w.key("F11")
    wait_until(w.is_fullscreen, 5, "full screen after F11")
    w.key("F11")
    wait_until(lambda: not w.is_fullscreen(), 5, "back from full screen after F11")
    w.key("ctrl+w")
    assert app.wait_exit(10) == 0
