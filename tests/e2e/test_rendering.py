"""Rendering that fits the machine: without a GPU the pages are painted without the engine's GL
compositor (its web process then never loads OpenGL ES), with one the engine keeps its own way;
ORVEL_RENDERING forces either. Programs that addresses are handed to do not inherit the choice."""
import glob
import os

import pytest

from harness import procs
from harness.waiting import wait_until
from nav_pages import page

# The sandbox shares the machine's /dev: on a machine with a GPU the program keeps compositing.
GPU = bool(glob.glob("/dev/dri/renderD*"))
# The engine's and the toolkit's switches that the program sets for itself without a GPU.
ENGINE_SWITCHES = {"WEBKIT_DISABLE_COMPOSITING_MODE": "1", "WEBKIT_DISABLE_DMABUF_RENDERER": "1",
                   "GDK_GL": "disable"}
# Left out of the program's environment here whatever the run of the suite sets.
AMBIENT = tuple(ENGINE_SWITCHES) + ("ORVEL_RENDERING", "WEBKIT_WEB_RENDER_DEVICE_FILE")


def web_process(app):
    def find():
        for pid in procs.descendants(app.pid):
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().strip() == "WebKitWebProces":
                        return pid
            except OSError:
                pass
        return None
    return wait_until(find, 10, "the web process")


def loads_opengl_es(pid):
    with open(f"/proc/{pid}/maps") as f:
        return "libGLESv2" in f.read()


def loads_glx(pid):
    """GLX's vendor library (Mesa's, and with it LLVM, or another one) is mapped: GDK set up GLX in
    that process. (The engine's own EGL query for the render device loads EGL's either way.)"""
    with open(f"/proc/{pid}/maps") as f:
        return "/libGLX_" in f.read()


@pytest.mark.parametrize("env, composited, warning", [
    ({}, GPU, None),
    ({"ORVEL_RENDERING": "software"}, False, None),
    ({"ORVEL_RENDERING": "hardware"}, True, None),
    ({"ORVEL_RENDERING": "gpu"}, GPU, "ORVEL_RENDERING=gpu"),
], ids=["machine", "forced-software", "forced-hardware", "unknown-value"])
def test_pages_use_the_gl_compositor_only_where_it_pays(app, service, env, composited, warning):
    app.start(env=env, unset=AMBIENT)
    service.wait_report(page="entrar")  # the page is painted and its load has ended either way
    assert loads_opengl_es(web_process(app)) == composited
    # Without the compositor GDK never sets up GLX in the window's own process.
    assert loads_glx(app.pid) == composited
    err = app.run.stderr
    assert (warning in err) if warning else ("ORVEL_RENDERING" not in err), err


@pytest.mark.parametrize("users_own", [False, True], ids=["program-choice", "users-own-switch"])
def test_handed_over_addresses_open_without_the_programs_compositing_switch(app, service, home, users_own):
    # A browser handler that writes down its environment.
    dump = os.path.join(home.harness, "browser-env")
    script = os.path.join(home.harness, "env.sh")
    with open(script, "w") as f:
        f.write(f"#!/bin/sh\nenv > '{dump}.part' && mv '{dump}.part' '{dump}'\n")
    os.chmod(script, 0o755)
    with open(os.path.join(home.data, "applications", "e2e-envdump.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=E2E environment\n"
                f"Exec={script} %u\nNoDisplay=true\nMimeType=x-scheme-handler/https;\n")
    mimeapps = os.path.join(home.config, "mimeapps.list")
    with open(mimeapps) as f:
        lines = [ln for ln in f.read().splitlines() if not ln.startswith("x-scheme-handler/https=")]
    with open(mimeapps, "w") as f:
        f.write("\n".join(lines + ["x-scheme-handler/https=e2e-envdump.desktop"]) + "\n")

    service.route("/entrar", page("Entrar", "location.href = 'https://estranho.test/fora';"))
    env = {"ORVEL_RENDERING": "software"}
    if users_own:
        env.update(ENGINE_SWITCHES)
    app.start(env=env, unset=AMBIENT)
    wait_until(lambda: os.path.exists(dump), 10, "the browser handler to run")
    with open(dump) as f:
        handler_env = f.read().splitlines()
    for name, value in ENGINE_SWITCHES.items():
        assert (f"{name}={value}" in handler_env) == users_own, name
    # The program itself runs with the switch all the same (its web process shows it).
    assert not loads_opengl_es(web_process(app))
