"""Ctrl+P prints the page that is shown, as the page's own window.print() does; a print window
brings its dialog up again on Ctrl+P and reloads and finds, but has no history keys. Every window
has one print dialog at a time, and a page that prints again and again never holds the window."""
import os

from harness import service as svc
from harness import x11
from harness.waiting import holds_for, wait_until
from nav_pages import (MAIN_TITLE, choose_printer, js, page, print_dialogs, standalone_document,
                       wait_print_dialogs, window_labelled)
from test_find_bar import find_entry

# The page reports its print events.
PRINT_EVENTS_HEAD = ("<script>['beforeprint', 'afterprint'].forEach(function (t) {"
                     " addEventListener(t, function () { report({event: t}); }); });</script>")


def events(service):
    return [r["event"] for r in service.reports_matching(pred=lambda r: "event" in r)]


def dialog_window(app):
    return x11.wait_dialog_window(pid=app.pid)


def test_ctrl_p_prints_the_page_with_its_print_events(app, service, home):
    service.route("/entrar", svc.html_page("Entrar", "<h1>Extrato</h1>", head=PRINT_EVENTS_HEAD,
                                           report_on_load={"page": "entrar"}))
    app.start()
    service.wait_report(page="entrar")
    w = app.main_window()
    acc = app.accessible()
    w.key("ctrl+p")
    dialog = wait_print_dialogs(acc, 1)[0]
    assert dialog_window(app).transient_for() == w.id, "the dialog belongs to the main window"
    # Ctrl+P again brings the same dialog forward, no second one.
    w.key("ctrl+p")
    holds_for(lambda: len(print_dialogs(acc)) > 1, 1.0, "a second print dialog")
    assert events(service) == [], "nothing is printed before the user chooses"
    choose_printer(dialog, "Print to File")
    dialog.click("Print")
    dialog.wait_closed()
    wait_until(lambda: events(service) == ["beforeprint", "afterprint"], 10, "beforeprint and afterprint")
    out = os.path.join(home.path, "output.pdf")
    wait_until(lambda: os.path.exists(out) and os.path.getsize(out) > 0, 15, "the printed file")
    # Cancelling prints nothing and fires nothing.
    w.key("ctrl+p")
    wait_print_dialogs(acc, 1)[0].click("Cancel")
    wait_until(lambda: not print_dialogs(acc), 5, "the dialog to close")
    holds_for(lambda: events(service)[2:], 1.0, "print events after cancelling")


def test_a_page_printing_again_and_again_gets_one_dialog_and_never_holds_the_window(app, service):
    # Five calls at once, then one every 200 ms; a counter shows whether the page still runs.
    on_load = ("for (var i = 0; i < 5; i++) window.print();"
               " var beats = 0; setInterval(function () { window.print(); report({beat: ++beats}); }, 200);")
    service.route("/entrar", page("Entrar", on_load))
    app.start()
    acc = app.accessible()
    wait_print_dialogs(acc, 1)
    beats = len(service.reports_matching(pred=lambda r: "beat" in r))
    holds_for(lambda: len(print_dialogs(acc)) > 1, 2.0, "more than one print dialog")
    assert len(service.reports_matching(pred=lambda r: "beat" in r)) >= beats + 5, "the page is held by its print dialog"
    # Cancelled, the dialog comes back for the next call, still alone.
    print_dialogs(acc)[0].click("Cancel")
    wait_print_dialogs(acc, 1)
    holds_for(lambda: len(print_dialogs(acc)) > 1, 1.0, "more than one print dialog")
    # The window still answers: it closes, and the program ends with it.
    app.main_window().close()
    assert app.wait_exit(10) == 0


def test_a_print_window_prints_again_on_ctrl_p_reloads_and_finds(app, service):
    doc = standalone_document("ignorado", body="<p>Relatório alfa</p>", head=PRINT_EVENTS_HEAD,
                              on_load="report({page: 'impresso'});")
    service.route("/entrar", page("Entrar", f"invocar('imprimir', {{html: {js(doc)}, nome: 'Relatório'}});"))
    app.start()
    acc = app.accessible()
    w = window_labelled(app, "impressao-0")
    service.wait_report(page="impresso")

    def cancel():
        wait_print_dialogs(acc, 1)[0].click("Cancel")
        wait_until(lambda: not print_dialogs(acc), 5, "the dialog to close")

    cancel()
    w.key("ctrl+p")
    cancel()
    w.key("F5")
    service.wait_reports(2, page="impresso")
    cancel()
    w.key("ctrl+f")
    wait_until(lambda: find_entry(acc.acc), 5, "the print window's find bar")
    assert app.windows(title=MAIN_TITLE), "the main window is still there"
