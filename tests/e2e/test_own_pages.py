"""The program's own pages for every user: the start page's status is a polite live region in
Brazilian Portuguese, the one button has the focus when it shows and again after a retry, the
notice page's button has the focus, and both follow the desktop's dark style and contrast."""

import pyatspi
import pytest

from harness import a11y, service as svc
from harness.waiting import wait_until

START_TITLE = "Orvel Lumatra"
OPENING = "Abrindo o Orvel Lumatra…"
OFFLINE = "Sem conexão com a internet."
CONNECTION = "Não foi possível abrir a página: a conexão com o Orvel Lumatra falhou."


def status_of(acc, title=START_TITLE):
    doc = acc.document(title)
    acc.refresh()
    return a11y.find(doc, pred=lambda a: a11y.role(a) == pyatspi.ROLE_STATUS_BAR)


def text_attributes(element):
    return dict(kv.split(":", 1) for kv in element.queryText().getDefaultAttributes().split(";") if ":" in kv)


def focused(element):
    return a11y._safe(lambda: element.getState().contains(pyatspi.STATE_FOCUSED), False)


def test_the_start_pages_status_is_a_live_region_and_its_button_keeps_the_focus(app, service):
    service.stop_listening()
    app.start()
    acc = app.accessible()
    acc.wait_text(OFFLINE, title=START_TITLE)
    status = status_of(acc)
    assert status is not None, acc.page_texts(acc.document(START_TITLE))
    assert "live:polite" in status.getAttributes()
    assert text_attributes(status)["language"] == "pt-BR"
    button = acc.web_button("Tentar de novo", title=START_TITLE)
    wait_until(lambda: focused(button), 5, "the button to have the focus")

    # Enter on it tries again; the probe fails again, and the focus is back on the button.
    gate = service.route("/api/saude", svc.Gate())
    service.start_listening()
    app.main_window().key("Return")
    gate.wait_held(1)
    acc.wait_text(OPENING, title=START_TITLE)
    gate.drop()
    acc.wait_text(OFFLINE, title=START_TITLE)
    button = acc.web_button("Tentar de novo", title=START_TITLE)
    wait_until(lambda: focused(button), 5, "the button to have the focus again")
    # And Enter still works from there.
    service.route("/api/saude", svc.text("ok"))
    app.main_window().key("Return")
    service.wait_report(page="entrar")


def test_the_notice_pages_button_has_the_focus(app, service):
    service.route("/entrar", svc.Dropped())
    app.start()
    acc = app.accessible()
    acc.wait_text(CONNECTION, title=START_TITLE)
    status = status_of(acc)
    assert status is not None and "live:polite" in status.getAttributes()
    button = acc.web_button("Tentar de novo", title=START_TITLE)
    wait_until(lambda: focused(button), 5, "the notice's button to have the focus")
    service.route("/entrar", svc.html_page("Entrar", report_on_load={"page": "entrar"}))
    app.main_window().key("Return")
    service.wait_report(page="entrar")


# The status text's colour in each look (ui/estilo.css): the brand's, dark, high contrast.
@pytest.mark.parametrize("appearance, colour", [
    ({}, "219,227,240"),
    ({"color_scheme": 1}, "199,208,222"),
    ({"contrast": 1}, "255,255,255"),
    ({"color_scheme": 1, "contrast": 1}, "255,255,255"),
], ids=["brand", "dark", "high-contrast", "dark-high-contrast"])
def test_the_start_page_takes_the_desktops_look(app, service, portal, appearance, colour):
    portal.start(**appearance)
    service.stop_listening()
    app.start()
    acc = app.accessible()
    acc.wait_text(OFFLINE, title=START_TITLE)
    wait_until(lambda: text_attributes(status_of(acc))["fg-color"] == colour, 5,
               f"the status text in {colour} (is {text_attributes(status_of(acc))['fg-color']})")
