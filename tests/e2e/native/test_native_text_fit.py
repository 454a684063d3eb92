"""Every text the user reads in the native program fits its control, measured
in the control's own font inside the program (the window tree's need and
room), as the Wine suite's test_text_fit.py measures the Windows program: the
captions of both windows' buttons, labels and check box, every line of the
help text, and port names in the port box's field. Each at 100 %, at 150 %
(the desktop's text scaling, GDK_DPI_SCALE) and at 200 % (GTK's own scale,
GDK_SCALE), where the program is laid out larger."""

import pytest

import native_window as nw

HELP = "Справка"

SCALES = [
    pytest.param({}, id="100%"),
    pytest.param({"GDK_DPI_SCALE": "1.5"}, id="150% text"),
    pytest.param({"GDK_SCALE": "2"}, id="200% GTK"),
]


def inside(record, control):
    cx, cy, cw, ch = record["client"]
    x, y, w, h = control["rect"]
    return cx <= x and x + w <= cx + cw and cy <= y and y + h <= cy + ch


@pytest.mark.parametrize("scale", SCALES)
def test_every_caption_and_help_line_fits_its_control(launch, scale):
    app = launch(env=scale)
    app.wait_window(nw.TITLE)
    nw.click_control(app, "Помощь")  # laid out once shown
    app.wait_window(HELP)
    misfits, captions = [], []
    for record in (app.window(nw.TITLE), app.window(HELP)):
        for c in record["children"]:
            if "need" not in c or not c["text"] or not c["visible"] or not inside(record, c):
                continue
            captions += c["text"].split("\n")
            (nw_, nh), (rw, rh) = c["need"], c["room"]
            if nw_ > rw or nh > rh:
                misfits.append(f"{c['text'][:40]!r}: needs {nw_} x {nh}, has {rw} x {rh}")
    assert {"Порт", "Звук TX -- RX", "Помощь", "Искать TX", "Искать RX", "Стоп", "Закрыть", "рис.1", "Выход",
            "1) любой светодиод;"} <= set(captions), captions
    assert "Удачной прошивки, и пусть всё получится с первого раза!" in captions, "the whole help text"
    assert misfits == []


def measured(launch, names, scale):
    app = launch(env=dict(scale, TXRX_INSPECT_TEXTS="\n".join(names)))
    app.wait_window(nw.TITLE)
    box = nw.port_box(app)
    return [(text, width) for text, width, _ in box["measured"]], box["room"][0]


@pytest.mark.parametrize("scale", SCALES)
@pytest.mark.parametrize("names", [
    pytest.param([f"{kind}{n}" for kind in ("ttyS", "ttyUSB", "ttyACM") for n in range(10)], id="one digit"),
    pytest.param([f"{kind}{n}" for kind in ("ttyUSB", "ttyACM") for n in range(10, 100)], id="two digits"),
])
def test_port_names_fit_the_port_box(launch, names, scale):
    widths, room = measured(launch, names, scale)
    assert [t for t, _ in widths] == names
    assert [f"{t}: {w} px" for t, w in widths if w > room] == [], f"the field has {room} px"


def test_the_captions_of_a_search_that_sends_nothing_fit_both_search_buttons(launch):
    captions = nw.held_captions()
    app = launch(env={"TXRX_INSPECT_TEXTS": "\n".join(captions)})
    app.wait_window(nw.TITLE)
    buttons = [c for c in nw.controls(app) if c["text"] in ("Искать TX", "Искать RX")]
    assert len(buttons) == 2
    misfits = [f"{t!r} in {b['text']!r}: {w} x {h}, has {b['room']}" for b in buttons for t, w, h in b["measured"]
               if w > b["room"][0] or h > b["room"][1]]
    assert [t for t, _, _ in buttons[0]["measured"]] == captions
    assert misfits == []
