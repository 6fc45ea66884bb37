"""alert, confirm and prompt of the windows' pages: native dialogs attached to their window,
headed by the page's host, with Portuguese buttons; a page that opens dialog after dialog can be
stopped; and the window's close button and Ctrl+Q still work while one is up."""
import time

import pyatspi
import pytest

from harness import a11y, x11
from harness import service as svc
from harness.service import SERVICE_HOST
from harness.waiting import scaled, wait_until
from nav_pages import MAIN_TITLE, js, page, standalone_document

STOP = "Impedir que esta página abra mais caixas de diálogo"


def page_dialog(acc, title=SERVICE_HOST, timeout=10):
    return acc.wait_dialog(pred=lambda d: d.name == title, timeout=timeout)


def dialog_window(app, dialog_title):
    return x11.wait_dialog_window(pid=app.pid, title=dialog_title)


def check_box(dialog):
    return a11y.find(dialog.acc, role_=pyatspi.ROLE_CHECK_BOX)


def entry(dialog):
    return a11y.find(dialog.acc, pred=lambda a: a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY))


def test_confirm_answers_true_or_false_and_the_order_goes_only_on_ok(app, service):
    on_load = ("function pedir(n) { var sim = confirm('Excluir o pedido 4711?');"
               "  report({page: 'resposta', n: n, sim: sim, tipo: typeof sim});"
               "  if (sim) fetch('/excluir/4711', {method: 'POST'});"
               "  if (n < 2) setTimeout(function () { pedir(n + 1); }, 6000); }"
               " pedir(1);")
    service.route("/entrar", page("Entrar", on_load))
    service.route("/excluir/4711", svc.text("excluido"))
    app.start()
    acc = app.accessible()
    first = page_dialog(acc)
    assert first.labels() == [SERVICE_HOST, "Excluir o pedido 4711?"]
    assert first.buttons() == ["Cancelar", "OK"]
    assert check_box(first) is None, "a first dialog offers no stop"
    assert dialog_window(app, SERVICE_HOST).transient_for() == app.main_window().id
    first.click("Cancelar")
    r = service.wait_report(page="resposta", n=1)
    assert (r["sim"], r["tipo"]) == (False, "boolean")
    service.assert_no_request("/excluir/4711", 1.0)
    page_dialog(acc, timeout=15).click("OK")
    assert service.wait_report(page="resposta", n=2)["sim"] is True
    service.wait_request("/excluir/4711")


def test_alert_shows_its_text_as_it_stands_and_prompt_answers_the_text_or_null(app, service):
    message = "Pedido salvo\n<b>nº 4711</b> & ação"
    on_load = ("var r = {page: 'dialogos'};"
               " r.alert = String(alert(" + js(message) + "));"
               " r.nome = prompt('Seu nome?', 'padrão');"
               " r.vazio = prompt('Outro nome?');"
               " r.cancelado = prompt('Cancelar este?', 'x');"
               " var f = document.getElementById('f').contentWindow; r.quadro = f.confirm('Do quadro?');"
               " report(r);")
    service.route("/entrar", page("Entrar", on_load, body='<iframe id="f" src="/quadro"></iframe>'))
    service.route("/quadro", svc.Reply("<!doctype html><p>quadro</p>"))
    app.start()
    acc = app.accessible()
    alert = page_dialog(acc)
    assert alert.labels() == [SERVICE_HOST, message]
    assert alert.buttons() == ["OK"]
    alert.click("OK")
    alert.wait_closed()

    prompt = page_dialog(acc)
    assert "Seu nome?" in prompt.labels() and prompt.buttons() == ["Cancelar", "OK"]
    field = entry(prompt)
    assert a11y.text_of(field) == "padrão"
    field.queryEditableText().setTextContents("Maria da Silva")
    prompt.click("OK")
    prompt.wait_closed()
    # An answer left empty is an empty text, not null.
    page_dialog(acc, timeout=10).click("OK")
    wait_until(lambda: page_dialog(acc).labels()[1:] == ["Cancelar este?"], 10, "the third prompt")
    # Esc in the dialog cancels.
    dialog_window(app, SERVICE_HOST).key("Escape")
    # The frame's confirm is the window's too, headed by the page's host.
    frame = wait_until(lambda: next((d for d in acc.dialogs() if "Do quadro?" in d.labels()), None), 10,
                       "the frame's confirm")
    assert frame.name == SERVICE_HOST
    frame.click("OK")
    r = service.wait_report(page="dialogos")
    assert (r["alert"], r["nome"], r["vazio"], r["cancelado"], r["quadro"]) == ("undefined", "Maria da Silva", "", None, True)


def huge_dialog(app, service, make_text, call):
    """Runs `call` (alert(t), prompt(..., t)) on a text `make_text` makes; the dialog, once it is
    seen, which must be at once: the window, and every other, stay live."""
    on_load = ("var t = " + make_text + "; report({page: 'antes'});"
               " setTimeout(function () { var r = " + call + "; report({page: 'depois', r: r}); }, 100);")
    service.route("/entrar", page("Entrar", on_load))
    app.start()
    acc = app.accessible()
    service.wait_report(page="antes")
    asked = time.monotonic()
    dialog = page_dialog(acc)
    took = time.monotonic() - asked
    print(f"dialog seen {took:.3f} s after the page's report")
    assert took < scaled(2.0), f"the dialog took {took:.1f} s"
    return dialog


# A text of any length shows its first 2000 characters and "…", scrolled.
@pytest.mark.parametrize("make_text, text", [
    ("Array.from({length: 20000}, function (_, i) { return 'linha ' + i; }).join('\\n')",
     "\n".join(f"linha {i}" for i in range(20000))),
    ("'x'.repeat(1 << 20)", "x" * (1 << 20)),
], ids=["20000-lines", "1mb-one-line"])
def test_a_huge_text_opens_at_once_cut_to_its_first_characters(app, service, make_text, text):
    alert = huge_dialog(app, service, make_text, "alert(t)")
    assert alert.labels() == [SERVICE_HOST, text[:2000] + "\u2026"]
    alert.click("OK")
    service.wait_report(page="depois")


def test_a_huge_prompt_default_opens_at_once_with_its_first_characters(app, service):
    prompt = huge_dialog(app, service, "'y'.repeat(1 << 20)", "prompt('Nome?', t)")
    prompt.click("OK")
    assert service.wait_report(page="depois")["r"] == "y" * 10000


def test_a_blob_document_of_the_service_is_headed_by_the_services_host(app, service):
    doc = standalone_document("Blob", on_load="alert('do blob'); report({page: 'blob'});")
    on_load = ("location.href = URL.createObjectURL(new Blob([" + js(doc) + "], {type: 'text/html'}));")
    service.route("/entrar", page("Entrar", on_load))
    app.start()
    alert = page_dialog(app.accessible())
    assert alert.labels() == [SERVICE_HOST, "do blob"]
    alert.click("OK")
    service.wait_report(page="blob")


@pytest.mark.wayland
def test_a_page_that_opens_dialogs_in_a_loop_is_stopped_by_the_user(app, service):
    on_load = ("var n = 0, falsos = 0;"
               " for (var i = 0; i < 40; i++) { alert('Aviso ' + i); n++; }"
               " for (var j = 0; j < 5; j++) { if (confirm('Mais?') === false) falsos++; }"
               " report({page: 'laco', alertas: n, falsos: falsos, nulo: prompt('x') === null});")
    service.route("/entrar", page("Entrar", on_load))
    app.start()
    acc = app.accessible()
    first = page_dialog(acc)
    assert "Aviso 0" in first.labels() and check_box(first) is None
    first.click("OK")
    second = wait_until(lambda: next((d for d in acc.dialogs() if "Aviso 1" in d.labels()), None), 10,
                        "the second alert")
    box = check_box(second)
    assert box is not None and a11y.name(box) == STOP
    a11y.click(box)
    second.click("OK")
    r = service.wait_report(page="laco")
    assert (r["alertas"], r["falsos"], r["nulo"]) == (40, 5, True)
    acc.assert_no_dialog(1.0)


def test_a_new_page_may_open_dialogs_again_after_the_user_stopped_them(app, service):
    on_load = ("alert('Primeiro'); alert('Segundo'); alert('Terceiro');"
               " report({page: 'parou', vez: sessionStorage.vez || '1'});"
               " if (!sessionStorage.vez) { sessionStorage.vez = '2'; location.reload(); }")
    service.route("/entrar", page("Entrar", on_load))
    app.start()
    acc = app.accessible()
    page_dialog(acc).click("OK")
    second = wait_until(lambda: next((d for d in acc.dialogs() if "Segundo" in d.labels()), None), 10, "Segundo")
    a11y.click(check_box(second))
    second.click("OK")
    assert service.wait_report(page="parou", vez="1")
    # The reloaded page is another document: its first dialog shows, without the offer.
    again = wait_until(lambda: next((d for d in acc.dialogs() if "Primeiro" in d.labels()), None), 10,
                       "the reloaded page's first alert")
    assert check_box(again) is None


def test_print_window_pages_have_dialogs_too_headed_by_the_product(app, service):
    doc = standalone_document("Impresso", on_load="report({page: 'impresso', sim: confirm('Imprimir mesmo?')});")
    service.route("/entrar", page("Entrar", f"invocar('imprimir', {{html: {js(doc)}, nome: 'Nota'}});"))
    app.start()
    acc = app.accessible()
    dialog = page_dialog(acc, title=MAIN_TITLE)
    assert dialog.labels() == [MAIN_TITLE, "Imprimir mesmo?"]
    assert dialog_window(app, MAIN_TITLE).transient_for() == app.windows(title="Nota")[0].id
    dialog.click("OK")
    assert service.wait_report(page="impresso")["sim"] is True


def test_ctrl_q_and_the_close_button_work_while_a_dialog_is_up(app, service, home):
    service.route("/entrar", page("Entrar", "alert('Aberto');"))
    app.start()
    acc = app.accessible()
    page_dialog(acc)
    dialog_window(app, SERVICE_HOST).key("ctrl+q")
    assert app.wait_exit(10) == 0
    assert home.window_state() is not None, "the quit wrote the window state"

    app.start()
    acc = app.accessible()
    page_dialog(acc)
    app.main_window().close()
    assert app.wait_exit(10) == 0


def test_a_page_busy_in_a_dialog_loop_still_lets_the_window_close(app, service):
    # Every answer brings the next dialog at once; the window's close button ends it all.
    service.route("/entrar", page("Entrar", "while (true) alert('Sem fim');"))
    app.start()
    acc = app.accessible()
    page_dialog(acc)
    app.main_window().close()
    assert app.wait_exit(15) == 0
