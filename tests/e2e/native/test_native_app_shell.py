"""The native program's entry, main window and ways of ending: the Wine
suite's test_app_shell.py scenarios on GTK."""

import os
import signal
import subprocess
from pathlib import Path

import pytest

import harness
import native_window as nw
from native_app import client_rect

BOX_TITLE = "Vextor Info"
HELP_BUTTON = (165, 39, 105, 20)


def test_ih_shows_only_the_information_box(launch):
    app = launch("/ih")
    box = app.wait_window(BOX_TITLE)
    box.settled_screenshot().save_png(app.cwd / "ih-box.png")
    record = app.window(BOX_TITLE)
    assert record["kind"] == "dialog"
    texts = [c["text"] for c in record["children"] if c["kind"] == "label"]
    assert "Сделано в Vextor." in texts
    buttons = [c["text"].replace("_", "") for c in record["children"] if c["kind"] == "button" and c["text"]]
    assert buttons == ["OK"]
    assert not [w for w in app.inspect() if w["title"] == nw.TITLE]

    harness.poll(lambda: app.window(BOX_TITLE)["active"], 10, "the box to take the keyboard")
    box.display.key("Return")
    assert app.wait_exit() == 0


@pytest.mark.parametrize("size", [
    pytest.param((1024, 768), id="1024x768"),
    pytest.param((800, 600), id="800x600", marks=pytest.mark.screen(800, 600)),
])
def test_main_window_is_centred_with_the_windows_geometry(launch, screen, size):
    app = launch()
    win = app.wait_window(nw.TITLE)
    assert win.geometry() == harness.Rect((size[0] - 281) // 2, (size[1] - 188) // 2, 281, 188)
    record = nw.main_record(app)
    x, y = record["rect"][:2]
    assert [record["client"][0] - x, record["client"][1] - y] == list(harness.DIALOG_CLIENT_OFFSET)
    assert record["client"][2:] == [275, 163]
    expected = {"Закрыть": nw.CLOSE, "Помощь": HELP_BUTTON, "Искать TX": nw.SEARCH_TX, "Искать RX": nw.SEARCH_RX,
                "Стоп": nw.STOP, "Порт": nw.PORT_LABEL, "Звук TX -- RX": nw.SOUND_BOX}
    found = {c["text"]: client_rect(record, c) for c in record["children"] if c["text"] in expected}
    assert found == expected
    assert client_rect(record, nw.port_box(app)) == nw.PORT_BOX
    assert record["active"]
    assert not app.windows(BOX_TITLE)


@pytest.mark.parametrize("how", ["Закрыть button", "close box", "WM_DELETE_WINDOW", "alt+F4",
                                 "SIGTERM", "SIGINT", "SIGHUP"])
def test_each_way_of_closing_ends_with_code_0(launch, how):
    app = launch()
    win = app.wait_window(nw.TITLE)
    if how.startswith("SIG"):  # a shutdown, Ctrl+C in its terminal, the terminal closed
        os.kill(app.program_pid(), getattr(signal, how))
    elif how == "Закрыть button":
        nw.click(win, nw.CLOSE)
    elif how == "close box":
        win.click_close_box()
    elif how == "alt+F4":
        harness.poll(lambda: nw.main_record(app)["active"], 10, "the main window to take the keyboard")
        win.display.key("alt+F4")
    else:
        win.close()
    assert app.wait_exit() == 0


@pytest.mark.parametrize("args", [["/IH"], ["-ih"], ["/ihx"], ["", "/ih"], ["x", "/ih"]], ids=repr)
def test_anything_but_ih_first_starts_the_normal_window(launch, args):
    app = launch(*args)
    win = app.wait_window(nw.TITLE)
    assert not app.windows(BOX_TITLE)
    nw.click(win, nw.CLOSE)
    assert app.wait_exit() == 0


def test_a_device_option_without_a_path_is_refused_before_any_window(launch):
    app = launch("--device")
    assert app.wait_exit() == 2
    assert "--device" in app.stderr()


@pytest.mark.parametrize("display, named", [(":987", 'DISPLAY=":987"'), ("", "neither DISPLAY nor WAYLAND_DISPLAY")])
def test_without_a_display_it_says_which_display_failed(launch, display, named):
    app = launch(env={"DISPLAY": display, "WAYLAND_DISPLAY": ""})
    assert app.wait_exit() == 1
    assert named in app.stderr(), app.stderr()


def test_the_tx_lamp_has_its_tooltip(launch):
    app = launch()
    win = app.wait_window(nw.TITLE)
    x, y, w, h = nw.LAMP
    assert nw.hover_tooltip(app, win, x + w // 2, y + h // 2) == "индикатор TX"


# The theme's two pictures in the main window at start-up, outer coordinates:
# the port box's arrow (its whole box) and the sound box's tick.
ARROW_BOX = (100, 32, 7, 19)
TICK_BOX = (183, 31, 14, 14)


def test_the_arrow_and_the_tick_look_as_pictured_without_an_svg_renderer(launch):
    """At 100 % both come from bitmaps, not from the theme's SVGs: they must
    look as in the picture of the main window (drawn from the SVGs), within
    one level of a colour, and the program must not have loaded librsvg."""
    app = launch()
    win = app.wait_window(nw.TITLE)
    shot = win.settled_screenshot()
    assert nw.sound_checked(app)
    picture = harness.ROOT / "docs" / "native-main-window.png"
    pictured = harness.Image.from_ppm(subprocess.run(["convert", str(picture), "ppm:-"], check=True,
                                                     capture_output=True).stdout)
    for box in (ARROW_BOX, TICK_BOX):
        now, then = shot.crop(*box).rgb, pictured.crop(*box).rgb
        assert now != bytes(len(now)) and len(now) == len(then)
        assert max(abs(a - b) for a, b in zip(now, then)) <= 1, f"{box} differs from the picture"
    assert "librsvg" not in Path(f"/proc/{app.program_pid()}/maps").read_text()


@pytest.mark.skipif(os.environ.get("E2E_UPDATE_DOCS") != "1", reason="set E2E_UPDATE_DOCS=1 to redraw the picture")
def test_update_docs_main_window_picture(launch):
    app = launch()
    win = app.wait_window(nw.TITLE)
    win.settled_screenshot().save_png(harness.ROOT / "docs" / "native-main-window.png")
    nw.click(win, nw.CLOSE)
    assert app.wait_exit() == 0
