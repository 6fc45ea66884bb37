"""Helpers of the window-state and single-instance tests: X server time, stacking order, the
startup id that reached the program, a foreign window that holds the focus, and a service page
that opens a print window through the page command."""
import json
import os
import re
import subprocess
import time

from harness import pages, x11
from harness import service as svc
from harness.waiting import scaled, wait_until
from nav_pages import INVOKE_JS

MAIN = "principal"
FIELDS = ("width", "height", "x", "y", "prev_x", "prev_y", "maximized", "visible", "decorated", "fullscreen")


def entry(width, height, x, y, prev_x=None, prev_y=None, maximized=False, visible=True, decorated=True,
          fullscreen=False):
    """A window-state entry with its members in the file's order."""
    return {"width": width, "height": height, "x": x, "y": y,
            "prev_x": x if prev_x is None else prev_x, "prev_y": y if prev_y is None else prev_y,
            "maximized": maximized, "visible": visible, "decorated": decorated, "fullscreen": fullscreen}


def file_text(entries):
    """The exact text the program writes for these entries (labels in sorted order)."""
    return json.dumps({label: entries[label] for label in sorted(entries)}, indent=2, ensure_ascii=False)


def server_time():
    """The X server's current time, as a launcher puts it in a startup id."""
    code = ("import gi; gi.require_version('Gtk','3.0'); gi.require_version('GdkX11','3.0');"
            "from gi.repository import Gtk, GdkX11;"
            "w=Gtk.Window(); w.realize(); print(GdkX11.x11_get_server_time(w.get_window()))")
    out = subprocess.run(["/usr/bin/python3", "-c", code], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         stdin=subprocess.DEVNULL, timeout=scaled(20), check=True)
    return int(out.stdout.decode().strip())


def stacking():
    """Managed windows from bottom to top (_NET_CLIENT_LIST_STACKING)."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], stdout=subprocess.PIPE,
                         stdin=subprocess.DEVNULL, timeout=10).stdout.decode()
    return [int(h, 16) for h in out.split("#", 1)[1].replace(",", " ").split()] if "#" in out else []


def top_of(window_ids):
    """Which of these windows is highest in the stacking order."""
    order = [w for w in stacking() if w in window_ids]
    return order[-1] if order else None


def _xprop(window_id, name):
    return subprocess.run(["xprop", "-id", str(window_id), name], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          stdin=subprocess.DEVNULL, timeout=10).stdout.decode("utf-8", errors="replace")


def startup_id_seen(window):
    """The startup id that the program set on its client leader window, if any."""
    # "WM_CLIENT_LEADER(WINDOW): window id # 0x400001"
    leader = re.search(r"# (0x[0-9a-fA-F]+)", _xprop(window.id, "WM_CLIENT_LEADER"))
    if not leader:
        return None
    # '_NET_STARTUP_ID(UTF8_STRING) = "id"'
    out = _xprop(int(leader.group(1), 16), "_NET_STARTUP_ID")
    return json.loads(out.split("=", 1)[1]) if "=" in out else None


class ForeignWindow:
    """A window of another program, raised and focused by a user's click, so that the program has
    to get past the window manager's focus-stealing prevention to come to the front."""

    TITLE = "Outra janela"

    def __init__(self, x=40, y=40):
        code = ("import gi, sys; gi.require_version('Gtk','3.0'); from gi.repository import Gtk;"
                "w=Gtk.Window(title=sys.argv[1]); w.set_default_size(700, 500); w.move(int(sys.argv[2]), int(sys.argv[3]));"
                "w.connect('destroy', Gtk.main_quit); w.show_all(); Gtk.main()")
        env = {k: v for k, v in os.environ.items() if k not in ("DESKTOP_STARTUP_ID",)}
        self.proc = subprocess.Popen(["/usr/bin/python3", "-c", code, self.TITLE, str(x), str(y)], env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = x11.wait_window(pid=self.proc.pid, title=self.TITLE, timeout=15)
        self.click()

    def click(self):
        """A user's click into the window (which also gives it the focus)."""
        subprocess.run(["xdotool", "mousemove", "--window", str(self.window.id), "200", "200", "click", "1"],
                       stdin=subprocess.DEVNULL, timeout=10, check=True)
        wait_until(self.window.is_active, 5, "the other window to become active")
        time.sleep(0.1)

    def close(self):
        self.proc.kill()
        self.proc.wait(10)


# A document for the print window; `nome` gives its title.
PRINT_HTML = "<!doctype html><meta charset=utf-8><title>x</title><h1>Relatório</h1><p>Impressão de teste.</p>"

# A sign-in page that, once loaded, asks the program over the command bridge for print windows
# and reports how each call ended.
PRINTING_PAGE = "<script>" + INVOKE_JS.replace("%", "%%") + """
addEventListener('load', function () {
  var names = %s;
  names.reduce(function (done, nome) {
    return done.then(function () {
      return invocar('imprimir', { html: %s, nome: nome }).then(
        function (v) { report({ page: 'imprimir', nome: nome, ok: true, value: v }); },
        function (e) { report({ page: 'imprimir', nome: nome, ok: false, error: String(e && e.message) }); });
    });
  }, Promise.resolve());
});
</script>"""


def serve_printing_sign_in(service, names):
    """/entrar opens one print window per name, in order."""
    head = PRINTING_PAGE % (json.dumps(names), json.dumps(PRINT_HTML))
    service.route("/entrar", svc.html_page("Entrar", "<h1>Entrar</h1>", head=head))


def wait_print_window(app, service, title, timeout=15):
    """The print window titled `title` of the program's latest run, once the page's call in
    that run has resolved."""
    since = app.run.started
    r = service.wait_report(page="imprimir", timeout=timeout,
                            pred=lambda r: r.time >= since and r.get("nome", "").startswith(title))
    assert r["ok"], f"the page command was refused: {r.get('error')!r}"
    return x11.wait_window(pid=app.pid, title=title, timeout=timeout)


def cancel_print_dialog(app):
    """Dismiss the print dialog that a print window brings up."""
    acc = app.accessible()
    dialog = acc.wait_dialog(timeout=15, pred=lambda d: d.name == "Print" or "Print" in (d.title() or ""))
    dialog.click("Cancel")
    dialog.wait_closed()
