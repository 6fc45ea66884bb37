"""Navigation policy: what loads in the main window, what is handed to the system's handlers, what
is dropped; new-window requests; frames, which hand over only what the user clicked in them."""
import time

import pytest

from harness.service import BARE_HOST, BASE_URL, FOREIGN_HOST, SERVICE_HOST, SUBDOMAIN_HOST
from nav_pages import (alt_port, assert_no_other_window, click_window, full_page_link, js, page,  # noqa: F401
                       port_service, script)

# A page that reports when it is left for good (a cancelled navigation leaves it in place).
REPORT_LEAVING = script("addEventListener('pagehide', function () {"
                        " navigator.sendBeacon('/__report', JSON.stringify({left: location.href})); });")


def follow_links_js(urls, interval_ms=300):
    """Clicks links to `urls` one after the other (synthetic clicks: same-window navigations need
    no gesture), then reports {page: 'ficou'}."""
    return ("var urls = " + js(urls) + ", i = 0;"
            "(function next() {"
            "  if (i === urls.length) { report({page: 'ficou'}); return; }"
            "  var a = document.createElement('a'); a.href = urls[i++]; document.body.appendChild(a); a.click();"
            f"  setTimeout(next, {interval_ms});"
            "})();")


# --------------------------------------------------------------------------- in the window

def test_service_pages_on_either_host_with_path_query_and_port_load_in_the_window(app, service, home, alt_port):
    # Each page reports and follows a link to the next one; the links are written as a page would
    # (upper case, explicit ports), the reports say where the window really went.
    steps = [
        ("https://www.orvellumatra.com.br/painel/relatorios?mes=3&ano=2024#topo", service, SERVICE_HOST,
         "/painel/relatorios?mes=3&ano=2024", "https://www.orvellumatra.com.br/painel/relatorios?mes=3&ano=2024#topo"),
        ("https://orvellumatra.com.br/inicio?x=1", service, BARE_HOST, "/inicio?x=1",
         "https://orvellumatra.com.br/inicio?x=1"),
        ("HTTPS://WWW.OrvelLumatra.COM.BR/Maiusculas?Q=1", service, SERVICE_HOST, "/Maiusculas?Q=1",
         "https://www.orvellumatra.com.br/Maiusculas?Q=1"),
        ("https://www.orvellumatra.com.br:443/padrao", service, SERVICE_HOST, "/padrao",
         "https://www.orvellumatra.com.br/padrao"),
        ("https://www.orvellumatra.com.br:8443/porta?p=8443", alt_port, SERVICE_HOST, "/porta?p=8443",
         "https://www.orvellumatra.com.br:8443/porta?p=8443"),
        ("https://orvellumatra.com.br:8443/porta-nua", alt_port, BARE_HOST, "/porta-nua",
         "https://orvellumatra.com.br:8443/porta-nua"),
    ]
    for i, (_, where, host, path, _) in enumerate(steps):
        following = [steps[i + 1][0]] if i + 1 < len(steps) else []
        where.route(path, page(f"Passo {i}", f"report({{step: {i}}}); " + follow_links_js(following)), host=host)
    service.route("/entrar", page("Entrar", follow_links_js([steps[0][0]])))
    app.start()
    for i, (_, where, _, _, shown) in enumerate(steps):
        assert where.wait_report(step=i)["href"] == shown, f"step {i}"
    alt_port.wait_report(page="ficou")
    assert home.recorded() == []
    assert_no_other_window(app, 0.5)


@pytest.mark.parametrize("kind", ["data", "blob", "about"])
def test_data_blob_and_about_blank_addresses_load_in_the_window(app, service, home, kind):
    report = "fetch(" + js(BASE_URL + "/__report") + ", {method: 'POST', mode: 'no-cors', body: JSON.stringify(" \
             "{page: 'carregou', href: location.href.slice(0, 20)})})"
    doc = "<!doctype html><meta charset=utf-8><title>Dentro</title><script>" + report + "</script>"
    go = {
        "data": "location.href = 'data:text/html;charset=utf-8,' + encodeURIComponent(" + js(doc) + ");",
        "blob": "location.href = URL.createObjectURL(new Blob([" + js(doc) + "], {type: 'text/html'}));",
        # about:blank runs nothing of ours: that the page was left (and nothing handed over) shows it.
        "about": "location.href = 'about:blank';",
    }[kind]
    service.route("/entrar", page("Entrar", "setTimeout(function () {" + go + "}, 200);", head=REPORT_LEAVING))
    app.start()
    left = service.wait_report(lambda r: "left" in r)
    assert left["left"] == BASE_URL + "/entrar"
    if kind != "about":
        assert service.wait_report(page="carregou")["href"].startswith(kind + ":")
    home.assert_nothing_recorded(1.0)


# --------------------------------------------------------------------------- handed over

HANDED_OVER = [
    ("browser", "http://www.orvellumatra.com.br/entrar"),
    ("browser", "http://orvellumatra.com.br/"),
    ("browser", "https://estranho.test/pagina?a=1#b"),
    ("browser", "https://outro.orvellumatra.com.br/painel"),
    ("browser", "https://estranho.test/?volta=https://www.orvellumatra.com.br/entrar"),
    ("browser", "https://estranho.test/www.orvellumatra.com.br/"),
    ("browser", "https://www.orvellumatra.com.br@estranho.test/"),
    ("browser", "https://www.orvellumatra.com.br./"),
    ("browser", "https://orvel.localhost.estranho.test/"),
    ("mail", "mailto:contato@orvellumatra.com.br?subject=Ol%C3%A1%20mundo&body=x"),
    ("phone", "tel:+5511999990000"),
    ("messaging", "whatsapp://send?phone=5511999990000&text=Oi"),
]


@pytest.mark.wayland
def test_addresses_outside_the_service_are_cancelled_and_handed_to_their_handler(app, service, home):
    service.route("/entrar", page("Entrar", follow_links_js([u for _, u in HANDED_OVER]), head=REPORT_LEAVING))
    app.start()
    service.wait_report(page="ficou")
    for role, url in HANDED_OVER:
        home.wait_recorded(role=role, arg=url)
    time.sleep(0.7)  # time for a second hand-over of the same address to show
    assert sorted(home.recorded()) == sorted(HANDED_OVER), "each address handed over exactly once"
    assert not service.reports_matching(lambda r: "left" in r), "the page was left"
    for host in (FOREIGN_HOST, SUBDOMAIN_HOST, "www.orvellumatra.com.br.", "orvel.localhost.estranho.test"):
        assert service.requests(host=host) == []
    assert service.requests(pred=lambda r: r.scheme == "http") == []


def test_file_and_ftp_addresses_open_nothing_anywhere(app, service, home):
    urls = ["file:///etc/hosts", "ftp://ftp.orvellumatra.com.br/arquivo.txt", "ftp://estranho.test/",
            "sms:+5511999990000"]
    service.route("/entrar", page("Entrar", follow_links_js(urls), head=REPORT_LEAVING))
    app.start()
    service.wait_report(page="ficou")
    home.assert_nothing_recorded(1.0)
    assert not service.reports_matching(lambda r: "left" in r), "the page was left"
    assert_no_other_window(app, 0.1)


# --------------------------------------------------------------------------- new windows

NEW_WINDOW_TARGETS = [
    ("browser", "https://www.orvellumatra.com.br/nova?x=1"),
    ("browser", "https://estranho.test/fora"),
    ("mail", "mailto:suporte@orvellumatra.com.br"),
]


def test_new_window_links_open_no_window_and_hand_the_address_over(app, service, home):
    # One link over the whole page; every real click follows it, then the page points it at the
    # next address (blob and about:blank last: those open nothing anywhere).
    blob = "URL.createObjectURL(new Blob(['<p>x</p>'], {type: 'text/html'}))"
    on_load = ("var next = " + js([u for _, u in NEW_WINDOW_TARGETS[1:]] + ["about:blank"]) + ";"
               " next.push(" + blob + ");"
               " var a = document.getElementById('alvo');"
               " a.addEventListener('click', function () { setTimeout(function () {"
               "   report({clicked: a.href}); if (next.length) a.href = next.shift(); }, 50); });"
               " report({page: 'pronta'});")
    service.route("/entrar", page("Entrar", on_load, body=full_page_link(NEW_WINDOW_TARGETS[0][1], "_blank"),
                                  head=REPORT_LEAVING))
    app.start()
    service.wait_report(page="pronta")
    window = app.main_window()
    for n, (role, url) in enumerate(NEW_WINDOW_TARGETS):
        click_window(window)
        assert service.wait_report(clicked=url)
        home.wait_recorded(role=role, arg=url)
        assert len(home.recorded()) == n + 1, f"handed over more than once: {home.recorded()}"
    for n in range(2):  # about:blank, then the blob
        click_window(window)
        service.wait_reports(len(NEW_WINDOW_TARGETS) + n + 1, lambda r: "clicked" in r)
    time.sleep(0.7)
    assert_no_other_window(app, 1.0)
    assert sorted(home.recorded()) == sorted(NEW_WINDOW_TARGETS)
    assert not service.reports_matching(lambda r: "left" in r), "the page was left"
    assert service.requests("/nova") == [] and service.requests(host=FOREIGN_HOST) == []


@pytest.mark.wayland
def test_window_open_opens_no_window_and_hands_the_address_over(app, service, home):
    # Scripted, without a click: every request reaches the program all the same.
    on_load = ("var got = [];"
               " got.push(window.open('https://www.orvellumatra.com.br/aberta?y=2'));"
               " got.push(window.open('https://estranho.test/aberta', 'nome', 'width=300,height=200'));"
               " got.push(window.open('mailto:vendas@orvellumatra.com.br?subject=Pedido'));"
               " got.push(window.open('about:blank'));"
               " got.push(window.open());"
               " got.push(window.open(URL.createObjectURL(new Blob(['<p>x</p>'], {type: 'text/html'}))));"
               " report({page: 'abriu', results: got.map(function (w) { return w === null ? null : typeof w; })});")
    service.route("/entrar", page("Entrar", on_load, head=REPORT_LEAVING))
    app.start()
    opened = service.wait_report(page="abriu")
    assert opened["results"] == [None] * 6
    expected = [("browser", "https://www.orvellumatra.com.br/aberta?y=2"), ("browser", "https://estranho.test/aberta"),
                ("mail", "mailto:vendas@orvellumatra.com.br?subject=Pedido")]
    for role, url in expected:
        home.wait_recorded(role=role, arg=url)
    assert_no_other_window(app, 1.0)
    assert sorted(home.recorded()) == sorted(expected)
    assert service.requests("/aberta") == []


# --------------------------------------------------------------------------- redirects

def test_a_redirect_to_an_address_the_window_may_not_show_is_refused_at_the_redirect(app, service, home):
    # The service answers links of the page, and a frame's first load, with redirects out of it:
    # the top frame's are handed over or dropped as the links themselves would be, the frame's
    # are dropped; the page keeps its window and its page process.
    from harness import procs
    service.redirects("/fora", "https://estranho.test/destino")
    service.redirects("/sem-tls", "http://www.orvellumatra.com.br/claro")
    service.redirects("/correio", "mailto:contato@orvellumatra.com.br")
    service.redirects("/quadro-fora", "https://estranho.test/quadro")
    links = [BASE_URL + p for p in ("/fora", "/sem-tls", "/correio")]
    service.route("/entrar", page("Entrar", "report({page: 'entrar'}); " + follow_links_js(links, 400),
                                  head=REPORT_LEAVING, body='<iframe src="/quadro-fora"></iframe>'))
    app.start()
    service.wait_report(page="entrar")
    pages = procs.helpers(app.pid, procs.WEB_PROCESS)
    service.wait_report(page="ficou")
    expected = [("browser", "https://estranho.test/destino"), ("browser", "http://www.orvellumatra.com.br/claro"),
                ("mail", "mailto:contato@orvellumatra.com.br")]
    for role, url in expected:
        home.wait_recorded(role=role, arg=url)
    time.sleep(0.7)
    assert sorted(home.recorded()) == sorted(expected)
    assert not service.reports_matching(lambda r: "left" in r), "the page was left"
    assert service.count("/entrar") == 1
    assert procs.helpers(app.pid, procs.WEB_PROCESS) == pages, "the page process was replaced"
    assert service.requests(host=FOREIGN_HOST) == []
    assert service.requests(pred=lambda r: r.scheme == "http") == []


# --------------------------------------------------------------------------- frames

def test_frames_show_the_service_and_drop_every_other_address_without_a_click(app, service, home):
    # An embedded map, video or widget of another site is not shown, and does not open the
    # browser either: nothing is requested from it, nothing is handed over.
    frames = [
        BASE_URL + "/quadro?q=www",
        "https://orvellumatra.com.br/quadro?q=nu",
        "https://estranho.test/quadro",
        "https://outro.orvellumatra.com.br/quadro",
        "http://www.orvellumatra.com.br/quadro",
        "data:text/html,<p>dados</p>",
        "mailto:quadro@orvellumatra.com.br",
        "https://orvel.localhost/quadro",
    ]
    body = "".join(f'<iframe src="{u}"></iframe>' for u in frames) + '<iframe srcdoc="<p>srcdoc</p>"></iframe>'
    service.route("/entrar", page("Entrar", "report({page: 'entrar'});", body=body))
    service.route("/quadro", page("Quadro", "report({page: 'quadro', top: window === top});"))
    app.start()
    service.wait_report(page="entrar")
    loaded = service.wait_reports(2, page="quadro")
    assert sorted(r["href"] for r in loaded) == sorted(frames[:2])
    assert all(r["top"] is False for r in loaded)
    home.assert_nothing_recorded(1.0)
    assert service.requests(host=FOREIGN_HOST) == [] and service.requests(host=SUBDOMAIN_HOST) == []
    assert service.requests(host="orvel.localhost") == []
    assert service.requests(pred=lambda r: r.scheme == "http") == []
    assert_no_other_window(app, 0.5)


def test_a_link_that_the_user_clicks_inside_a_frame_is_handed_over(app, service, home):
    # The frame's own script tries to leave first (dropped), then the user clicks its link.
    service.route("/entrar", page("Entrar", "report({page: 'entrar'});",
                                  body='<iframe src="/quadro" style="position:fixed;left:0;top:0;width:100%;'
                                       'height:100%;border:0"></iframe>'))
    service.route("/quadro", page("Quadro", "location.href = 'https://estranho.test/por-script';"
                                            " setTimeout(function () { report({page: 'quadro'}); }, 500);",
                                  body=full_page_link("https://estranho.test/clicado")))
    app.start()
    service.wait_report(page="quadro")
    home.assert_nothing_recorded(0.5)
    click_window(app.main_window())
    home.wait_recorded(role="browser", arg="https://estranho.test/clicado")
    time.sleep(0.7)
    assert home.recorded() == [("browser", "https://estranho.test/clicado")]
    assert service.requests(host=FOREIGN_HOST) == []
