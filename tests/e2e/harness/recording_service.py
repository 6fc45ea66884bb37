"""A recording D-Bus service of the sandbox's session bus (a fake desktop service run by
/usr/bin/python3), as seen from a test: started, waited for until it owns its name, read back from
the JSON lines it logs, ended."""
import json
import subprocess

from . import procs
from .waiting import wait_until


class RecordingService:
    def __init__(self, server, log_path, what):
        self.server = server
        self.log_path = log_path
        self.what = what
        self.proc = None

    def _launch(self, *args):
        self.proc = subprocess.Popen(["/usr/bin/python3", self.server, self.log_path, *args],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=open(self.log_path + ".stderr", "w"))
        procs.protect(self.proc.pid)
        wait_until(lambda: any(c["call"] == "ready" for c in self.calls()) or self.proc.poll() is not None,
                   10, f"the {self.what} to own its bus name")
        assert self.proc.poll() is None, f"the {self.what} ended: " + self._stderr()

    def call(self, name, path, interface, method, signature, args):
        """Calls a method of the service on the session bus, as a test plays the desktop."""
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        bus.call_sync(name, path, interface, method, GLib.Variant(signature, args), None, Gio.DBusCallFlags.NONE,
                      5000, None)

    def stop(self):
        if self.proc:
            procs.terminate(self.proc)

    def _stderr(self):
        try:
            with open(self.log_path + ".stderr", encoding="utf-8") as f:
                return f.read()
        except OSError:
            return ""

    def calls(self, call=None):
        try:
            with open(self.log_path, encoding="utf-8") as f:
                entries = [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []
        return [e for e in entries if call is None or e["call"] == call]

    def describe(self):
        return "\n".join(json.dumps(c, ensure_ascii=False) for c in self.calls()) + self._stderr()
