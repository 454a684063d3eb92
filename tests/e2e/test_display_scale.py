"""The Windows program on a scaled display. Wine tells a program that declares
itself DPI-aware the prefix's LogPixels, as Windows tells it the monitor's
resolution: the windows are then laid out larger in proportion, each control
at its scaled rectangle (the text-fit check at each scale is test_text_fit.py);
absurd resolutions are taken as the nearest sensible scale; a resolution
change while a search runs lays the window out again without disturbing the
search's ticks; where no scalable sans-serif is installed, the bitmap font is
taken at its nearest size and the layout stays as it is."""

import os

import pytest

import harness
import main_window as mw
import test_text_fit as fit

# The main window's client area at 100 %: its 281 x 188 outer size less
# Wine's dialog frame (3 px borders, a 19 px title bar).
CLIENT = (275, 163)
# Every control of the main window the user sees, in logical pixels.
CONTROLS = [mw.PORT_LABEL, mw.PORT_BOX, mw.LAMP, mw.SOUND_BOX, mw.SEARCH_TX, mw.SEARCH_RX, mw.STOP,
            mw.CLOSE, mw.GAUGE, (165, 39, 105, 20)]


def device(length, factor):
    """A logical length in device pixels, rounded to the nearest (platform/scale.h)."""
    return int(length * factor + 0.5)


def client_rects(record):
    """The main window's controls' rectangles relative to its client area."""
    cx, cy = record["window"]["client"][:2]
    return [(c["class"].lower(), (c["rect"][0] - cx, c["rect"][1] - cy, c["rect"][2], c["rect"][3]))
            for c in record["children"] if c["parent"] == record["window"]["hwnd"]]


def assert_laid_out_at(record, factor):
    assert tuple(record["window"]["client"][2:]) == (device(CLIENT[0], factor), device(CLIENT[1], factor))
    rects = client_rects(record)
    for logical in CONTROLS:
        want = tuple(device(v, factor) for v in logical)
        # A combo box's height is its field's, which the system decides.
        found = [r for kind, r in rects if (r[:3] == want[:3] if kind == "combobox" else r == want)]
        assert found, f"no control at {want} (logical {logical}) among {rects}"


@pytest.fixture
def at_dpi(wine):
    """Starts programs at a resolution: at_dpi(144); Wine's default again afterwards."""
    yield wine.set_dpi
    wine.kill_apps()
    wine.set_dpi(None)


@pytest.mark.parametrize("dpi, factor", [
    pytest.param(144, 1.5, id="150%"),
    pytest.param(192, 2, id="200%"),
    # Absurd values: Wine takes 0 for its default; 960 (1000 %) is held at 4.
    pytest.param(0, 1, id="LogPixels 0"),
    pytest.param(960, 4, id="LogPixels 960"),
])
def test_the_main_window_is_laid_out_larger_in_proportion(app_exe, wine, launch, at_dpi, dpi, factor):
    at_dpi(dpi)
    app = launch(app_exe)
    app.wait_window(mw.TITLE)
    assert_laid_out_at(wine.native_window(mw.TITLE), factor)


def test_a_resolution_change_during_a_tx_search_keeps_the_ticks(app_exe, wine, launch, serial_pairs, figure):
    wine.dpichange_fixture()  # built before the search, not beside it
    port = mw.with_ports(wine, serial_pairs)
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    mw.pick_port(wine, main, "COM5")
    mw.click(main, mw.SEARCH_TX)
    port.peer.wait_bursts(2, timeout=10, gap=0.3)
    hwnd = wine.native_window(mw.TITLE)["window"]["hwnd"]

    # Onto a monitor at 150 %, and back, each in the middle of the search.
    for dpi, factor in ((144, 1.5), (96, 1)):
        took = wine.change_dpi(hwnd, dpi)
        figure(f"resolution change to {dpi} DPI during a TX search: laid out and painted in {took} ms")
        record = wine.native_window(mw.TITLE)
        assert_laid_out_at(record, factor)
        (tx,) = [c for c in record["children"] if c["text"] in ("TX включён", "Искать TX")]
        assert tx["text"] == "TX включён", "the search goes on"
        port.peer.wait_bursts(len(port.peer.bursts(0.3)) + 2, timeout=10, gap=0.3)

    bursts = port.peer.bursts(0.3)
    assert all(b.data == bytes(325) for b in bursts[:-1]), [len(b.data) for b in bursts]
    gaps = [round(b.start - a.start, 3) for a, b in zip(bursts, bursts[1:])]
    assert len(gaps) >= 5 and all(0.6 < g < 1.1 for g in gaps), gaps
    figure(f"TX block gaps across two resolution changes: {min(gaps):.3f} to {max(gaps):.3f} s (800 ms ticks)")


def test_without_a_scalable_font_the_bitmap_font_keeps_its_nearest_size(app_exe, wine, launch, at_dpi):
    # At 200 % MS Sans Serif has no 21 px size; with neither Microsoft Sans
    # Serif nor Tahoma installed, its 16 px size is taken, in the same layout.
    with wine.fonts_hidden("tahoma.ttf", "tahomabd.ttf"):
        at_dpi(192)
        app = launch(app_exe)
        app.wait_window(mw.TITLE)
        main = wine.native_window(mw.TITLE)
        assert_laid_out_at(main, 2)
        lines = [(c, c["text"]) for c in fit.shown_controls(main)
                 if c["class"].lower() in ("button", "static") and c["text"]]
        faces = set()
        assert fit.misfits(wine, lines, 192, faces) == []
        assert faces == {"MS Sans Serif"}
        (button,) = [c for c, text in lines if text == "Помощь"]
        (measured,) = wine.text_extents([(button["hwnd"], "Помощь")])
        assert measured["cy"] == 20, "the 16 px size (12 pt), 20 px a line"


@pytest.mark.skipif(os.environ.get("E2E_UPDATE_DOCS") != "1", reason="set E2E_UPDATE_DOCS=1 to redraw the picture")
def test_update_docs_main_window_picture_at_150(app_exe, launch, at_dpi):
    at_dpi(144)
    app = launch(app_exe)
    win = app.wait_window(mw.TITLE)
    win.settled_screenshot().save_png(harness.ROOT / "docs" / "main-window-150.png")
