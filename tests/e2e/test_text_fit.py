"""Every text the user reads fits its control, on both builds, measured in
the control's own font inside the program, not judged from pictures (under
Wine through a hook DLL, Wine.text_extents; natively through a GTK module
the test loads, NativeApp.text_extents): the captions of both windows'
buttons, labels and check box, each line of the help text, the captions of
a search that sends nothing, and the port names in the port box's edit
field. Each at 100 %, 150 % and 200 % display scaling: the prefix's
LogPixels under Wine, where the program takes its fonts at the scaled
height; natively the desktop's text scaling (GDK_DPI_SCALE) and GTK's own
scale (GDK_SCALE). A wrong font (a wider fallback face) shows here as texts
that do not fit."""

import pytest

import main_window as mw
import native_driver as nd
from conftest import cases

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


# The font each scale draws with under Wine: MS Sans Serif where the bitmap
# font has the height (8 pt is 11 px at 100 %, 16 px at 150 %: its 12 pt
# size), a scalable sans-serif where it has not (21 px at 200 %), never a
# bitmap size doubled.
FACES = {96: "MS Sans Serif", 144: "MS Sans Serif", 192: "Tahoma"}

# The scales each build is started at, (setting, name): LogPixels, or the
# environment.
WINE_SCALES = [(96, "100%"), (144, "150%"), (192, "200%")]
NATIVE_SCALES = [({}, "100%"), ({"GDK_DPI_SCALE": "1.5"}, "150% text"), ({"GDK_SCALE": "2"}, "200% GTK")]
SCALES = {"wine": [pytest.param(s, id=name) for s, name in WINE_SCALES],
          "native": [pytest.param(s, id=name) for s, name in NATIVE_SCALES]}


# ---------------------------------------------------------------- under Wine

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


# ---------------------------------------------------------------- natively

def inside(record, control):
    cx, cy, cw, ch = record["client"]
    x, y, w, h = control["rect"]
    return cx <= x and x + w <= cx + cw and cy <= y and y + h <= cy + ch


def native_misfits(app, requests):
    """(control, text) pairs measured in the program, the empty text for the
    one the control shows; the descriptions of those that do not fit."""
    answers = app.text_extents(requests)
    assert [m.get("error") for m in answers if "size" not in m or m["size"][0] <= 0] == [], "each one measured"
    return [f"{(t or c['text'])[:40]!r} in {c['text'][:20]!r}: needs {m['size'][0]} x {m['size'][1]}, "
            f"has {m['room'][0]} x {m['room'][1]}"
            for (c, t), m in zip(requests, answers) if m["size"][0] > m["room"][0] or m["size"][1] > m["room"][1]]


# ---------------------------------------------------------------- both

@pytest.fixture
def started_at(driver):
    """started_at(scale) -> the program showing its main window at that
    scale, the help window laid out too (natively once it is shown)."""
    def start(scale):
        if driver.name == "wine":
            driver.wine.set_dpi(scale)
            app = driver.launch()
            app.wait_window(mw.TITLE)
            return app
        app = driver.launch(env=scale, measure=True)
        app.wait_window(mw.TITLE)
        return app
    yield start
    if driver.name == "wine":
        driver.wine.kill_apps()
        driver.wine.set_dpi(None)


@cases("scale", **SCALES)
def test_every_caption_and_help_line_fits_its_control(driver, started_at, scale):
    app = started_at(scale)
    if driver.name == "wine":
        wine = driver.wine
        lines = []
        for record in (wine.native_window(mw.TITLE), wine.native_window(mw.HELP, visible=False)):
            for control in shown_controls(record):
                if control["class"].lower() in ("button", "static"):
                    lines += [(control, line) for line in control["text"].split("\r\n") if line]
        captions = [line for _, line in lines]
        faces = set()
        found = misfits(wine, lines, scale, faces)
        assert faces == {FACES[scale]}
    else:
        nd.click_control(app, "Помощь")  # laid out once shown
        app.wait_window(mw.HELP)
        captions, requests = [], []
        for record in (app.window(mw.TITLE), app.window(mw.HELP)):
            shown = [c for c in record["children"] if c["kind"] in ("label", "button", "checkbox")
                     and c["text"] and c["visible"] and inside(record, c)]
            captions += [line for c in shown for line in c["text"].split("\n")]
            requests += [(c, "") for c in shown]
        found = native_misfits(app, requests)
    assert {"Порт", "Звук TX -- RX", "Помощь", "Искать TX", "Искать RX", "Стоп", "Закрыть",
            "рис.1", "Выход", "1) любой светодиод;"} <= set(captions), captions
    assert "Удачной прошивки, и пусть всё получится с первого раза!" in captions, "the whole help text"
    assert found == []


@cases("scale", wine=SCALES["wine"], native=SCALES["native"][:1])
def test_the_captions_of_a_search_that_sends_nothing_fit_both_search_buttons(driver, started_at, scale):
    app = started_at(scale)
    captions = mw.held_captions()
    if driver.name == "wine":
        buttons = [c for c in driver.wine.native_window(mw.TITLE)["children"]
                   if c["text"] in ("Искать TX", "Искать RX")]
        assert len(buttons) == 2
        lines = [(b, caption) for b in buttons for caption in captions]
        assert len(lines) >= 10
        assert misfits(driver.wine, lines) == []
    else:
        buttons = [c for c in nd.controls(app) if c["text"] in ("Искать TX", "Искать RX")]
        assert len(buttons) == 2
        assert native_misfits(app, [(b, t) for b in buttons for t in captions]) == []


ONE_DIGIT = [f"{kind}{n}" for kind in ("ttyS", "ttyUSB", "ttyACM") for n in range(10)]
TWO_DIGITS = [f"{kind}{n}" for kind in ("ttyUSB", "ttyACM") for n in range(10, 100)]


@cases("scale, names",
       # "COM10" to "COM99" are 36 px in MS Sans Serif 8 pt: the reason the
       # port box is 60 px wide rather than 55 (an edit field of 32 px).
       wine=[pytest.param(dpi, [f"COM{n}" for n in numbers], id=f"{name}-{which}") for dpi, name in WINE_SCALES
             for which, numbers in (("COM1-COM9", range(1, 10)), ("COM10-COM99", range(10, 100)))],
       native=[pytest.param(env, names, id=f"{name}-{which}") for env, name in NATIVE_SCALES
               for which, names in (("one digit", ONE_DIGIT), ("two digits", TWO_DIGITS))])
def test_port_names_fit_the_port_box(driver, started_at, scale, names):
    app = started_at(scale)
    if driver.name == "wine":
        field = driver.port_box(app)["field"]
        assert misfits(driver.wine, [(field, name) for name in names], scale) == []
    else:
        field = nd.text_holder(nd.port_box(app))
        assert native_misfits(app, [(field, name) for name in names]) == [], "the port box's field"
