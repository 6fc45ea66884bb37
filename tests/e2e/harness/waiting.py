"""Polling with a deadline; every harness timeout goes through scaled()."""
import os
import time

TIME_SCALE = float(os.environ.get("E2E_TIME_SCALE", "1") or 1)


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
