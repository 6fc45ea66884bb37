"""A recording desktop portal for the sandbox's session bus.

    /usr/bin/python3 portal_service.py LOG [--settings-version=1] [--power-saver] [NAMESPACE.KEY=UINT ...]

Owns org.freedesktop.portal.Desktop at /org/freedesktop/portal/desktop with three interfaces, as
the desktop's portal has them:
- org.freedesktop.portal.Settings (version 2): ReadOne, Read (the value in one more variant, as
  version 1 answers), ReadAll and the SettingChanged signal, over the settings given on the
  command line (for example org.freedesktop.appearance.color-scheme=1);
- org.freedesktop.portal.FileChooser (version 3): OpenFile answers through a Request object,
  whose Response signal carries the URIs that the test has set, or "cancelled" when it set none;
- org.freedesktop.portal.PowerProfileMonitor (version 1): power-saver-enabled, true with
  --power-saver. Its reads are logged ({"call": "Get", "interface": ..., "property": ...}).
Every call is one JSON line of LOG ({"call": "OpenFile", "parent": ..., "title": ...,
"options": {...}}); the first line is {"call": "ready"} once the name is owned.

The test plays the desktop through the extra interface e2e.Portal: Set(s namespace, s key,
u value) changes a setting and emits SettingChanged; Answer(as uris) sets what the next file
choosers are answered with.
"""
import sys

from bus_service import BusService
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
XML = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll"><arg type="as" direction="in"/><arg type="a{sa{sv}}" direction="out"/></method>
    <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.PowerProfileMonitor">
    <property name="power-saver-enabled" type="b" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="e2e.Portal">
    <method name="Set"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="in"/></method>
    <method name="Answer"><arg type="as" direction="in"/></method>
  </interface>
</node>
"""
VERSIONS = {"org.freedesktop.portal.Settings": 2, "org.freedesktop.portal.FileChooser": 3,
            "org.freedesktop.portal.PowerProfileMonitor": 1}


def plain(value):
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    if isinstance(value, (bytes, bytearray)):
        return value.rstrip(b"\0").decode("utf-8", "replace")
    return value


def main():
    service = BusService(sys.argv[1], NAME, PATH, XML)
    write = service.write
    settings = {}
    old = "--settings-version=1" in sys.argv[2:]
    power_saver = "--power-saver" in sys.argv[2:]
    if old:
        VERSIONS["org.freedesktop.portal.Settings"] = 1
    for arg in (a for a in sys.argv[2:] if not a.startswith("--")):
        key, value = arg.split("=", 1)
        ns, _, k = key.rpartition(".")
        settings.setdefault(ns, {})[k] = int(value)
    state = {"uris": None, "requests": 0}

    def lookup(ns, key):
        return settings.get(ns, {}).get(key)

    def answer_request(sender, handle):
        uris = state["uris"]
        results = {"uris": GLib.Variant("as", uris)} if uris else {}
        service.conn.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                                 GLib.Variant("(ua{sv})", (0 if uris else 1, results)))
        write({"call": "Response", "uris": uris})
        return False

    def on_call(conn, sender, path, iface, method, params, invocation):
        args = params.unpack()
        if method == "ReadOne" and old:
            write({"call": "ReadOne", "refused": True})
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", "No such method 'ReadOne'")
        elif method in ("Read", "ReadOne"):
            ns, key = args
            write({"call": method, "namespace": ns, "key": key})
            value = lookup(ns, key)
            if value is None:
                invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
                return
            v = GLib.Variant("u", value)
            invocation.return_value(GLib.Variant("(v)", (v if method == "ReadOne" else GLib.Variant("v", v),)))
        elif method == "ReadAll":
            write({"call": "ReadAll", "namespaces": list(args[0])})
            out = {ns: {k: GLib.Variant("u", v) for k, v in keys.items()} for ns, keys in settings.items()}
            invocation.return_value(GLib.Variant("(a{sa{sv}})", (out,)))
        elif method == "OpenFile":
            parent, title, options = args
            write({"call": "OpenFile", "parent": parent, "title": title, "options": plain(options)})
            token = options.get("handle_token") or f"t{state['requests']}"
            state["requests"] += 1
            handle = f"/org/freedesktop/portal/desktop/request/{sender[1:].replace('.', '_')}/{token}"
            invocation.return_value(GLib.Variant("(o)", (handle,)))
            GLib.timeout_add(100, answer_request, sender, handle)
        elif method == "Set":
            ns, key, value = args
            settings.setdefault(ns, {})[key] = value
            write({"call": "Set", "namespace": ns, "key": key, "value": value})
            conn.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                             GLib.Variant("(ssv)", (ns, key, GLib.Variant("u", value))))
            invocation.return_value(None)
        elif method == "Answer":
            state["uris"] = list(args[0])
            invocation.return_value(None)

    def on_property(conn, sender, path, iface, prop):
        if iface == "org.freedesktop.portal.PowerProfileMonitor":
            write({"call": "Get", "interface": iface, "property": prop})
            if prop == "power-saver-enabled":
                return GLib.Variant("b", power_saver)
        return GLib.Variant("u", VERSIONS[iface])

    service.run(on_call, on_property)


if __name__ == "__main__":
    main()
