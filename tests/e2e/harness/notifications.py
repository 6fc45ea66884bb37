"""The recording notification server (notification_service.py) as seen from a test.

With only org.freedesktop.Notifications on the sandbox's bus (no org.gtk.Notifications owner, no
portal), GLib 2.74's GNotification takes its freedesktop backend: every notification the program
shows arrives here as a Notify call.
"""
import json
import os
import subprocess
import sys

from . import procs
from .waiting import holds_for, wait_until

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notification_service.py")


class Notifications:
    def __init__(self, log_path):
        self.log_path = log_path
        self.proc = None

    def start(self):
        self.proc = subprocess.Popen(["/usr/bin/python3", SERVER, self.log_path],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=open(self.log_path + ".stderr", "w"))
        procs.protect(self.proc.pid)
        wait_until(lambda: any(c["call"] == "ready" for c in self.calls()) or self.proc.poll() is not None,
                   10, "the notification server to own its bus name")
        assert self.proc.poll() is None, "the notification server ended: " + self._stderr()

    def stop(self):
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

    def shown(self):
        """The Notify calls, in order."""
        return self.calls("Notify")

    def wait_shown(self, pred=None, timeout=10, **fields):
        def look():
            for n in self.shown():
                if all(n.get(k) == v for k, v in fields.items()) and (pred is None or pred(n)):
                    return n
            return None
        return wait_until(look, timeout, f"a notification matching {fields or pred} (shown: {self.shown()})")

    def assert_none_shown(self, for_seconds=1.0):
        holds_for(self.shown, for_seconds, "a notification was shown")

    def wait_closed(self, nid, timeout=10):
        return wait_until(lambda: any(c["id"] == nid for c in self.calls("CloseNotification")), timeout,
                          f"notification {nid} to be withdrawn")

    def click(self, nid, action="default"):
        """What the user's click on the notification makes the server send."""
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        bus.call_sync("org.freedesktop.Notifications", "/org/freedesktop/Notifications", "e2e.Notifications",
                      "Invoke", GLib.Variant("(us)", (nid, action)), None, Gio.DBusCallFlags.NONE, 5000, None)

    def describe(self):
        return "\n".join(json.dumps(c, ensure_ascii=False) for c in self.calls()) + self._stderr()
