"""Fixtures of the end-to-end tests (see README.md). Only meaningful inside run.sh's sandbox."""
import glob
import itertools
import os
import re

import pytest

from harness import display, procs
from harness.app import App
from harness.home import Home
from harness.keyring import Keyring
from harness.net import Network
from harness.notifications import Notifications
from harness.portal import Portal
from harness.sound import SoundServer
from harness.service import FakeService


def pytest_configure(config):
    if os.environ.get("E2E_SANDBOX") != "1":
        raise pytest.UsageError("the end-to-end tests run only inside their sandbox: use tests/e2e/run.sh")
    procs.become_subreaper()


def pytest_collection_modifyitems(config, items):
    """Under Wayland only the tests marked `wayland` run; under X11 those marked `wayland_only`
    do not."""
    keep, drop = [], []
    for item in items:
        if display.WAYLAND:
            ok = item.get_closest_marker("wayland") or item.get_closest_marker("wayland_only")
        else:
            ok = not item.get_closest_marker("wayland_only")
        (keep if ok else drop).append(item)
    if drop:
        config.hook.pytest_deselected(items=drop)
        items[:] = keep


@pytest.fixture(scope="session")
def _service():
    svc = FakeService(os.path.join(os.environ["SANDBOX"], "pki"))
    yield svc
    svc.close()


@pytest.fixture(scope="session")
def _network():
    n = Network()
    yield n
    n.close()


@pytest.fixture
def workdir(request):
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", request.node.nodeid.split("::", 1)[-1])[:120]
    d = os.path.join(os.environ["SANDBOX"], "tests", name)
    os.makedirs(d, exist_ok=False)
    return d


_runtime_ids = itertools.count(1)


_SANITIZER_VARS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


@pytest.fixture(autouse=True)
def _sanitizer_reports(request):
    """With a sanitized program (ASAN_OPTIONS set by the caller), its reports go to files of the
    test's own folder instead of its stderr, and any report fails the test: a fault that the
    program survives, or a leak found by the check just before it exits."""
    if "ASAN_OPTIONS" not in os.environ:
        yield
        return
    d = os.path.join(os.environ["SANDBOX"], "sanitizer", re.sub(r"[^A-Za-z0-9_.-]+", "_", request.node.name)[:120])
    os.makedirs(d, exist_ok=True)
    saved = {k: os.environ.get(k) for k in _SANITIZER_VARS}
    for k in _SANITIZER_VARS:
        os.environ[k] = ":".join(filter(None, [saved[k], "log_path=" + os.path.join(d, "report")]))
    try:
        yield
    finally:
        for k, v in saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
    # A file may hold only the list of suppressions used (print_suppressions=1): no report.
    reports, texts = [], []
    for r in sorted(glob.glob(os.path.join(d, "report*"))):
        with open(r, encoding="utf-8", errors="replace") as f:
            text = f.read(200_000)
        if "ERROR: " in text or "runtime error:" in text:
            reports.append(r)
            texts.append(f"--- {os.path.basename(r)}\n{text}")
    assert not reports, "the sanitized program reported faults:\n" + "\n".join(texts)


@pytest.fixture
def home(workdir):
    """A fresh HOME (XDG dirs, Baixados, recording handlers) for this test."""
    return Home(workdir, os.path.join(os.environ["SANDBOX"], "run", str(next(_runtime_ids))))


@pytest.fixture
def service(_service, home):
    """The fake service, back at its defaults, logging to the test's HOME."""
    _service.reset(log_path=home.requests_log)
    yield _service
    errors = list(_service.errors)
    _service.reset()
    assert not errors, "fake service handlers failed:\n" + "\n".join(errors)


@pytest.fixture
def net(_network):
    """Network control; the default route is back (and GLib knows it) after the test."""
    yield _network
    _network.restore()


@pytest.fixture
def app(home, workdir, service):
    """The program for this test (not started yet: call app.start())."""
    a = App(home, workdir)
    yield a
    a.kill()
    left = procs.reap_strays()
    assert not left, f"processes survived the test: {left}"


@pytest.fixture
def notifications(app, workdir):
    """A recording notification server on the session bus, for this test only (it is set up
    after `app` so that it is gone before the stray-process check)."""
    n = Notifications(os.path.join(workdir, "notifications.jsonl"))
    n.start()
    yield n
    n.stop()


@pytest.fixture
def portal(app, workdir):
    """A recording desktop portal (settings and file chooser) for this test, not started yet:
    `portal.start(color_scheme=1)` before the program starts (set up after `app`, like
    `notifications`)."""
    p = Portal(os.path.join(workdir, "portal.jsonl"))
    yield p
    p.stop()


@pytest.fixture
def microphone(app, home, workdir):
    """A sound server with one silent microphone for this test (set up after `app`, like
    `notifications`)."""
    s = SoundServer(home, os.path.join(workdir, "pulseaudio.log"))
    s.start()
    yield s
    s.stop()


@pytest.fixture
def keyring(app, home, workdir):
    """The desktop's Secret Service (gnome-keyring, unlocked) for this test, started (set up after
    `app`, like `notifications`)."""
    k = Keyring(home, os.path.join(workdir, "keyring.log"))
    k.start()
    yield k
    k.stop()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    rep = outcome.get_result()
    if rep.when != "call" or not rep.failed:
        return
    svc = item.funcargs.get("service")
    a = item.funcargs.get("app")
    wd = item.funcargs.get("workdir")
    if svc is not None:
        rep.sections.append(("fake service", svc.describe()))
    if a is not None:
        rep.sections.append(("program", a.describe()))
        h = item.funcargs.get("home")
        if h is not None:
            rep.sections.append(("recorded hand-overs", repr(h.recorded())))
    n = item.funcargs.get("notifications")
    if n is not None:
        rep.sections.append(("notification server", n.describe()))
    p = item.funcargs.get("portal")
    if p is not None and p.proc is not None:
        rep.sections.append(("portal", p.describe()))
    if wd is not None:
        try:
            shot = display.screenshot(os.path.join(wd, "failure.png"))
            rep.sections.append(("screenshot", shot))
            rep.sections.append(("windows", repr(display.windows())))
        except Exception as e:  # diagnostics only
            rep.sections.append(("screenshot", f"failed: {e}"))
