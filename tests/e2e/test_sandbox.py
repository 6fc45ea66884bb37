"""The engine's page processes run in its sandbox: a seccomp filter, no new privileges, and a
mount namespace of their own in which the user's files are not there."""
import os

import pytest

from harness import procs
from harness.waiting import wait_until


def status(pid):
    with open(f"/proc/{pid}/status") as f:
        return dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)


@pytest.mark.wayland
def test_the_page_process_runs_in_the_engine_sandbox(app, service):
    secret = os.path.join(app.home.path, "segredo.txt")
    with open(secret, "w") as f:
        f.write("não é da página")
    app.start()
    service.wait_report(page="entrar")
    pid = wait_until(lambda: (procs.helpers(app.pid, procs.WEB_PROCESS) or [None])[-1], 10, "the page process")
    st = status(pid)
    assert st["Seccomp"] == "2", st  # a seccomp filter
    assert st["NoNewPrivs"] == "1", st
    assert os.readlink(f"/proc/{pid}/ns/mnt") != os.readlink("/proc/self/ns/mnt")
    assert os.readlink(f"/proc/{pid}/ns/net") != os.readlink("/proc/self/ns/net")
    # What the page process sees as its file system: the user's files are not in it (the engine
    # gives it only its own data and cache folders of the home).
    root = f"/proc/{pid}/root"
    assert os.path.isdir(root + "/usr")
    assert not os.path.exists(root + secret)
    assert not os.path.exists(root + os.path.join(app.home.path, ".config"))
