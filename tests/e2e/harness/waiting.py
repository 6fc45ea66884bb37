"""Polling with a deadline; every harness timeout goes through scaled()."""
import os
import time


def _machine_scale():
    """1, or 2 where the run has fewer than four cores: there the program, its engine's processes
    and the harness share two (on two loaded cores a window answered in 1.6 s what it answers in
    0.5 s on fifteen)."""
    return 1.0 if len(os.sched_getaffinity(0)) >= 4 else 2.0


TIME_SCALE = float(os.environ.get("E2E_TIME_SCALE") or _machine_scale())


def scaled(seconds):
    return seconds * TIME_SCALE


class Timeout(AssertionError):
    pass


def wait_until(probe, timeout, what, interval=0.05):
    """Call probe() until it returns something truthy and return that; fail after timeout s."""
    deadline = time.monotonic() + scaled(timeout)
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {scaled(timeout):.1f} s waiting for {what}")
        time.sleep(interval)


def holds_for(probe, seconds, what, interval=0.05):
    """Fail as soon as probe() returns something truthy within `seconds` (not scaled)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            raise AssertionError(f"{what}: {value!r}")
        time.sleep(interval)
