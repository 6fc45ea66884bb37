"""The desktop's Secret Service for a test: gnome-keyring's daemon on the sandbox's session bus,
its login keyring created and unlocked with a test password, its files in the test's HOME. A test
reads and changes its entries as the desktop's password manager would (through libsecret, in a
helper process: libsecret keeps one service proxy per process, and every test has its own daemon)."""
import json
import os
import shutil
import subprocess

from . import procs
from .waiting import wait_until

PASSWORD = "senha-do-chaveiro"
NAME = "org.freedesktop.secrets"

# list SCHEMA: every entry of the schema as JSON; store SCHEMA ORIGIN USER SECRET LABEL; delete
# SCHEMA ORIGIN USER.
TOOL = r"""
import json, sys
import gi
gi.require_version("Secret", "1")
from gi.repository import Secret
command, name = sys.argv[1], sys.argv[2]
schema = Secret.Schema.new(name, Secret.SchemaFlags.NONE, {"origin": Secret.SchemaAttributeType.STRING,
                                                           "user": Secret.SchemaAttributeType.STRING})
if command == "list":
    service = Secret.Service.get_sync(Secret.ServiceFlags.NONE, None)
    flags = Secret.SearchFlags.ALL | Secret.SearchFlags.LOAD_SECRETS | Secret.SearchFlags.UNLOCK
    out = []
    for item in service.search_sync(schema, {}, flags, None):
        secret = item.get_secret()
        out.append({"label": item.get_label(), "attributes": dict(item.get_attributes()),
                    "secret": secret.get_text() if secret else None, "modified": item.get_modified()})
    print(json.dumps(sorted(out, key=lambda e: e["modified"])))
elif command == "store":
    origin, user, secret, label = sys.argv[3:7]
    assert Secret.password_store_sync(schema, {"origin": origin, "user": user}, Secret.COLLECTION_DEFAULT, label,
                                      secret, None)
elif command == "delete":
    origin, user = sys.argv[3:5]
    assert Secret.password_clear_sync(schema, {"origin": origin, "user": user}, None)
"""


def bus_has(name):
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 5000, None)
    return reply.unpack()[0]


class Keyring:
    def __init__(self, home, log_path):
        self.home = home
        self.log_path = log_path
        self.proc = None

    def env(self):
        return dict(os.environ, **self.home.env())

    def start(self):
        exe = shutil.which("gnome-keyring-daemon")
        assert exe, "gnome-keyring-daemon is missing (Debian package gnome-keyring)"
        self.proc = subprocess.Popen([exe, "--foreground", "--unlock", "--components=secrets"], env=self.env(),
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=open(self.log_path, "w"))
        procs.protect(self.proc.pid)
        self.proc.stdin.write(PASSWORD.encode())
        self.proc.stdin.close()
        wait_until(lambda: bus_has(NAME) or self.proc.poll() is not None, 10, "the keyring to own " + NAME)
        assert self.proc.poll() is None, "gnome-keyring-daemon ended: " + self.describe()

    def stop(self):
        procs.terminate(self.proc)
        wait_until(lambda: not bus_has(NAME), 10, "the keyring to leave the bus")

    def _tool(self, *args):
        done = subprocess.run(["/usr/bin/python3", "-c", TOOL, *args], env=self.env(), capture_output=True,
                              text=True, timeout=30)
        assert done.returncode == 0, f"keyring tool {args[0]} failed: {done.stderr}"
        return done.stdout

    def entries(self, schema):
        """Every entry of the schema, oldest first: {label, attributes, secret, modified}."""
        return json.loads(self._tool("list", schema))

    def store(self, schema, origin, user, secret, label="guardada pelo teste"):
        self._tool("store", schema, origin, user, secret, label)

    def delete(self, schema, origin, user):
        self._tool("delete", schema, origin, user)

    def describe(self):
        return procs.log_tail(self.log_path)
