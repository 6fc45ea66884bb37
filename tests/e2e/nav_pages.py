"""Pages and helpers of the navigation, command-bridge and print scenarios (test_navigation.py,
test_bridge_print.py)."""
import json
import os

import pyatspi
import pytest

from harness import a11y, display, pages, x11
from harness import service as svc
from harness.waiting import holds_for, wait_until

MAIN_TITLE = "Orvel Lumatra"

# The page-side form of the command bridge, as the README gives it to the service's developers.
INVOKE_JS = r"""
function invocar(cmd, args) {
  return new Promise(function (resolve, reject) {
    var id = 'r' + Date.now().toString(36) + Math.random().toString(36).slice(2);
    function onReply(event) {
      var m = event.data;
      if (event.source !== window || !m || m.__bridge !== 'reply' || m.id !== id) return;
      window.removeEventListener('message', onReply);
      if (m.ok) resolve(m.value); else reject(new Error(m.error));
    }
    window.addEventListener('message', onReply);
    window.postMessage({ __bridge: 'invoke', id: id, cmd: cmd, args: args }, '/');
  });
}
"""

# Calls the bridge and reports {call: label, ok, value | error, is_error} (plus `extra`).
CALL_JS = r"""
function chamar(label, cmd, args, extra) {
  function out(o) { for (var k in (extra || {})) o[k] = extra[k]; return report(o); }
  return invocar(cmd, args).then(
    function (v) { return out({call: label, ok: true, value: v === undefined ? 'undefined' : v}); },
    function (e) { return out({call: label, ok: false, error: String(e && e.message), is_error: e instanceof Error}); });
}
"""


def script(src):
    return "<script>" + src + "</script>"


def page(title, on_load="", body="", head=""):
    """A service page with report(), invocar() and chamar(); `on_load` is run on its load event."""
    return svc.Reply(pages.page(title, body=body, head=script(INVOKE_JS + CALL_JS) + head
                                + script("addEventListener('load', function () {" + on_load + "});")))


def js(value):
    """A JavaScript literal of the value, safe inside an inline <script>."""
    return json.dumps(value, ensure_ascii=False).replace("</", "<\\/")


# A report that works from any document, a data: or print window's one included: a no-cors POST
# to the service's report endpoint.
def absolute_report_js(base=svc.BASE_URL):
    return ("function report(o) { return fetch(" + js(base + "/__report") + ", {method: 'POST', mode: 'no-cors',"
            " body: JSON.stringify(o), keepalive: true}); }")


def standalone_document(title, body="", on_load="", head=""):
    """An HTML document that does not come from the service (a print or data: document), with
    report(), invocar() and chamar()."""
    return ("<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>"
            + script(absolute_report_js() + INVOKE_JS + CALL_JS) + head
            + script("addEventListener('load', function () {" + on_load + "});")
            + "</head><body>" + body + "</body></html>")


# A link that covers the whole page, for real clicks: clicking anywhere in the window follows it.
def full_page_link(href, target=None):
    t = f' target="{target}"' if target else ""
    return (f'<a id="alvo" href="{href}"{t} style="position:fixed;left:0;top:0;right:0;bottom:0;'
            'display:block;background:#dde"></a>')


def click_window(window, x=200, y=200):
    """A real mouse click inside the window (a user gesture for the page)."""
    window.activate()
    x11._run("xdotool", "mousemove", "--window", str(window.id), str(x), str(y), "click", "1")


def role_of(window):
    """The window's label, which the program gives it as its X window role."""
    v = window.prop("WM_WINDOW_ROLE")
    return json.loads(v) if v else None


def title_of(window):
    """The window's title as X has it (wmctrl's listing loses leading and trailing spaces)."""
    v = window.prop("_NET_WM_NAME")
    return json.loads(v) if v else None


def window_labelled(app, label, timeout=10):
    """The program's window whose label is `label`, once it is shown."""
    w = wait_until(lambda: next((w for w in app.windows() if role_of(w) == label), None), timeout,
                   f"the window labelled {label!r}")
    w.wait_geometry(lambda g: g["map_state"] == "IsViewable")
    return w


def labels(app):
    """Labels of the program's windows (dialogs have none)."""
    return sorted(r for r in (role_of(w) for w in app.windows()) if r)


def other_windows(app):
    """The program's top-level windows other than the main window."""
    return [w for w in app.windows() if w.title != MAIN_TITLE]


def wait_window_titled(app, title, timeout=10):
    return wait_until(lambda: (app.windows(title=title) or [None])[0], timeout, f"a window titled {title!r}")


def assert_no_other_window(app, for_seconds=1.5):
    holds_for(lambda: other_windows(app), for_seconds, "a window besides the main window appeared")


def print_dialogs(acc):
    return [d for d in acc.dialogs() if d.name == "Print"]


def wait_print_dialogs(acc, n=1, timeout=10):
    return wait_until(lambda: (lambda ds: ds if len(ds) >= n else None)(print_dialogs(acc)), timeout,
                      f"{n} print dialog(s)", interval=0.1)


def choose_printer(dialog, printer="Print to File", timeout=10):
    """Clicks the printer's row in a print dialog (the list takes a moment to fill)."""
    cell = wait_until(lambda: a11y.find(dialog.acc, role_=pyatspi.ROLE_TABLE_CELL, name_=printer), timeout,
                      f"the printer {printer!r} in the print dialog")
    if display.WAYLAND:
        # No pointer under the headless compositor: select the printer's row over AT-SPI.
        table = cell.parent.queryTable()
        table.addRowSelection(table.getRowAtIndex(cell.getIndexInParent()))
    else:
        ext = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x11._run("xdotool", "mousemove", str(ext.x + 5), str(ext.y + ext.height // 2), "click", "1")
    button = dialog.button("Print")
    wait_until(lambda: button.getState().contains(pyatspi.STATE_SENSITIVE), timeout, "the Print button")


def print_to_file(dialog, home, timeout=15):
    """Prints from an open print dialog with "Print to File"; returns the PDF's path once the file
    is whole (the printer writes its default output.pdf, in the working folder, in pieces: it is
    whole once it ends with its end marker)."""
    choose_printer(dialog, "Print to File")
    dialog.click("Print")
    dialog.wait_closed()
    out = os.path.join(home.path, "output.pdf")

    def complete():
        try:
            with open(out, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return None
        return data.rstrip().endswith(b"%%EOF")
    wait_until(complete, timeout, "the printed file, up to its end marker")
    return out


@pytest.fixture(scope="session")
def port_service():
    """A second fake service on port 8443 (https) and 8080 (http), for explicit ports."""
    s = svc.FakeService(os.path.join(os.environ["SANDBOX"], "pki"), https_port=8443, http_port=8080)
    yield s
    s.close()


@pytest.fixture
def alt_port(port_service, service):
    port_service.reset()
    yield port_service
    errors = list(port_service.errors)
    port_service.reset()
    assert not errors, "fake service (port 8443) handlers failed:\n" + "\n".join(errors)
