"""What differs under Wayland (run with E2E_DISPLAY=wayland): no program may place its windows or
learn where they are, so the window-state file keeps sizes and states and leaves the saved
position as it was; and a second launch hands over to the running copy as under X11. Windows
are seen over AT-SPI; what keys would do is done through the program's exported actions."""
import pytest

from harness import wayland
from harness.waiting import holds_for, scaled, wait_until
from window_helpers import MAIN, entry, file_text

pytestmark = pytest.mark.wayland_only

QUICK = scaled(3.0)


def shown(app):
    w = app.main_window()
    w.wait_geometry(lambda g: g["map_state"] == "IsViewable")
    return w


def test_a_second_launch_hands_over_and_opens_nothing(app, home):
    app.start()
    shown(app)
    for args in [(), ("--neu-arg=1", "https://x", "relatorio.pdf")]:
        rc, seconds, _, err = app.launch_second(*args)
        assert rc == 0 and seconds < QUICK, (args, rc, seconds, err)
    holds_for(lambda: (lambda ws: repr(ws) if len(ws) != 1 else None)(wayland.windows()), 1.0,
              "a window appeared or went away")
    assert app.run.running()
    app.quit()
    assert sorted(home.window_state()) == [MAIN]


def test_the_first_size_comes_back_unchanged_and_no_position_is_recorded(app, home):
    app.start()
    assert shown(app).inner_size() == (1280, 820)
    app.quit()
    first = home.window_state_text()
    assert first == file_text({MAIN: entry(1280, 820, 0, 0)})
    # The client-side title bar is not counted into the size: nothing grows from run to run.
    app.start()
    assert shown(app).inner_size() == (1280, 820)
    app.quit()
    assert home.window_state_text() == first


SAVED = [
    ("normal", entry(1000, 700, 300, 200), lambda w: not w.is_maximized() and not w.is_fullscreen()),
    ("maximized", entry(1000, 700, 300, 200, prev_x=10, prev_y=20, maximized=True), lambda w: w.is_maximized()),
    ("fullscreen", entry(1000, 700, 300, 200, fullscreen=True), lambda w: w.is_fullscreen()),
]


@pytest.mark.parametrize("saved, looks", [s[1:] for s in SAVED], ids=[s[0] for s in SAVED])
def test_saved_size_and_states_come_back_and_the_position_is_left_as_it_was(app, home, saved, looks):
    home.write_window_state({MAIN: saved})
    app.start()
    w = shown(app)
    wait_until(lambda: looks(w), 5, f"{w} as saved")
    if not (saved["maximized"] or saved["fullscreen"]):
        assert w.inner_size() == (1000, 700)
    app.quit()
    assert home.window_state_text() == file_text({MAIN: saved})


def test_full_screen_is_recorded_and_keeps_the_size_to_return_to(app, home):
    app.start()
    w = shown(app)
    wayland.activate_action("toggle-fullscreen", window_id=1)  # what F11 does
    wait_until(w.is_fullscreen, 5, "the main window in full screen")
    app.quit()
    assert home.window_state_text() == file_text({MAIN: entry(1280, 820, 0, 0, fullscreen=True)})


# weston constrains no window: a size that the output cannot hold is the program's to fit. (A
# higher GDK_SCALE makes no smaller screen here: the output stays 1920 x 1080 logical pixels.)
def test_a_window_larger_than_the_output_is_fitted_into_it(app, home):
    home.write_window_state({MAIN: entry(2400, 1500, 0, 0)})
    app.start()
    w = shown(app)
    width, height = w.frame_size()
    assert width <= wayland.OUTPUT[0] and height <= wayland.OUTPUT[1], w.frame_size()
    assert width >= wayland.OUTPUT[0] - 4 and height >= wayland.OUTPUT[1] - 4, w.frame_size()
    app.quit()
