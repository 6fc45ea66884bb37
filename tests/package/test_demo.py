"""demo/run.sh: it says why it cannot start (no display, a display the sandbox cannot reach), and,
on a display of its own, brings the demo page up in the program (DEMO_SMOKE=1 ends it there)."""
import os
import shutil
import subprocess

import pytest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(os.environ.get("ORVEL_BUILD_DIR", os.path.join(REPO, "build", "release")))
DEMO = os.path.join(REPO, "demo", "run.sh")


def demo(env_changes, *wrapper, timeout=120):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
    env.update(ORVEL_BIN=os.path.join(BUILD, "orvel-lumatra"), **env_changes)
    p = subprocess.run([*wrapper, DEMO], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True, timeout=timeout)
    return p.returncode, p.stdout


@pytest.mark.parametrize("env, says", [
    ({}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
    ({"DISPLAY": "localhost:7"}, "is a network display"),
    ({"DISPLAY": ":7391"}, "no socket /tmp/.X11-unix/X7391"),
    ({"WAYLAND_DISPLAY": "/nonexistent/wayland-9"}, "no socket at /nonexistent/wayland-9"),
], ids=["no display", "network display", "no X socket", "no Wayland socket"])
def test_demo_says_why_it_cannot_start(env, says):
    rc, out = demo(env)
    assert rc == 2, out
    assert says in out and "demo: cannot start: no display" in out, out


def test_demo_page_comes_up_in_the_program_on_a_display_of_its_own():
    assert shutil.which("xvfb-run"), "xvfb-run (xvfb) is needed"
    rc, out = demo({"DEMO_SMOKE": "1"}, "xvfb-run", "-a", "-s", "-screen 0 1280x900x24 -nolisten tcp")
    assert rc == 0, out
    for line in ("service got GET https://www.orvellumatra.com.br/api/saude",
                 "service got GET https://www.orvellumatra.com.br/entrar",
                 "service got GET https://www.orvellumatra.com.br/desktop/versao.json",
                 "smoke check: the demo page ran in the program"):
        assert line in out, out
