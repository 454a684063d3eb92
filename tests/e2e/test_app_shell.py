"""The program's entry, main window and ways of ending, run under Wine."""

import os

import pytest

import harness

MAIN_TITLE = "Прозвонка прошивочного кабеля"
BOX_TITLE = "Vextor Info"
CLOSE_BUTTON = (165, 133, 105, 20)
HELP_BUTTON = (165, 39, 105, 20)

WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_THICKFRAME, WS_SYSMENU, WS_CAPTION = 0x10000, 0x20000, 0x40000, 0x80000, 0xC00000


def client_rect(native, child):
    """A child's rectangle relative to its top-level window's client origin."""
    cx, cy = native["window"]["client"][:2]
    x, y, w, h = child["rect"]
    return x - cx, y - cy, w, h


def child_with_text(native, text):
    found = [c for c in native["children"] if c["text"] == text]
    assert len(found) == 1, f"{len(found)} controls with text {text!r}"
    return found[0]


def click_centre(win, rect):
    x, y, w, h = rect
    win.click_client(x + w // 2, y + h // 2)


def test_ih_shows_only_the_information_box(app_exe, wine, launch):
    app = launch(app_exe, "/ih")
    box = app.wait_window(BOX_TITLE)
    box.settled_screenshot().save_png(app.cwd / "ih-box.png")

    native = wine.native_window(BOX_TITLE)
    texts = [c["text"] for c in native["children"]]
    assert "Сделано в Vextor." in texts
    # The message box's own button, in Cyrillic letters as on a Russian Windows.
    assert [c["text"] for c in native["children"] if c["class"].lower() == "button"] == ["ОК"]
    assert wine.native_window(MAIN_TITLE) is None
    assert wine.native_window(MAIN_TITLE, visible=False) is None

    wine.display.key("Return")
    assert app.wait_exit() == 0


@pytest.mark.parametrize("size", [
    pytest.param((1024, 768), id="1024x768"),
    pytest.param((800, 600), id="800x600", marks=pytest.mark.screen(800, 600)),
])
def test_main_window_is_centred_dialog_with_its_buttons(app_exe, wine, launch, screen, size):
    app = launch(app_exe)
    win = app.wait_window(MAIN_TITLE)

    assert win.geometry() == harness.Rect((size[0] - 281) // 2, (size[1] - 188) // 2, 281, 188)
    native = wine.native_window(MAIN_TITLE)
    style = native["window"]["style"]
    assert style & WS_CAPTION == WS_CAPTION and style & WS_SYSMENU
    assert not style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
    assert client_rect(native, child_with_text(native, "Закрыть")) == CLOSE_BUTTON
    assert client_rect(native, child_with_text(native, "Помощь")) == HELP_BUTTON
    assert not app.windows(BOX_TITLE)


@pytest.mark.parametrize("how", ["Закрыть button", "close box", "WM_DELETE_WINDOW"])
def test_each_way_of_closing_ends_with_code_0(app_exe, launch, how):
    app = launch(app_exe)
    win = app.wait_window(MAIN_TITLE)
    if how == "Закрыть button":
        click_centre(win, CLOSE_BUTTON)
    elif how == "close box":
        win.click_close_box()
    else:
        win.close()
    assert app.wait_exit() == 0


# "／ih" (fullwidth solidus) and "∕ih" (division slash) look like "/ih"; read
# through the ANSI command line they turned into it.
@pytest.mark.parametrize("args", [["/IH"], ["-ih"], ["/ihx"], ["", "/ih"], ["x", "/ih"],
                                  ["\uff0fih"], ["\u2215ih"]], ids=ascii)
def test_anything_but_ih_first_starts_the_normal_window(app_exe, launch, args):
    app = launch(app_exe, *args)
    win = app.wait_window(MAIN_TITLE)
    assert not app.windows(BOX_TITLE)
    click_centre(win, CLOSE_BUTTON)
    assert app.wait_exit() == 0


@pytest.mark.skipif(os.environ.get("E2E_UPDATE_DOCS") != "1", reason="set E2E_UPDATE_DOCS=1 to redraw the picture")
def test_update_docs_main_window_picture(app_exe, launch):
    app = launch(app_exe)
    win = app.wait_window(MAIN_TITLE)
    win.display.xdotool("mousemove", 1, 1)  # no button under the pointer, lit as hovered
    win.settled_screenshot().save_png(harness.ROOT / "docs" / "main-window.png")
    click_centre(win, CLOSE_BUTTON)
    assert app.wait_exit() == 0
