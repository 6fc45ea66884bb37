"""AT-SPI helpers (pyatspi): the program's dialogs and the web content of its windows."""
import os

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

from . import x11  # noqa: E402
from .waiting import Timeout, holds_for, wait_until  # noqa: E402

DIALOG_ROLES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER)


def _pump():
    """Let libatspi process the events it has queued (keeps its cache current)."""
    ctx = GLib.MainContext.default()
    for _ in range(200):
        if not ctx.iteration(False):
            break


def _safe(fn, default=None):
    try:
        return fn()
    except Exception:   # objects vanish while we look at them
        return default


def children(acc):
    n = _safe(lambda: acc.childCount, 0) or 0
    out = []
    for i in range(n):
        c = _safe(lambda: acc.getChildAtIndex(i))
        if c is not None:
            out.append(c)
    return out


def walk(acc, max_depth=60):
    """acc and everything below it, depth first."""
    stack = [(acc, 0)]
    while stack:
        a, d = stack.pop()
        yield a
        if d < max_depth:
            stack.extend((c, d + 1) for c in reversed(children(a)))


def role(acc):
    return _safe(acc.getRole)


def name(acc):
    return _safe(lambda: acc.name, "") or ""


def text_of(acc):
    """The accessible's text content (Text interface), else its name."""
    def get():
        t = acc.queryText()
        return t.getText(0, t.characterCount)
    s = _safe(get)
    return s if s else name(acc)


def showing(acc):
    return bool(_safe(lambda: acc.getState().contains(pyatspi.STATE_SHOWING), False))


def find_all(root, pred=None, role_=None, name_=None):
    out = []
    for a in walk(root):
        if role_ is not None and role(a) != role_:
            continue
        if name_ is not None and name(a) != name_:
            continue
        if pred is not None and not _safe(lambda: pred(a), False):
            continue
        out.append(a)
    return out


def find(root, pred=None, role_=None, name_=None):
    r = find_all(root, pred, role_, name_)
    return r[0] if r else None


def extents(acc):
    """(x, y, width, height) of the accessible, relative to its window."""
    e = acc.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return e.x, e.y, e.width, e.height


def sensitive(acc):
    return bool(_safe(lambda: acc.getState().contains(pyatspi.STATE_SENSITIVE), False))


def click(acc):
    """Perform the accessible's first action ("click" / "press"). GTK refuses it for a widget
    that is not sensitive (a dialog's button while the dialog is still checking what it holds), as
    it refuses a user's click: wait until the widget takes it, then check that it did."""
    act = acc.queryAction()
    assert act.nActions > 0, f"{name(acc)!r} has no action"
    wait_until(lambda: sensitive(acc), 10, f"{name(acc)!r} to take clicks")
    assert act.doAction(0), f"{name(acc)!r} refused its action"


# --------------------------------------------------------------------------- applications

def applications():
    _pump()
    desktop = pyatspi.Registry.getDesktop(0)
    return children(desktop)


def find_app(app_name, pid=None, timeout=10):
    """The accessible application named app_name (the binary's basename), of pid if given."""
    def look():
        for a in applications():
            if name(a) == app_name and (pid is None or _safe(a.get_process_id) == pid):
                _safe(a.clear_cache)
                return a
        return None
    return wait_until(look, timeout, f"the accessible application {app_name!r} (pid {pid})")


class Dialog:
    """A dialog or alert of the program, seen over AT-SPI (plus its X window for the title)."""

    def __init__(self, acc, pid):
        self.acc = acc
        self.pid = pid

    @property
    def role(self):
        return role(self.acc)

    @property
    def name(self):
        return name(self.acc)

    def labels(self):
        """Texts of the label children, in order (primary text first for message dialogs)."""
        return [text_of(a) for a in find_all(self.acc, role_=pyatspi.ROLE_LABEL) if text_of(a)]

    def buttons(self):
        return [name(b) for b in find_all(self.acc, role_=pyatspi.ROLE_PUSH_BUTTON)]

    def button(self, label):
        b = find(self.acc, role_=pyatspi.ROLE_PUSH_BUTTON, name_=label)
        assert b is not None, f"no button {label!r} in dialog; buttons: {self.buttons()}"
        return b

    def click(self, label):
        click(self.button(label))

    def title(self, timeout=5):
        """The title of the newest dialog window of the program, read from X: typed message
        dialogs are named by their type ("Information", ...) over AT-SPI. The dialog can reach
        AT-SPI before the window manager has taken its window: None only once `timeout` passed."""
        try:
            return x11.wait_dialog_window(pid=self.pid, timeout=timeout).title
        except Timeout:
            return None

    def gone(self):
        app = _safe(self.acc.get_application)
        return not showing(self.acc) or all(a != self.acc for a in dialogs_of_app_acc(app))

    def wait_closed(self, timeout=5):
        wait_until(self.gone, timeout, f"dialog {self.name!r} to close")

    def __repr__(self):
        return f"<Dialog {self.role} {self.name!r} labels={self.labels()} buttons={self.buttons()}>"


def dialogs_of_app_acc(app_acc):
    if app_acc is None:
        return []
    _pump()
    out = []
    for top in children(app_acc):
        # Not into the program's windows (frames): their web content lives in the page's process,
        # which cannot answer while its page waits for a dialog. Dialogs are windows of their own.
        if role(top) == pyatspi.ROLE_FRAME:
            continue
        for a in walk(top, max_depth=3):
            if role(a) in DIALOG_ROLES and showing(a):
                out.append(a)
    return out


class AccessibleApp:
    """The program's accessible application; pass the App (for name and pid)."""

    def __init__(self, app, timeout=10):
        from .app import binary
        self.pid = app.pid
        self.name = os.path.basename(binary())
        self.acc = find_app(self.name, self.pid, timeout)

    def refresh(self):
        _pump()
        _safe(self.acc.clear_cache)

    # ----- dialogs
    def dialogs(self):
        self.refresh()
        return [Dialog(a, self.pid) for a in dialogs_of_app_acc(self.acc)]

    def wait_dialog(self, roles=DIALOG_ROLES, timeout=10, pred=None):
        def look():
            for d in self.dialogs():
                if d.role in roles and (pred is None or _safe(lambda: pred(d), False)):
                    return d
            return None
        return wait_until(look, timeout, f"a dialog (roles {[str(r) for r in roles]})",
                          interval=0.1)

    def assert_no_dialog(self, for_seconds=2.0):
        holds_for(lambda: self.dialogs(), for_seconds, "a dialog appeared", interval=0.2)

    # ----- web content
    def documents(self):
        self.refresh()
        return [a for a in walk(self.acc) if role(a) == pyatspi.ROLE_DOCUMENT_WEB]

    def document(self, title=None, timeout=10):
        """The web document whose accessible name (the page title) is `title` (any if None)."""
        def look():
            for d in self.documents():
                if title is None or name(d) == title:
                    return d
            return None
        return wait_until(look, timeout, f"a web document titled {title!r}", interval=0.1)

    def page_texts(self, doc):
        """Texts of the showing elements of a document (names and text contents)."""
        self.refresh()
        out = []
        for a in walk(doc):
            if a is doc or not showing(a):
                continue
            t = text_of(a).strip()
            if t and t not in out:
                out.append(t)
        return out

    def wait_text(self, text_, title=None, timeout=10, present=True):
        """Wait until `text_` is (or, with present=False, is no longer) shown in the document."""
        def look():
            doc = self.document(title, timeout=timeout)
            texts = self.page_texts(doc)
            hit = any(text_ in t for t in texts)
            return texts if hit == present else None
        return wait_until(look, timeout, f"text {text_!r} {'shown' if present else 'gone'}", interval=0.1)

    def web_button(self, label, title=None, timeout=10):
        """A showing push button named `label` in a web document."""
        def look():
            doc = self.document(title, timeout=timeout)
            self.refresh()
            for a in walk(doc):
                if role(a) == pyatspi.ROLE_PUSH_BUTTON and name(a) == label and showing(a):
                    return a
            return None
        return wait_until(look, timeout, f"web button {label!r}", interval=0.1)

    def has_web_button(self, label, title=None):
        doc = self.document(title)
        self.refresh()
        return any(role(a) == pyatspi.ROLE_PUSH_BUTTON and name(a) == label and showing(a) for a in walk(doc))

