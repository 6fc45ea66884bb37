"""Start-up, memory and idle benchmark of orvel-lumatra against orvel-bare.

Runs inside the end-to-end sandbox (bench/run.sh starts it through tests/e2e/run.sh with
E2E_EXEC=1) and uses the harness's fake service, HOME set-up and process helpers. The two
programs are measured interleaved, A B A B ..., each run with a fresh HOME:

  web_spawn_ms  exec -> the UI process starts the web process (network_spawn_ms: the network one)
  probe_ms      exec -> the start page's probe (/api/saude) reaches the fake service
  signin_ms     exec -> the sign-in page (/entrar) is requested
  loaded_ms     exec -> the sign-in page's load event, read from the page's own clock
                (performance.timeOrigin + loadEventStart, on the same machine's clock)
  report_ms     exec -> the report the page posts from its load event reaches the service
                (adds the engine's way of sending a small POST: not something a user sees)
  startup_cpu_ms  CPU time of the tree from exec to the PSS sample (utime+stime, ended
                children included)
  pss_*         PSS of the whole process tree, SETTLE s after the sign-in page loaded
                (smaps_rollup: Pss, and Pss_Anon + Pss_Shmem, the one for the ratio)
  idle_cpu_ms   utime + stime of every process of the tree over IDLE s on the sign-in page
  idle_run_ms   the same from the threads' scheduler run time (schedstat: ns, not ticks)
  idle_ctxsw    context switches of every thread of the tree over the same IDLE s

  first starts: each of orvel-lumatra, orvel-bare and Chromium once more per round on a new
  session bus (the accessibility bus and the portal start when first asked for)

  bench.py --runs N --out DIR --lumatra BIN --bare BIN --ui DIR [--kept-profile] [--variant NAME=ARGS ...]
"""
import argparse
import glob
import json
import os
import platform
import shlex
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.environ.get("E2E_HERE") or os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

from harness import procs  # noqa: E402
from harness.app import App, bus_name_owned  # noqa: E402
from harness.home import APP_ID, Home  # noqa: E402
from harness import x11  # noqa: E402
from harness import pages  # noqa: E402
from harness.service import FakeService, Gate, reply  # noqa: E402
from harness.waiting import wait_until  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
STEPS_ID = "br.com.orvellumatra.bench"   # application identifier of the profiling variants
BUS_NAMES = (APP_ID, STEPS_ID)
SERVICE = "https://www.orvellumatra.com.br"
KINDS = {"WebKitWebProces": "web", "WebKitNetworkPr": "network", "WebKitGPUProces": "gpu"}

# The service's default sign-in page, whose load report also carries when the load event began on
# the page's clock (milliseconds since the epoch), so the figure leaves out the report's own trip.
SIGN_IN_PAGE = pages.page(
    "Entrar", body='<h1>Entrar</h1><form><input name="email"><button type="button">Entrar</button></form>',
    report_on_load="{page: 'entrar', load_epoch_ms: performance.timeOrigin"
                   " + (performance.getEntriesByType('navigation')[0] || {loadEventStart: performance.now()}).loadEventStart}")


# --------------------------------------------------------------------------- /proc readers

def tree(root):
    return [root] + procs.descendants(root)


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def chromium_kind(pid):
    """The role of one of Chromium's processes (all are named "chromium"), from its --type."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            # Chromium rewrites its processes' titles: the arguments may come as one string.
            args = f.read().replace(b"\0", b" ").split()
    except OSError:
        return None
    types = [a[7:].decode() for a in args if a.startswith(b"--type=")]
    if not types:
        return None
    t = types[0]
    if t == "renderer":
        return "web"
    if t == "utility":
        sub = [a.decode() for a in args if a.startswith(b"--utility-sub-type=")]
        return "network" if sub and "network" in sub[0] else "utility"
    return {"gpu-process": "gpu"}.get(t, t)


def kind(pid, root):
    if pid == root:
        return "ui"
    name = comm(pid)
    if name in KINDS:
        return KINDS[name]
    return (name.startswith("chrom") and chromium_kind(pid)) or name


def smaps_rollup(pid):
    """{field: kB} from /proc/<pid>/smaps_rollup (empty for a process that went away)."""
    out = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 3 and parts[2] == "kB":
                    out[parts[0].rstrip(":")] = int(parts[1])
    except OSError:
        pass
    return out


def cpu_ticks(pid, children=False):
    """utime + stime of the whole process (every thread, those that ended too), in clock ticks;
    with children, plus the time of its children that ended and were waited for."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            data = f.read()
    except OSError:
        return None
    fields = data[data.rindex(b")") + 2:].split()
    ticks = int(fields[11]) + int(fields[12])  # fields 14 and 15 of stat(5)
    if children:
        ticks += int(fields[13]) + int(fields[14])
    return ticks


def threads(pid):
    """(context switches, nanoseconds on a CPU) summed over the threads alive now."""
    switches = run_ns = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return 0, 0
    for t in tasks:
        try:
            with open(f"/proc/{pid}/task/{t}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
            with open(f"/proc/{pid}/task/{t}/schedstat") as f:
                run_ns += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return switches, run_ns


def memory(root):
    per = {}
    for pid in tree(root):
        r = smaps_rollup(pid)
        if not r:
            continue
        k = kind(pid, root)
        slot = per.setdefault(k, {"pss": 0, "pss_anon_shmem": 0, "count": 0})
        slot["pss"] += r.get("Pss", 0)
        slot["pss_anon_shmem"] += r.get("Pss_Anon", 0) + r.get("Pss_Shmem", 0)
        slot["count"] += 1
    return per


def cpu_sample(root):
    return {pid: (cpu_ticks(pid), *threads(pid), kind(pid, root)) for pid in tree(root)}


def cpu_delta(before, after):
    """Per process kind, between two samples: cpu_ms (utime + stime, clock-tick resolution),
    run_ms (the threads' scheduler run time, nanosecond resolution) and context switches. A
    process born in between counts from zero; one that ended in between is lost (and named in
    'gone'), and so is the run time of a thread that ended."""
    per, gone = {}, []
    for pid, (ticks, sw, ns, k) in after.items():
        if ticks is None:
            continue
        t0, s0, n0, _ = before.get(pid, (0, 0, 0, k))
        slot = per.setdefault(k, {"cpu_ms": 0.0, "run_ms": 0.0, "ctxsw": 0})
        slot["cpu_ms"] += (ticks - (t0 or 0)) * 1000.0 / CLK_TCK
        slot["run_ms"] += max(0, ns - n0) / 1e6
        slot["ctxsw"] += max(0, sw - s0)
    for pid, (_, _, _, k) in before.items():
        if pid not in after or after[pid][0] is None:
            gone.append(f"{k}:{pid}")
    return per, gone


class SpawnWatch(threading.Thread):
    """Notes when the UI process starts its web and network processes (the engine starts them
    from the main thread): polls /proc/<pid>/task/<pid>/children every 2 ms until both are
    there. The time from exec to the web process is the UI process's own share of start-up."""

    def __init__(self, pid, t0, chromium=False):
        super().__init__(daemon=True)
        self.pid, self.t0, self.seen, self.stop, self.chromium = pid, t0, {}, False, chromium
        self.start()

    def run(self):
        path = f"/proc/{self.pid}/task/{self.pid}/children"
        known = set()
        while not self.stop and time.monotonic() - self.t0 < 30 and not {"web", "network"} <= set(self.seen):
            try:
                with open(path) as f:
                    kids = f.read().split()
            except OSError:
                return
            now = time.monotonic()
            for k in kids:
                name = comm(int(k))
                # The engine's sandbox starts a page process (and its D-Bus proxy) through bwrap:
                # the UI process's share ends when it starts bwrap.
                kind = KINDS.get(name) or ("web" if name == "bwrap" else None)
                if k not in known and kind:   # not yet: forked, not yet exec'd
                    known.add(k)
                    self.seen.setdefault(kind, (now - self.t0) * 1000)
            if self.chromium:
                # Chromium's renderers are children of its zygote, not of the browser.
                for p in procs.descendants(self.pid):
                    if p not in known:
                        k = chromium_kind(p)
                        if k in ("web", "network"):
                            known.add(p)
                            self.seen.setdefault(k, (now - self.t0) * 1000)
            time.sleep(0.002)


# --------------------------------------------------------------------------- one run

class Bench:
    def __init__(self, args):
        self.args = args
        self.root = os.path.join(os.environ["SANDBOX"], "bench")
        os.makedirs(self.root, exist_ok=True)
        procs.become_subreaper()
        self.pki = os.path.join(os.environ["SANDBOX"], "pki")
        self.service = FakeService(self.pki)
        self.n = 0
        self.homes = {}
        self.install_portal()
        # The start page over HTTPS, for a browser: the same bytes the program embeds. Its probe
        # and hand-over name the service's absolute addresses, so it works from any origin.
        self.start_page = {}
        for name, ctype in (("index.html", "text/html; charset=utf-8"), ("logo.svg", "image/svg+xml")):
            with open(os.path.join(args.ui, name), "rb") as f:
                self.start_page["/inicio.html" if name == "index.html" else "/" + name] = (f.read(), ctype)

    def install_portal(self):
        """The desktop's portal on the sandbox's session bus, started by the bus when a program
        first asks for it, as on a desktop: the harness's recording portal (a Python program
        whose start takes about as long as the desktop's, 0.2-0.4 s). The warm-up run starts it
        on the sandbox's bus; every new session bus starts its own."""
        services = os.path.join(os.environ["SANDBOX"], "dbus-services")
        portal = os.path.join(os.environ["E2E_HERE"], "harness", "portal_service.py")
        command = f"/usr/bin/python3 {portal} {os.path.join(self.root, 'portal.log')}"
        if self.args.portal_delay:   # a slower desktop: the portal comes up that much later
            command = f"/bin/sh -c 'sleep {self.args.portal_delay}; exec {command}'"
        with open(os.path.join(services, "org.freedesktop.portal.Desktop.service"), "w") as f:
            f.write(f"[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec={command}\n")

    def trust_ca(self, home):
        """Chromium on Linux trusts what the NSS database in $HOME/.pki/nssdb trusts (not the
        system bundle that the sandbox mounts): a new database with the sandbox's test CA."""
        db = os.path.join(home.path, ".pki", "nssdb")
        os.makedirs(db)
        subprocess.run(["certutil", "-d", f"sql:{db}", "-N", "--empty-password"], check=True)
        subprocess.run(["certutil", "-d", f"sql:{db}", "-A", "-t", "C,,", "-n", "bench test CA",
                        "-i", os.path.join(self.pki, "trusted-ca.crt")], check=True)

    def home_for(self, name, workdir):
        """A fresh HOME for every run; with --kept-profile, one HOME per program for all its runs
        (the warm-up run fills it), as a user starts it day after day. Returns (home, is new)."""
        if self.args.kept_profile and name in self.homes:
            return self.homes[name], False
        home = Home(workdir, os.path.join(os.environ["SANDBOX"], "run", f"b{self.n}"))
        self.homes[name] = home
        return home, True

    def new_session_bus(self):
        """A session bus of its own for one run, with the same services as the sandbox's (the
        accessibility bus and the desktop portal, both started when first asked for): the
        first start of a session. Returns (daemon, address)."""
        daemon = subprocess.Popen(["dbus-daemon", f"--config-file={os.environ['SANDBOX']}/session.conf", "--nofork",
                                   "--print-address=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
        return daemon, daemon.stdout.readline().decode().strip()

    def launch(self, name, argv, env_extra, probe=None, new_bus=False):
        """Start argv with its HOME (see home_for) and the service at its defaults (probe:
        another behaviour for /api/saude); new_bus: on a new session bus. Returns (process, exec
        time, workdir, bus daemon or None)."""
        self.n += 1
        workdir = os.path.join(self.root, f"{self.n:02d}-{name.replace(' ', '_').replace(',', '')}")
        os.makedirs(workdir)
        home, fresh = self.home_for(name, workdir)
        self.service.reset(log_path=home.requests_log)
        for path, (body, ctype) in self.start_page.items():
            self.service.route(path, reply(body, content_type=ctype))
        self.service.route("/entrar", reply(SIGN_IN_PAGE))
        if any("@home" in w for w in argv):   # a browser with a profile in the HOME
            if fresh:
                self.trust_ca(home)
            argv = [w.replace("@home", home.path) for w in argv]
        if probe is not None:
            self.service.route("/api/saude", probe)
        env = App(home, workdir).env(env_extra)
        env.pop("E2E_EXEC", None)
        daemon = None
        if new_bus:
            daemon, env["DBUS_SESSION_BUS_ADDRESS"] = self.new_session_bus()
        wait_until(lambda: not any(bus_name_owned(n) for n in BUS_NAMES), 10,
                   "no copy of the program on the session bus")
        with open(os.path.join(workdir, "stdout"), "wb") as out, open(os.path.join(workdir, "stderr"), "wb") as err:
            t0 = time.monotonic()
            proc = subprocess.Popen(argv, env=env, cwd=home.path, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    start_new_session=True)
        return proc, t0, workdir, daemon

    def end(self, proc, daemon=None):
        procs.kill_tree(proc.pid)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            pass
        if daemon:   # the run's own bus, and the services it started (accessibility bus, portal)
            procs.kill_tree(daemon.pid)
            daemon.wait(10)
        procs.reap_strays()

    def failed(self, name, workdir, e):
        with open(os.path.join(workdir, "stderr"), errors="replace") as f:
            tail = f.read()[-3000:]
        return RuntimeError(f"run {self.n} ({name}) failed: {e}\n-- stderr --\n{tail}\n"
                            f"-- service --\n{self.service.describe()}")

    def run_once(self, name, argv, env_extra, idle, settle, new_bus=False):
        proc, t0, workdir, daemon = self.launch(name, argv, env_extra, new_bus=new_bus)
        watch = SpawnWatch(proc.pid, t0, chromium=any("@home" in w for w in argv))
        result = {"program": name}
        try:
            probe = self.service.wait_request("/api/saude", timeout=30)
            signin = self.service.wait_request("/entrar", timeout=30)
            loaded = self.service.wait_report(page="entrar", timeout=30)
            watch.stop = True
            watch.join()
            result.update(web_spawn_ms=watch.seen.get("web"), network_spawn_ms=watch.seen.get("network"))
            # The page's clock is the wall clock; the service's times are monotonic.
            wall_to_monotonic = time.monotonic() - time.time()
            load_event = loaded["load_epoch_ms"] / 1000 + wall_to_monotonic
            result.update(probe_ms=(probe.time - t0) * 1000, signin_ms=(signin.time - t0) * 1000,
                          loaded_ms=(load_event - t0) * 1000, report_ms=(loaded.time - t0) * 1000)
            if settle is not None:
                _sleep_until(loaded.time + settle)
                mem = memory(proc.pid)
                work = sum(cpu_ticks(p, children=True) or 0 for p in tree(proc.pid))
                result["startup_cpu_ms"] = work * 1000.0 / CLK_TCK
                result.update(pss_kib=sum(m["pss"] for m in mem.values()),
                              pss_anon_shmem_kib=sum(m["pss_anon_shmem"] for m in mem.values()),
                              processes=sum(m["count"] for m in mem.values()), memory=mem)
            if idle:
                before = cpu_sample(proc.pid)
                t1 = time.monotonic()
                time.sleep(idle)
                after = cpu_sample(proc.pid)
                per, gone = cpu_delta(before, after)
                result.update(idle_s=time.monotonic() - t1,
                              idle_cpu_ms=sum(p["cpu_ms"] for p in per.values()),
                              idle_run_ms=sum(p["run_ms"] for p in per.values()),
                              idle_ctxsw=sum(p["ctxsw"] for p in per.values()), idle=per)
                if gone:
                    result["idle_gone"] = gone
            result["probes"] = self.service.count("/api/saude")
            if proc.poll() is not None:
                raise RuntimeError(f"{name} exited with {proc.returncode} during the run")
        except Exception as e:
            raise self.failed(name, workdir, e) from None
        finally:
            self.end(proc, daemon)
        return result

    def animation_check(self, name, argv, env_extra, window=3.0):
        """The start page while its probe is held: the bar pulses. CPU per second of the tree
        over `window` s with the window shown, then as long again with it minimized (where
        nothing should be painted). All of it within the probe's 10 s limit."""
        gate = Gate()
        proc, t0, workdir, _ = self.launch(name, argv, env_extra, probe=gate)
        try:
            gate.wait_held(1, timeout=30)
            held = time.monotonic()
            w = x11.wait_window(pid=proc.pid, title="Orvel Lumatra", timeout=10)
            time.sleep(1.0)
            out = {"program": name}
            for state in ("shown", "minimized"):
                if state == "minimized":
                    w.minimize()
                    time.sleep(0.3)
                before, t1 = cpu_sample(proc.pid), time.monotonic()
                time.sleep(window)
                after, t2 = cpu_sample(proc.pid), time.monotonic()
                per, _ = cpu_delta(before, after)
                out[state] = {"run_ms_per_s": sum(p["run_ms"] for p in per.values()) / (t2 - t1),
                              "ctxsw_per_s": sum(p["ctxsw"] for p in per.values()) / (t2 - t1),
                              "by_process": {k: round(p["run_ms"] / (t2 - t1), 2) for k, p in per.items()}}
            if time.monotonic() - held > 9.5 or self.service.count("/api/saude") != 1:
                raise RuntimeError("the probe ran out (or was repeated) before the check ended")
            return out
        except Exception as e:
            raise self.failed(name, workdir, e) from None
        finally:
            gate.drop()
            self.end(proc)


def _sleep_until(t):
    d = t - time.monotonic()
    if d > 0:
        time.sleep(d)


def stripped_size(path, workdir):
    copy = os.path.join(workdir, os.path.basename(path) + ".stripped")
    subprocess.run(["strip", "-o", copy, path], check=True)
    return os.path.getsize(copy)


# --------------------------------------------------------------------------- report

FIGURES = [
    # key, label, unit scale, unit, aim (max ratio) or None
    ("web_spawn_ms", "exec -> web process started", 1, "ms", None),
    ("network_spawn_ms", "exec -> network process started", 1, "ms", None),
    ("probe_ms", "exec -> start probe at the service", 1, "ms", 1.10),
    ("signin_ms", "exec -> sign-in page requested", 1, "ms", 1.10),
    ("loaded_ms", "exec -> sign-in page loaded", 1, "ms", None),
    ("report_ms", "exec -> its load report at the service", 1, "ms", None),
    ("startup_cpu_ms", "CPU from exec to settled, tree", 1, "ms", None),
    ("pss_anon_shmem_kib", "PSS Anon+Shmem, whole tree", 1 / 1024, "MiB", 1.05),
    ("pss_kib", "PSS total, whole tree", 1 / 1024, "MiB", None),
    ("idle_cpu_ms", "idle CPU, utime+stime, tree", 1, "ms", None),
    ("idle_run_ms", "idle CPU, scheduler run time, tree", 1, "ms", None),
    ("idle_ctxsw", "context switches, idle window", 1, "", None),
    ("processes", "processes in the tree", 1, "", None),
]


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def by_process(runs, program, section, fields):
    """{kind: {field: median}} over the runs of `program` for one per-process section of a run
    ("memory" or "idle")."""
    mine = [r[section] for r in runs if r["program"] == program and section in r]
    kinds = sorted({k for per in mine for k in per})
    return {k: {f: median([per.get(k, {}).get(f) for per in mine]) for f in fields} for k in kinds}


def summarize(runs, a, b):
    out = {}
    for key, *_ in FIGURES:
        ma = median([r.get(key) for r in runs if r["program"] == a])
        mb = median([r.get(key) for r in runs if r["program"] == b])
        out[key] = {a: ma, b: mb, "ratio": (ma / mb) if ma is not None and mb else None}
    for who in (a, b):
        out.setdefault("memory_by_process", {})[who] = by_process(runs, who, "memory", ("pss", "pss_anon_shmem"))
        out.setdefault("idle_by_process", {})[who] = by_process(runs, who, "idle", ("cpu_ms", "run_ms", "ctxsw"))
    return out


def fmt(v, scale=1, digits=1):
    if v is None:
        return "-"
    v *= scale
    return f"{v:.{digits}f}" if isinstance(v, float) or scale != 1 else str(v)


# --------------------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--warmup", type=int, default=1, help="uncounted runs of each program first")
    ap.add_argument("--idle", type=float, default=17.0, help="idle window in seconds (0: skip)")
    ap.add_argument("--settle", type=float, default=3.0, help="seconds after the sign-in page loaded")
    ap.add_argument("--out", required=True)
    ap.add_argument("--lumatra", required=True)
    ap.add_argument("--bare", required=True)
    ap.add_argument("--ui", required=True, help="the configured start page folder (generated/ui)")
    ap.add_argument("--no-checks", action="store_true", help="skip the animation check")
    ap.add_argument("--check", action="append", default=[],
                    help="run the animation check on this program or variant (default: the two programs)")
    ap.add_argument("--steps", default="", help="orvel-bare-steps, for @steps in --variant")
    ap.add_argument("--chromium", default="", help="measure Chromium's app mode too (path of the chromium command)")
    ap.add_argument("--one-mode", action="store_true", help="measure orvel-lumatra in its own rendering mode only")
    ap.add_argument("--kept-profile", action="store_true",
                    help="one HOME per program for all its runs (filled by the warm-up run) instead of a fresh one each")
    ap.add_argument("--portal-delay", type=float, default=0.0,
                    help="seconds the desktop's portal waits before it starts (a slower desktop's portal)")
    ap.add_argument("--no-new-bus", action="store_true",
                    help="leave out the first starts in a new session bus")
    ap.add_argument("--new-bus", action="append", default=[],
                    help="measure the first start of this program or variant in a new session bus"
                         " (default: orvel-lumatra, orvel-bare, chromium --app)")
    ap.add_argument("--variant", action="append", default=[],
                    help="NAME=COMMAND: measure this command line too (profiling), in the same rotation")
    args = ap.parse_args()
    for k in ("out", "lumatra", "bare", "ui", "steps", "chromium"):
        if getattr(args, k):
            setattr(args, k, os.path.abspath(getattr(args, k)))

    programs = [("orvel-lumatra", [args.lumatra], {})]
    if not args.one_mode:
        # The program in its other rendering mode: forced to the GL compositor on a machine
        # without a GPU, forced off it on one with a GPU.
        other = "software" if glob.glob("/dev/dri/renderD*") else "hardware"
        programs.append((f"orvel-lumatra, forced {other}", [args.lumatra], {"ORVEL_RENDERING": other}))
    programs.append(("orvel-bare", [args.bare, args.ui], {}))
    if args.chromium:
        # Chromium's app mode as a user starts it, with its own sandbox. As root (the sandbox
        # runs as root in its user namespace) Chromium refuses its sandbox: there it runs as a
        # normal user, uid 1000, in a user namespace of its own. Beside it, the same without
        # its sandbox.
        chromium = [args.chromium, f"--app={SERVICE}/inicio.html", "--user-data-dir=@home/chromium", "--no-first-run",
                    "--window-size=1280,820"]
        as_user = ["unshare", "--user", "--map-user=1000", "--map-group=1000", "--"] if os.getuid() == 0 else []
        programs.append(("chromium --app", as_user + chromium, {}))
        programs.append(("chromium --app, no sandbox", chromium + ["--no-sandbox"], {}))
    main_set = [p[0] for p in programs]
    programs = [(name, argv, env, False) for name, argv, env in programs]
    for v in args.variant:
        name, _, cmd = v.partition("=")
        words = shlex.split(cmd)
        env = {}
        while words and "=" in words[0] and not words[0].startswith("/"):
            k, _, val = words.pop(0).partition("=")
            env[k] = val
        subst = {"@lumatra": args.lumatra, "@bare": args.bare, "@ui": args.ui, "@steps": args.steps,
                 "@id": STEPS_ID, "@chromium": args.chromium}
        words = [subst.get(w, w) for w in words]
        programs.append((name, words, env, False))
    if not args.no_new_bus:
        # The first start of a session: the program, the bare one and Chromium (or the
        # programs named by --new-bus) each on a session bus of their own, whose services (the
        # accessibility bus, the portal) start when first asked for.
        firsts = args.new_bus or ["orvel-lumatra", "orvel-bare", "chromium --app"]
        programs += [(f"{name}, first start in a new session bus", argv, env, True)
                     for name, argv, env, _ in list(programs) if name in firsts]

    bench = Bench(args)
    for _ in range(args.warmup):
        for name, argv, env, new_bus in programs:
            bench.run_once(name, argv, env, idle=0, settle=None, new_bus=new_bus)
    runs = []
    for i in range(args.runs):
        for name, argv, env, new_bus in programs:
            r = bench.run_once(name, argv, env, idle=args.idle, settle=args.settle, new_bus=new_bus)
            print(f"run {i + 1}/{args.runs} {name:<16} probe {r['probe_ms']:7.1f} ms  sign-in {r['signin_ms']:7.1f} ms"
                  f"  PSS anon+shmem {r['pss_anon_shmem_kib'] / 1024:6.1f} MiB  total {r['pss_kib'] / 1024:6.1f} MiB"
                  + (f"  idle CPU {r['idle_cpu_ms']:5.0f} ms" if "idle_cpu_ms" in r else ""), flush=True)
            runs.append(r)
    checks = []
    if not args.no_checks:
        wanted = args.check or [main_set[0], "orvel-bare"]
        for name, argv, env, _ in [p for p in programs if p[0] in wanted]:
            c = bench.animation_check(name, argv, env)
            print(f"animation check {name:<16} shown {c['shown']['run_ms_per_s']:6.1f} ms/s"
                  f"  minimized {c['minimized']['run_ms_per_s']:6.1f} ms/s", flush=True)
            checks.append(c)
    bench.service.close()

    os.makedirs(args.out, exist_ok=True)
    sizes = {"orvel-lumatra": stripped_size(args.lumatra, args.out), "orvel-bare": stripped_size(args.bare, args.out)}
    sizes.update({p: sizes["orvel-lumatra"] for p in main_set if p.startswith("orvel-lumatra")})
    webkit = subprocess.run(["pkg-config", "--modversion", "webkit2gtk-4.1"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True).stdout.strip() or "?"
    meta = {"runs": args.runs, "warmup": args.warmup, "idle_s": args.idle, "settle_s": args.settle,
            "profile": "kept" if args.kept_profile else "fresh",
            "date": time.strftime("%Y-%m-%d %H:%M"), "cores": os.cpu_count(), "kernel": platform.release(),
            "webkit": webkit, "order": [p[0] for p in programs],
            "chromium": subprocess.run([args.chromium, "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       text=True).stdout.strip() if args.chromium else ""}
    a, b = "orvel-lumatra", "orvel-bare"
    summary = summarize(runs, a, b)
    variants = {name: summarize(runs, name, b) for name, *_ in programs[len(main_set):]}
    peer = "chromium --app" if "chromium --app" in main_set else None
    text = (f"orvel-lumatra benchmark: {meta['runs']} runs each, interleaved, {meta['profile']} profiles, medians"
            f" ({meta['date']}, {meta['cores']} cores,"
            f" WebKitGTK {meta['webkit']}, {meta['chromium'] or 'no Chromium'}), settle {meta['settle_s']} s,"
            f" idle window {meta['idle_s']} s\n\n")
    text += render_peers(runs, main_set, b, peer, sizes) + "\n" + render_runs(runs)
    if checks:
        text += ("\nstart page with its probe held (the bar pulses), CPU of the tree per second of wall time"
                 " (scheduler run time) / context switches per second:\n")
        for c in checks:
            text += (f"  {c['program']:<16} shown {c['shown']['run_ms_per_s']:7.1f} ms/s {c['shown']['ctxsw_per_s']:6.0f}/s"
                     f"   minimized {c['minimized']['run_ms_per_s']:7.1f} ms/s {c['minimized']['ctxsw_per_s']:6.0f}/s"
                     f"   (shown, by process: {c['shown']['by_process']}; minimized: {c['minimized']['by_process']})\n")
    if variants:
        text += "\n" + render_variants(variants, b)
    with open(os.path.join(args.out, "results.txt"), "w") as f:
        f.write(text)
    with open(os.path.join(args.out, "results.json"), "w") as f:
        json.dump({"meta": meta, "summary": summary, "variants": variants, "animation_checks": checks, "stripped_bytes": sizes, "runs": runs},
                  f, indent=2)
    print()
    print(text, end="")
    print(f"written: {os.path.join(args.out, 'results.txt')} and results.json")


# The aims against the peer, on a machine without a GPU: (figure, what, test(value, bare, peer)).
PEER_AIMS = {
    "probe_ms": ("<= chromium", lambda v, b, c: c is not None and v <= c),
    "signin_ms": ("<= chromium", lambda v, b, c: c is not None and v <= c),
    "loaded_ms": ("<= chromium", lambda v, b, c: c is not None and v <= c),
    "pss_anon_shmem_kib": ("<= 0.6 bare, < chromium", lambda v, b, c: v <= 0.6 * b and (c is None or v < c)),
    "pss_kib": ("<= 0.6 bare, < chromium", lambda v, b, c: v <= 0.6 * b and (c is None or v < c)),
    "idle_cpu_ms": ("<= bare", lambda v, b, c: v <= b),
    "idle_run_ms": ("<= bare", lambda v, b, c: v <= b),
}


def quartiles(values):
    values = sorted(v for v in values if v is not None)
    if len(values) < 2:
        return (values[0], values[0]) if values else (None, None)
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def render_runs(runs):
    lines = []
    cols = (("web_spawn_ms", 1, "web proc ms"), ("probe_ms", 1, "probe ms"), ("signin_ms", 1, "sign-in ms"), ("loaded_ms", 1, "loaded ms"),
            ("startup_cpu_ms", 1, "start CPU ms"), ("pss_anon_shmem_kib", 1 / 1024, "anon+shm MiB"),
            ("pss_kib", 1 / 1024, "PSS MiB"), ("idle_cpu_ms", 1, "idle CPU ms"), ("idle_run_ms", 1, "idle run ms"))
    lines += ["", f"every run, in order:\n  {'':<32}" + "".join(f"{c[2]:>13}" for c in cols)]
    for r in runs:
        lines.append(f"  {r['program']:<32}" + "".join(f"{fmt(r.get(k), sc, 1):>13}" for k, sc, _ in cols))
    return "\n".join(lines) + "\n"


def render_peers(runs, programs, bare, peer, sizes):
    """Every figure's median for each program, the ratios of each orvel-lumatra mode to the bare
    program and to the peer (Chromium), and the aims; then the spread (interquartile range)."""
    ours = [p for p in programs if p.startswith("orvel-lumatra")]
    med = {p: {key: median([r.get(key) for r in runs if r["program"] == p]) for key, *_ in FIGURES} for p in programs}
    short = {p: "H" if "hardware" in p else "S" if "software" in p else "A" for p in ours}
    others = [p for p in programs if p not in ours and p not in (bare, peer)]
    lines = ["programs: " + "   ".join(f"{short[p]} = {p}" for p in ours) + f"   bare = {bare}" +
             (f"   peer = {peer}" if peer else "") + "".join(f"   peer* = {p}" for p in others), ""]
    label = {bare: "bare", peer: "peer"}
    head = f"{'figure (medians)':<38}" + "".join(f"{short.get(p, label.get(p, 'peer*')):>10}" for p in programs)
    for p in ours:
        head += f"{short[p] + '/bare':>9}" + (f"{short[p] + '/peer':>9}" if peer else "")
    head += f"   aim for {short[ours[0]]}"
    lines += [head, "-" * (len(head) + 24)]
    for key, label, scale, unit, _ in FIGURES:
        if all(med[p][key] is None for p in programs):
            continue
        digits = 0 if key in ("idle_ctxsw", "processes") else 1
        row = f"{(label + (' (' + unit + ')' if unit else '')):<38}" + "".join(
            f"{fmt(med[p][key], scale, digits):>10}" for p in programs)
        for p in ours:
            v, b, c = med[p][key], med[bare][key], med[peer][key] if peer else None
            row += f"{(f'{v / b:.2f}' if v is not None and b else '-'):>9}"
            if peer:
                row += f"{(f'{v / c:.2f}' if v is not None and c else '-'):>9}"
        if key in PEER_AIMS:
            what, test = PEER_AIMS[key]
            v, b, c = med[ours[0]][key], med[bare][key], med[peer][key] if peer else None
            needs_peer = "chromium" in what and "bare" not in what
            if v is not None and b is not None and not (needs_peer and c is None):
                row += f"   {what}: {'ok' if test(v, b, c) else 'MISSED'}"
        lines.append(row)
    if sizes:
        lines.append(f"{'stripped binary (KiB)':<38}" + "".join(
            f"{(f'{sizes[p] / 1024:.1f}' if sizes.get(p) else '-'):>10}" for p in programs))
    lines += ["", "spread: interquartile range (25th-75th percentile) of every run"]
    for key, label, scale, unit, _ in FIGURES:
        if key not in PEER_AIMS and key not in ("web_spawn_ms", "startup_cpu_ms"):
            continue
        cells = []
        for p in programs:
            lo, hi = quartiles([r.get(key) for r in runs if r["program"] == p])
            cells.append(f"{(f'{lo * scale:.0f}-{hi * scale:.0f}' if lo is not None else '-'):>14}")
        lines.append(f"  {(label + (' (' + unit + ')' if unit else '')):<36}" + "".join(cells))
    lines += ["", "PSS by process, medians (MiB): total / Anon+Shmem"]
    for p in programs:
        parts = [f"{k} {m['pss'] / 1024:.1f} / {m['pss_anon_shmem'] / 1024:.1f}"
                 for k, m in by_process(runs, p, "memory", ("pss", "pss_anon_shmem")).items() if m["pss"] is not None]
        lines.append(f"  {p:<34}" + "   ".join(parts))
    lines += ["", "idle window by process, medians: utime+stime ms / run time ms / context switches"]
    for p in programs:
        parts = [f"{k} {m['cpu_ms']:.0f} / {m['run_ms']:.1f} / {m['ctxsw']:.0f}"
                 for k, m in by_process(runs, p, "idle", ("cpu_ms", "run_ms", "ctxsw")).items() if m["cpu_ms"] is not None]
        lines.append(f"  {p:<34}" + "   ".join(parts))
    return "\n".join(lines) + "\n"


def render_variants(variants, b):
    keys = [f for f in FIGURES if f[0] in ("web_spawn_ms", "probe_ms", "signin_ms", "loaded_ms", "startup_cpu_ms",
                                           "pss_anon_shmem_kib", "idle_run_ms")]
    head = f"{'variant (medians; ratio and difference to ' + b + ')':<46}" + "".join(
        f"{label.split(',')[0].replace('exec -> ', '')[:22] + ' (' + unit + ')':>30}" for _, label, _, unit, _ in keys)
    lines = [head, "-" * len(head)]
    for name, s in variants.items():
        cells = []
        for key, _, scale, _, _ in keys:
            v = s[key]
            if v[name] is None or v[b] is None:
                cells.append(f"{'-':>30}")
                continue
            cells.append(f"{fmt(v[name], scale):>10} {v['ratio']:6.3f} {(v[name] - v[b]) * scale:+9.1f}   ")
        lines.append(f"{name:<46}" + "".join(cells))
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    main()
