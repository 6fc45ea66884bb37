"""Another program of the desktop, for the tests of dropped and pasted files: a GTK 3 window
("Origem", 240x240 at the screen's top left) that

  drag FILE...        offers the files as text/uri-list to a drag started on it;
  image PNG           holds the image on the clipboard (image/png and the toolkit's other types);
  files FILE...       holds the files on the clipboard as a file manager's copy
                      (x-special/gnome-copied-files, text/uri-list and their paths as text);
  text TEXT HTML      holds text/plain and text/html on the clipboard.

It prints "ready" once it shows (and owns the clipboard), "begin" when a drag starts and
"end <status>" when it ends. Run with /usr/bin/python3."""
import sys
import urllib.parse

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GdkPixbuf, GLib, Gtk  # noqa: E402


def say(text):
    print(text, flush=True)


def uri(path):
    return "file://" + urllib.parse.quote(path)


def main(mode, args):
    window = Gtk.Window(title="Origem")
    window.set_default_size(240, 240)
    window.move(0, 0)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="arraste daqui"))
    window.add(area)
    window.connect("destroy", Gtk.main_quit)
    keep = []

    if mode == "drag":
        targets = Gtk.TargetList.new([])
        targets.add_uri_targets(0)
        area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, None, Gdk.DragAction.COPY)
        area.drag_source_set_target_list(targets)
        area.connect("drag-data-get", lambda w, ctx, data, info, time: data.set_uris([uri(p) for p in args]))
        area.connect("drag-begin", lambda *a: say("begin"))
        area.connect("drag-end", lambda *a: say("end"))
        area.connect("drag-failed", lambda w, ctx, result: say(f"failed {int(result)}") or False)

    def own_clipboard():
        clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
        if mode == "image":
            clipboard.set_image(GdkPixbuf.Pixbuf.new_from_file(args[0]))
        elif mode == "files":
            copied = ("copy\n" + "\n".join(uri(p) for p in args)).encode()
            uris = "".join(uri(p) + "\r\n" for p in args).encode()
            plain = "\n".join(args).encode()
            entries = [("x-special/gnome-copied-files", 0), ("text/uri-list", 1), ("UTF8_STRING", 2),
                       ("text/plain;charset=utf-8", 2)]
            contents = {0: copied, 1: uris, 2: plain}
            keep.append(_Owner(clipboard, entries, contents))
        elif mode == "text":
            text, markup = args
            entries = [("UTF8_STRING", 0), ("text/plain;charset=utf-8", 0), ("text/html", 1)]
            keep.append(_Owner(clipboard, entries, {0: text.encode(), 1: markup.encode()}))
        say("ready")
        return False

    window.show_all()
    GLib.idle_add(own_clipboard)
    Gtk.main()


class _Owner:
    """Offers `contents` (info -> bytes) for `entries` (target, info) on the clipboard, for as
    long as it lives.
    PyGObject cannot call gtk_clipboard_set_with_data, so a selection widget owns it."""

    def __init__(self, clipboard, entries, contents):
        self.widget = Gtk.Invisible()
        self.widget.realize()
        self.contents = contents
        for target, info in entries:
            Gtk.selection_add_target(self.widget, Gdk.SELECTION_CLIPBOARD, Gdk.Atom.intern(target, False), info)
        self.widget.connect("selection-get", self.get)
        Gtk.selection_owner_set(self.widget, Gdk.SELECTION_CLIPBOARD, Gdk.CURRENT_TIME)

    def get(self, widget, data, info, time):
        data.set(data.get_target(), 8, self.contents[info])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
