"""A recording desktop-notification server for the sandbox's session bus.

    /usr/bin/python3 notification_service.py LOG

Owns org.freedesktop.Notifications, answers Notify/CloseNotification/GetCapabilities/
GetServerInformation as a notification daemon does, and appends one JSON line per call to LOG:
  {"call": "Notify", "id": 1, "app_name": ..., "replaces_id": ..., "app_icon": ..., "summary": ...,
   "body": ..., "actions": [...], "hints": {...}, "timeout": ...}
  {"call": "CloseNotification", "id": 1}
The first line is {"call": "ready"} once the name is owned.

A test plays the user clicking a notification through the extra interface e2e.Notifications
(method Invoke(u id, s action_key)): the server then emits ActionInvoked and NotificationClosed
(reason 2, dismissed by the user), as a daemon does after a click.
"""
import sys

from bus_service import BusService
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="e2e.Notifications">
    <method name="Invoke"><arg type="u" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>
"""


def plain(value):
    """Hints as JSON: byte arrays and image data become short descriptions."""
    if isinstance(value, (bytes, bytearray)):
        return f"<{len(value)} bytes>"
    if isinstance(value, (list, tuple)):
        if len(value) > 16:
            return f"<{len(value)} items>"
        return [plain(v) for v in value]
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    return value


def main():
    service = BusService(sys.argv[1], NAME, PATH, XML)
    write = service.write
    state = {"next": 1, "open": set()}

    def emit(signal, params):
        service.conn.emit_signal(None, PATH, NAME, signal, params)

    def on_call(conn, sender, path, iface, method, params, invocation):
        args = params.unpack()
        if method == "Notify":
            app_name, replaces_id, icon, summary, body, actions, hints, timeout = args
            nid = replaces_id if replaces_id in state["open"] else state["next"]
            if nid == state["next"]:
                state["next"] += 1
            state["open"].add(nid)
            write({"call": "Notify", "id": nid, "sender": sender, "app_name": app_name,
                   "replaces_id": replaces_id, "app_icon": icon, "summary": summary, "body": body,
                   "actions": list(actions), "hints": plain(hints), "timeout": timeout})
            invocation.return_value(GLib.Variant("(u)", (nid,)))
        elif method == "CloseNotification":
            (nid,) = args
            write({"call": "CloseNotification", "id": nid})
            if nid in state["open"]:
                state["open"].discard(nid)
                emit("NotificationClosed", GLib.Variant("(uu)", (nid, 3)))
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body", "icon-static"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("e2e-recorder", "e2e", "1.0", "1.2")))
        elif method == "Invoke":
            nid, key = args
            write({"call": "Invoke", "id": nid, "action": key})
            emit("ActionInvoked", GLib.Variant("(us)", (nid, key)))
            state["open"].discard(nid)
            emit("NotificationClosed", GLib.Variant("(uu)", (nid, 2)))
            invocation.return_value(None)

    service.run(on_call)


if __name__ == "__main__":
    main()
