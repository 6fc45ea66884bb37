"""A fresh HOME per test: XDG folders, the Downloads folder and recording GIO handlers."""
import json
import os
import stat
import time

from .waiting import holds_for, wait_until

APP_ID = "br.com.orvellumatra.desktop"

# One recording handler per role; each takes the schemes and types listed. Every type and scheme
# that the program may hand to the system is mapped, so nothing real ever opens.
ROLES = {
    "browser": ["x-scheme-handler/http", "x-scheme-handler/https"],
    "mail": ["x-scheme-handler/mailto"],
    "phone": ["x-scheme-handler/tel"],
    "messaging": ["x-scheme-handler/whatsapp"],
    "files": [
        "application/pdf", "text/plain", "text/html", "application/xhtml+xml", "text/csv", "text/xml", "application/xml", "application/json",
        "text/calendar", "text/markdown", "text/javascript", "application/javascript",
        "image/png", "image/jpeg", "image/gif", "image/webp", "image/svg+xml", "image/bmp", "image/tiff",
        "application/zip", "application/gzip", "application/x-tar", "application/x-compressed-tar",
        "application/x-7z-compressed", "application/x-rar", "application/vnd.rar",
        "application/octet-stream", "application/x-shellscript", "text/x-sh", "application/x-executable",
        "application/x-pie-executable", "application/x-sharedlib", "application/x-desktop",
        "application/x-msdos-program", "application/x-ms-dos-executable", "application/x-msdownload",
        "application/vnd.microsoft.portable-executable", "application/x-msi",
        "application/vnd.debian.binary-package", "application/x-rpm", "application/vnd.appimage",
        "application/x-python", "text/x-python", "text/x-python3", "application/x-perl", "text/x-perl",
        "application/java-archive", "application/x-java-archive",
        "application/msword", "application/vnd.ms-excel", "application/vnd.ms-powerpoint",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
        "application/vnd.openxmlformats-officedocument.presentationml.presentation",
        "application/vnd.oasis.opendocument.text", "application/vnd.oasis.opendocument.spreadsheet",
        "application/rtf", "audio/mpeg", "audio/ogg", "video/mp4", "video/webm",
        "application/x-iso9660-image", "application/x-cd-image", "application/x-ole-storage",
        "inode/directory", "application/x-zerosize",
    ],
}


class Home:
    """The test's HOME. Attributes: path, config, data, cache, runtime (XDG_RUNTIME_DIR, outside
    HOME), downloads, harness (our
    own files: requests.log, recorded.log, record.sh), data_dir/cache_dir/config_dir (the
    program's per-user folders), window_state_path."""

    def __init__(self, root, runtime):
        self.root = root
        self.path = os.path.join(root, "home")
        self.config = os.path.join(self.path, ".config")
        self.data = os.path.join(self.path, ".local", "share")
        self.cache = os.path.join(self.path, ".cache")
        self.runtime = runtime       # kept short: sockets are made in there
        self.downloads = os.path.join(self.path, "Baixados")
        self.harness = os.path.join(self.path, ".e2e")
        self.requests_log = os.path.join(self.harness, "requests.log")
        self.recorded_log = os.path.join(self.harness, "recorded.log")
        self.config_dir = os.path.join(self.config, APP_ID)
        self.data_dir = os.path.join(self.data, APP_ID)
        self.cache_dir = os.path.join(self.cache, APP_ID)
        self.window_state_path = os.path.join(self.config_dir, ".window-state.json")
        self._create()

    def _create(self):
        for d in (self.config, self.data, self.cache, self.downloads, self.harness,
                  os.path.join(self.data, "applications")):
            os.makedirs(d, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        with open(self.user_dirs_path, "w", encoding="utf-8") as f:
            f.write('XDG_DOWNLOAD_DIR="$HOME/Baixados"\n')
        open(self.recorded_log, "a").close()
        script = os.path.join(self.harness, "record.sh")
        with open(script, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n"
                    "# Recording handler: one line per hand-over, \"<role>\\t<argument>\".\n"
                    f"printf '%s\\t%s\\n' \"$1\" \"$2\" >> '{self.recorded_log}'\n")
        os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
        defaults = []
        for role, types in ROLES.items():
            desktop = f"e2e-{role}.desktop"
            with open(os.path.join(self.data, "applications", desktop), "w", encoding="utf-8") as f:
                f.write("[Desktop Entry]\nType=Application\n"
                        f"Name=E2E recorder ({role})\n"
                        f"Exec={script} {role} %u\n"
                        "X-GIO-NoFuse=true\nTerminal=false\nNoDisplay=true\n"
                        f"MimeType={';'.join(types)};\n")
            defaults += [f"{t}={desktop}" for t in types]
        with open(os.path.join(self.config, "mimeapps.list"), "w", encoding="utf-8") as f:
            f.write("[Default Applications]\n" + "\n".join(defaults) + "\n")

    @property
    def user_dirs_path(self):
        return os.path.join(self.config, "user-dirs.dirs")

    def remove_user_dirs(self):
        """No user-dirs.dirs: the program then has no Downloads folder configured."""
        os.remove(self.user_dirs_path)

    def env(self):
        return {
            "HOME": self.path,
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": self.data,
            "XDG_CACHE_HOME": self.cache,
            "XDG_RUNTIME_DIR": self.runtime,
            "LANG": "C.UTF-8",
        }

    # ----- recording handlers
    def recorded(self):
        """[(role, argument)] in the order the handlers ran."""
        with open(self.recorded_log, encoding="utf-8", errors="surrogateescape") as f:
            return [tuple(ln.rstrip("\n").split("\t", 1)) for ln in f if ln.strip()]

    def wait_recorded(self, pred=None, timeout=5, role=None, arg=None):
        """Wait for a hand-over (role and/or exact argument, and pred(role, arg)); returns it."""
        def find():
            for r, a in self.recorded():
                if (role is None or r == role) and (arg is None or a == arg) and (pred is None or pred(r, a)):
                    return (r, a)
            return None
        return wait_until(find, timeout, f"a hand-over role={role} arg={arg}")

    def assert_nothing_recorded(self, for_seconds=1.0):
        holds_for(self.recorded, for_seconds, "something was handed to a system handler")

    # ----- files the program writes
    def downloaded(self):
        if not os.path.isdir(self.downloads):
            return []
        return sorted(os.listdir(self.downloads))

    def wait_download(self, name, timeout=10, complete=True):
        """Wait until Baixados/<name> exists (and, with complete, its size has settled)."""
        p = os.path.join(self.downloads, name)
        wait_until(lambda: os.path.exists(p), timeout, f"download {name}")
        if complete:
            last = [-1, time.monotonic()]

            def settled():
                s = os.path.getsize(p)
                if s != last[0]:
                    last[0], last[1] = s, time.monotonic()
                return time.monotonic() - last[1] > 0.3
            wait_until(settled, timeout, f"download {name} to settle")
        return p

    # The program's own file is a few KiB; a test may leave a device or a huge file in its
    # place, which must fail that test and not exhaust the runner's memory.
    STATE_READ_LIMIT = 1 << 20

    def window_state(self):
        """The parsed window-state file, or None when there is none."""
        text = self.window_state_text()
        return None if text is None else json.loads(text)

    def window_state_text(self):
        if not os.path.exists(self.window_state_path):
            return None
        with open(self.window_state_path, "rb") as f:
            data = f.read(self.STATE_READ_LIMIT + 1)
        assert len(data) <= self.STATE_READ_LIMIT, \
            f"{self.window_state_path} is larger than {self.STATE_READ_LIMIT} bytes (or no file)"
        return data.decode("utf-8")

    def write_window_state(self, content):
        """Seed the window-state file (a dict is written as JSON, a str verbatim)."""
        os.makedirs(self.config_dir, exist_ok=True)
        with open(self.window_state_path, "w", encoding="utf-8") as f:
            f.write(content if isinstance(content, str) else json.dumps(content, indent=2))
