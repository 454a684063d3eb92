"""The program's entry, main window and ways of ending, on both builds; what
natively a screen reader is told of each control; what only Linux shows:
a --device without a path, no display, the port box's arrow and the sound
box's tick drawn without an SVG renderer."""

import os
import signal
import subprocess
from pathlib import Path

import pytest

import harness
import main_window as mw
import native_driver as nd
from conftest import cases
from native_app import client_rect, every_control

WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_THICKFRAME, WS_SYSMENU, WS_CAPTION = 0x10000, 0x20000, 0x40000, 0x80000, 0xC00000


def test_ih_shows_only_the_information_box(driver):
    app = driver.launch("/ih")
    box = app.wait_window(mw.BOX_TITLE)
    box.settled_screenshot().save_png(app.cwd / "ih-box.png")

    record = driver.window(app, mw.BOX_TITLE)
    assert "Сделано в Vextor." in [c["text"] for c in record["controls"] if c["kind"] == "label"]
    assert [c["text"].replace("_", "") for c in record["controls"] if c["kind"] == "button" and c["text"]] \
        == [driver.ok]
    # No main window, shown or hidden.
    assert driver.window(app, mw.TITLE) is None
    if driver.name == "wine":
        assert driver.wine.native_window(mw.TITLE, visible=False) is None
    else:
        assert record["kind"] == "alert", "GTK's message box, as a screen reader hears it"
        assert not app.x_windows(mw.TITLE), "made, not shown"
        harness.poll(lambda: driver.is_active(app, box, mw.BOX_TITLE), 10, "the box to take the keyboard")

    box.display.key("Return")
    assert app.wait_exit() == 0


@cases("size", wine=[pytest.param((1024, 768), id="1024x768"),
                     pytest.param((800, 600), id="800x600", marks=pytest.mark.screen(800, 600))],
       native=[pytest.param((1024, 768), id="1024x768"),
               pytest.param((800, 600), id="800x600", marks=pytest.mark.screen(800, 600))])
def test_main_window_is_centred_with_its_controls_in_place(driver, size):
    app = driver.launch()
    win = app.wait_window(mw.TITLE)
    assert win.geometry() == harness.Rect((size[0] - 281) // 2, (size[1] - 188) // 2, 281, 188)
    record = driver.window(app, mw.TITLE)
    found = {c["text"]: client_rect(record, c) for c in record["controls"]}
    assert found["Закрыть"] == mw.CLOSE
    assert found["Помощь"] == mw.HELP_BUTTON
    assert not app.windows(mw.BOX_TITLE)
    if driver.name == "wine":
        style = record["raw"]["window"]["style"]
        assert style & WS_CAPTION == WS_CAPTION and style & WS_SYSMENU
        assert not style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
    else:
        # The dialog frame of the Windows sizes, drawn by GTK, and every control where Windows has it.
        x, y = record["rect"][:2]
        assert [record["client"][0] - x, record["client"][1] - y] == list(harness.DIALOG_CLIENT_OFFSET)
        assert record["client"][2:] == [275, 163]
        expected = {"Закрыть": mw.CLOSE, "Помощь": mw.HELP_BUTTON, "Искать TX": mw.SEARCH_TX,
                    "Искать RX": mw.SEARCH_RX, "Стоп": mw.STOP, "Порт": mw.PORT_LABEL, "Звук TX -- RX": mw.SOUND_BOX}
        assert {text: rect for text, rect in found.items() if text in expected} == expected
        assert client_rect(record, nd.port_box(app)) == mw.PORT_BOX
        assert driver.is_active(app, win, mw.TITLE)


@cases("how", wine=["Закрыть button", "close box", "WM_DELETE_WINDOW"],
       native=["Закрыть button", "close box", "WM_DELETE_WINDOW", "alt+F4", "SIGTERM", "SIGINT", "SIGHUP"])
def test_each_way_of_closing_ends_with_code_0(driver, how):
    app = driver.launch()
    win = app.wait_window(mw.TITLE)
    if how.startswith("SIG"):  # a shutdown, Ctrl+C in its terminal, the terminal closed
        os.kill(app.program_pid(), getattr(signal, how))
    elif how == "Закрыть button":
        mw.click(win, mw.CLOSE)
    elif how == "close box":
        win.click_close_box()
    elif how == "alt+F4":
        harness.poll(lambda: driver.is_active(app, win, mw.TITLE), 10, "the main window to take the keyboard")
        win.display.key("alt+F4")
    else:
        win.close()
    assert app.wait_exit() == 0


# Under Wine, "／ih" (fullwidth solidus) and "∕ih" (division slash) look like
# "/ih"; read through the ANSI command line they turned into it.
@cases("args", wine=[["/IH"], ["-ih"], ["/ihx"], ["", "/ih"], ["x", "/ih"], ["\uff0fih"], ["\u2215ih"]],
       native=[["/IH"], ["-ih"], ["/ihx"], ["", "/ih"], ["x", "/ih"]])
def test_anything_but_ih_first_starts_the_normal_window(driver, args):
    app = driver.launch(*args)
    win = app.wait_window(mw.TITLE)
    assert not app.windows(mw.BOX_TITLE)
    mw.click(win, mw.CLOSE)
    assert app.wait_exit() == 0


@pytest.mark.drivers("native")
def test_a_device_option_without_a_path_is_refused_before_any_window(driver):
    app = driver.launch("--device")
    assert app.wait_exit() == 2
    assert "--device" in app.stderr()


@cases("display, named", native=[(":987", 'DISPLAY=":987"'), ("", "neither DISPLAY nor WAYLAND_DISPLAY")])
def test_without_a_display_it_says_which_display_failed(driver, display, named):
    app = driver.launch(env={"DISPLAY": display, "WAYLAND_DISPLAY": ""})
    assert app.wait_exit() == 1
    assert named in app.stderr(), app.stderr()


@pytest.mark.drivers("native")
def test_the_tx_lamp_has_its_tooltip(driver):
    app = driver.launch()
    win = app.wait_window(mw.TITLE)
    x, y, w, h = mw.LAMP
    assert driver.hover_tooltip(app, win, x + w // 2, y + h // 2) == "индикатор TX"


# The theme's two pictures in the main window at start-up, outer coordinates:
# the port box's arrow (its whole box) and the sound box's tick.
ARROW_BOX = (100, 32, 7, 19)
TICK_BOX = (183, 31, 14, 14)


@pytest.mark.drivers("native")
def test_the_arrow_and_the_tick_look_as_pictured_without_an_svg_renderer(driver):
    """At 100 % both come from bitmaps, not from the theme's SVGs: they must
    look as in the picture of the main window (drawn from the SVGs), within
    one level of a colour, and the program must not have loaded librsvg."""
    app = driver.launch()
    win = app.wait_window(mw.TITLE)
    shot = win.settled_screenshot()
    assert driver.sound_checked(app)
    picture = harness.ROOT / "docs" / "native-main-window.png"
    pictured = harness.Image.from_ppm(subprocess.run(["convert", str(picture), "ppm:-"], check=True,
                                                     capture_output=True).stdout)
    for box in (ARROW_BOX, TICK_BOX):
        now, then = shot.crop(*box).rgb, pictured.crop(*box).rgb
        assert now != bytes(len(now)) and len(now) == len(then)
        assert max(abs(a - b) for a, b in zip(now, then)) <= 1, f"{box} differs from the picture"
    assert "librsvg" not in Path(f"/proc/{app.program_pid()}/maps").read_text()


def shown_controls(record):
    """The controls of a window a user sees: visible, inside its client area."""
    cx, cy, cw, ch = record["client"]
    return [c for c in every_control(record["children"]) if c["visible"]
            and cx <= c["rect"][0] and c["rect"][0] + c["rect"][2] <= cx + cw
            and cy <= c["rect"][1] and c["rect"][1] + c["rect"][3] <= cy + ch]


@pytest.mark.drivers("native")
def test_every_control_tells_a_screen_reader_what_it_is(driver):
    app = driver.launch("--device", "/nonexistent/txrx-port")
    app.wait_window(mw.TITLE)
    main = shown_controls(nd.main_record(app))
    assert {(c["kind"], c["name"]) for c in main} == {
        ("label", "Порт"), ("combobox", "Порт"), ("level", "индикатор TX"), ("checkbox", "Звук TX -- RX"),
        ("button", "Помощь"), ("button", "Искать TX"), ("button", "Искать RX"), ("button", "Стоп"),
        ("button", "Закрыть"), ("group", ""), ("level", "RX")}
    # The lamp says it is dark, the gauge where its needle stands on its scale.
    (lamp,) = [c for c in main if c["name"] == "индикатор TX"]
    (gauge,) = [c for c in main if c["name"] == "RX"]
    assert (lamp["value"], lamp["maximum"], lamp["words"]) == (0, 1, "не горит")
    assert (gauge["value"], gauge["maximum"]) == (0, 5)
    assert nd.port_box(app)["text"] == "txrx-port", "the field says which port is picked"

    nd.click_control(app, "Помощь")
    app.wait_window(mw.HELP)
    shown = shown_controls(app.window(mw.HELP))
    assert {(c["kind"], c["name"]) for c in shown} >= {("picture", "рис.1"), ("label", "рис.1"),
                                                       ("button", "Выход")}
    assert [c["kind"] for c in shown if not c["name"]] == [], "a control without a name"


@pytest.mark.skipif(os.environ.get("E2E_UPDATE_DOCS") != "1", reason="set E2E_UPDATE_DOCS=1 to redraw the picture")
@cases("picture", wine=["main-window.png"], native=["native-main-window.png"])
def test_update_docs_main_window_picture(driver, picture):
    app = driver.launch()
    win = app.wait_window(mw.TITLE)
    win.display.xdotool("mousemove", 1, 1)  # no button under the pointer, lit as hovered
    win.settled_screenshot().save_png(harness.ROOT / "docs" / picture)
    mw.click(win, mw.CLOSE)
    assert app.wait_exit() == 0
