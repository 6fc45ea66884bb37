"""The main window's keys: page zoom with Ctrl and -, = or +, 0 and the mouse wheel; Ctrl+W
closes the window; F11 toggles full screen; F5 and Ctrl+R reload (with Shift: bypassing the
cache); Alt+Left/Right and the mouse's back and forward buttons walk the history."""
import subprocess

from harness import service as svc
from harness import x11
from harness.waiting import holds_for, wait_until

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


# --------------------------------------------------------------------------- reload

# A reload that bypasses the cache asks for the page and its script with "no-cache"; a plain one
# lets the cache answer (or revalidate) as usual.
CACHED_SCRIPT = svc.reply(b"window.scriptLoaded = true;", content_type="text/javascript",
                          headers={"Cache-Control": "max-age=3600"})
RELOAD_REPORT = ("{page: 'entrar', script: !!window.scriptLoaded,"
                 " nav: (performance.getEntriesByType('navigation')[0] || {}).type || null}")


def no_cache(request):
    return "no-cache" in (request.headers.get("Cache-Control") or "") + (request.headers.get("Pragma") or "")


def test_reload_keys_reload_and_the_shifted_ones_bypass_the_cache(app, service):
    service.route("/app.js", CACHED_SCRIPT)
    service.route("/entrar", svc.html_page("Entrar", "<h1>Entrar</h1>", head='<script src="/app.js"></script>',
                                           report_on_load=RELOAD_REPORT))
    app.start()
    service.wait_report(page="entrar")
    w = app.main_window()
    for keys, bypass in [("F5", False), ("ctrl+r", False), ("shift+F5", True), ("ctrl+shift+r", True)]:
        loads = len(service.reports_matching(page="entrar"))
        pages, scripts = service.count("/entrar"), service.count("/app.js")
        w.key(keys)
        wait_until(lambda: len(service.reports_matching(page="entrar")) > loads, 10, f"a reload after {keys}")
        r = service.reports_matching(page="entrar")[-1]
        assert (r["nav"], r["script"]) == ("reload", True), keys
        page_requests = service.requests("/entrar")[pages:]
        assert len(page_requests) == 1 and no_cache(page_requests[0]) == bypass, (keys, page_requests[0].headers)
        if bypass:
            script_requests = service.requests("/app.js")[scripts:]
            assert len(script_requests) == 1 and no_cache(script_requests[0]), f"{keys}: the script came from the cache"


# --------------------------------------------------------------------------- history

# Every page reports when it is shown (also from the back-forward cache) and carries one link
# over the whole page to the next one.
def history_page(name, next_path=None):
    body = f"<h1>{name}</h1>"
    if next_path:
        body += (f'<a href="{next_path}" style="position:fixed;inset:0;display:block">seguir</a>')
    head = ("<script>addEventListener('pageshow', function (e) {"
            f" report({{shown: {name!r}, persisted: e.persisted, history: history.length}}); }});</script>")
    return svc.html_page(name, body, head=head)


def shown(service):
    return [r["shown"] for r in service.reports_matching(pred=lambda r: "shown" in r)]


def test_history_keys_and_mouse_buttons_walk_back_and_forth_but_never_to_the_start_page(app, service):
    service.route("/entrar", history_page("entrar", "/a"))
    service.route("/a", history_page("a", "/b"))
    service.route("/b", history_page("b"))
    app.start()
    service.wait_report(shown="entrar")
    w = app.main_window()

    def step(action, expected):
        before = len(shown(service))
        action()
        wait_until(lambda: len(shown(service)) > before, 10, f"the page {expected!r} after {action.__name__}")
        assert shown(service)[before:] == [expected]

    def click():
        x11._run("xdotool", "mousemove", "--window", str(w.id), "300", "300", "click", "1")

    def button(n):
        def press():
            w.activate()
            x11._run("xdotool", "mousemove", "--window", str(w.id), "300", "300", "click", str(n))
        press.__name__ = f"button {n}"
        return press

    def keys(k):
        def press():
            w.key(k)
        press.__name__ = k
        return press

    w.activate()
    step(click, "a")
    step(click, "b")
    assert service.reports_matching(shown="b")[-1]["history"] == 3
    step(keys("alt+Left"), "a")
    step(button(8), "entrar")
    # The start page replaced itself: there is nothing before the sign-in page.
    probes, n = service.count("/api/saude"), len(shown(service))
    for k in ("alt+Left", "BackSpace"):
        w.key(k)
    button(8)()
    holds_for(lambda: shown(service)[n:], 1.5, "a page was shown after going back from the first one")
    assert service.count("/api/saude") == probes, "the start page came back"
    assert app.accessible().document("entrar") is not None
    step(keys("alt+Right"), "a")
    step(button(9), "b")
    # Backspace does not navigate, not even with somewhere to go back to.
    n = len(shown(service))
    w.key("BackSpace")
    holds_for(lambda: shown(service)[n:], 1.5, "Backspace navigated")
