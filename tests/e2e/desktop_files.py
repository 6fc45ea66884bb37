"""Helpers for the tests of files dropped from and pasted out of other programs: the other
program (harness/desktop_source.py), a drag with the real pointer (XTEST), and pages that
report what their drag and paste events got."""
import hashlib
import os
import subprocess
import threading

from harness import pages, x11
from harness.waiting import wait_until

SOURCE = os.path.join(os.path.dirname(__file__), "harness", "desktop_source.py")

# What a page reports of a DataTransfer: types, items (kind, type) and files (name, type, size,
# lastModified, and the SHA-256 of the bytes read in 8 MiB slices, hashed again over the slices'
# digests, so that a large file is never held whole by the page either).
DESCRIBE = r"""<script>
const SLICE = 8 * 1024 * 1024;
async function digest(file) {
  const parts = [];
  let at = 0;
  do {
    const buf = await file.slice(at, at + SLICE).arrayBuffer();
    parts.push(new Uint8Array(await crypto.subtle.digest('SHA-256', buf)));
    at += SLICE;
  } while (at < file.size);
  const all = new Uint8Array(parts.length * 32);
  parts.forEach((p, i) => all.set(p, i * 32));
  return Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', all)))
    .map((b) => b.toString(16).padStart(2, '0')).join('');
}
// Read at once, as a browser's DataTransfer is readable only while its event is dispatched.
async function describe(dt, read) {
  const d = {types: Array.from(dt.types), items: Array.from(dt.items).map((i) => [i.kind, i.type]),
             uris: dt.getData('text/uri-list'), text: dt.getData('text/plain'), html: dt.getData('text/html')};
  d.files = await describeFiles(dt.files, read);
  return d;
}
async function describeFiles(list, read) {
  const files = [];
  for (const f of Array.from(list)) {
    files.push({name: f.name, type: f.type, size: f.size, modified: f.lastModified,
                hash: read ? await digest(f) : null});
  }
  return files;
}
</script>"""


def digest_of(path, slice_size=8 * 1024 * 1024):
    """The page's digest of a file (see DESCRIBE)."""
    parts = []
    with open(path, "rb") as f:
        for _ in range(max(1, -(-os.path.getsize(path) // slice_size))):
            parts.append(hashlib.sha256(f.read(slice_size)).digest())
    return hashlib.sha256(b"".join(parts)).hexdigest()


class Source:
    """The other program, started with a mode and its arguments; it ends with the test."""

    def __init__(self, mode, *args):
        self.lines = []
        self.proc = subprocess.Popen(["/usr/bin/python3", SOURCE, mode, *args], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        wait_until(lambda: "ready" in self.lines, 10, "the other program to show")
        self.window = x11.wait_window(pid=self.proc.pid, title="Origem")

    def _read(self):
        for line in self.proc.stdout:
            self.lines.append(line.strip())

    def centre(self):
        g = self.window.geometry()
        return g["x"] + g["width"] // 2, g["y"] + g["height"] // 2

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def xdo(*args):
    x11._run("xdotool", *[str(a) for a in args])


def drag(start, begun, to, until):
    """Drags from the screen point `start` to `to` with the real pointer: presses there, moves
    until `begun()` holds (the drag has started), goes to `to`, nudges there until `until()`
    holds (the page has seen the drag), and lets go."""
    (x, y), (to_x, to_y) = start, to
    xdo("mousemove", x, y)
    xdo("mousedown", 1)
    moved = [0]

    def started():
        moved[0] += 4
        xdo("mousemove", x + moved[0], y)
        return begun()
    wait_until(started, 10, "the drag to start")
    steps = 12
    for i in range(1, steps + 1):
        xdo("mousemove", x + (to_x - x) * i // steps, y + (to_y - y) * i // steps)
    nudge = [0]

    def seen():
        nudge[0] ^= 1
        xdo("mousemove", to_x + nudge[0], to_y)
        return until()
    wait_until(seen, 10, "the page to see the drag")
    xdo("mouseup", 1)


def page_point(app, x, y):
    """The screen point of (x, y) in the main window's page."""
    g = app.main_window().geometry()
    return g["x"] + x, g["y"] + y


def describe_page(body, script):
    """A page with DESCRIBE, `body` and `script`; it reports {event: "loaded"} on load."""
    return pages.page("Arquivos", head=DESCRIBE, body=body + "<script>" + script + "</script>",
                      report_on_load={"event": "loaded"})
