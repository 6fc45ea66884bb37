"""Window state across runs: the file in the configuration folder, its exact format, what is
recorded while windows move, resize and maximize, and what a new window gets back; hostile
files, positions off every monitor, folders that cannot be written, and print windows."""
import os
import stat
import subprocess

import pytest

from harness import x11
from harness.waiting import wait_until
from window_helpers import (MAIN, cancel_print_dialog, entry, file_text, serve_printing_sign_in,
                            wait_print_window)

SCREEN = (1920, 1080)


def viewable(w):
    return w.wait_geometry(lambda g: g["map_state"] == "IsViewable")


def frame_at(w, x, y, timeout=5):
    return wait_until(lambda: (lambda f: f if (f["x"], f["y"]) == (x, y) else None)(w.frame_geometry()),
                      timeout, f"{w} at {x},{y}")


def centred_position(w):
    """Where the program put a new window: centred on the screen (the frame's top-left)."""
    f = w.frame_geometry()
    sw, sh = x11.screen_size()
    assert abs(f["x"] + f["width"] / 2 - sw / 2) <= 2, f
    assert abs(f["y"] + f["height"] / 2 - sh / 2) <= 25, f
    return f["x"], f["y"]


def on_screen(f):
    sw, sh = x11.screen_size()
    return 0 <= f["x"] and 0 <= f["y"] and f["x"] + f["width"] <= sw and f["y"] + f["height"] <= sh


# --------------------------------------------------------------------------- a run and the next

def test_first_run_is_centred_and_the_next_start_restores_the_moved_and_resized_window(app, home):
    assert home.window_state_text() is None
    app.start()
    w = app.main_window()
    g = viewable(w)
    assert (g["width"], g["height"]) == (1280, 820)
    cx, cy = centred_position(w)

    w.move(100, 60)
    frame_at(w, 100, 60)
    w.resize(1000, 700)
    w.wait_geometry(lambda g: (g["width"], g["height"]) == (1000, 700))
    app.quit()

    assert home.window_state_text() == file_text({MAIN: entry(1000, 700, 100, 60, prev_x=cx, prev_y=cy)})

    app.start()
    w = app.main_window()
    g = viewable(w)
    assert (g["width"], g["height"]) == (1000, 700)
    frame_at(w, 100, 60)
    assert not w.is_maximized()
    # Nothing moved in the second run: the file comes out the same.
    app.quit()
    assert home.window_state_text() == file_text({MAIN: entry(1000, 700, 100, 60, prev_x=cx, prev_y=cy)})


def test_a_maximized_window_starts_maximized_and_comes_back_to_its_normal_geometry(app, home, service):
    app.start()
    w = app.main_window()
    viewable(w)
    # A user moves and maximizes a window that has started. While the start is still running, the
    # move's configure event may be handled only after the maximize, when GDK reads the frame's
    # place from the server, and the maximized corner would count as the place to return to.
    service.wait_report(page="entrar")
    w.move(200, 100)
    frame_at(w, 200, 100)
    w.maximize()
    assert w.geometry()["width"] > 1280
    app.quit()

    saved = home.window_state()[MAIN]
    # The size and position to return to are those from before maximizing.
    assert (saved["maximized"], saved["width"], saved["height"], saved["x"], saved["y"]) == (True, 1280, 820, 200, 100)

    app.start()
    w = app.main_window()
    viewable(w)
    wait_until(w.is_maximized, 5, "the main window maximized at start")
    w.unmaximize()
    w.wait_geometry(lambda g: (g["width"], g["height"]) == (1280, 820))
    frame_at(w, 200, 100)
    app.quit()
    assert home.window_state()[MAIN]["maximized"] is False


def test_minimizing_and_restoring_records_no_move(app, home):
    app.start()
    w = app.main_window()
    viewable(w)
    w.move(150, 90)
    frame_at(w, 150, 90)
    w.minimize()
    w.activate()  # restores it
    wait_until(lambda: not w.is_minimized(), 5, "the main window restored")
    frame_at(w, 150, 90)
    app.quit()
    saved = home.window_state()[MAIN]
    assert (saved["x"], saved["y"]) == (150, 90)
    assert (saved["width"], saved["height"]) == (1280, 820)
    # The previous position is where the window was centred, not a point of the window
    # manager's minimize animation.
    assert 0 < saved["prev_x"] < SCREEN[0] and 0 < saved["prev_y"] < SCREEN[1], saved


def test_full_screen_and_decorations_come_back(app, home):
    home.write_window_state({MAIN: entry(1100, 720, 60, 40, fullscreen=True)})
    app.start()
    w = app.main_window()
    viewable(w)
    wait_until(w.is_fullscreen, 5, "the main window in full screen")
    app.quit()
    saved = home.window_state()[MAIN]
    assert saved["fullscreen"] is True
    assert saved["decorated"] is True
    # Full screen does not replace the geometry to return to.
    assert (saved["width"], saved["height"], saved["x"], saved["y"]) == (1100, 720, 60, 40), saved


def test_a_window_saved_as_hidden_still_shows(app, home):
    home.write_window_state({MAIN: entry(1000, 700, 100, 60, visible=False)})
    app.start()
    w = app.main_window()
    g = viewable(w)
    assert (g["width"], g["height"]) == (1000, 700)
    app.quit()
    assert home.window_state()[MAIN]["visible"] is True


# --------------------------------------------------------------------------- bad files and folders

VALID = file_text({MAIN: entry(1000, 700, 100, 60)})


@pytest.mark.parametrize("content", [
    "isto não é JSON {",
    VALID[: len(VALID) // 2],                       # truncated
    "[" + VALID + "]",                              # not an object
    "[" * 100000 + "]" * 100000,                    # deeply nested
    "\x00\xff\xfe garbage \x01",
    '{"principal": {"width": "1000", "height": 700, "x": 100, "y": 60}}',   # wrong types, missing members
    '{"principal": {"width": -5, "height": 99999999999, "x": 100, "y": 60, "prev_x": 0, "prev_y": 0,'
    ' "maximized": false, "visible": true, "decorated": true, "fullscreen": false}}',
], ids=["not-json", "truncated", "array", "deep", "binary", "wrong-types", "out-of-range"])
def test_an_unreadable_file_is_ignored_and_replaced(app, home, content):
    home.write_window_state(content)
    app.start()
    w = app.main_window()
    g = viewable(w)
    assert (g["width"], g["height"]) == (1280, 820)
    cx, cy = centred_position(w)
    app.quit()
    assert home.window_state_text() == file_text({MAIN: entry(1280, 820, cx, cy)})


def test_a_broken_entry_leaves_the_other_entries_alone(app, home):
    kept = entry(700, 500, 300, 200)
    home.write_window_state('{"impressao-3": ' + file_text(kept) + ', "principal": {"width": true}}')
    app.start()
    w = app.main_window()
    g = viewable(w)
    assert (g["width"], g["height"]) == (1280, 820)
    cx, cy = centred_position(w)
    app.quit()
    assert home.window_state_text() == file_text({"impressao-3": kept, MAIN: entry(1280, 820, cx, cy)})


@pytest.mark.parametrize("kind", ["fifo", "directory", "device"])
def test_a_state_path_that_is_no_file_does_not_hold_up_the_start(app, home, kind):
    os.makedirs(home.config_dir, exist_ok=True)
    p = home.window_state_path
    if kind == "fifo":
        os.mkfifo(p)
    elif kind == "directory":
        os.mkdir(p)
    else:
        os.symlink("/dev/zero", p)
    app.start()
    g = viewable(app.main_window())
    assert (g["width"], g["height"]) == (1280, 820)
    app.quit()
    if kind == "directory":
        assert stat.S_ISDIR(os.lstat(p).st_mode)
    else:
        # Replaced by a proper file.
        assert home.window_state()[MAIN]["width"] == 1280


@pytest.mark.parametrize("size, read", [(16 * 1024 * 1024, True), (16 * 1024 * 1024 + 1, False)],
                         ids=["at-the-limit", "one-byte-over"])
def test_a_state_file_up_to_16_mib_is_read_and_a_larger_one_is_not(app, home, size, read):
    text = VALID.rstrip("\n")
    home.write_window_state(text + " " * (size - len(text.encode())))
    assert os.path.getsize(home.window_state_path) == size
    app.start()
    g = viewable(app.main_window())
    assert (g["width"], g["height"]) == ((1000, 700) if read else (1280, 820))
    app.quit()
    assert os.path.getsize(home.window_state_path) < 4096, "the file is written afresh at exit"


def test_a_missing_folder_is_created(app, home):
    assert not os.path.exists(home.config_dir)
    app.start()
    viewable(app.main_window())
    app.quit()
    assert home.window_state()[MAIN]["width"] == 1280


def test_a_configuration_folder_that_is_a_file_does_not_stop_the_program(app, home):
    os.makedirs(os.path.dirname(home.config_dir), exist_ok=True)
    with open(home.config_dir, "w") as f:
        f.write("not a folder")
    app.start()
    viewable(app.main_window())
    app.quit()
    with open(home.config_dir) as f:
        assert f.read() == "not a folder"


def _mount(*args):
    subprocess.run(["mount", *args], check=True, stdin=subprocess.DEVNULL, timeout=10)


@pytest.mark.parametrize("trouble", ["read-only", "full"])
def test_a_folder_that_cannot_take_the_new_file_keeps_the_old_one(app, home, trouble):
    """The file is replaced as a whole or not at all: a read-only folder or a full disk leaves the
    previous state exactly as it was."""
    os.makedirs(home.config_dir)
    if trouble == "full":
        _mount("-t", "tmpfs", "-o", "size=64k,nr_inodes=64", "tmpfs", home.config_dir)
    with open(home.window_state_path, "w") as f:
        f.write(VALID)
    if trouble == "read-only":
        _mount("--bind", home.config_dir, home.config_dir)
        _mount("-o", "remount,bind,ro", home.config_dir)
    else:
        # Fill the rest of the little disk: a new file can still be made, but nothing written to it.
        with open(os.path.join(home.config_dir, "enchimento"), "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"x" * 512)
            except OSError:
                pass
    try:
        app.start()
        w = app.main_window()
        g = viewable(w)
        assert (g["width"], g["height"]) == (1000, 700)
        w.move(400, 300)
        frame_at(w, 400, 300)
        app.quit()
        with open(home.window_state_path) as f:
            assert f.read() == VALID
        assert sorted(os.listdir(home.config_dir)) == sorted([".window-state.json"] + (["enchimento"] if trouble == "full" else []))
    finally:
        subprocess.run(["umount", home.config_dir], stdin=subprocess.DEVNULL, timeout=10)


# --------------------------------------------------------------------------- monitors

@pytest.mark.parametrize("x, y", [(-3000, 200), (2600, 2000), (100, -5000), (1900, 1070)],
                         ids=["left", "below-right", "above", "corner-sliver"])
def test_a_position_off_every_monitor_comes_back_on_screen(app, home, x, y):
    home.write_window_state({MAIN: entry(1000, 700, x, y)})
    app.start()
    w = app.main_window()
    g = viewable(w)
    assert (g["width"], g["height"]) == (1000, 700)
    f = wait_until(lambda: (lambda f: f if on_screen(f) else None)(w.frame_geometry()), 5,
                   "the main window on screen")
    app.quit()
    saved = home.window_state()[MAIN]
    assert (saved["x"], saved["y"]) == (f["x"], f["y"])


# A first size or a saved one that the screen cannot hold, at scale 2 on this 1920 x 1080 screen
# (960 x 540 logical): 1280 x 820 logical is 2560 x 1640 device pixels, a saved 2400 x 1500
# device pixels is 1200 x 750 logical. The minimum width (900, 1800 device pixels) still fits;
# the minimum height (600) gives way to the screen. (At scale 1 openbox fits such a window into
# the screen by itself, but the minimum height would stop it here.)
@pytest.mark.parametrize("saved", [None, entry(2400, 1500, 50, 40)], ids=["first-size", "restored"])
def test_a_window_larger_than_the_screen_is_fitted_into_it(app, home, saved):
    if saved:
        home.write_window_state({MAIN: saved})
    app.start(env={"GDK_SCALE": "2"})
    w = app.main_window()
    viewable(w)
    f = wait_until(lambda: (lambda f: f if on_screen(f) else None)(w.frame_geometry()), 5,
                   "the whole main window on screen")
    # It gets what the screen has, to the device pixel that the scale allows.
    assert f["width"] >= SCREEN[0] - 4 and f["height"] >= SCREEN[1] - 4, f
    g = w.geometry()
    min_w, min_h = w.min_size()
    assert min_w == 1800 and min_h <= g["height"], (w.min_size(), g)
    app.quit()


# --------------------------------------------------------------------------- print windows

def test_a_print_window_opens_with_the_state_saved_under_its_label_in_an_earlier_run(app, home, service):
    other = entry(640, 480, 5, 5)
    home.write_window_state({"impressao-7": other})
    serve_printing_sign_in(service, ["relatorio.pdf"])

    # First run: the print window gets the geometry that the command asks for; the user moves
    # and resizes it.
    app.start()
    w = wait_print_window(app, service, "relatorio")
    cancel_print_dialog(app)
    g = viewable(w)
    assert (g["width"], g["height"]) == (860, 1000)
    w.move(300, 40)
    frame_at(w, 300, 40)
    w.resize(700, 500)
    w.wait_geometry(lambda g: (g["width"], g["height"]) == (700, 500))
    app.quit()
    saved = home.window_state()
    assert sorted(saved) == ["impressao-0", "impressao-7", MAIN]
    assert {k: saved["impressao-0"][k] for k in ("width", "height", "x", "y")} == \
        {"width": 700, "height": 500, "x": 300, "y": 40}
    assert saved["impressao-7"] == other

    # Next run: the first print window is impressao-0 again and opens where that one was left,
    # not centred at 860 x 1000.
    app.start()
    w = wait_print_window(app, service, "relatorio")
    g = viewable(w)
    assert (g["width"], g["height"]) == (700, 500)
    frame_at(w, 300, 40)
    cancel_print_dialog(app)
    app.quit()
    assert home.window_state()["impressao-7"] == other
