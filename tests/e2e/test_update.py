"""The update check: once per start the program fetches /desktop/versao.json and, when it names a
newer version, offers the download in a dialog of its own; every failure ends the check silently."""
import json
import select
import ssl
import threading
import time

import pyatspi
import pytest

from harness import service as svc
from harness.service import BARE_HOST, BASE_URL, SERVICE_HOST
from harness.waiting import scaled, wait_until

DOCUMENT = "/desktop/versao.json"
TITLE = "Atualização do Orvel Lumatra"
DOWNLOAD = "Baixar agora"
LATER = "Depois"
DEFAULT_PAGE = BASE_URL + "/baixar"
DEADLINE = 15.0
PACKAGE = "https://cdn.orvellumatra.com.br/orvel-lumatra_1.2.0_amd64.deb"


def message(published, notes=None):
    text = (f"Há uma versão nova do programa Orvel Lumatra ({published}). Você está com a 1.0.0.\n\n"
            "Baixe e instale por cima: seus dados continuam no sistema.")
    if notes is not None:
        text += "\n\nNovidades: " + notes
    return text


def newer(**fields):
    return svc.json_reply({"versao": "1.2.0", **fields})


# --------------------------------------------------------------------------- service behaviours

class Answered:
    """Serves `inner` and notes when the answer has gone out, so that a test can wait for the
    program to have the whole answer instead of sleeping for a fixed time."""

    def __init__(self, inner):
        self.inner = inner
        self.done = threading.Event()

    def serve(self, ctx, req):
        try:
            self.inner.serve(ctx, req)
        finally:
            self.done.set()

    def wait(self, timeout=10):
        assert self.done.wait(scaled(timeout)), "the document was never answered"


class Stall:
    """Takes the request and then holds the connection until the client closes it. With `body`,
    it first sends a 200 that announces a huge body, then `body`, then one byte of white space
    every `every` seconds: an answer that keeps coming and never ends. Notes when the request
    came and when the client gave up."""

    def __init__(self, body=None, every=0.25, limit=40.0):
        self.body = body
        self.every = every
        self.limit = limit
        self.arrived = None
        self.closed = None
        self._closed = threading.Event()

    @property
    def held(self):
        return self.arrived is not None and self.closed is None

    def serve(self, ctx, req):
        self.arrived = time.monotonic()
        sock = ctx.connection
        try:
            if self.body is not None:
                ctx.send_response(200)
                ctx.send_header("Content-Type", "application/json")
                ctx.send_header("Content-Length", str(10 ** 9))
                ctx.end_headers()
                ctx.wfile.write(self.body)
                ctx.wfile.flush()
            end = self.arrived + self.limit
            while time.monotonic() < end:
                readable, _, _ = select.select([sock], [], [], self.every)
                if readable:
                    try:
                        if not sock.recv(1):
                            break
                    except (ssl.SSLError, OSError):
                        break
                elif self.body is not None:
                    sock.sendall(b" ")
        except (ssl.SSLError, OSError):
            pass
        finally:
            self.closed = time.monotonic()
            self._closed.set()
            ctx.close_connection = True

    def wait_arrived(self, timeout=10):
        wait_until(lambda: self.arrived is not None, timeout, "the document request")

    def wait_closed(self, timeout):
        """Seconds from the request to the client closing the connection."""
        assert self._closed.wait(scaled(timeout)), "the program never gave up on the request"
        return self.closed - self.arrived


# --------------------------------------------------------------------------- helpers

def update_dialog(app, timeout=10):
    acc = app.accessible()
    return acc.wait_dialog(roles=(pyatspi.ROLE_ALERT,), timeout=timeout)


def assert_offer(dialog, text):
    # Named by its title over AT-SPI (a typed message dialog would be named by its type), and so
    # titled on X.
    assert dialog.name == TITLE
    assert dialog.title() == TITLE
    assert dialog.labels() == [TITLE, text]
    assert sorted(dialog.buttons()) == sorted([DOWNLOAD, LATER])


def assert_no_offer(app, answered):
    """Once the answer has gone out: no dialog comes, nothing is opened, the program goes on."""
    answered.wait()
    app.accessible().assert_no_dialog(for_seconds=1.5)
    assert app.run.running()
    assert app.home.recorded() == []


# --------------------------------------------------------------------------- the offer

@pytest.mark.parametrize("fields, notes, handed_over", [
    ({"linux": PACKAGE, "windows": "https://cdn.orvellumatra.com.br/setup.exe",
      "mac": "https://cdn.orvellumatra.com.br/app.dmg"}, None, PACKAGE),
    ({"notas": " Impressão mais rápida\ne relatórios novos ", "publicada": "2025-01-10",
      "mudancas": [{"linux": 1}, None]}, " Impressão mais rápida\ne relatórios novos ", DEFAULT_PAGE),
    ({"linux": None, "notas": " \n\t "}, None, DEFAULT_PAGE),
    # Only an https address is opened (plain http could be swapped on the way); anything else
    # gives the default download page.
    ({"linux": "HTTP://cdn.orvellumatra.com.br/orvel.deb"}, None, DEFAULT_PAGE),
    ({"linux": "file:///usr/bin/sh"}, None, DEFAULT_PAGE),
    ({"linux": "mailto:contato@orvellumatra.com.br"}, None, DEFAULT_PAGE),
    ({"linux": ""}, None, DEFAULT_PAGE),
], ids=["linux-address", "notes-and-extra-fields", "linux-null-blank-notes", "linux-http", "linux-file",
        "linux-mailto", "linux-empty"])
def test_a_newer_version_is_offered_and_download_hands_over_its_address(app, service, home, fields, notes,
                                                                       handed_over):
    service.route(DOCUMENT, newer(**fields))
    app.start()
    dialog = update_dialog(app)
    assert_offer(dialog, message("1.2.0", notes))
    windows = [w for w in app.windows() if w.title == TITLE]
    assert len(windows) == 1 and windows[0].transient_for() is None, "the dialog belongs to no window"
    windows[0].wait_centred()
    assert [(r.method, r.scheme, r.host, r.path) for r in service.requests(DOCUMENT)] == [
        ("GET", "https", SERVICE_HOST, DOCUMENT)]

    dialog.click(DOWNLOAD)
    dialog.wait_closed()
    assert home.wait_recorded(role="browser") == ("browser", handed_over)
    time.sleep(scaled(0.5))
    assert home.recorded() == [("browser", handed_over)]
    assert service.count(DOCUMENT) == 1, "the check runs once per start"
    assert app.run.running()


def test_later_opens_nothing_and_the_next_start_asks_again(app, service, home):
    service.route(DOCUMENT, newer(linux=PACKAGE))
    app.start()
    dialog = update_dialog(app)
    assert_offer(dialog, message("1.2.0"))
    dialog.click(LATER)
    dialog.wait_closed()
    home.assert_nothing_recorded(for_seconds=1.0)
    app.restart()
    assert_offer(update_dialog(app), message("1.2.0"))
    assert service.count(DOCUMENT) == 2


@pytest.mark.parametrize("how", ["escape", "close-button"])
def test_closing_the_offer_without_choosing_opens_nothing(app, service, home, how):
    service.route(DOCUMENT, newer(linux=PACKAGE))
    app.start()
    dialog = update_dialog(app)
    window = wait_until(lambda: (app.windows(title=TITLE) or [None])[0], 5, "the offer's window")
    if how == "escape":
        window.key("Escape")
    else:
        window.close()
    dialog.wait_closed()
    home.assert_nothing_recorded(for_seconds=1.0)
    assert app.run.running()


def test_the_open_offer_holds_up_neither_the_sign_in_nor_quitting(app, service):
    service.route(DOCUMENT, newer())
    app.start()
    update_dialog(app)
    service.wait_report(page="entrar")
    app.quit()


def test_no_proxy_is_used_even_when_the_environment_names_one(app, service):
    service.route(DOCUMENT, newer())
    dead = "http://127.0.0.1:9"
    app.start(env={"http_proxy": dead, "https_proxy": dead, "HTTPS_PROXY": dead, "all_proxy": dead,
                   "ALL_PROXY": dead, "no_proxy": "", "NO_PROXY": ""})
    assert_offer(update_dialog(app), message("1.2.0"))


def test_four_redirects_in_a_row_are_followed_over_https(app, service):
    hops = [DOCUMENT, "/r1", f"https://{BARE_HOST}/r2", "/r3", "/r4"]
    service.redirects(*hops)
    service.route("/r4", newer(linux=PACKAGE))
    app.start()
    assert_offer(update_dialog(app), message("1.2.0"))
    seen = service.requests(pred=lambda r: r.path_only in (DOCUMENT, "/r1", "/r2", "/r3", "/r4"))
    assert [(r.scheme, r.host, r.path) for r in seen] == [
        ("https", SERVICE_HOST, DOCUMENT), ("https", SERVICE_HOST, "/r1"), ("https", BARE_HOST, "/r2"),
        ("https", BARE_HOST, "/r3"), ("https", BARE_HOST, "/r4")]


def test_a_redirect_to_plain_http_ends_the_check(app, service):
    # On plain http anyone on the network could answer with an address of their own.
    answered = service.route(DOCUMENT, Answered(svc.redirect(f"http://{BARE_HOST}/r1")))
    service.route("/r1", newer(linux=PACKAGE))
    app.start()
    assert_no_offer(app, answered)
    assert service.requests(pred=lambda r: r.scheme == "http") == []


# --------------------------------------------------------------------------- silent failures

@pytest.mark.parametrize("answer", [
    svc.json_reply({"versao": "1.0.0"}),
    svc.json_reply({"versao": "0.9.9", "linux": PACKAGE}),
    svc.json_reply({"versao": "1.0.0.9"}),
    svc.reply(b"", content_type="application/json"),
    svc.reply("<html><body>versao 9.0.0</body></html>"),
    svc.json_reply('{"versao":"9.0.0","versao":"9.0.0"}'),
    svc.json_reply('{"versao":9}'),
    svc.json_reply('{"versao":"9.0.0"} {"versao":"9.0.0"}'),
    svc.json_reply('{"versao":"9.0.0"}\nfim'),
    svc.json_reply('{"versao":"9.0.0","linux":7}'),
    svc.json_reply({"versao": "9.0.0"}, status=404),
    svc.json_reply({"versao": "9.0.0"}, status=500),
], ids=["same", "older", "fourth-piece", "empty", "not-json", "duplicate-key", "numeric-versao",
        "second-value", "trailing-text", "wrong-type", "404", "500"])
def test_no_offer_for_a_version_that_is_not_newer_or_a_bad_answer(app, service, answer):
    answered = service.route(DOCUMENT, Answered(answer))
    app.start()
    assert_no_offer(app, answered)


def test_a_fifth_redirect_in_a_row_ends_the_check(app, service):
    service.redirects(DOCUMENT, "/r1", "/r2", "/r3", "/r4")
    answered = service.route("/r4", Answered(svc.redirect("/r5")))
    service.route("/r5", newer())
    app.start()
    assert_no_offer(app, answered)
    assert service.count("/r5") == 0


def test_an_untrusted_certificate_ends_the_check(app, service):
    service.use_untrusted_cert(SERVICE_HOST)
    service.route(DOCUMENT, newer())
    app.start()
    wait_until(lambda: any(sni == SERVICE_HOST for _, sni, _ in service.tls_failures), 10,
               "a refused TLS handshake")
    app.accessible().assert_no_dialog(for_seconds=2.0)
    assert service.count(DOCUMENT) == 0
    assert app.run.running()


@pytest.mark.slow
def test_a_server_that_never_answers_holds_up_nothing_and_is_given_up_after_15_s(app, service):
    stall = service.route(DOCUMENT, Stall())
    app.start()
    stall.wait_arrived()
    # Meanwhile the start page hands the window over to the sign-in page.
    service.wait_report(page="entrar")
    assert stall.held
    waited = stall.wait_closed(DEADLINE + 10)
    assert DEADLINE - 1 <= waited <= DEADLINE + 2, waited
    app.accessible().assert_no_dialog(for_seconds=1.5)
    assert app.run.running()


@pytest.mark.slow
def test_the_deadline_covers_a_body_that_keeps_coming(app, service):
    stall = service.route(DOCUMENT, Stall(body=json.dumps({"versao": "9.0.0"}).encode()))
    app.start()
    stall.wait_arrived()
    waited = stall.wait_closed(DEADLINE + 10)
    assert DEADLINE - 1 <= waited <= DEADLINE + 2, waited
    app.accessible().assert_no_dialog(for_seconds=1.5)


def test_quitting_while_the_request_hangs_ends_at_once_with_status_0(app, service):
    stall = service.route(DOCUMENT, Stall())
    app.start()
    stall.wait_arrived()
    service.wait_report(page="entrar")
    t = time.monotonic()
    app.quit(timeout=5)  # asserts status 0
    assert time.monotonic() - t < scaled(2)
    # The connection ends with the process, long before the check's own deadline.
    assert stall.wait_closed(3) < DEADLINE - 1
