"""Taking the sandbox's network away and back.

GLib's network monitor (and with it the web engine's online/offline events) counts the network
as available only while there is a default route. down() deletes it, up() adds it again. A
watcher process with its own GLib network monitor tells when GLib has noticed the change; the
web engine's event reaches pages a little later (it debounces), so tests wait for the effect
they expect, with wait_for_monitor() only as the starting point (the page's event follows
about PAGE_EVENT_DELAY seconds later).
"""
import subprocess
import sys
import threading
import time

from . import procs
from .waiting import wait_until

_WATCHER = r"""
import sys, time, gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
m = Gio.NetworkMonitor.get_default()
def say(*_):
    print("%.3f %d" % (time.monotonic(), int(m.get_network_available())), flush=True)
m.connect("network-changed", say)
say()
GLib.MainLoop().run()
"""


def _ip(*args, check=True):
    p = subprocess.run(["ip", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    if check and p.returncode != 0:
        raise RuntimeError(f"ip {' '.join(args)}: {p.stderr.decode().strip()}")
    return p.stdout.decode()


class Network:
    # Measured here: pages get "online"/"offline" about 3 s after GLib's monitor saw the change.
    PAGE_EVENT_DELAY = 3.0

    def __init__(self):
        self._events = []        # (monotonic time, available)
        self._lock = threading.Lock()
        self._proc = subprocess.Popen([sys.executable, "-c", _WATCHER], stdout=subprocess.PIPE,
                                      stdin=subprocess.DEVNULL, text=True)
        procs.protect(self._proc.pid)
        threading.Thread(target=self._read, daemon=True, name="netwatch").start()
        wait_until(lambda: self._events, 10, "the network watcher to start")

    def _read(self):
        for line in self._proc.stdout:
            t, a = line.split()
            with self._lock:
                self._events.append((float(t), a == "1"))

    def close(self):
        self._proc.kill()
        self._proc.wait()

    def has_default_route(self):
        return "default" in _ip("route", "show")

    def available(self):
        """What GLib's monitor says now."""
        with self._lock:
            return self._events[-1][1]

    def down(self, wait=True):
        """Delete the default route (the network 'goes away'); with wait, until GLib noticed."""
        t = time.monotonic()
        if self.has_default_route():
            _ip("route", "del", "default")
        if wait:
            return self.wait_for_monitor(False, since=t)
        return t

    def up(self, wait=True):
        """Add the default route back; with wait, until GLib noticed."""
        t = time.monotonic()
        if not self.has_default_route():
            _ip("route", "add", "default", "dev", "v0")
        if wait:
            return self.wait_for_monitor(True, since=t)
        return t

    def wait_for_monitor(self, available, since=0.0, timeout=15):
        """Wait until GLib's monitor reports `available`; returns when it did (monotonic)."""
        def look():
            with self._lock:
                if self._events and self._events[-1][1] == available:
                    # the first event at or after `since` that reported this state
                    for t, a in self._events:
                        if t >= since and a == available:
                            return t
                    return self._events[-1][0] if since == 0.0 else None
            return None
        return wait_until(look, timeout, f"GLib's network monitor to report available={available}")

    def restore(self):
        """Back to the normal state (route present, monitor says available)."""
        if not self.has_default_route():
            self.up()
        else:
            self.wait_for_monitor(True)

