"""What the recording services of the sandbox's session bus have in common (run as scripts by
/usr/bin/python3; recording_service.py is the test's side): one JSON line per call in the log,
{"call": "ready"} once the bus name is owned, {"call": "lost"} and the end when it is lost."""
import json

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


class BusService:
    def __init__(self, log_path, name, path, xml):
        self.log = open(log_path, "a", buffering=1, encoding="utf-8")
        self.name = name
        self.path = path
        self.info = Gio.DBusNodeInfo.new_for_xml(xml)
        self.conn = None  # the session bus, once connected

    def write(self, entry):
        self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def run(self, on_call, on_property=None):
        """Owns the name with every interface of the XML at the path, until the name is lost."""
        loop = GLib.MainLoop()

        def on_bus(conn, name):
            self.conn = conn
            for iface in self.info.interfaces:
                conn.register_object(self.path, iface, on_call, on_property, None)

        def on_name(conn, name):
            self.write({"call": "ready"})

        def on_lost(conn, name):
            self.write({"call": "lost"})
            loop.quit()

        Gio.bus_own_name(Gio.BusType.SESSION, self.name, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, on_bus, on_name, on_lost)
        loop.run()
