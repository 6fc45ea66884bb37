"""The recording desktop portal (portal_service.py) as seen from a test: the settings it
answers with and changes, and the file choosers the program asked it for."""
import os

from .recording_service import RecordingService
from .waiting import wait_until

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "portal_service.py")
APPEARANCE = "org.freedesktop.appearance"


class Portal(RecordingService):
    def __init__(self, log_path):
        super().__init__(SERVER, log_path, "portal")

    def start(self, settings_version=2, power_saver=False, **appearance):
        """Owns the portal's name with these org.freedesktop.appearance settings
        (color_scheme=1, contrast=1); settings_version=1 has no ReadOne, as older portals;
        power_saver: the desktop is in power-saver mode."""
        args = [f"{APPEARANCE}.{k.replace('_', '-')}={v}" for k, v in appearance.items()]
        if settings_version == 1:
            args.append("--settings-version=1")
        if power_saver:
            args.append("--power-saver")
        self._launch(*args)

    def _call(self, method, signature, args):
        self.call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "e2e.Portal", method,
                  signature, args)

    def set(self, key, value, namespace=APPEARANCE):
        """The desktop's setting changes (SettingChanged is emitted)."""
        self._call("Set", "(ssu)", (namespace, key, value))

    def answer(self, uris):
        """What the next file choosers are answered with (none: the user cancels)."""
        self._call("Answer", "(as)", (list(uris),))

    def wait_chooser(self, n=1, timeout=10):
        """The n-th OpenFile call."""
        return wait_until(lambda: len(self.calls("OpenFile")) >= n and self.calls("OpenFile")[n - 1], timeout,
                          f"file chooser {n} to be asked of the portal (calls: {self.calls()})")
