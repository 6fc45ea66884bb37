"""One running copy: a second launch hands over to the running one and exits at once; the running
copy brings its main window forward (past the window manager's focus-stealing prevention, with
the launch's startup notification); with the main window closed nothing visible happens; and
without a session bus the program still starts."""
import pytest

from harness import x11
from harness.waiting import holds_for, scaled, wait_until
from window_helpers import (MAIN, ForeignWindow, cancel_print_dialog, serve_printing_sign_in,
                            server_time, startup_id_seen, top_of, wait_print_window)

# A second launch is a hand-over over the session bus: it has to be quick.
QUICK = scaled(3.0)

EXTRA_ARGS = ("--neu-arg=1", "https://x", "relatorio.pdf")


def program_windows(app):
    return sorted(w.id for w in app.windows())


def all_windows():
    return sorted(w.id for w in x11.windows())


@pytest.mark.parametrize("args", [(), EXTRA_ARGS], ids=["no-args", "extra-args"])
def test_a_second_launch_restores_and_activates_the_minimized_main_window(app, home, args):
    app.start()
    main = app.main_window()
    main.wait_geometry(lambda g: g["map_state"] == "IsViewable")
    before = all_windows()
    main.minimize()
    assert not main.is_active()

    startup_id = f"e2e-launcher-{len(args)}_TIME{server_time()}"
    rc, seconds, out, err = app.launch_second(*args, env={"DESKTOP_STARTUP_ID": startup_id})
    assert rc == 0, err
    assert seconds < QUICK, f"the second launch took {seconds:.2f} s"

    wait_until(lambda: not main.is_minimized(), 5, "the main window restored")
    wait_until(main.is_active, 5, "the main window active")
    assert top_of(set(before)) == main.id
    # The launch's startup notification reached the running copy.
    assert startup_id_seen(main) == startup_id
    # No window of the second process, no other window of the first.
    assert all_windows() == before
    holds_for(lambda: all_windows() != before, 1.0, "a window appeared or went away")
    assert app.run.running()

    app.quit()
    assert sorted(home.window_state()) == [MAIN]


def test_a_second_launch_brings_the_main_window_in_front_of_a_focused_window(app):
    app.start()
    main = app.main_window()
    main.wait_geometry(lambda g: g["map_state"] == "IsViewable")
    other = ForeignWindow()
    try:
        assert other.window.is_active() and not main.is_active()
        rc, seconds, _, err = app.launch_second(
            *EXTRA_ARGS, env={"DESKTOP_STARTUP_ID": f"e2e-launcher-front_TIME{server_time()}"})
        assert rc == 0 and seconds < QUICK, (rc, seconds, err)
        wait_until(main.is_active, 5, "the main window active")
        assert top_of({main.id, other.window.id}) == main.id

        # A launch without a startup id (from a terminal) does the same.
        other.click()
        assert not main.is_active()
        rc, seconds, _, err = app.launch_second()
        assert rc == 0 and seconds < QUICK, (rc, seconds, err)
        wait_until(main.is_active, 5, "the main window active")
        assert top_of({main.id, other.window.id}) == main.id
    finally:
        other.close()
    app.quit()


def test_repeated_launches_each_hand_over(app):
    app.start()
    main = app.main_window()
    main.wait_geometry(lambda g: g["map_state"] == "IsViewable")
    for i in range(5):
        main.minimize()
        rc, seconds, _, err = app.launch_second(f"--vez={i}")
        assert rc == 0 and seconds < QUICK, (i, rc, seconds, err)
        wait_until(lambda: not main.is_minimized(), 5, "the main window restored")
    assert len(app.windows(title="Orvel Lumatra")) == 1
    app.quit()


def test_with_the_main_window_closed_a_second_launch_does_nothing_visible(app, home, service):
    serve_printing_sign_in(service, ["relatorio.pdf"])
    app.start()
    main = app.main_window()
    printing = wait_print_window(app, service, "relatorio")
    cancel_print_dialog(app)
    main.close()
    main.wait_gone()
    assert app.run.running()
    before = all_windows()
    state_before = printing.state()

    rc, seconds, _, err = app.launch_second(*EXTRA_ARGS)
    assert rc == 0 and seconds < QUICK, (rc, seconds, err)
    holds_for(lambda: all_windows() != before, 1.5, "a window appeared or went away")
    assert printing.state() == state_before
    assert app.run.running()

    printing.close()
    assert app.wait_exit(10) == 0
    assert sorted(home.window_state()) == ["impressao-0", MAIN]


@pytest.mark.parametrize("address", ["unix:path=/nonexistent/bus", "disabled:"], ids=["dead-bus", "no-bus"])
def test_without_a_session_bus_the_program_still_starts(app, home, address):
    app.start(env={"DBUS_SESSION_BUS_ADDRESS": address})
    main = app.main_window()
    g = main.wait_geometry(lambda g: g["map_state"] == "IsViewable")
    assert (g["width"], g["height"]) == (1280, 820)
    app.quit()
    assert sorted(home.window_state()) == [MAIN]
