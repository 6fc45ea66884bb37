"""Faults from outside: the engine's processes killed, a page that makes the engine crash, loads
that fail, session-end signals, full or unwritable folders and a service that is cut off or late."""
import contextlib
import os
import signal
import subprocess
import threading
import urllib.parse
import time

import pytest

from harness import a11y, pages, procs, x11
from harness import service as svc
from harness.service import BARE_HOST, BASE_URL, SERVICE_HOST
from harness.waiting import holds_for, scaled, wait_until
from nav_pages import click_window, full_page_link, js, page, standalone_document, wait_print_dialogs
from window_helpers import MAIN

START_TITLE = "Orvel Lumatra"
STOPPED = "A página parou de responder."
RELOAD = "Recarregar"
CONNECTION = "Não foi possível abrir a página: a conexão com o Orvel Lumatra falhou."
INSECURE = "Não foi possível abrir a página: a conexão com o Orvel Lumatra não é segura."
RETRY = "Tentar de novo"


def web_processes(app):
    return procs.helpers(app.pid, procs.WEB_PROCESS)


def kill(pid):
    os.kill(pid, signal.SIGKILL)
    wait_until(lambda: not procs.alive(pid), 5, f"process {pid} to end")


def notice(app, text, button):
    """The notice page in the main window: its sentence and its button."""
    acc = app.accessible()
    texts = acc.wait_text(text, title=START_TITLE, timeout=15)
    return acc, texts, acc.web_button(button, title=START_TITLE)


# --------------------------------------------------------------------------- the web process ends

@pytest.mark.wayland
def test_a_killed_page_process_reloads_the_page_it_showed(app, service):
    app.start()
    first = service.wait_report(page="entrar")
    kill(web_processes(app)[-1])
    again = wait_until(lambda: [r for r in service.reports_matching(page="entrar") if r is not first], 10,
                       "the sign-in page to load again")[0]
    assert again["href"] == BASE_URL + "/entrar"
    assert service.count("/api/saude") == 1, "the start page came back"


def test_a_killed_page_process_during_the_probe_starts_the_start_page_again(app, service):
    gate = service.route("/api/saude", svc.Gate())
    app.start()
    gate.wait_held(1)
    kill(web_processes(app)[-1])
    service.wait_request("/api/saude", n=2, timeout=10)
    gate.open(svc.text("ok"))
    assert service.wait_report(page="entrar")["href"] == BASE_URL + "/entrar"


def test_a_page_that_crashes_the_engine_gets_the_notice_instead_of_a_loop(app, service):
    # A redirect to a file: address ends the engine's page process, before anything of the
    # program's is asked (WebKitGTK 2.50.6): the page process refuses the redirect itself
    # (WebCore's DocumentLoader::willSendRequest, "redirecting URL not allowed to display content
    # from target") and reports the failed load with the file: address; the UI process's
    # WebPageProxy::didFailProvisionalLoadForFrameShared checks that address
    # (WebProcessProxy::checkURLReceivedFromWebProcess), takes the report for an invalid message
    # and terminates the process as crashed. So the recovery stays the answer. The sign-in page
    # follows the redirect as soon as it loads.
    service.route("/salto", svc.redirect("file:///etc/hostname"))
    service.route("/entrar", svc.html_page("Entrar", report_on_load={"page": "entrar"},
                                           head="<script>addEventListener('load', function () {"
                                                " setTimeout(function () { location.href = '/salto'; }, 200); });</script>"))
    app.start()
    acc, texts, button = notice(app, STOPPED, RELOAD)
    # The first ends reloaded the page; then the notice stays and nothing loads any more.
    crashes = service.count("/salto")
    assert crashes == 3, service.requests("/salto")
    assert service.count("/entrar") == 3
    holds_for(lambda: service.count("/salto") != crashes, 2, "another load after the notice")
    assert RETRY not in texts

    # "Recarregar" loads the page it showed again.
    service.route("/entrar", svc.html_page("Entrar", report_on_load={"page": "entrar", "depois": True}))
    a11y.click(button)
    assert service.wait_report(page="entrar", depois=True)["href"] == BASE_URL + "/entrar"


def test_a_print_window_whose_process_ends_closes_and_the_main_window_goes_on(app, service):
    gate = service.route("/e2e/imprimir", svc.Gate())
    doc = standalone_document("Documento", body="<p>x</p>")
    service.route("/entrar", page("Entrar", "report({page: 'entrar'});"
                                  "fetch('/e2e/imprimir').then(function () { invocar('imprimir', "
                                  f"{{html: {js(doc)}, nome: 'Documento'}}); }});"))
    app.start()
    service.wait_report(page="entrar")
    before = set(web_processes(app))
    gate.wait_held(1)
    gate.open()
    w = wait_until(lambda: (app.windows(title="Documento") or [None])[0], 10, "the print window")
    # Its document has loaded once the print dialog is up. (A process killed while the engine is
    # still starting it takes the whole program down: WebKit ends it with "readPIDFromPeer".)
    wait_print_dialogs(app.accessible(), 1)
    new = wait_until(lambda: set(web_processes(app)) - before, 10, "the print window's own process")
    assert len(new) == 1, new
    kill(new.pop())
    w.wait_gone(10)
    main = app.main_window()
    assert service.count("/entrar") == 1, "the main window loaded again"
    assert app.accessible().document("Entrar")
    assert main.title == START_TITLE


def test_both_engine_processes_killed_in_turn(app, service):
    """The page process, then the network process: the page comes back, and the next load works."""
    gate = service.route("/e2e/seguir", svc.Gate())
    service.route("/entrar", page("Entrar", "report({page: 'entrar'});"
                                  "fetch('/e2e/seguir').then(function () { location.href = '/depois'; },"
                                  " function () { location.href = '/depois'; });"))
    service.route("/depois", svc.html_page("Depois", report_on_load={"page": "depois"}))
    app.start()
    service.wait_report(page="entrar")
    kill(web_processes(app)[-1])
    service.wait_reports(2, page="entrar")
    network = procs.helpers(app.pid, procs.NETWORK_PROCESS)
    assert len(network) == 1, network
    gate.wait_held(1)
    kill(network[0])
    # The held request dies with it; the page then follows its link through a new one.
    assert service.wait_report(page="depois", timeout=15)["href"] == BASE_URL + "/depois"
    assert procs.helpers(app.pid, procs.NETWORK_PROCESS) != network
    app.quit()


# --------------------------------------------------------------------------- loads that fail

def clickable_sign_in(service, target=BASE_URL + "/outra"):
    service.route("/entrar", svc.Reply(pages.page("Entrar", body=full_page_link(target),
                                                  report_on_load={"page": "entrar"})))
    service.route("/outra", svc.html_page("Outra", report_on_load={"page": "outra"}))


class CutOff:
    """Announces a page, sends its first bytes, and a moment later drops the connection. (Once
    the engine has shown the start of a page, a connection that breaks off leaves that part on
    screen and reports no failure: only a cut before that is a failed load.)"""

    def serve(self, ctx, req):
        ctx.send_response(200)
        ctx.send_header("Content-Type", "text/html; charset=utf-8")
        ctx.send_header("Content-Length", "5000")
        ctx.end_headers()
        ctx.wfile.write(b"<!doctype ")
        ctx.wfile.flush()
        time.sleep(0.3)
        ctx.close_connection = True
        ctx.abort_connection()


@contextlib.contextmanager
def unknown_host(host):
    """The sandbox's hosts file without `host`: looking it up fails at once (nothing answers at
    the name server the sandbox names)."""
    with open("/etc/hosts") as f:
        saved = f.read()
    with open("/etc/hosts", "w") as f:
        f.write("".join(line for line in saved.splitlines(keepends=True) if line.split()[1:] != [host]))
    try:
        yield
    finally:
        with open("/etc/hosts", "w") as f:
            f.write(saved)


@pytest.mark.parametrize("fault", ["cut-off", "dropped", "refused", "tls", "name"])
def test_a_page_that_fails_to_load_gives_way_to_the_notice_and_its_button_tries_again(app, service, fault):
    # A host the program has not talked to yet, for the certificate (a resumed TLS session would
    # skip the check) and for the name (it must be looked up).
    target = f"https://{BARE_HOST}/outra" if fault in ("tls", "name") else BASE_URL + "/outra"
    clickable_sign_in(service, target)
    app.start()
    service.wait_report(page="entrar")
    if fault == "cut-off":
        service.route("/outra", CutOff())
    elif fault == "dropped":
        service.route("/outra", svc.Dropped())
    elif fault == "refused":
        service.stop_listening()
    elif fault == "tls":
        service.use_untrusted_cert(BARE_HOST)
    if fault == "name":
        with unknown_host(BARE_HOST):
            click_window(app.main_window())
            acc, texts, button = notice(app, CONNECTION, RETRY)
    else:
        click_window(app.main_window())
        acc, texts, button = notice(app, INSECURE if fault == "tls" else CONNECTION, RETRY)
    assert not any("Connection" in t for t in texts), texts

    service.route("/outra", svc.html_page("Outra", report_on_load={"page": "outra"}))
    if fault == "refused":
        service.start_listening()
    elif fault == "tls":
        service.use_untrusted_cert(BARE_HOST, False)
    a11y.click(button)
    assert service.wait_report(page="outra")["href"] == target


def test_the_notice_tries_again_by_itself_when_the_network_comes_back(app, service, net):
    clickable_sign_in(service)
    service.route("/entrar", svc.Reply(pages.page(
        "Entrar", body=full_page_link(BASE_URL + "/outra"),
        head="<script>addEventListener('offline', function () { report({offline: true}); });</script>",
        report_on_load={"page": "entrar"})))
    app.start()
    service.wait_report(page="entrar")
    net.down()
    service.wait_report(offline=True, timeout=15)
    service.stop_listening()
    click_window(app.main_window())
    notice(app, CONNECTION, RETRY)
    service.start_listening()
    service.assert_no_request("/outra", for_seconds=1)   # no retry by timer
    net.up()
    assert service.wait_report(page="outra", timeout=20)["href"] == BASE_URL + "/outra"


@pytest.mark.parametrize("motivo, text, button, tries_again", [
    ("conexao", CONNECTION, RETRY, True),
    ("seguranca", INSECURE, RETRY, True),
    ("queda", STOPPED, RELOAD, False),
], ids=["conexao", "seguranca", "queda"])
def test_the_notice_tries_again_on_the_network_s_return_for_failed_loads_only(app, service, net, motivo, text,
                                                                             button, tries_again):
    """A page that could not be loaded is tried again when the network comes back; a page whose
    process ended is not: loading it again by itself would start the very loop that the notice
    stops."""
    target = BASE_URL + "/outra"
    notice_url = (f"orvel://localhost/aviso.html?motivo={motivo}&endereco="
                  + urllib.parse.quote(target, safe=""))
    service.route("/entrar", svc.Reply(pages.page(
        "Entrar", body=full_page_link(notice_url),
        head="<script>addEventListener('offline', function () { report({offline: true}); });</script>",
        report_on_load={"page": "entrar"})))
    service.route("/outra", svc.html_page("Outra", report_on_load={"page": "outra"}))
    app.start()
    service.wait_report(page="entrar")
    net.down()
    service.wait_report(offline=True, timeout=15)
    click_window(app.main_window())
    _, _, notice_button = notice(app, text, button)
    net.up()
    if tries_again:
        assert service.wait_report(page="outra", timeout=20)["href"] == target
    else:
        service.assert_no_request("/outra", for_seconds=net.PAGE_EVENT_DELAY + 5)
        a11y.click(notice_button)
        assert service.wait_report(page="outra")["href"] == target


# --------------------------------------------------------------------------- history

SHOWN_PAGE = ("<script>addEventListener('pageshow', function (e) {"
              " report({shown: location.pathname, history: history.length}); });</script>")


@pytest.mark.parametrize("path", ["retry", "network-back", "killed-during-probe"])
def test_after_the_notice_or_a_second_start_page_history_holds_only_service_pages(app, service, net, path):
    # Each way to the sign-in page: it is the first entry of the window's history, and Back and
    # Forward (keys and mouse buttons) bring back neither the start page nor the notice.
    if path == "killed-during-probe":
        gate = service.route("/api/saude", svc.Gate())
    else:
        service.route("/entrar", svc.Dropped())
    app.start()
    if path == "killed-during-probe":
        gate.wait_held(1)
        kill(web_processes(app)[-1])
        service.wait_request("/api/saude", n=2, timeout=10)
        service.route("/entrar", svc.Reply(pages.page("Entrar", head=SHOWN_PAGE)))
        gate.open(svc.text("ok"))
    else:
        acc, _, button = notice(app, CONNECTION, RETRY)
        service.route("/entrar", svc.Reply(pages.page("Entrar", head=SHOWN_PAGE)))
        if path == "retry":
            a11y.click(button)
        else:
            net.down()
            time.sleep(scaled(net.PAGE_EVENT_DELAY + 1))  # the notice hears "offline" first
            net.up()
    shown = service.wait_report(shown="/entrar", timeout=20)
    assert shown["history"] == 1, "the start page or the notice left an entry in the history"
    probes, reports = service.count("/api/saude"), len(service.reports_matching(lambda r: True))
    w = app.main_window()
    w.key("alt+Left")
    w.activate()
    x11._run("xdotool", "mousemove", "--window", str(w.id), "300", "300", "click", "8")
    w.key("alt+Right")
    holds_for(lambda: len(service.reports_matching(lambda r: True)) != reports, 1.5,
              "a page was shown after going back or forward from the first one")
    assert service.count("/api/saude") == probes, "the start page came back"
    assert app.accessible().document("Entrar") is not None


def test_failures_inside_frames_and_cancelled_loads_show_nothing(app, service, home):
    service.route("/quadro", CutOff())
    service.route("/arquivo", svc.reply(b"dados", content_type="application/octet-stream",
                                        headers={"Content-Disposition": 'attachment; filename="a.bin"'}))
    service.route("/entrar", svc.Reply(pages.page(
        "Entrar", body='<iframe src="/quadro"></iframe><a id="baixar" href="/arquivo">a</a>'
                       '<a id="fora" href="https://estranho.test/x">b</a>',
        head="<script>addEventListener('load', function () {"
             " document.getElementById('baixar').click();"
             " setTimeout(function () { document.getElementById('fora').click(); }, 500); });</script>",
        report_on_load={"page": "entrar"})))
    app.start()
    service.wait_report(page="entrar")
    service.wait_request("/arquivo")
    home.wait_recorded(role="browser", arg="https://estranho.test/x")
    acc = app.accessible()
    holds_for(lambda: [a11y.name(d) for d in acc.documents() if a11y.name(d) == START_TITLE], 1.5,
              "a notice page in the window")
    assert acc.document("Entrar")
    assert service.count("/entrar") == 1


# --------------------------------------------------------------------------- the service is late

def test_a_sign_in_page_ten_seconds_late_leaves_the_window_responsive(app, service):
    gate = service.route("/entrar", svc.Gate())
    app.start()
    gate.wait_held(1)
    timer = threading.Timer(scaled(10), gate.open, args=(svc.Reply(pages.sign_in_page()),))
    timer.start()
    try:
        # Meanwhile the window answers the keyboard: full screen and back.
        w = app.main_window()
        w.key("F11")
        wait_until(w.is_fullscreen, 5, "full screen")
        w.key("F11")
        wait_until(lambda: not w.is_fullscreen(), 5, "full screen left")
        assert service.wait_report(page="entrar", timeout=20)["href"] == BASE_URL + "/entrar"
    finally:
        timer.cancel()
    assert service.count("/api/saude") == 1


def test_a_probe_answer_cut_off_still_counts_as_reachable(app, service):
    service.route("/api/saude", svc.broken("o"))
    app.start()
    assert service.wait_report(page="entrar")["href"] == BASE_URL + "/entrar"


# --------------------------------------------------------------------------- session-end signals

@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGHUP, signal.SIGINT], ids=lambda s: s.name)
def test_a_session_end_signal_quits_as_ctrl_q_does(app, service, home, sig):
    def entrar(req):
        headers = {}
        if "sessao=" not in (req.cookie or ""):
            headers["Set-Cookie"] = "sessao=s1; Max-Age=86400; Path=/; Secure; SameSite=Lax"
        return svc.Reply(pages.sign_in_page(), headers=headers)
    service.route("/entrar", entrar)
    app.start()
    service.wait_report(page="entrar")
    w = app.main_window()
    w.move(120, 80)
    wait_until(lambda: (w.frame_geometry()["x"], w.frame_geometry()["y"]) == (120, 80), 5, "the moved window")
    assert app.end_with_signal(sig) == 0
    saved = home.window_state()[MAIN]
    assert (saved["x"], saved["y"]) == (120, 80)
    app.start()
    assert "sessao=s1" in (service.wait_request("/entrar", n=2).cookie or "")
    app.quit()


# --------------------------------------------------------------------------- folders

def _mount(*args):
    subprocess.run(["mount", *args], check=True, stdin=subprocess.DEVNULL, timeout=10)


def _fill(folder):
    with open(os.path.join(folder, "enchimento"), "wb", buffering=0) as f:
        try:
            while True:
                f.write(b"x" * 4096)
        except OSError:
            pass


def test_a_full_data_folder_still_starts_and_shows_the_sign_in_page(app, service, home):
    os.makedirs(home.data_dir)
    _mount("-t", "tmpfs", "-o", "size=64k,nr_inodes=64", "tmpfs", home.data_dir)
    try:
        _fill(home.data_dir)
        app.start()
        assert service.wait_report(page="entrar")["href"] == BASE_URL + "/entrar"
        app.quit()
    finally:
        subprocess.run(["umount", home.data_dir], stdin=subprocess.DEVNULL, timeout=10)


@pytest.mark.parametrize("address", [
    "javascript:fetch('https://estranho.test/js')",
    "https://estranho.test/fora",
    "https://www.orvellumatra.com.br:8443/porta",
    "data:text/html,<p>x</p>",
], ids=["javascript", "foreign", "other-port", "data"])
def test_the_notice_loads_nothing_but_a_service_page_and_else_the_start_page(app, service, home, address):
    """A page may open the notice itself with any address; its button never runs or opens one
    that is not a page of the service: it goes back to the start page."""
    notice_url = "orvel://localhost/aviso.html?motivo=conexao&endereco=" + urllib.parse.quote(address, safe="")
    service.route("/entrar", svc.Reply(pages.page("Entrar", body=full_page_link(notice_url),
                                                  report_on_load={"page": "entrar"})))
    app.start()
    service.wait_report(page="entrar")
    click_window(app.main_window())
    _, _, button = notice(app, CONNECTION, RETRY)
    a11y.click(button)
    service.wait_request("/api/saude", n=2)
    service.wait_reports(2, page="entrar")
    assert home.recorded() == []
    assert not service.requests(host="estranho.test")
    assert not service.requests("/porta")
