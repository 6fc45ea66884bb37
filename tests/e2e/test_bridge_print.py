"""The command bridge and its capability check, and the print command `imprimir`."""
import os
import re
import time

import pytest

from harness import service as svc
from harness import x11
from harness.service import BARE_HOST, BASE_URL, FOREIGN_HOST, SERVICE_HOST
from harness.waiting import holds_for, scaled, wait_until
from nav_pages import (MAIN_TITLE, assert_no_other_window, js, other_windows, page, print_dialogs, print_to_file, role_of,
                       script, standalone_document, title_of, wait_print_dialogs, wait_window_titled,
                       window_labelled)

REFUSED = 'command "{}" is not allowed here'
MISSING = 'invalid arguments for command imprimir: missing key "{}"'


def imprimir_js(label, html, nome):
    """Calls imprimir and reports the answer as {call: label, ...}."""
    return f"chamar({js(label)}, 'imprimir', {{html: {js(html)}, nome: {js(nome)}}});"


def print_window(app, title, timeout=10):
    w = wait_window_titled(app, title, timeout)
    w.wait_geometry(lambda g: g["map_state"] == "IsViewable")
    return w


# --------------------------------------------------------------------------- capability check

def test_imprimir_runs_from_service_pages_on_both_hosts_with_query_and_fragment(app, service):
    service.route("/entrar", page("Entrar", imprimir_js("www", "<p>um</p>", "um")
                                  + " setTimeout(function () { location.href = 'https://orvellumatra.com.br/relatorios?mes=5#fim'; }, 300);"))
    service.route("/relatorios", page("Relatórios", imprimir_js("nu", "<p>dois</p>", "dois")), host=BARE_HOST)
    app.start()
    www = service.wait_report(call="www")
    bare = service.wait_report(call="nu")
    assert (www["ok"], www["value"], www.host) == (True, None, SERVICE_HOST)
    assert (bare["ok"], bare["value"], bare.host) == (True, None, BARE_HOST)
    assert bare["href"] == "https://orvellumatra.com.br/relatorios?mes=5#fim"
    assert role_of(print_window(app, "um")) == "impressao-0"
    assert role_of(print_window(app, "dois")) == "impressao-1"


def test_other_commands_are_refused_by_name_and_change_nothing(app, service, home):
    calls = [
        ("plugin:opener|open_url", {"url": "https://estranho.test/"}),
        ("plugin:window|close", {}),
        ("plugin:dialog|message", {"message": "oi"}),
        ("plugin:window|create", {"options": {"label": "x", "url": BASE_URL}}),
        ("Imprimir", {"html": "<p>x</p>", "nome": "x"}),
        ("imprimir ", {"html": "<p>x</p>", "nome": "x"}),
        ("", {}),
    ]
    on_load = "".join(f"chamar({js(str(i))}, {js(cmd)}, {js(args)});" for i, (cmd, args) in enumerate(calls))
    then = " setTimeout(function () {" + imprimir_js("depois", "<p>x</p>", "depois") + "}, 1500);"
    service.route("/entrar", page("Entrar", on_load + then))
    app.start()
    for i, (cmd, _) in enumerate(calls):
        r = service.wait_report(call=str(i))
        assert (r["ok"], r.get("is_error"), r.get("error")) == (False, True, REFUSED.format(cmd)), cmd
    assert_no_other_window(app, 1.0)
    assert home.recorded() == []
    assert app.windows(title=MAIN_TITLE), "the main window is still there"
    assert service.wait_report(call="depois")["ok"] is True
    assert role_of(print_window(app, "depois")) == "impressao-0", "a refused call took a number"


def test_malformed_requests_are_answered_with_an_error(app, service):
    on_load = r"""
      var results = {};
      function ask(label, message) {
        var id = 'm' + label;
        addEventListener('message', function (e) {
          if (e.data && e.data.__bridge === 'reply' && e.data.id === id) { results[label] = e.data; }
        });
        message.__bridge = 'invoke'; message.id = id; postMessage(message, '/');
      }
      ask('sem-cmd', {args: {}});
      ask('cmd-numero', {cmd: 7});
      ask('args-texto', {cmd: 'imprimir', args: 'texto'});
      ask('args-nulos', {cmd: 'imprimir', args: null});
      postMessage({__bridge: 'outro', id: 'ignorado', cmd: 'imprimir'}, '/');
      postMessage('imprimir', '/');
      setTimeout(function () { report({page: 'malformadas', results: results}); }, 1000);
    """
    service.route("/entrar", page("Entrar", on_load))
    app.start()
    got = service.wait_report(page="malformadas")["results"]
    assert got["sem-cmd"]["ok"] is False and "no command name" in got["sem-cmd"].get("error", "")
    assert got["cmd-numero"]["ok"] is False and "no command name" in got["cmd-numero"].get("error", "")
    assert got["args-texto"] == {"__bridge": "reply", "id": "margs-texto", "ok": False, "error": MISSING.format("html")}
    assert got["args-nulos"].get("error") == MISSING.format("html")
    assert sorted(got) == ["args-nulos", "args-texto", "cmd-numero", "sem-cmd"]
    assert_no_other_window(app, 0.5)


def test_frames_cannot_reach_the_bridge(app, service, home):
    # A frame may post to its parent, to the top window or to itself; nothing answers and nothing
    # runs. The page itself can call, and sees no `window.webkit` of the engine either.
    frame_js = (r"""
      var answered = [];
      addEventListener('message', function (e) { if (e.data && e.data.__bridge === 'reply') answered.push(e.data.id); });
      parent.postMessage({__bridge: 'invoke', id: 'parent', cmd: 'imprimir', args: {html: '<p>q</p>', nome: 'quadro-pai'}}, '*');
      top.postMessage({__bridge: 'invoke', id: 'top', cmd: 'imprimir', args: {html: '<p>q</p>', nome: 'quadro-topo'}}, '*');
      postMessage({__bridge: 'invoke', id: 'self', cmd: 'imprimir', args: {html: '<p>q</p>', nome: 'quadro-proprio'}}, '*');
      setTimeout(function () { report({frame: FRAME, answered: answered, webkit: typeof window.webkit}); }, 1500);
    """)
    own_frame = svc.Reply("<!doctype html><meta charset=utf-8>" + script(
        "function report(o) { return fetch('/__report', {method: 'POST', body: JSON.stringify(o)}); }"
        "var FRAME = 'servico';" + frame_js))
    data_frame = ("<!doctype html><meta charset=utf-8>" + script(
        "function report(o) { return fetch(" + js(BASE_URL + "/__report") + ", {method: 'POST', mode: 'no-cors',"
        " body: JSON.stringify(o)}); } var FRAME = 'dados';" + frame_js))
    parent_heard = ("var heard = [];"
                    " addEventListener('message', function (e) { if (e.data && e.data.__bridge === 'reply') heard.push(e.data.id); });"
                    " setTimeout(function () { report({page: 'pai', heard: heard, webkit: typeof window.webkit});"
                    + imprimir_js("pai", "<p>pai</p>", "pai") + " }, 2500);")
    body = ('<iframe src="/quadro"></iframe>'
            f'<iframe src="https://{FOREIGN_HOST}/quadro"></iframe>'
            '<iframe id="d"></iframe>')
    set_data = "document.getElementById('d').src = 'data:text/html;charset=utf-8,' + encodeURIComponent(" + js(data_frame) + ");"
    service.route("/entrar", page("Entrar", set_data + parent_heard, body=body))
    service.route("/quadro", own_frame)
    service.route("/quadro", own_frame, host=FOREIGN_HOST)
    app.start()
    for frame in ("servico", "dados"):
        r = service.wait_report(frame=frame)
        assert (r["answered"], r["webkit"]) == ([], "undefined"), r
    parent = service.wait_report(page="pai")
    assert (parent["heard"], parent["webkit"]) == ([], "undefined")
    assert service.wait_report(call="pai")["ok"] is True
    w = print_window(app, "pai")
    assert role_of(w) == "impressao-0", "a frame's call took a number"
    assert [x.title for x in other_windows(app) if x.title.startswith("quadro")] == []
    # The foreign frame never loaded, and with no click in it nothing was handed over either.
    assert service.requests(host=FOREIGN_HOST) == []
    assert home.recorded() == []


def test_a_document_in_the_middle_of_leaving_is_checked_as_itself(app, service):
    # A data: document (no grant) starts leaving for a service page that redirects and answers
    # late; while it waits, the engine already reports the service address, but the calls still
    # come from the data: document and are refused.
    gate = service.route("/destino", svc.Gate(then=page("Destino", "report({page: 'destino'});")))
    service.route("/desvio", svc.redirect(BASE_URL + "/destino"))
    leaving = standalone_document("Saindo", on_load=(
        "location.href = " + js(BASE_URL + "/desvio") + ";"
        " var n = 0; var t = setInterval(function () {"
        "   chamar('saindo-' + n, 'imprimir', {html: '<p>x</p>', nome: 'saindo'}); if (++n === 5) clearInterval(t); }, 150);"))
    go = "location.href = 'data:text/html;charset=utf-8,' + encodeURIComponent(" + js(leaving) + ");"
    service.route("/entrar", page("Entrar", go))
    app.start()
    gate.wait_held(1)
    for n in range(5):
        r = service.wait_report(call=f"saindo-{n}")
        assert (r["ok"], r.get("error")) == (False, REFUSED.format("imprimir")), r
    gate.open()
    service.wait_report(page="destino")
    assert_no_other_window(app, 0.5)


# --------------------------------------------------------------------------- imprimir

def test_two_calls_open_numbered_print_windows_with_their_titles_and_dialogs(app, service):
    html = "<!doctype html><meta charset=utf-8><title>ignorado</title><h1>Relatório de vendas — março</h1>"
    service.route("/entrar", page("Entrar", imprimir_js("a", html, "Vendas de março.pdf.pdf")
                                  + " setTimeout(function () {" + imprimir_js("b", "", ".pdf") + "}, 800);"))
    app.start()
    acc = app.accessible()
    assert service.wait_report(call="a")["value"] is None
    first = print_window(app, "Vendas de março")
    wait_print_dialogs(acc, 1)
    assert service.wait_report(call="b")["value"] is None
    second = print_window(app, "Imprimir")
    dialogs = wait_print_dialogs(acc, 2)
    assert [role_of(first), role_of(second)] == ["impressao-0", "impressao-1"]
    # Each window is 860 x 1000 and centred on the screen; each dialog belongs to its window.
    sw, sh = x11.screen_size()
    for w in (first, second):
        g = w.geometry()
        assert (g["width"], g["height"]) == (860, 1000), g
        assert abs(w.frame_geometry()["x"] + w.frame_geometry()["width"] / 2 - sw / 2) <= 2
    wait_until(lambda: sorted(d.transient_for() for d in x11.dialog_windows(pid=app.pid)) == sorted([first.id, second.id]),
               5, "each dialog's window to belong to its window")
    # Cancelling one dialog leaves the other and both windows in place.
    dialogs[0].click("Cancel")
    wait_until(lambda: len(print_dialogs(acc)) == 1, 5, "one print dialog left")
    assert first.exists() and second.exists()


@pytest.mark.wayland
def test_print_prints_the_document_with_the_chosen_printer(app, service, home):
    service.route("/entrar", page("Entrar", imprimir_js("a", "<h1>Relatório</h1><p>çãõ</p>", "Relatório.pdf")))
    app.start()
    w = print_window(app, "Relatório")
    with open(print_to_file(wait_print_dialogs(app.accessible(), 1)[0], home), "rb") as f:
        pdf = f.read()
    assert pdf.startswith(b"%PDF-")
    assert len(re.findall(rb"/Type\s*/Page[^s]", pdf)) == 1, "one page"
    assert w.exists(), "the print window stays open after printing"


def test_the_title_rule(app, service):
    names = [("relatorio.pdf", "relatorio"), ("relatorio.PDF", "relatorio.PDF"), ("   ", "   "),
             ("Nota fiscal nº 12.pdf", "Nota fiscal nº 12"), ("", "Imprimir")]
    on_load = "".join(imprimir_js(str(i), "<p>x</p>", n) for i, (n, _) in enumerate(names))
    service.route("/entrar", page("Entrar", on_load))
    app.start()
    for i, (_, title) in enumerate(names):
        assert service.wait_report(call=str(i))["ok"] is True
        assert title_of(window_labelled(app, f"impressao-{i}")) == title


def test_the_document_arrives_intact_and_prints_again_on_every_finished_load(app, service, home):
    # The printed document reports its text on every load and reloads itself when the service
    # says so; a link inside it to the service loads there too, and one to a foreign site is
    # handed over. Every finished load brings the print dialog up again.
    text = "Olá, mundo! çãõ € 日本語 🙂 \u00a0fim"
    signal = BASE_URL + "/sinal"
    doc = standalone_document("ignorado", body=f"<p id=t>{text}</p>", on_load=(
        "report({page: 'impresso', text: document.getElementById('t').textContent, charset: document.characterSet,"
        " href: location.href.slice(0, 36), webkit: typeof window.webkit, desktop: typeof window.__ORVEL_DESKTOP__});"
        " var t = setInterval(function () { fetch(" + js(signal) + ", {cache: 'no-store'}).then(function (r) { return r.text(); })"
        "   .then(function (s) { if (s === 'recarregar' && !window.name) { window.name = 'x'; clearInterval(t); location.reload(); }"
        "                         if (s === 'sair') { clearInterval(t); location.href = " + js(BASE_URL + "/dentro") + "; } }); }, 200);"))
    state = {"say": "nada"}

    # "recarregar" is said once: a data: document gets a new origin on every load, so it
    # cannot remember (window.name is cleared) that it has reloaded already.
    def sinal(req):
        say = state["say"]
        if say == "recarregar":
            state["say"] = "nada"
        return svc.Reply(say, content_type="text/plain", headers={"Access-Control-Allow-Origin": "*"})
    service.route("/sinal", sinal)
    service.route("/dentro", page("Dentro", "report({page: 'dentro'});"
                                  " setTimeout(function () { var a = document.createElement('a');"
                                  " a.href = 'https://estranho.test/de-dentro'; document.body.appendChild(a); a.click();"
                                  " window.open('https://www.orvellumatra.com.br/popup'); report({page: 'tentou'}); }, 300);"))
    service.route("/entrar", page("Entrar", imprimir_js("doc", doc, "Documento.pdf")))
    app.start()
    acc = app.accessible()
    assert service.wait_report(call="doc")["ok"] is True
    w = print_window(app, "Documento")
    first = service.wait_report(page="impresso")
    assert first["text"] == text and first["charset"] == "UTF-8"
    assert first["href"] == "data:text/html;charset=utf-8;base64,"
    assert (first["webkit"], first["desktop"]) == ("undefined", "undefined")
    wait_print_dialogs(acc, 1)[0].click("Cancel")
    wait_until(lambda: not print_dialogs(acc), 5, "the print dialog to close")

    state["say"] = "recarregar"
    service.wait_reports(2, page="impresso")
    wait_print_dialogs(acc, 1)[0].click("Cancel")
    wait_until(lambda: not print_dialogs(acc), 5, "the print dialog to close")

    state["say"] = "sair"
    service.wait_report(page="dentro")
    wait_print_dialogs(acc, 1)
    service.wait_report(page="tentou")
    home.wait_recorded(role="browser", arg="https://estranho.test/de-dentro")
    time.sleep(0.5)
    assert home.recorded() == [("browser", "https://estranho.test/de-dentro")], "print windows open no new window"
    assert service.requests("/popup") == []
    assert [x.title for x in other_windows(app) if "_NET_WM_WINDOW_TYPE_DIALOG" not in x.window_type()] == ["Documento"]
    assert w.exists()


def test_imprimir_is_refused_from_a_print_window(app, service):
    inner = standalone_document("x", on_load=imprimir_js("de-dentro", "<p>y</p>", "de dentro"))
    service.route("/entrar", page("Entrar", imprimir_js("fora", inner, "fora")
                                  + " setTimeout(function () {" + imprimir_js("depois", "<p>z</p>", "depois") + "}, 1500);"))
    app.start()
    r = service.wait_report(call="de-dentro")
    assert (r["ok"], r.get("error")) == (False, REFUSED.format("imprimir"))
    assert role_of(print_window(app, "fora")) == "impressao-0"
    assert role_of(print_window(app, "depois")) == "impressao-1", "the refused call took a number"
    assert not app.windows(title="de dentro")


def test_bad_arguments_are_rejected_open_nothing_and_take_no_number(app, service):
    calls = [
        ("sem-nome", "{html: '<p>x</p>'}", MISSING.format("nome")),
        ("sem-html", "{nome: 'x'}", MISSING.format("html")),
        ("nada", "undefined", MISSING.format("html")),
        ("nome-numero", "{html: '<p>x</p>', nome: 12}", 'invalid arguments for command imprimir: key "nome" must be a string, not number'),
        ("html-lista", "{html: ['<p>x</p>'], nome: 'x'}", 'invalid arguments for command imprimir: key "html" must be a string, not array'),
    ]
    on_load = (imprimir_js("primeira", "<p>1</p>", "primeira")
               + "".join(f"chamar({js(label)}, 'imprimir', {args});" for label, args, _ in calls)
               + " setTimeout(function () {" + imprimir_js("ultima", "<p>2</p>", "ultima") + "}, 1000);")
    service.route("/entrar", page("Entrar", on_load))
    app.start()
    for label, _, error in calls:
        r = service.wait_report(call=label)
        assert (r["ok"], r.get("error"), r.get("is_error")) == (False, error, True), label
    assert role_of(print_window(app, "primeira")) == "impressao-0"
    assert role_of(print_window(app, "ultima")) == "impressao-1"
    time.sleep(0.5)
    titles = sorted(w.title for w in other_windows(app) if "_NET_WM_WINDOW_TYPE_DIALOG" not in w.window_type())
    assert titles == ["primeira", "ultima"]


def test_a_ten_megabyte_document_prints_and_nothing_hangs(app, service):
    # 5 Mi "ç" (10 MiB of UTF-8) in a hidden element, a visible end marker, and a script that
    # reports what arrived.
    check = ("var g = document.getElementById('g').textContent;"
             " fetch(" + js(BASE_URL + "/__report") + ", {method: 'POST', mode: 'no-cors', body: JSON.stringify("
             "{page: 'grande', length: g.length, all: /^ç+$/.test(g), fim: document.getElementById('fim').textContent})});")
    build = ("var html = '<!doctype html><meta charset=utf-8><title>g</title><pre id=g hidden>'"
             " + 'ç'.repeat(5 * 1024 * 1024) + '</pre><p id=fim>FIM</p><scr' + 'ipt>' + " + js(check)
             + " + '</scr' + 'ipt>';")
    on_load = (build + " var t0 = performance.now();"
               " report({page: 'bytes', length: new TextEncoder().encode(html).length});"
               " chamar('grande', 'imprimir', {html: html, nome: 'grande.pdf'}, {})"
               "   .then(function () { report({page: 'tempo', ms: performance.now() - t0});"
               + imprimir_js("pequena", "<p>depois</p>", "pequena") + " });")
    service.route("/entrar", page("Entrar", on_load))
    app.start()
    assert service.wait_report(page="bytes")["length"] > 10 * 1024 * 1024
    big = service.wait_report(call="grande", timeout=30)
    assert (big["ok"], big["value"]) == (True, None), big
    assert service.wait_report(page="tempo")["ms"] < scaled(10000)
    # The main window still answers at once, and the next call gets the next number.
    assert service.wait_report(call="pequena")["ok"] is True
    assert role_of(print_window(app, "grande", timeout=30)) == "impressao-0"
    assert role_of(print_window(app, "pequena")) == "impressao-1"
    printed = service.wait_report(page="grande", timeout=60)
    assert (printed["length"], printed["all"], printed["fim"]) == (5 * 1024 * 1024, True, "FIM")
    wait_print_dialogs(app.accessible(), 2, timeout=60)


def test_print_numbers_are_never_reused_after_their_windows_closed(app, service):
    # The page asks for a third print once the test opens the gate, after both windows are gone.
    gate = service.route("/e2e/terceira", svc.Gate())
    later = ("fetch('/e2e/terceira', {cache: 'no-store'}).then(function () {"
             + imprimir_js("c", "<p>3</p>", "terceira") + "});")
    service.route("/entrar", page("Entrar", imprimir_js("a", "<p>1</p>", "primeira")
                                  + imprimir_js("b", "<p>2</p>", "segunda") + later))
    app.start()
    first, second = print_window(app, "primeira"), print_window(app, "segunda")
    assert [role_of(first), role_of(second)] == ["impressao-0", "impressao-1"]
    for w in (first, second):
        w.close()
        w.wait_gone()
    gate.wait_held(1)
    gate.open(svc.text("ok"))
    assert service.wait_report(call="c")["ok"] is True
    assert role_of(print_window(app, "terceira")) == "impressao-2"


def test_a_download_from_a_print_window_is_cancelled(app, service, home):
    service.route("/f/do-impresso", svc.reply(b"%PDF-1.4\n", content_type="application/pdf",
                                              headers={"Content-Disposition": 'attachment; filename="impresso.pdf"'}))
    link = ("var a = document.createElement('a'); a.href = " + js(BASE_URL + "/f/do-impresso")
            + "; a.download = 'impresso.pdf'; document.body.appendChild(a); a.click();")
    doc = standalone_document("Com link", on_load=link)
    service.route("/entrar", page("Entrar", imprimir_js("doc", doc, "Com link")))
    app.start()
    print_window(app, "Com link")
    service.wait_request("/f/do-impresso")
    acc = app.accessible()
    wait_print_dialogs(acc, 1)
    # No file, no failure notice (the main window's download rules do not apply here), and the
    # print window stays as it was.
    holds_for(home.downloaded, 1.5, "a file in Downloads")
    assert not os.path.exists(os.path.join(home.path, "impresso.pdf"))
    assert [d.name for d in acc.dialogs()] == ["Print"]
    assert app.windows(title="Com link")
