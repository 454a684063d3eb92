"""The native program's help window, as in the Wine suite's
test_help_window.py: hidden at start-up, shown centred by "Помощь" with the
picture and the text, one window however often it is asked for, hidden (never
destroyed) by "Выход", its close box and Alt+F4, kept where the user moved it,
and closed with the main window."""

import os
import time

import pytest

import harness
import native_window as nw
from native_app import client_rect

HELP = "Справка"
HELP_SIZE = (620, 521)
HELP_BUTTON = (165 + 105 // 2, 39 + 20 // 2)
CLOSE_BUTTON = (165 + 105 // 2, 133 + 20 // 2)
EXIT_BUTTON = (253 + 115 // 2, 455 + 20 // 2)
PICTURE = (15, 150, 135, 120)
TEXT = (170, 10, 435, 430)


def help_records(app):
    """Every window titled "Справка", shown or hidden."""
    return [w for w in app.inspect() if w["title"] == HELP]


def is_active(app, title):
    found = [w for w in app.inspect() if w["title"] == title and w["visible"]]
    return bool(found) and found[0]["active"]


def wait_active(app, title):
    harness.poll(lambda: is_active(app, title), 10, f"{title} to be the active window")


@pytest.fixture
def started(launch):
    app = launch()
    main = app.wait_window(nw.TITLE)
    wait_active(app, nw.TITLE)
    return app, main


def show_help(app, main):
    main.click_client(*HELP_BUTTON)
    return app.wait_window(HELP, timeout=10)


def wait_hidden(app):
    harness.poll(lambda: not app.windows(HELP), 10, "the help window to hide")


def drag_title_bar(win, dx, dy):
    """Drags the window by its title bar, as the user would; returns the new geometry."""
    g = win.geometry()
    x, y = g.x + (g.width - 60 if dx < 0 else 60), g.y + 10
    win.display.xdotool("mousemove", "--sync", x, y, "mousedown", 1)
    for step in range(1, 7):
        win.display.xdotool("mousemove", "--sync", x + dx * step // 6, y + dy * step // 6)
        time.sleep(0.05)
    time.sleep(0.3)
    win.display.xdotool("mouseup", 1)
    target = harness.Rect(g.x + dx, g.y + dy, g.width, g.height)
    harness.poll(lambda: win.geometry() == target, 10, f"the window to move to {target}")
    return target


def test_hidden_at_start_then_shown_centred_with_picture_and_text(screen, started):
    app, main = started
    assert not app.windows(HELP)
    (record,) = help_records(app)
    assert not record["visible"]
    # Kept in front of the main window, without a taskbar entry of its own.
    assert record["owner"] == nw.TITLE

    help_win = show_help(app, main)
    width, height = screen.size
    assert help_win.geometry() == harness.Rect((width - 620) // 2, (height - 521) // 2, *HELP_SIZE)
    wait_active(app, HELP)

    record = app.window(HELP)
    texts = [c["text"] for c in record["children"]]
    assert "рис.1" in texts and "Выход" in texts
    help_text = next(c for c in record["children"] if c["text"].startswith("Для прозвонки"))
    assert "\n1) любой светодиод;\n2) 2 сопротивления по 100 оМ.\n" in help_text["text"]
    # It speaks of Linux: a port such as ttyUSB0 and the dialout group, no
    # COM port and no drivers to install.
    assert "ttyUSB0, появится в списке (вы должны быть в группе dialout)." in help_text["text"]
    assert "COM" not in help_text["text"] and "драйвер" not in help_text["text"]
    assert client_rect(record, help_text) == TEXT

    shot = help_win.settled_screenshot()
    shot.save_png(harness.BUILD / "shots" / "native-help-window.png")
    if os.environ.get("E2E_UPDATE_DOCS") == "1":
        shot.save_png(harness.ROOT / "docs" / "native-help-window.png")
    ox, oy = harness.DIALOG_CLIENT_OFFSET
    face = shot.pixel(ox + 5, oy + 5)
    picture = shot.crop(ox + PICTURE[0], oy + PICTURE[1], PICTURE[2], PICTURE[3])
    pixels = [picture.rgb[i:i + 3] for i in range(0, len(picture.rgb), 3)]
    green = sum(1 for r, g, b in pixels if g > r + 50 and g > b + 50)
    blue = sum(1 for r, g, b in pixels if b > r + 50 and b > g + 10)
    assert green > 150, "the LED"
    assert blue > 30, "the resistor"
    assert picture.count(face) < len(pixels) // 20, "the photograph fills its box: no bands"
    text = shot.crop(ox + TEXT[0], oy + TEXT[1], TEXT[2], TEXT[3])
    ink = sum(1 for i in range(0, len(text.rgb), 3) if max(text.rgb[i:i + 3]) < 90)
    assert ink > 3000, "the help text is drawn"
    # The whole text shows: its last line's ink ends above the "Выход" button.
    rows = [y for y in range(text.height)
            if any(max(text.pixel(x, y)) < 90 for x in range(0, text.width, 2))]
    assert rows and rows[-1] < TEXT[3] - 5, "the text runs to the bottom of its box"


def test_help_twice_is_one_window_in_front_and_exit_reactivates_main(started):
    app, main = started
    help_win = show_help(app, main)
    wait_active(app, HELP)
    drag_title_bar(help_win, -460, 0)
    main.click_client(20, 100)
    wait_active(app, nw.TITLE)

    main.click_client(*HELP_BUTTON)
    wait_active(app, HELP)
    assert not is_active(app, nw.TITLE)
    assert [w.xid for w in app.windows(HELP)] == [help_win.xid]
    assert len(help_records(app)) == 1

    help_win.click_client(*EXIT_BUTTON)
    wait_hidden(app)
    wait_active(app, nw.TITLE)
    assert len(help_records(app)) == 1, "hidden, not destroyed"
    assert app.running()


def test_moved_window_reappears_where_it_was_left(started):
    app, main = started
    help_win = show_help(app, main)
    moved = drag_title_bar(help_win, -120, 90)
    help_win.click_client(*EXIT_BUTTON)
    wait_hidden(app)
    assert show_help(app, main).geometry() == moved


@pytest.mark.parametrize("how", ["close box", "alt+F4", "WM_DELETE_WINDOW"])
def test_closing_the_help_window_never_ends_the_program(started, how):
    app, main = started
    help_win = show_help(app, main)
    wait_active(app, HELP)
    if how == "close box":
        help_win.click_close_box()
    elif how == "alt+F4":
        help_win.display.key("alt+F4")
    else:
        help_win.close()
    wait_hidden(app)
    wait_active(app, nw.TITLE)
    assert app.running()
    show_help(app, main)


@pytest.mark.parametrize("how", ["Закрыть", "close box"])
def test_closing_the_main_window_over_the_help_window_ends_with_zero(started, how):
    app, main = started
    help_win = show_help(app, main)
    drag_title_bar(help_win, 0, 360)
    if how == "Закрыть":
        main.click_client(*CLOSE_BUTTON)
    else:
        main.click_close_box()
    assert app.wait_exit() == 0
