"""The help window on both builds: hidden at start-up, shown centred by
"Помощь" with the wiring picture and the help text (natively the Linux
text), one window however often it is asked for, hidden (never destroyed)
by "Выход", its close box and Alt+F4, kept where the user moved it, and
closed with the main window."""

import os
import subprocess
import time

import pytest

import harness
import main_window as mw
from conftest import cases
from native_app import client_rect

HELP_SIZE = (620, 521)
# Centres of the buttons, in client coordinates.
HELP_BUTTON = (165 + 105 // 2, 39 + 20 // 2)
CLOSE_BUTTON = (165 + 105 // 2, 133 + 20 // 2)
EXIT_BUTTON = (253 + 115 // 2, 455 + 20 // 2)
PICTURE = (15, 150, 135, 120)
TEXT = (170, 10, 435, 430)


def help_windows(driver, app):
    """The help windows the program has made, shown or hidden: under Wine
    the inspector's records, natively the X server's windows (a window
    never shown has none)."""
    if driver.name == "wine":
        return [w["window"]["hwnd"] for w in driver.wine.inspect() if w["window"]["text"] == mw.HELP]
    return [w.xid for w in app.x_windows(mw.HELP)]


def wait_active(driver, app, win, title):
    harness.poll(lambda: driver.is_active(app, win, title), 10, f"{title} to be the active window")


@pytest.fixture
def started(driver):
    app = driver.launch()
    main = app.wait_window(mw.TITLE)
    wait_active(driver, app, main, mw.TITLE)
    return app, main


def show_help(app, main):
    main.click_client(*HELP_BUTTON)
    return app.wait_window(mw.HELP, timeout=10)


def wait_hidden(app):
    harness.poll(lambda: not app.windows(mw.HELP), 10, "the help window to hide")


def drag_title_bar(win, dx, dy):
    """Drags the window by its title bar, as the user would; returns the new geometry."""
    g = win.geometry()
    x, y = g.x + (g.width - 60 if dx < 0 else 60), g.y + 10
    win.display.xdotool("mousemove", "--sync", x, y, "mousedown", 1)
    for step in range(1, 7):
        win.display.xdotool("mousemove", "--sync", x + dx * step // 6, y + dy * step // 6)
        time.sleep(0.05)
    time.sleep(0.3)  # Wine's move loop takes the last motion before the release
    win.display.xdotool("mouseup", 1)
    target = harness.Rect(g.x + dx, g.y + dy, g.width, g.height)
    harness.poll(lambda: win.geometry() == target, 10, f"the window to move to {target}")
    return target


def test_hidden_at_start_then_shown_centred_with_picture_and_text(driver, started):
    app, main = started
    assert not app.windows(mw.HELP)
    if driver.name == "wine":
        (record,) = [w for w in driver.wine.inspect() if w["window"]["text"] == mw.HELP]
        assert not record["window"]["visible"]
        # Owned by the main window (not by the application window that shares
        # its caption): kept in front of it, no taskbar entry of its own.
        (main_record,) = [w["window"] for w in driver.wine.inspect()
                          if w["window"]["text"] == mw.TITLE and w["window"]["rect"][2:] == [281, 188]]
        assert record["window"]["owner"] == main_record["hwnd"]
    else:
        assert driver.window(app, mw.HELP) is None

    help_win = show_help(app, main)
    width, height = driver.display.size
    assert help_win.geometry() == harness.Rect((width - 620) // 2, (height - 521) // 2, *HELP_SIZE)
    wait_active(driver, app, help_win, mw.HELP)
    if driver.name == "native":
        # Kept in front of the main window, without a taskbar entry of its own.
        assert app.owner(mw.HELP) == mw.TITLE

    record = driver.window(app, mw.HELP)
    texts = [c["text"] for c in record["controls"]]
    assert "рис.1" in texts and "Выход" in texts
    (help_text,) = [c for c in record["controls"] if c["text"].startswith("Для прозвонки")]
    nl = driver.newline
    assert f"{nl}1) любой светодиод;{nl}2) 2 сопротивления по 100 оМ.{nl}" in help_text["text"]
    if driver.name == "native":
        # It speaks of Linux: a port such as ttyUSB0 and the dialout group, no
        # COM port and no drivers to install.
        assert "ttyUSB0, появится в списке (вы должны быть в группе dialout)." in help_text["text"]
        assert "COM" not in help_text["text"] and "драйвер" not in help_text["text"]
        assert client_rect(record, help_text) == TEXT

    shot = help_win.settled_screenshot()
    picture_name = "help-window.png" if driver.name == "wine" else "native-help-window.png"
    shot.save_png(harness.BUILD / "shots" / picture_name)
    if os.environ.get("E2E_UPDATE_DOCS") == "1":
        shot.save_png(harness.ROOT / "docs" / picture_name)
    ox, oy = harness.DIALOG_CLIENT_OFFSET
    face = shot.pixel(ox + 5, oy + 5)
    picture = shot.crop(ox + PICTURE[0], oy + PICTURE[1], PICTURE[2], PICTURE[3])
    pixels = [picture.rgb[i:i + 3] for i in range(0, len(picture.rgb), 3)]
    green = sum(1 for r, g, b in pixels if g > r + 50 and g > b + 50)
    blue = sum(1 for r, g, b in pixels if b > r + 50 and b > g + 10)
    assert green > 150, "the LED"
    assert blue > 30, "the resistor"
    assert picture.count(face) < len(pixels) // 20, "the photograph fills its box: no bands"
    # The photograph's very pixels, as pictured in docs/: a decoder that
    # changed a colour (a gamma or colour profile applied) would show here.
    pictured = harness.Image.from_ppm(subprocess.run(
        ["convert", str(harness.ROOT / "docs" / picture_name), "ppm:-"], check=True, capture_output=True).stdout)
    then = pictured.crop(ox + PICTURE[0], oy + PICTURE[1], PICTURE[2], PICTURE[3]).rgb
    assert max(abs(a - b) for a, b in zip(picture.rgb, then)) <= 1, "the photograph differs from its picture"
    text = shot.crop(ox + TEXT[0], oy + TEXT[1], TEXT[2], TEXT[3])
    ink = sum(1 for i in range(0, len(text.rgb), 3) if max(text.rgb[i:i + 3]) < 90)
    assert ink > 3000, "the help text is drawn"
    if driver.name == "native":
        # The whole text shows: its last line's ink ends above the "Выход" button.
        rows = [y for y in range(text.height)
                if any(max(text.pixel(x, y)) < 90 for x in range(0, text.width, 2))]
        assert rows and rows[-1] < TEXT[3] - 5, "the text runs to the bottom of its box"


def test_help_twice_is_one_window_in_front_and_exit_reactivates_main(driver, started):
    app, main = started
    help_win = show_help(app, main)
    wait_active(driver, app, help_win, mw.HELP)
    # Moved off the main window (partly off the screen), so that its
    # "Помощь" can be clicked again.
    drag_title_bar(help_win, -460, 0)
    main.click_client(20, 100)
    wait_active(driver, app, main, mw.TITLE)

    main.click_client(*HELP_BUTTON)
    wait_active(driver, app, help_win, mw.HELP)
    assert not driver.is_active(app, main, mw.TITLE)
    assert [w.xid for w in app.windows(mw.HELP)] == [help_win.xid]
    made = help_windows(driver, app)
    assert len(made) == 1

    help_win.click_client(*EXIT_BUTTON)
    wait_hidden(app)
    wait_active(driver, app, main, mw.TITLE)
    assert help_windows(driver, app) == made, "hidden, not destroyed"
    assert app.running()


def test_moved_window_reappears_where_it_was_left(driver, started):
    app, main = started
    help_win = show_help(app, main)
    moved = drag_title_bar(help_win, -120, 90)

    help_win.click_client(*EXIT_BUTTON)
    wait_hidden(app)
    assert show_help(app, main).geometry() == moved


@pytest.mark.parametrize("how", ["close box", "alt+F4", "WM_DELETE_WINDOW"])
def test_closing_the_help_window_never_ends_the_program(driver, started, how):
    app, main = started
    help_win = show_help(app, main)
    wait_active(driver, app, help_win, mw.HELP)
    if how == "close box":
        help_win.click_close_box()
    elif how == "alt+F4":
        help_win.display.key("alt+F4")
    else:
        help_win.close()
    wait_hidden(app)
    wait_active(driver, app, main, mw.TITLE)
    assert app.running()
    show_help(app, main)  # and it comes back


@pytest.mark.parametrize("how", ["Закрыть", "close box"])
def test_closing_the_main_window_over_the_help_window_ends_with_zero(driver, started, how):
    app, main = started
    help_win = show_help(app, main)
    drag_title_bar(help_win, 0, 360)  # below the main window
    if how == "Закрыть":
        main.click_client(*CLOSE_BUTTON)
    else:
        main.click_close_box()
    assert app.wait_exit() == 0
