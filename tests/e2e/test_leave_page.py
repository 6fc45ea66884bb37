"""The question before a page that asked for it (beforeunload) is left: on a link, a reload, Ctrl+W,
the window's close button and Ctrl+Q; Cancelar keeps the page and what was typed in it, Sair
leaves. Pages without a handler are left at once."""
import time

import pytest

from harness.waiting import holds_for, wait_until
from nav_pages import click_window, js, page, wait_window_titled

LEAVE = "Sair desta página?"
WARNING = "As alterações que você fez talvez não sejam salvas."
TYPED = "Rascunho do pedido"

# A form that asks before it is left once something was typed, and a link beside it.
FORM_BODY = ('<textarea id="t" style="position:fixed;left:0;top:0;width:400px;height:300px"></textarea>'
             '<a id="l" href="/depois" style="position:fixed;left:500px;top:0;width:300px;height:300px;'
             'display:block;background:#dde">depois</a>')
FORM_JS = ("addEventListener('beforeunload', function (e) {"
           "  if (document.getElementById('t').value) { e.preventDefault(); e.returnValue = ''; } });"
           " report({page: 'formulario'});")


def start_on_form(app, service, on_load=FORM_JS, typed=TYPED):
    """The program on the form (its page script: `on_load`), with `typed` typed into it; returns
    the main window."""
    service.route("/entrar", page("Entrar", on_load, body=FORM_BODY))
    service.route("/depois", page("Depois", "report({page: 'depois'});"))
    app.start()
    service.wait_report(page="formulario")
    w = app.main_window()
    click_window(w, 100, 100)
    w.type_text(typed)
    return w


@pytest.fixture
def form(app, service):
    """The program on the form, with text typed into it; returns the main window."""
    w = start_on_form(app, service)
    app.accessible().wait_text(TYPED, title="Entrar")
    return w


def leave_question(acc):
    return acc.wait_dialog(pred=lambda d: d.name == LEAVE)


def assert_still_typed(app):
    app.accessible().wait_text(TYPED, title="Entrar")


LEAVING_ACTIONS = {
    "link": lambda w: click_window(w, 600, 100),
    "reload": lambda w: w.key("F5"),
}


@pytest.mark.parametrize("action", LEAVING_ACTIONS)
def test_following_a_link_or_reloading_asks_first(app, service, form, action):
    acc = app.accessible()
    LEAVING_ACTIONS[action](form)
    question = leave_question(acc)
    assert question.labels() == [LEAVE, WARNING]
    assert question.buttons() == ["Cancelar", "Sair"]
    assert wait_window_titled(app, LEAVE).transient_for() == form.id
    # Enter keeps the work: Cancelar is the default.
    wait_window_titled(app, LEAVE).key("Return")
    question.wait_closed()
    assert_still_typed(app)
    if action == "reload":
        # The field kept the focus (a click on the link takes it, as in a browser): the typing
        # goes on where it was.
        form.type_text(" e mais")
        app.accessible().wait_text(TYPED + " e mais", title="Entrar")
    assert not service.reports_matching(page="depois")
    assert len(service.reports_matching(page="formulario")) == 1, "the page was not reloaded"

    LEAVING_ACTIONS[action](form)
    leave_question(acc).click("Sair")
    if action == "link":
        service.wait_report(page="depois")
    else:
        service.wait_reports(2, page="formulario")


CLOSING_ACTIONS = {
    "ctrl+w": lambda w: w.key("ctrl+w"),
    "close button": lambda w: w.close(),
    "ctrl+q": lambda w: w.key("ctrl+q"),
}


@pytest.mark.parametrize("action", CLOSING_ACTIONS)
def test_closing_or_quitting_asks_first_and_writes_the_state_only_on_sair(app, home, form, action):
    acc = app.accessible()
    CLOSING_ACTIONS[action](form)
    question = leave_question(acc)
    question.click("Cancelar")
    question.wait_closed()
    assert form.exists() and app.run.proc.poll() is None, "the program goes on"
    assert home.window_state() is None, "nothing written after Cancelar"
    assert_still_typed(app)

    CLOSING_ACTIONS[action](form)
    leave_question(acc).click("Sair")
    assert app.wait_exit(10) == 0
    assert "principal" in home.window_state()


def test_ctrl_q_asks_each_window_with_such_a_page_in_turn(app, service, home):
    # A print window whose document asks too, beside the main window's form.
    doc = ("<!doctype html><meta charset=utf-8><title>Nota</title><input id=i>"
           "<script>addEventListener('beforeunload', function (e) { if (document.getElementById('i').value)"
           " { e.preventDefault(); e.returnValue = ''; } });</script>")
    service.route("/entrar", page("Entrar", FORM_JS + f" invocar('imprimir', {{html: {js(doc)}, nome: 'Nota'}});",
                                  body=FORM_BODY))
    app.start()
    service.wait_report(page="formulario")
    acc = app.accessible()
    acc.wait_dialog(pred=lambda d: d.name == "Print").click("Cancel")
    note = wait_window_titled(app, "Nota")  # its title comes with its document, after the dialog
    click_window(note, 100, 20)
    note.type_text("x")
    main = app.main_window()
    click_window(main, 100, 100)
    time.sleep(0.5)  # the page takes the focus from the other window's field first
    main.type_text(TYPED)
    assert_still_typed(app)

    main.key("ctrl+q")
    first = leave_question(acc)
    first_owner = wait_window_titled(app, LEAVE).transient_for()
    first.click("Sair")
    first.wait_closed()
    second = leave_question(acc)
    # The first question's window can still be on the screen for a moment after it is gone.
    second_owner = wait_until(lambda: next((o for o in (w.transient_for() for w in app.windows(title=LEAVE))
                                            if o != first_owner), None), 10, "the second question's window")
    assert sorted([first_owner, second_owner]) == sorted([main.id, note.id])
    # Cancelar in the second keeps the program and both windows; nothing is written.
    second.click("Cancelar")
    second.wait_closed()
    holds_for(lambda: app.run.proc.poll() is not None, 1.0, "the program ended")
    assert main.exists() and note.exists() and home.window_state() is None

    main.key("ctrl+q")
    leave_question(acc).click("Sair")
    leave_question(acc).click("Sair")
    assert app.wait_exit(10) == 0
    assert {"principal", "impressao-0"} <= set(home.window_state())


def test_pages_without_a_handler_are_left_at_once(app, service, home):
    w = start_on_form(app, service, on_load="report({page: 'formulario'});")
    click_window(w, 600, 100)
    service.wait_report(page="depois")
    assert app.accessible().dialogs() == []
    app.quit()
    assert "principal" in home.window_state()


def test_a_handler_that_the_page_cleared_before_submitting_does_not_ask(app, service):
    # The page's own submit removes the handler and then navigates: no question.
    on_load = ("function avisar(e) { e.preventDefault(); e.returnValue = ''; }"
          " addEventListener('beforeunload', avisar);"
          " document.getElementById('t').addEventListener('input', function () {"
          "   if (this.value.length === 3) { removeEventListener('beforeunload', avisar); location.href = '/depois'; } });"
          " report({page: 'formulario'});")
    start_on_form(app, service, on_load=on_load, typed="abc")
    service.wait_report(page="depois")
    app.accessible().assert_no_dialog(1.0)


def test_the_notice_of_a_failed_load_comes_without_a_second_question(app, service, form):
    # Left with "Sair", the page stays when the next one cannot be loaded; the program then shows
    # its notice in its place, which the user did not ask for: no question again.
    acc = app.accessible()
    service.stop_listening()
    click_window(form, 600, 100)
    leave_question(acc).click("Sair")
    acc.wait_text("Não foi possível abrir a página", title="Orvel Lumatra", timeout=15)
    acc.assert_no_dialog(1.5)
