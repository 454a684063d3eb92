"""Every text the user reads fits its control, measured in the control's own
font inside the program (Wine.text_extents), not judged from pictures: the
captions of both windows' buttons, labels and check box, each line of the help
text, and the port names in the port box's edit field. A wrong font in the
prefix (a wider fallback face) shows here as texts that do not fit. Each at
100 %, 150 % and 200 % display scaling (the prefix's LogPixels), where the
program is laid out larger and its fonts taken at the scaled height."""

import pytest

import main_window as mw

HELP = "Справка"
WS_VISIBLE = 0x10000000
BS_TYPEMASK, BS_CHECKBOX, BS_AUTOCHECKBOX = 0x0F, 0x02, 0x03
# A push button draws its caption inside a 2-pixel edge and the 1-pixel gap
# of its focus rectangle, on both sides.
PUSH_BUTTON_INSET = 2 * 3
# A check box's caption starts after its box, 13 pixels at 96 DPI and drawn
# in proportion (12 * dpi / 96 + 1), and half the width of "0" in its font
# (Windows' and Wine's spacing).
def check_mark(dpi):
    return 12 * dpi // 96 + 1


# The font each scale draws with: MS Sans Serif where the bitmap font has the
# height (8 pt is 11 px at 100 %, 16 px at 150 %: its 12 pt size), a scalable
# sans-serif where it has not (21 px at 200 %), never a bitmap size doubled.
FACES = {96: "MS Sans Serif", 144: "MS Sans Serif", 192: "Tahoma"}


def shown_controls(record):
    """Controls with a text that a user can see: visible and inside the client area."""
    cx, cy, cw, ch = record["window"]["client"]
    found = []
    for c in record["children"]:
        x, y, w, h = c["rect"]
        if c["style"] & WS_VISIBLE and c["text"] and cx <= x and x + w <= cx + cw and cy <= y and y + h <= cy + ch:
            found.append(c)
    return found


def room(control, zero_width, dpi=96):
    """The width a line of the control's text may take."""
    width = control["client"][2]
    if control["class"].lower() == "button":
        kind = control["style"] & BS_TYPEMASK
        if kind in (BS_CHECKBOX, BS_AUTOCHECKBOX):
            return width - check_mark(dpi) - zero_width // 2
        return width - PUSH_BUTTON_INSET
    if control["class"].lower() == "edit":
        left, right = control["margins"]
        return width - left - right
    return width


def misfits(wine, lines, dpi=96, faces=None):
    """(control, line) pairs measured; returns the descriptions of those that do not
    fit. The faces measured in are added to `faces`, when given."""
    hwnds = {c["hwnd"] for c, _ in lines}
    zeros = {m["hwnd"]: m["cx"] for m in wine.text_extents([(hwnd, "0") for hwnd in hwnds])}
    measured = wine.text_extents([(c["hwnd"], line) for c, line in lines])
    found = []
    for (control, line), m in zip(lines, measured):
        assert m["cx"] > 0, f"the program did not measure {line!r}"
        if faces is not None:
            faces.add(m["face"])
        count = len(control["text"].split("\r\n")) if control["class"] == "Static" else 1
        width, height = room(control, zeros[control["hwnd"]], dpi), control["client"][3]
        if m["cx"] > width or m["cy"] * count > height:
            found.append(f"{line!r}: {m['cx']} x {m['cy'] * count} px in {m['face']!r}, "
                         f"the {control['class']} has {width} x {height}")
    return found


@pytest.fixture(params=[96, 144, 192], ids=["100%", "150%", "200%"])
def dpi(request, wine):
    """The display's resolution the program is started with."""
    wine.set_dpi(request.param)
    yield request.param
    wine.kill_apps()
    wine.set_dpi(None)


@pytest.fixture
def windows(app_exe, wine, launch, dpi):
    """The main window's and the (hidden) help window's inspector records."""
    app = launch(app_exe)
    app.wait_window(mw.TITLE)
    return wine.native_window(mw.TITLE), wine.native_window(HELP, visible=False)


def test_every_caption_and_help_line_fits_its_control(wine, windows, dpi):
    main, help_window = windows
    lines = []
    for record in (main, help_window):
        for control in shown_controls(record):
            if control["class"].lower() in ("button", "static"):
                lines += [(control, line) for line in control["text"].split("\r\n") if line]
    captions = [line for _, line in lines]
    assert {"Порт", "Звук TX -- RX", "Помощь", "Искать TX", "Искать RX", "Стоп", "Закрыть",
            "рис.1", "Выход", "1) любой светодиод;"} <= set(captions), captions
    assert "Удачной прошивки, и пусть всё получится с первого раза!" in captions, "the whole help text"
    faces = set()
    assert misfits(wine, lines, dpi, faces) == []
    assert faces == {FACES[dpi]}


def test_the_captions_of_a_search_that_sends_nothing_fit_both_search_buttons(wine, windows):
    main, _ = windows
    buttons = [c for c in main["children"] if c["text"] in ("Искать TX", "Искать RX")]
    assert len(buttons) == 2
    lines = [(b, caption) for b in buttons for caption in mw.held_captions()]
    assert len(lines) >= 10
    assert misfits(wine, lines) == []


@pytest.mark.parametrize("numbers", [
    pytest.param(range(1, 10), id="COM1-COM9"),
    # "COM10" to "COM99" are 36 px in MS Sans Serif 8 pt: the reason the
    # port box is 60 px wide rather than 55 (an edit field of 32 px).
    pytest.param(range(10, 100), id="COM10-COM99"),
])
def test_port_names_fit_the_port_box(wine, windows, numbers, dpi):
    main, _ = windows
    (box,) = [c for c in main["children"] if c["class"].lower() == "combobox"]
    (field,) = [c for c in main["children"] if c["class"].lower() == "edit" and c["parent"] == box["hwnd"]]
    assert misfits(wine, [(field, f"COM{n}") for n in numbers], dpi) == []
