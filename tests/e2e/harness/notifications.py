"""The recording notification server (notification_service.py) as seen from a test.

With only org.freedesktop.Notifications on the sandbox's bus (no org.gtk.Notifications owner, no
portal), GLib 2.74's GNotification takes its freedesktop backend: every notification the program
shows arrives here as a Notify call.
"""
import os

from .recording_service import RecordingService
from .waiting import holds_for, wait_until

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notification_service.py")


class Notifications(RecordingService):
    def __init__(self, log_path):
        super().__init__(SERVER, log_path, "notification server")

    def start(self):
        self._launch()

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
        self.call("org.freedesktop.Notifications", "/org/freedesktop/Notifications", "e2e.Notifications", "Invoke",
                  "(us)", (nid, action))
