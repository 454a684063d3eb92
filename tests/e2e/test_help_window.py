"""The help window under Wine: hidden at start-up, shown centred by "Помощь"
with the wiring picture and the help text, one window however often it is
asked for, hidden (never destroyed) by "Выход" and its close box, kept where
the user moved it, and closed with the main window."""

import os
import time

import pytest

import harness

MAIN = "Прозвонка прошивочного кабеля"
HELP = "Справка"
HELP_SIZE = (620, 521)
# Centres of the buttons, in client coordinates.
HELP_BUTTON = (165 + 105 // 2, 39 + 20 // 2)
CLOSE_BUTTON = (165 + 105 // 2, 133 + 20 // 2)
EXIT_BUTTON = (253 + 115 // 2, 455 + 20 // 2)
PICTURE = (15, 150, 135, 120)
TEXT = (170, 10, 435, 430)
SCREENSHOT = harness.BUILD / "shots" / "help-window.png"


def is_active(win):
    """Wine paints the active window's title bar blue and the others grey."""
    g = win.geometry()
    r, _, b = win.display.screenshot().pixel(g.x + g.width - 42, g.y + 11)
    return b - r > 80


def wait_active(win, what):
    harness.poll(lambda: is_active(win), 10, f"{what} to be the active window")


def help_records(wine):
    """Every Windows window titled "Справка", shown or hidden."""
    return [w for w in wine.inspect() if w["window"]["text"] == HELP]


@pytest.fixture
def started(launch, app_exe):
    app = launch(app_exe)
    main = app.wait_window(MAIN)
    wait_active(main, "the main window")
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
    time.sleep(0.3)  # Wine's move loop takes the last motion before the release
    win.display.xdotool("mouseup", 1)
    target = harness.Rect(g.x + dx, g.y + dy, g.width, g.height)
    harness.poll(lambda: win.geometry() == target, 10, f"the window to move to {target}")
    return target


def test_hidden_at_start_then_shown_centred_with_picture_and_text(wine, screen, started):
    app, main = started
    assert not app.windows(HELP)
    (record,) = help_records(wine)
    assert not record["window"]["visible"]
    # Owned by the main window (not by the application window that shares its
    # caption): kept in front of it, no taskbar entry of its own.
    (main_record,) = [w["window"] for w in wine.inspect()
                      if w["window"]["text"] == MAIN and w["window"]["rect"][2:] == [281, 188]]
    assert record["window"]["owner"] == main_record["hwnd"]

    help_win = show_help(app, main)
    width, height = screen.size
    assert help_win.geometry() == harness.Rect((width - 620) // 2, (height - 521) // 2, *HELP_SIZE)
    wait_active(help_win, "the help window")

    texts = [c["text"] for c in wine.native_window(HELP)["children"]]
    assert "рис.1" in texts and "Выход" in texts
    help_text = next(t for t in texts if t.startswith("Для прозвонки"))
    assert "\r\n1) любой светодиод;\r\n2) 2 сопротивления по 100 оМ.\r\n" in help_text

    shot = help_win.settled_screenshot()
    shot.save_png(SCREENSHOT)
    if os.environ.get("E2E_UPDATE_DOCS") == "1":
        shot.save_png(harness.ROOT / "docs" / "help-window.png")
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


def test_help_twice_is_one_window_in_front_and_exit_reactivates_main(wine, started):
    app, main = started
    help_win = show_help(app, main)
    wait_active(help_win, "the help window")
    # Moved off the main window (partly off the screen), so that its
    # "Помощь" can be clicked again.
    drag_title_bar(help_win, -460, 0)
    main.click_client(20, 100)
    wait_active(main, "the main window")

    main.click_client(*HELP_BUTTON)
    wait_active(help_win, "the help window, again")
    assert not is_active(main)
    assert [w.xid for w in app.windows(HELP)] == [help_win.xid]
    assert len(help_records(wine)) == 1

    help_win.click_client(*EXIT_BUTTON)
    wait_hidden(app)
    wait_active(main, "the main window")
    assert len(help_records(wine)) == 1, "hidden, not destroyed"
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
    wait_active(help_win, "the help window")
    if how == "close box":
        help_win.click_close_box()
    elif how == "alt+F4":
        help_win.display.key("alt+F4")
    else:
        help_win.close()
    wait_hidden(app)
    wait_active(main, "the main window")
    assert app.running()
    show_help(app, main)  # and it comes back


@pytest.mark.parametrize("how", ["Закрыть", "close box"])
def test_closing_the_main_window_over_the_help_window_ends_with_zero(started, how):
    app, main = started
    help_win = show_help(app, main)
    drag_title_bar(help_win, 0, 360)  # below the main window
    if how == "Закрыть":
        main.click_client(*CLOSE_BUTTON)
    else:
        main.click_close_box()
    assert app.wait_exit() == 0
