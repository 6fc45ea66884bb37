"""Start-up: the main window, the start page's probe and hand-over, the desktop object, the
session across restarts, and starting in a hostile environment."""
import os
import time

import pyatspi
import pytest

from harness import a11y, pages, x11
from harness import service as svc
from harness.service import BARE_HOST, BASE_URL, SERVICE_HOST
from harness.waiting import scaled

SIGN_IN = BASE_URL + "/entrar"
OPENING = "Abrindo o Orvel Lumatra…"
OFFLINE = ("Sem conexão com a internet. O Orvel Lumatra precisa da internet para abrir. "
           "Confira a rede e tente de novo.")
RETRY = "Tentar de novo"
START_TITLE = "Orvel Lumatra"
DESKTOP = {"present": True, "type": "object", "value": {"versao": "1.0.0", "sistema": "linux"},
           "keys": ["versao", "sistema"], "frozen": True}

# A sign-in page that tries to go back a moment after loading and reports if it is still there.
GOES_BACK = """<script>addEventListener('load', function () {
  setTimeout(function () {
    history.back();
    setTimeout(function () { report({still_here: true, history: history.length}); }, 1500);
  }, 300);
});</script>"""


def _sleep_until(t):
    d = t - time.monotonic()
    if d > 0:
        time.sleep(d)


# --------------------------------------------------------------------------- main window

def test_main_window_opens_centred_at_its_size_and_keeps_a_minimum(app):
    app.start()
    w = app.main_window()
    g = w.wait_geometry(lambda g: g["map_state"] == "IsViewable")
    assert (g["width"], g["height"]) == (1280, 820)
    sw, sh = x11.screen_size()
    f = w.frame_geometry()
    assert abs(f["x"] + f["width"] / 2 - sw / 2) <= 2, f
    assert abs(f["y"] + f["height"] / 2 - sh / 2) <= 25, f
    assert w.min_size() == (900, 600)
    w.resize(500, 300)
    g = w.wait_geometry(lambda g: (g["width"], g["height"]) != (1280, 820))
    assert (g["width"], g["height"]) == (900, 600)


def test_closing_the_main_window_ends_the_program(app, service):
    app.start()
    service.wait_report(page="entrar")
    app.main_window().close()
    assert app.wait_exit(10) == 0


# --------------------------------------------------------------------------- probe and hand-over

@pytest.mark.wayland
@pytest.mark.parametrize("status", [200, 500, 404])
def test_any_answer_to_the_probe_hands_over_to_the_sign_in_page_for_good(app, service, status):
    service.route("/api/saude", svc.text("resposta", status=status))
    service.route("/entrar", svc.Reply(pages.sign_in_page(extra_head=GOES_BACK)))
    app.start()
    probe = service.wait_request("/api/saude")
    assert (probe.method, probe.scheme, probe.host) == ("GET", "https", SERVICE_HOST)
    assert probe.cookie is None
    shown = service.wait_report(page="entrar")
    assert shown["href"] == SIGN_IN
    assert shown["history"] == 1, "the start page left an entry in the history"
    assert service.requests("/entrar")[0].time > probe.time
    # history.back() from the sign-in page must not lead back to the start page (which would
    # probe again and hand over again).
    assert service.wait_report(still_here=True)["href"] == SIGN_IN
    assert service.count("/api/saude") == 1
    assert service.count("/entrar") == 1
    assert app.windows(title="Orvel Lumatra"), "the main window keeps its title"


def message_gap(acc):
    """Pixels between the logo's bottom and the top of the start page's message."""
    doc = acc.document(START_TITLE)
    acc.refresh()
    # The logo (an SVG image) shows as a panel or an image named by its alternative text.
    logo = a11y.find(doc, lambda a: a11y.role(a) in (pyatspi.ROLE_PANEL, pyatspi.ROLE_IMAGE), name_="Orvel Lumatra")
    text = a11y.find(doc, pred=lambda a: a11y.role(a) == pyatspi.ROLE_STATUS_BAR and a11y.showing(a))
    assert logo is not None and text is not None, acc.page_texts(doc)
    _, logo_y, _, logo_h = a11y.extents(logo)
    return a11y.extents(text)[1] - (logo_y + logo_h)


@pytest.mark.wayland
def test_unreachable_service_shows_the_offline_state_and_the_button_retries_at_once(app, service):
    service.stop_listening()
    app.start()
    acc = app.accessible()
    texts = acc.wait_text(OFFLINE, title=START_TITLE)
    assert OPENING not in texts
    offline_gap = message_gap(acc)
    button = acc.web_button(RETRY, title=START_TITLE)
    gate = service.route("/api/saude", svc.Gate())
    service.start_listening()
    clicked = time.monotonic()
    a11y.click(button)
    probe = service.wait_request("/api/saude", timeout=5)
    assert probe.time - clicked < scaled(1.5), "the retry probe was not sent at once"
    texts = acc.wait_text(OPENING, title=START_TITLE)
    assert OFFLINE not in texts
    assert not acc.has_web_button(RETRY, title=START_TITLE)
    # Both messages keep the same distance from the logo (the loading line's place).
    loading_gap = message_gap(acc)
    assert loading_gap >= 40 and offline_gap == loading_gap, (offline_gap, loading_gap)
    gate.open(svc.text("ok"))
    assert service.wait_report(page="entrar")["href"] == SIGN_IN
    assert service.count("/api/saude") == 1


@pytest.mark.slow
def test_unanswered_probe_gives_up_after_ten_seconds(app, service):
    service.route("/api/saude", svc.hang())
    app.start()
    probe = service.wait_request("/api/saude")
    acc = app.accessible()
    acc.wait_text(OPENING, title=START_TITLE)
    _sleep_until(probe.time + 8.7)
    texts = acc.page_texts(acc.document(START_TITLE))
    assert OPENING in texts and OFFLINE not in texts, f"gave up too early: {texts}"
    assert not acc.has_web_button(RETRY, title=START_TITLE)
    acc.wait_text(OFFLINE, title=START_TITLE, timeout=5)
    gave_up = time.monotonic() - probe.time
    assert 9.0 <= gave_up <= 12.0, f"offline state {gave_up:.1f} s after the probe"
    acc.web_button(RETRY, title=START_TITLE)
    assert service.count("/api/saude") == 1


def test_offline_page_retries_by_itself_when_the_network_comes_back(app, service, net):
    net.down()
    service.stop_listening()
    app.start()
    acc = app.accessible()
    acc.wait_text(OFFLINE, title=START_TITLE)
    service.start_listening()
    service.assert_no_request("/api/saude", for_seconds=2)   # no retry by timer
    net.up()
    service.wait_request("/api/saude", timeout=15)
    assert service.wait_report(page="entrar")["href"] == SIGN_IN
    assert service.count("/api/saude") == 1


def test_online_event_during_a_probe_starts_no_second_probe(app, service, net):
    gate = service.route("/api/saude", svc.Gate())
    net.down()
    app.start()
    probe = service.wait_request("/api/saude")
    gate.wait_held(1)
    net.up()
    # The engine passes the change on to pages about 3 s after GLib's monitor saw it; wait past
    # that, but stay inside the probe's own 10 s.
    time.sleep(max(0.0, min(net.PAGE_EVENT_DELAY + 2, probe.time + 9 - time.monotonic())))
    assert time.monotonic() - probe.time < 9.5, "too slow to test inside one probe"
    assert service.count("/api/saude") == 1
    gate.open(svc.text("ok"))
    service.wait_report(page="entrar")
    assert service.count("/api/saude") == 1


# --------------------------------------------------------------------------- desktop object

DESKTOP_CHECKS = """<script>
(function () {
  var d = window.__ORVEL_DESKTOP__, r = {};
  if (d) {
    try { (function () { 'use strict'; d.versao = '9.9.9'; })(); r.strict = 'no error'; }
    catch (e) { r.strict = e.constructor.name; }
    try { (function () { 'use strict'; d.novo = 1; })(); r.strict_add = 'no error'; }
    catch (e) { r.strict_add = e.constructor.name; }
    d.sistema = 'outro';
    delete d.versao;
    r.after = { versao: d.versao, sistema: d.sistema, novo: ('novo' in d) };
    window.__ORVEL_DESKTOP__ = 42;
    r.global_reassigned = (window.__ORVEL_DESKTOP__ === 42);
  }
  window.__e2e_checks = r;
})();
</script>"""

RELOAD_ONCE = """<script>addEventListener('load', function () {
  if (!sessionStorage.getItem('recarregou')) {
    sessionStorage.setItem('recarregou', '1');
    setTimeout(function () { location.reload(); }, 500);
  }
});</script>"""


def test_top_documents_see_the_frozen_desktop_object_and_frames_do_not(app, service):
    sign_in = pages.page(
        "Entrar",
        body=('<iframe src="/quadro"></iframe>'
              f'<iframe src="https://{BARE_HOST}/quadro"></iframe>'),
        head=DESKTOP_CHECKS + RELOAD_ONCE,
        report_on_load="{page: 'entrar', checks: window.__e2e_checks,"
                       " nav: performance.getEntriesByType('navigation')[0].type}")
    service.route("/entrar", svc.Reply(sign_in))
    service.route("/quadro", svc.html_page("Quadro", report_on_load={"page": "quadro"}))
    app.start()
    first = service.wait_report(page="entrar", nav="navigate")
    again = service.wait_report(page="entrar", nav="reload")
    for r in (first, again):
        assert r["desktop"] == DESKTOP, r["nav"]
        assert r["checks"] == {"strict": "TypeError", "strict_add": "TypeError",
                               "after": {"versao": "1.0.0", "sistema": "linux", "novo": False},
                               "global_reassigned": True}, r["nav"]
    # A frame of the page's own origin and one of another origin (the bare host: frames of a
    # foreign site never load in the window), once for each of the two loads.
    for host in (SERVICE_HOST, BARE_HOST):
        frames = service.wait_reports(2, lambda r, host=host: r.host == host, page="quadro")
        for r in frames:
            assert r["top"] is False and r["desktop"]["present"] is False, r


# --------------------------------------------------------------------------- session across restarts

def test_session_cookie_and_web_data_survive_a_restart(app, service, home):
    def entrar(req):
        headers = {}
        if "sessao=" not in (req.cookie or ""):
            headers["Set-Cookie"] = "sessao=abc123; Max-Age=86400; Path=/; Secure; SameSite=Lax"
        return svc.Reply(pages.sign_in_page(), headers=headers)
    service.route("/entrar", entrar)
    # A cacheable answer: the probe must reach the service on the next start all the same.
    service.route("/api/saude", svc.text("ok", headers={"Cache-Control": "max-age=86400"}))
    app.start()
    service.wait_report(page="entrar")
    app.quit()
    assert os.path.isdir(home.data_dir) and os.listdir(home.data_dir), \
        f"no web data under {home.data_dir}"
    for base in (home.data, home.cache):
        assert "webkitgtk" not in os.listdir(base), f"web data outside the application's folder in {base}"

    app.start()
    again = service.wait_request("/entrar", n=2)
    assert "sessao=abc123" in (again.cookie or ""), f"cookie not sent after the restart: {again.cookie!r}"
    assert "sessao=abc123" in service.wait_report(lambda r: r["cookie"], page="entrar")["cookie"]
    probes = service.requests("/api/saude")
    assert len(probes) == 2, "the second start's probe did not reach the service"
    assert [p.cookie for p in probes] == [None, None], "the probe carried credentials"


# --------------------------------------------------------------------------- hostile environments

def test_without_a_display_it_fails_with_its_message_and_no_window(app, service):
    run = app.start(unset=("DISPLAY", "WAYLAND_DISPLAY"), wait_window=False)
    rc = app.wait_exit(15)
    assert rc != 0
    assert "erro ao abrir o Orvel Lumatra" in run.stderr
    assert not x11.windows(pid=run.pid)
    assert service.count("/api/saude") == 0


@pytest.mark.parametrize("closed", [(1, 2), (0, 1, 2)], ids=["stdout+stderr", "all-three"])
def test_runs_with_standard_streams_closed(app, service, closed):
    app.start(close_std=closed)
    service.wait_request("/api/saude")
    service.wait_report(page="entrar")
    app.quit()
