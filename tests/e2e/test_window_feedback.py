"""What the window says while the user works: a slow load shows a progress bar (Esc stops it), a
link shows where it leads, F7 offers caret browsing, and a server's request for a password gets
the program's own dialog."""
import base64
import ctypes
import time

import pyatspi

from harness import a11y, pages, x11
from harness import service as svc
from harness.waiting import wait_until
from test_find_bar import widgets

OPEN_BUTTON = "Abrir"


def start_on(app, service, body="", head=""):
    service.route("/entrar", svc.html_page("Entrar", body, head=head, report_on_load={"page": "entrar"}))
    app.start()
    service.wait_report(page="entrar")
    return app.main_window(), app.accessible()


def open_button(path):
    return f'<button onclick="location.href=\'{path}\'">{OPEN_BUTTON}</button>'


def showing_of_role(acc, role_):
    return [a for a in widgets(acc.acc) if a11y.role(a) == role_ and a11y.showing(a)]


# ---- Loading ----------------------------------------------------------------------------------

def progress_bars(acc):
    return showing_of_role(acc, pyatspi.ROLE_PROGRESS_BAR)


def test_a_slow_load_shows_a_progress_bar_until_its_page_is_shown(app, service):
    gate = service.route("/lento", svc.Gate())
    w, acc = start_on(app, service, open_button("/lento"))
    assert progress_bars(acc) == [], "nothing shows once the sign-in page is there"

    a11y.click(acc.web_button(OPEN_BUTTON, "Entrar"))
    gate.wait_held()
    wait_until(lambda: progress_bars(acc), 5, "a progress bar while the page does not answer")
    gate.open(svc.html_page("Lento", report_on_load={"page": "lento"}))
    service.wait_report(page="lento")
    wait_until(lambda: not progress_bars(acc), 5, "the progress bar to go once the page is shown")


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def pointer_image():
    """The picture of the pointer on screen, as the X server shows it (XFixes)."""
    x = ctypes.CDLL("libX11.so.6")
    xfixes = ctypes.CDLL("libXfixes.so.3")
    x.XOpenDisplay.restype = ctypes.c_void_p
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    assert display, "no X display"
    try:
        image = xfixes.XFixesGetCursorImage(display)
        c = image.contents
        picture = (c.width, c.height, tuple(c.pixels[i] for i in range(c.width * c.height)))
        x.XFree(image)
        return picture
    finally:
        x.XCloseDisplay(display)


def test_the_pointer_over_a_slowly_loading_page_is_the_busy_one(app, service):
    gate = service.route("/lento", svc.Gate())
    link = ('<a href="/outra" style="position:absolute;left:500px;top:300px;width:300px;height:60px;'
            'display:block">outra</a>')
    w, acc = start_on(app, service, open_button("/lento") + link)
    over_link = "https://www.orvellumatra.com.br/outra"
    hover(w, 900, 500)  # the page's background: the page's own pointer, the arrow
    wait_until(lambda: over_link not in link_texts(acc), 5, "the pointer off the link")
    arrow = wait_until(pointer_image, 5, "the pointer's picture")
    hover(w, 600, 330)
    wait_until(lambda: over_link in link_texts(acc), 5, "the pointer on the link")
    hand = wait_until(lambda: (lambda p: p if p != arrow else None)(pointer_image()), 5, "the link's pointer")
    hover(w, 900, 500)
    wait_until(lambda: pointer_image() == arrow, 5, "the arrow again")

    a11y.click(acc.web_button(OPEN_BUTTON, "Entrar"))
    gate.wait_held()
    wait_until(lambda: progress_bars(acc), 5, "a progress bar while the page does not answer")
    wait_until(lambda: pointer_image() not in (arrow, hand), 5, "the busy pointer (animated: its pictures change)")
    # Over the link the page asks for its hand again; the busy pointer stays.
    hover(w, 600, 330)
    wait_until(lambda: over_link in link_texts(acc), 5, "the page to see the pointer on the link")
    deadline = time.monotonic() + 1.0
    while time.monotonic() < deadline:
        assert pointer_image() not in (arrow, hand), "the page's pointer came back during the load"

    gate.open(svc.html_page("Lento", report_on_load={"page": "lento"}))
    service.wait_report(page="lento")
    hover(w, 900, 500)
    wait_until(lambda: pointer_image() == arrow, 5, "the arrow again once the page is there")


def test_esc_stops_a_slow_load_and_the_page_stays(app, service):
    gate = service.route("/lento", svc.Gate())
    w, acc = start_on(app, service, open_button("/lento"))
    a11y.click(acc.web_button(OPEN_BUTTON, "Entrar"))
    gate.wait_held()
    wait_until(lambda: progress_bars(acc), 5, "a progress bar while the page does not answer")
    w.key("Escape")
    wait_until(lambda: not progress_bars(acc), 5, "the progress bar to go after Esc")
    gate.open(svc.html_page("Lento", report_on_load={"page": "lento"}))
    acc.wait_text(OPEN_BUTTON, "Entrar")
    assert service.reports_matching(page="lento") == [], "the stopped page never shows"


def test_a_fast_load_shows_no_progress_bar(app, service):
    # A seventh of a second to answer: well under the half second, yet long enough to be seen.
    service.route("/rapido", svc.reply(pages.page("Rápido", report_on_load={"page": "rapido"}), delay=0.15))
    w, acc = start_on(app, service, open_button("/rapido"))
    seen = []
    a11y.click(acc.web_button(OPEN_BUTTON, "Entrar"))
    # Watched from the click until well after the page is there.
    wait_until(lambda: seen.extend(progress_bars(acc)) or service.reports_matching(page="rapido"), 5, "the fast page")
    for _ in range(5):
        seen.extend(progress_bars(acc))
    assert seen == []


# ---- Where a link goes --------------------------------------------------------------------------

LINKS = [  # (address, what the window says, or None: nothing)
    ("https://www.orvellumatra.com.br/pedidos?id=4711", "https://www.orvellumatra.com.br/pedidos?id=4711"),
    ("https://estranho.test/artigo", "Abre no navegador: https://estranho.test/artigo"),
    ("mailto:contato@orvellumatra.com.br", "Abre no programa de e-mail: mailto:contato@orvellumatra.com.br"),
    ("ftp://estranho.test/arquivo", None),
]
LINK_STYLE = "<style>a{position:absolute;left:40px;width:400px;height:40px;display:block}</style>"
LINKS_BODY = "".join(f'<a href="{href}" style="top:{40 + 60 * i}px">link {i}</a>' for i, (href, _) in enumerate(LINKS))


def link_texts(acc):
    return [a11y.text_of(a) for a in showing_of_role(acc, pyatspi.ROLE_LABEL)]


def hover(w, x, y):
    x11._run("xdotool", "mousemove", "--window", str(w.id), str(x), str(y))


def test_a_link_under_the_pointer_or_in_the_focus_says_where_it_goes(app, service):
    w, acc = start_on(app, service, LINKS_BODY, head=LINK_STYLE)
    w.activate()
    for i, (href, said) in enumerate(LINKS):
        hover(w, 200, 60 + 60 * i)
        if said is None:
            wait_until(lambda: link_texts(acc) == [], 5, f"nothing said of {href}")
        else:
            wait_until(lambda: said in link_texts(acc), 5, f"{said!r} at the bottom of the view")
    hover(w, 200, 60)
    wait_until(lambda: LINKS[0][1] in link_texts(acc), 5, "the service link again")
    hover(w, 700, 500)
    wait_until(lambda: link_texts(acc) == [], 5, "the text to go when the pointer leaves the link")

    w.key("Tab", "Tab")  # the keyboard's focus on the second link
    wait_until(lambda: LINKS[1][1] in link_texts(acc), 5, "the focused link's text")


def test_a_long_link_text_is_elided_and_moves_out_of_the_pointers_way(app, service):
    # A link along the bottom of the view, to an address far wider than the window: the pointer
    # on it covers the text's usual place.
    href = "https://estranho.test/rodape/" + "x" * 400
    body = f'<a href="{href}" style="position:fixed;left:0;bottom:0;width:300px;height:30px">x</a>'
    w, acc = start_on(app, service, body)
    g = w.geometry()
    hover(w, 20, g["height"] - 10)
    said = "Abre no navegador: " + href
    label = wait_until(lambda: next((a for a in showing_of_role(acc, pyatspi.ROLE_LABEL) if a11y.text_of(a) == said), None),
                       5, "the foreign link's text")
    wait_until(lambda: a11y.extents(label)[0] > 40, 5, "the text on the right, away from the pointer at x=20")
    x, y, width, height = a11y.extents(label)
    assert width <= g["width"] * 0.6 and x + width <= g["width"], "elided to a part of the window's width"


# ---- Caret browsing -----------------------------------------------------------------------------

CARET_QUESTION = "Ativar a navegação com cursor?"
CARET_BODY = '<p id="t" style="position:absolute;left:40px;top:40px;margin:0;font:30px monospace">alfa beta gama</p>'
# Each selection change is reported with its number: the reports travel as requests of their own,
# which a busy machine can deliver out of order.
CARET_HEAD = ("<script>var changes = 0; document.addEventListener('selectionchange', function () {"
              " var s = getSelection(); report({change: ++changes, offset: s.focusOffset, selected: s.toString()});"
              " });</script>")


def caret_question(acc):
    return acc.wait_dialog(pred=lambda d: CARET_QUESTION in d.labels())


def dialog_window(app):
    return x11.wait_dialog_window(pid=app.pid)


def last_selection(service):
    rs = service.reports_matching(pred=lambda r: "offset" in r)
    return max(rs, key=lambda r: r["change"]) if rs else None


def test_f7_asks_then_the_arrow_keys_move_a_caret_and_f7_turns_it_off(app, service):
    w, acc = start_on(app, service, CARET_BODY, head=CARET_HEAD)
    w.key("F7")
    d = caret_question(acc)
    assert d.labels() == [CARET_QUESTION, "Com ela, um cursor se move pelo texto das páginas com as setas do teclado."]
    assert sorted(d.buttons()) == ["Ativar", "Cancelar"]
    d.click("Ativar")
    d.wait_closed()

    x11._run("xdotool", "mousemove", "--window", str(w.id), "41", "55", "click", "1")  # before "alfa"
    wait_until(lambda: (last_selection(service) or {}).get("offset") == 0, 5, "the caret before the text")
    w.key("Right", "Right", "Right")
    wait_until(lambda: last_selection(service)["offset"] == 3, 5, "the caret three characters on")
    w.key("shift+Right", "shift+Right")
    wait_until(lambda: last_selection(service)["selected"] == "a ", 5, "the selection grown by the keys")

    w.key("F7")  # off at once, without a question
    acc.assert_no_dialog(for_seconds=1.0)
    w.key("F7")  # and so it asks again
    caret_question(acc).click("Cancelar")


def test_f7_cancelled_leaves_the_arrow_keys_to_the_page(app, service):
    w, acc = start_on(app, service, CARET_BODY, head=CARET_HEAD)
    w.key("F7")
    d = caret_question(acc)
    dialog_window(app).key("Return")  # the default button is "Cancelar"
    d.wait_closed()
    x11._run("xdotool", "mousemove", "--window", str(w.id), "41", "55", "click", "1")
    w.key("Right", "Right", "Right")
    w.key("F7")
    caret_question(acc)  # still off: asked again
    assert all(r["offset"] == 0 for r in service.reports_matching(pred=lambda r: "offset" in r))


# ---- Authentication -----------------------------------------------------------------------------

USER, PASSWORD = "maria", "segredo"
REALM = "Digite aqui a senha do seu banco"


def guarded(req):
    """The fake service's page behind a user name and password (Basic)."""
    expected = "Basic " + base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
    if req.headers.get("Authorization") == expected:
        return svc.html_page("Restrito", report_on_load={"page": "restrito"})
    return svc.html_page("Negado", report_on_load={"page": "negado"}, status=401,
                         headers={"WWW-Authenticate": f'Basic realm="{REALM}"'})


def credentials_dialog(acc, title):
    return acc.wait_dialog(pred=lambda d: d.name == title)


def fill(d, user, password):
    for entry_name, text in (("Usuário", user), ("Senha", password)):
        entry = a11y.find(d.acc, pred=lambda a: a11y.role(a) in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY)
                          and a11y.name(a) == entry_name)
        assert entry is not None, f"no field {entry_name!r}"
        entry.queryEditableText().setTextContents(text)


def test_a_servers_password_request_is_asked_in_the_programs_dialog(app, service):
    service.route("/restrito", guarded)
    w, acc = start_on(app, service, open_button("/restrito"))
    a11y.click(acc.web_button(OPEN_BUTTON, "Entrar"))
    d = credentials_dialog(acc, "Entrar em www.orvellumatra.com.br")
    assert not any(REALM in label for label in d.labels()), "the server's words are not shown"
    assert {"Usuário", "Senha"} <= set(d.labels())
    assert sorted(d.buttons()) == ["Cancelar", "Entrar"]
    win = x11.wait_window(pid=app.pid, title="Entrar em www.orvellumatra.com.br")
    assert win.transient_for() == w.id

    fill(d, USER, "errada")
    d.click("Entrar")
    d = acc.wait_dialog(pred=lambda d: "O usuário ou a senha não foram aceitos. Tente de novo." in d.labels())
    fill(d, USER, PASSWORD)
    d.click("Entrar")
    service.wait_report(page="restrito")


def test_esc_in_the_password_dialog_shows_the_servers_answer(app, service):
    service.route("/restrito", guarded)
    w, acc = start_on(app, service, open_button("/restrito"))
    a11y.click(acc.web_button(OPEN_BUTTON, "Entrar"))
    credentials_dialog(acc, "Entrar em www.orvellumatra.com.br")
    x11.wait_window(pid=app.pid, title="Entrar em www.orvellumatra.com.br").key("Escape")
    service.wait_report(page="negado")
    acc.assert_no_dialog(for_seconds=0.5)


class FakeProxy:
    """An HTTP proxy on loopback that wants a user name and password (Basic) before it opens a
    tunnel (CONNECT) to the fake service; it records every CONNECT's authorization."""

    def __init__(self, port=3128):
        import socket
        import threading
        self.connects = []
        self._server = socket.create_server(("127.0.0.1", port))
        self.port = port
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        import threading
        while True:
            try:
                conn, _ = self._server.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _serve(self, conn):
        import socket
        import threading
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = conn.recv(4096)
            if not chunk:
                conn.close()
                return
            head += chunk
        lines = head.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
        headers = {k.strip().lower(): v.strip() for k, _, v in (line.partition(":") for line in lines[1:])}
        self.connects.append((lines[0], headers.get("proxy-authorization")))
        expected = "Basic " + base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
        if not lines[0].startswith("CONNECT ") or headers.get("proxy-authorization") != expected:
            conn.sendall(b'HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm="'
                         + REALM.encode() + b'"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n')
            conn.close()
            return
        upstream = socket.create_connection(("127.0.0.1", 443))
        conn.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")

        def pipe(a, b):
            try:
                while data := a.recv(65536):
                    b.sendall(data)
            except OSError:
                pass
            for s in (a, b):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
        threading.Thread(target=pipe, args=(upstream, conn), daemon=True).start()
        pipe(conn, upstream)

    def close(self):
        self._server.close()


def test_a_proxys_password_request_is_asked_as_the_proxys(app, service):
    proxy = FakeProxy()
    try:
        service.route("/entrar", svc.html_page("Entrar", report_on_load={"page": "entrar"}))
        address = f"http://127.0.0.1:{proxy.port}"
        app.start(env={"https_proxy": address, "http_proxy": address})
        acc = app.accessible()
        title = f"Entrar no proxy 127.0.0.1:{proxy.port}"
        d = credentials_dialog(acc, title)
        assert not any(REALM in label for label in d.labels())
        assert any("proxy" in label for label in d.labels())
        fill(d, USER, PASSWORD)
        d.click("Entrar")
        service.wait_report(page="entrar")
        assert any(auth for _, auth in proxy.connects), "the page came through the proxy"
    finally:
        proxy.close()


def test_a_stopped_load_takes_its_password_dialog_away(app, service):
    service.route("/restrito", guarded)
    w, acc = start_on(app, service, open_button("/restrito"))
    a11y.click(acc.web_button(OPEN_BUTTON, "Entrar"))
    d = credentials_dialog(acc, "Entrar em www.orvellumatra.com.br")
    wait_until(lambda: progress_bars(acc), 5, "the load that waits for the password")
    w.key("Escape")  # in the main window: the load stops
    d.wait_closed()
    acc.wait_text(OPEN_BUTTON, "Entrar")
    assert service.reports_matching(page="negado") == [] and service.reports_matching(page="restrito") == []
