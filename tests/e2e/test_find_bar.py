"""The find bar (Ctrl+F): case-insensitive, wraps around, Enter/Shift+Enter and Ctrl+G/Ctrl+Shift+G
step through the matches, "Nenhum resultado" when nothing matches, Esc closes it. The page
reports where the engine's find put the selection; the bar is read over AT-SPI."""
import pyatspi

from harness import a11y, pages
from harness import service as svc
from harness.waiting import wait_until

NO_MATCH = "Nenhum resultado"

# Four matches of "alfa" in three spellings; every selection change is reported with the id of
# the element it lies in.
FIND_BODY = ('<p><span id="m1">alfa</span> beta <span id="m2">ALFA</span> gama'
             ' <span id="m3">Alfa</span> delta <span id="m4">alfa</span></p>')
FIND_HEAD = ("<script>document.addEventListener('selectionchange', function () {"
             " var s = getSelection(), n = s.rangeCount ? s.getRangeAt(0).startContainer : null;"
             " report({selected: s.toString(), at: n && n.parentNode ? n.parentNode.id || null : null}); });</script>")


def widgets(acc):
    """The program's own widgets (not the web content below them)."""
    a11y._pump()
    out, stack = [], list(a11y.children(acc))
    while stack:
        a = stack.pop()
        out.append(a)
        if a11y.role(a) != pyatspi.ROLE_DOCUMENT_WEB:
            stack.extend(a11y.children(a))
    return out


def find_entry(acc):
    return next((a for a in widgets(acc) if a11y.role(a) in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT) and a11y.showing(a)), None)


def no_match_shown(acc):
    return any(a11y.role(a) == pyatspi.ROLE_LABEL and a11y.name(a) == NO_MATCH and a11y.showing(a)
               for a in widgets(acc))


def selections(service):
    return service.reports_matching(pred=lambda r: "selected" in r)


def wait_selection(service, at, since):
    wait_until(lambda: any(r["at"] == at and r["selected"].lower() == "alfa" for r in selections(service)[since:]), 5,
               f"the match in {at} selected")
    return len(selections(service))


def test_find_bar_steps_through_matches_wraps_and_closes(app, service):
    service.route("/entrar", svc.html_page("Entrar", FIND_BODY, head=FIND_HEAD, report_on_load={"page": "entrar"}))
    app.start()
    service.wait_report(page="entrar")
    w = app.main_window()
    acc = app.accessible()
    assert find_entry(acc.acc) is None, "the find bar is hidden until asked for"

    w.key("ctrl+f")
    entry = wait_until(lambda: find_entry(acc.acc), 5, "the find bar's entry")
    assert entry.getState().contains(pyatspi.STATE_FOCUSED)
    w.type_text("alfa")
    n = wait_selection(service, "m1", 0)
    for keys, at in [("Return", "m2"), ("Return", "m3"), ("Return", "m4"),
                     ("Return", "m1"),         # wraps to the first
                     ("shift+Return", "m4"),   # and back to the last
                     ("shift+Return", "m3"),
                     ("ctrl+g", "m4"), ("ctrl+shift+g", "m3")]:
        w.key(keys)
        n = wait_selection(service, at, n)
    assert not no_match_shown(acc.acc)

    w.key("ctrl+a")
    w.type_text("zzz")
    wait_until(lambda: no_match_shown(acc.acc), 5, f"{NO_MATCH!r} in the find bar")
    w.key("BackSpace", "BackSpace", "BackSpace")
    w.type_text("gama")
    wait_until(lambda: not no_match_shown(acc.acc), 5, f"{NO_MATCH!r} to go")

    w.key("Escape")
    wait_until(lambda: find_entry(acc.acc) is None, 5, "the find bar to close")
    w.key("ctrl+f")
    wait_until(lambda: find_entry(acc.acc), 5, "the find bar again")


def test_finding_while_a_navigation_runs_keeps_the_window_responsive(app, service):
    # The next page is held at the service, then arrives slowly; the bar is used all along.
    service.route("/entrar", svc.html_page("Entrar", FIND_BODY + '<p><a id="go" href="/lenta">lenta</a></p>',
                                           head=FIND_HEAD, report_on_load={"page": "entrar"}))
    gate = service.route("/lenta", svc.Gate())
    later = svc.slow(pages.page("Lenta", FIND_BODY + "<p>" + "texto " * 400 + "</p>", head=FIND_HEAD,
                                    report_on_load={"page": "lenta"}), chunk=512, chunk_delay=0.2)
    app.start()
    service.wait_report(page="entrar")
    w = app.main_window()
    acc = app.accessible()
    w.key("ctrl+f")
    wait_until(lambda: find_entry(acc.acc), 5, "the find bar's entry")
    w.type_text("alfa")
    n = wait_selection(service, "m1", 0)
    # Follow the link from the page (the bar keeps the keys meanwhile).
    w.key("Escape")
    w.key("Tab", "Return")
    gate.wait_held(1)
    w.key("ctrl+f")
    w.key("Return", "ctrl+g", "ctrl+shift+g")
    w.type_text("beta")
    gate.open(later)
    w.key("ctrl+g", "ctrl+shift+g", "ctrl+f")
    service.wait_report(page="lenta", timeout=15)
    # The new page is searched like the first one.
    w.key("ctrl+a")
    w.type_text("alfa")
    w.key("Return")
    wait_until(lambda: any(r["href"].endswith("/lenta") and r["selected"].lower() == "alfa" for r in selections(service)[n:]),
               5, "a match on the new page")
    w.key("Escape")
    wait_until(lambda: find_entry(acc.acc) is None, 5, "the find bar to close")
