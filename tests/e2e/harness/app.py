"""Launching the program under test (ORVEL_BIN) with the test's HOME."""
import os
import subprocess
import time

from . import display, procs
from .home import APP_ID
from .waiting import scaled, wait_until

MAIN_TITLE = "Orvel Lumatra"

# Variables of the runner's own environment that the program must not see (under X11 that
# includes any Wayland display).
_DROP = ("NO_AT_BRIDGE", "PYTEST_CURRENT_TEST", "PYTEST_ADDOPTS",
         "GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID", "LC_ALL", "LANGUAGE",
         "E2E_STAGE", "PYTHONDONTWRITEBYTECODE", "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN")
if not display.WAYLAND:
    _DROP += ("WAYLAND_DISPLAY",)


def binary():
    path = os.environ.get("ORVEL_BIN", "")
    if not path or not os.access(path, os.X_OK):
        raise AssertionError(f"ORVEL_BIN={path!r} is not an executable: build the release binary "
                             "(cmake --preset release && cmake --build --preset release) or set ORVEL_BIN")
    return path


def bus_name_owned(name=APP_ID):
    """Does anyone own `name` on the session bus right now?"""
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    res = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "NameHasOwner", GLib.Variant("(s)", (name,)), GLib.VariantType("(b)"),
                        Gio.DBusCallFlags.NONE, 2000, None)
    return res.unpack()[0]


class Run:
    """One launch of the program: process, captured output, exit status."""

    def __init__(self, proc, out_path, err_path, started):
        self.proc = proc
        self.pid = proc.pid
        self.out_path = out_path
        self.err_path = err_path
        self.started = started

    def _read(self, p):
        if not p or not os.path.exists(p):
            return ""
        with open(p, encoding="utf-8", errors="replace") as f:
            return f.read()

    @property
    def stdout(self):
        return self._read(self.out_path)

    @property
    def stderr(self):
        return self._read(self.err_path)

    @property
    def returncode(self):
        return self.proc.poll()

    def running(self):
        return self.proc.poll() is None


class App:
    """The program for one test. start() launches it (once at a time), quit() ends it with
    Ctrl+Q and checks exit status 0, restart() does both with the same HOME, kill() ends the
    whole process tree. The `app` fixture kills whatever is left at teardown."""

    def __init__(self, home, workdir):
        self.home = home
        self.workdir = workdir
        self.runs = []
        self._n = 0

    # ----- environment
    def env(self, extra=None, unset=()):
        env = {k: v for k, v in os.environ.items() if k not in _DROP}
        env["XDG_DATA_DIRS"] = os.path.join(os.environ["SANDBOX"], "share")
        env.update(self.home.env())
        for k in unset:
            env.pop(k, None)
        env.update(extra or {})
        return env

    @property
    def run(self):
        """The latest launch."""
        return self.runs[-1] if self.runs else None

    @property
    def pid(self):
        return self.run.pid

    # ----- launching
    def start(self, *args, env=None, unset=(), close_std=(), wait_window=True, timeout=15):
        """Launch the program. close_std: fds among 0, 1, 2 to start with closed. Returns the Run;
        with wait_window, waits for the main window first."""
        if self.run and self.run.running():
            raise AssertionError("the program is already running in this test; quit() or kill() it first")
        wait_until(lambda: not bus_name_owned(), 5,
                   f"no other copy of the program on the session bus ({APP_ID})")
        self._n += 1
        out_path = os.path.join(self.workdir, f"run{self._n}.stdout")
        err_path = os.path.join(self.workdir, f"run{self._n}.stderr")
        close = tuple(close_std)

        def before_exec():
            for fd in close:
                os.close(fd)

        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            proc = subprocess.Popen([binary(), *args], env=self.env(env, unset), cwd=self.home.path,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    start_new_session=True, preexec_fn=before_exec if close else None)
        run = Run(proc, out_path, err_path, time.monotonic())
        self.runs.append(run)
        if wait_window:
            self.main_window(timeout=timeout)
        return run

    def launch_second(self, *args, timeout=10, env=None):
        """Launch another copy while this one runs; returns (returncode, seconds, stdout, stderr)."""
        t0 = time.monotonic()
        p = subprocess.run([binary(), *args], env=self.env(env), cwd=self.home.path,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=scaled(timeout), start_new_session=True)
        return p.returncode, time.monotonic() - t0, p.stdout.decode(errors="replace"), \
            p.stderr.decode(errors="replace")

    def restart(self, *args, **kw):
        self.quit()
        return self.start(*args, **kw)

    # ----- windows
    def windows(self, title=None):
        return display.windows(pid=self.pid, title=title)

    def main_window(self, timeout=10):
        def find():
            if not self.run.running():
                raise AssertionError(f"the program exited ({self.run.returncode}) before showing its window;"
                                     f" stderr:\n{self.run.stderr}")
            ws = display.windows(pid=self.pid, title=MAIN_TITLE)
            return ws[0] if ws else None
        return wait_until(find, timeout, f"the main window {MAIN_TITLE!r}")

    def accessible(self, timeout=10):
        """The program's application over AT-SPI (dialogs, web content): an a11y.AccessibleApp."""
        from .a11y import AccessibleApp
        return AccessibleApp(self, timeout)

    # ----- ending
    def wait_exit(self, timeout=10):
        try:
            return self.run.proc.wait(scaled(timeout))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not exit within {scaled(timeout):.0f} s") from None

    def quit(self, timeout=10):
        """Ctrl+Q to the main window (under Wayland, which has no keyboard here, the application
        action that Ctrl+Q triggers); the program must exit with status 0."""
        if display.WAYLAND:
            self.main_window()
            from .wayland import activate_action
            activate_action("quit")
        else:
            self.main_window().key("ctrl+q")
        rc = self.wait_exit(timeout)
        assert rc == 0, f"exit status {rc} after Ctrl+Q; stderr:\n{self.run.stderr}"
        self._finish()
        return rc

    def end_with_signal(self, sig, timeout=10):
        """Send `sig` to the program (not to its helpers) and wait for it to end; the exit status
        (negative: killed by that signal)."""
        os.kill(self.run.pid, sig)
        rc = self.wait_exit(timeout)
        self._finish()
        return rc

    def _finish(self):
        """After an exit: end helpers the program left and wait for its bus name to go."""
        procs.kill_tree(self.run.pid)
        procs.reap_strays()
        wait_until(lambda: not bus_name_owned(), 5, "the program's bus name to be released")

    def kill(self):
        """SIGKILL the program's whole process tree (no clean-up runs) and reap it."""
        for run in self.runs:
            if run.running():
                procs.kill_tree(run.pid)
            try:
                run.proc.wait(5)
            except subprocess.TimeoutExpired:
                pass
            procs.kill_tree(run.pid)
        procs.reap_strays()

    def describe(self):
        parts = []
        for i, run in enumerate(self.runs, 1):
            parts.append(f"run {i}: pid {run.pid} exit {run.returncode}\n"
                         f"-- stdout --\n{run.stdout[-4000:]}\n-- stderr --\n{run.stderr[-8000:]}")
        return "\n".join(parts)
