"""Process-tree helpers. The pytest process is made a child subreaper, so whatever the program
leaves behind (web engine helpers, handlers it started) is re-parented to pytest and can be
found, killed and reaped here."""
import ctypes
import os
import signal
import subprocess
import time

PR_SET_CHILD_SUBREAPER = 36
_protected = set()   # pids of session helpers that must survive kill_strays()


def become_subreaper():
    """Also protects the children this process already has (openbox was started by the shell
    that became pytest)."""
    for pid, (ppid, _) in _parents().items():
        if ppid == os.getpid():
            protect(pid)
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def protect(pid):
    _protected.add(pid)


def _parents():
    out = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as f:
                data = f.read()
        except OSError:
            continue
        # comm may hold spaces and parentheses: the fields after the last ')' are fixed.
        rest = data[data.rindex(b")") + 2:].split()
        out[int(name)] = (int(rest[1]), rest[0].decode())
    return out


def descendants(root):
    """Pids below root (not root itself), zombies included."""
    parents = _parents()
    kids = {}
    for pid, (ppid, _) in parents.items():
        kids.setdefault(ppid, []).append(pid)
    out, todo = [], list(kids.get(root, []))
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def alive(pid):
    """True while pid exists and is not a zombie."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            data = f.read()
    except OSError:
        return False
    return data[data.rindex(b")") + 2:data.rindex(b")") + 3] != b"Z"


def kill_tree(root_pid):
    """SIGKILL root_pid and everything below it, repeating until nothing below is alive."""
    for _ in range(50):
        pids = [p for p in descendants(root_pid) if alive(p)]
        if alive(root_pid):
            pids.append(root_pid)
        if not pids:
            return
        for p in pids:
            try:
                os.kill(p, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.02)


def reap_strays(timeout=5.0):
    """Kill and reap every child of this process that is not a protected session helper.
    Children owned by a subprocess.Popen must have been waited for before."""
    me = os.getpid()
    deadline = time.monotonic() + timeout
    while True:
        parents = _parents()
        kids = [p for p, (pp, _) in parents.items() if pp == me and p not in _protected]
        if not kids:
            return []
        for p in kids:
            kill_tree(p)
            try:
                os.waitpid(p, os.WNOHANG)
            except ChildProcessError:
                pass
        if time.monotonic() > deadline:
            return [(p, parents[p][1]) for p in kids]
        time.sleep(0.02)


# The engine's helper processes, as their command names show (cut to 15 characters).
WEB_PROCESS = "WebKitWebProces"
NETWORK_PROCESS = "WebKitNetworkPr"


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return None


def helpers(root, name):
    """Live processes below root whose command name is `name` (WEB_PROCESS, NETWORK_PROCESS),
    oldest first."""
    return sorted(p for p in descendants(root) if alive(p) and comm(p) == name)


def start_time(pid):
    with open(f"/proc/{pid}/stat", "rb") as f:
        data = f.read()
    return int(data[data.rindex(b")") + 2:].split()[19])


def log_tail(path, size=2000):
    """The end of a helper's log, for a failure message ("" when there is none)."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()[-size:]
    except OSError:
        return ""


def terminate(proc, timeout=5):
    """Ends a helper started with Popen: SIGTERM, then SIGKILL when it has not gone in time."""
    if proc and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
