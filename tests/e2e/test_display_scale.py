"""The program on a scaled display, on both builds: the windows are laid out
larger in proportion, each control at its scaled rectangle, and absurd
settings are taken as the nearest sensible scale (1 to 4); the text fit at
each scale is test_text_fit.py.

Under Wine a program that declares itself DPI-aware is told the prefix's
LogPixels, as Windows tells it the monitor's resolution; a resolution
change while a search runs lays the window out again without disturbing
the search's ticks; where no scalable sans-serif is installed, the bitmap
font is taken at its nearest size and the layout stays as it is.

Natively the desktop's text scaling (GDK_DPI_SCALE, GNOME's text-scaling
factor) lays the windows out larger, GTK's own scale (GDK_SCALE) on top of
it; the gauge is drawn at the device's resolution, not enlarged; the title
bar's icon is the icon's own image of the size it shows at; and every
caption keeps a contrast of at least 4.5 : 1 against its background, in the
light theme and under Adwaita:dark."""

import os
import sys

import pytest

import harness
import main_window as mw
import native_driver as nd
import test_text_fit as fit
from conftest import cases

sys.path.insert(0, str(harness.ROOT / "tests" / "packaging"))
from images import ico_entries, over, read_icon_image, resample  # noqa: E402

# The main window's client area at 100 %: its 281 x 188 outer size less the
# dialog frame (3 px borders, a 19 px title bar).
CLIENT = (275, 163)
# Every control of the main window the user sees, in logical pixels.
CONTROLS = [mw.PORT_LABEL, mw.PORT_BOX, mw.LAMP, mw.SOUND_BOX, mw.SEARCH_TX, mw.SEARCH_RX, mw.STOP,
            mw.CLOSE, mw.GAUGE, mw.HELP_BUTTON]


def device(length, factor):
    """A logical length in device (natively GTK's) pixels, rounded to the nearest (platform/scale.h)."""
    return int(length * factor + 0.5)


def assert_laid_out_at(driver, record, factor):
    assert tuple(record["client"][2:]) == (device(CLIENT[0], factor), device(CLIENT[1], factor))
    cx, cy = record["client"][:2]
    rects = [(c["kind"], (c["rect"][0] - cx, c["rect"][1] - cy, c["rect"][2], c["rect"][3]))
             for c in record["controls"]]
    for logical in CONTROLS:
        want = tuple(device(v, factor) for v in logical)
        # Under Wine a combo box's height is its field's, which the system decides.
        found = [r for kind, r in rects
                 if (r[:3] == want[:3] if kind == "combobox" and driver.name == "wine" else r == want)]
        assert found, f"no control at {want} (logical {logical}) among {rects}"


@pytest.fixture
def at_dpi(driver):
    """Starts programs at a resolution: at_dpi(144); Wine's default again afterwards."""
    yield driver.wine.set_dpi
    driver.wine.kill_apps()
    driver.wine.set_dpi(None)


@cases("setting, layout, gtk",
       wine=[pytest.param(144, 1.5, 1, id="150%"),
             pytest.param(192, 2, 1, id="200%"),
             # Absurd values: Wine takes 0 for its default; 960 (1000 %) is held at 4.
             pytest.param(0, 1, 1, id="LogPixels 0"),
             pytest.param(960, 4, 1, id="LogPixels 960")],
       native=[pytest.param({"GDK_DPI_SCALE": "1.5"}, 1.5, 1, id="text 150%"),
               pytest.param({"GDK_DPI_SCALE": "1.25"}, 1.25, 1, id="text 125%"),
               pytest.param({"GDK_SCALE": "2"}, 1, 2, id="GTK 200%"),
               pytest.param({"GDK_SCALE": "2", "GDK_DPI_SCALE": "1.5"}, 1.5, 2, id="GTK 200% and text 150%"),
               # Absurd factors: the nearest sensible one, 1 to 4.
               pytest.param({"GDK_DPI_SCALE": "10"}, 4, 1, id="text 1000%"),
               pytest.param({"GDK_DPI_SCALE": "0"}, 1, 1, id="text 0"),
               pytest.param({"GDK_DPI_SCALE": "-1"}, 1, 1, id="text -1"),
               pytest.param({"GDK_SCALE": "10"}, 1, 4, id="GTK 10"),
               pytest.param({"GDK_SCALE": "-1"}, 1, 1, id="GTK -1"),
               pytest.param({"GDK_SCALE": "2", "GDK_DPI_SCALE": "3"}, 2, 2, id="GTK 2 and text 3")])
def test_the_main_window_is_laid_out_larger_in_proportion(driver, request, setting, layout, gtk):
    if driver.name == "wine":
        request.getfixturevalue("at_dpi")(setting)
        app = driver.launch()
    else:
        app = driver.launch(env=setting)
    win = app.wait_window(mw.TITLE)
    assert_laid_out_at(driver, driver.window(app, mw.TITLE), layout)
    if driver.name == "native":
        # GTK's scale takes whole device pixels per pixel of its own, frame included.
        assert app.scale(mw.TITLE) == gtk
        g = win.geometry()
        assert (g.width, g.height) == (gtk * (device(CLIENT[0], layout) + 2 * device(3, layout)),
                                       gtk * (device(CLIENT[1], layout) + device(19, layout) + 2 * device(3, layout)))


@pytest.mark.drivers("wine")
def test_a_resolution_change_during_a_tx_search_keeps_the_ticks(driver, figure):
    wine = driver.wine
    wine.dpichange_fixture()  # built before the search, not beside it
    ports = driver.ports()
    app = driver.launch()
    main = app.wait_window(mw.TITLE)
    driver.pick_port(app, main, ports.name)
    mw.click(main, mw.SEARCH_TX)
    ports.pair.peer.wait_bursts(2, timeout=10, gap=0.3)
    hwnd = wine.native_window(mw.TITLE)["window"]["hwnd"]

    # Onto a monitor at 150 %, and back, each in the middle of the search.
    for dpi, factor in ((144, 1.5), (96, 1)):
        took = wine.change_dpi(hwnd, dpi)
        figure(f"resolution change to {dpi} DPI during a TX search: laid out and painted in {took} ms")
        record = driver.window(app, mw.TITLE)
        assert_laid_out_at(driver, record, factor)
        (tx,) = [c for c in record["controls"] if c["text"] in ("TX включён", "Искать TX")]
        assert tx["text"] == "TX включён", "the search goes on"
        ports.pair.peer.wait_bursts(len(ports.pair.peer.bursts(0.3)) + 2, timeout=10, gap=0.3)

    bursts = ports.pair.peer.bursts(0.3)
    assert all(b.data == bytes(325) for b in bursts[:-1]), [len(b.data) for b in bursts]
    gaps = [round(b.start - a.start, 3) for a, b in zip(bursts, bursts[1:])]
    assert len(gaps) >= 5 and all(0.6 < g < 1.1 for g in gaps), gaps
    figure(f"TX block gaps across two resolution changes: {min(gaps):.3f} to {max(gaps):.3f} s (800 ms ticks)")


@pytest.mark.drivers("wine")
def test_without_a_scalable_font_the_bitmap_font_keeps_its_nearest_size(driver, at_dpi):
    # At 200 % MS Sans Serif has no 21 px size; with neither Microsoft Sans
    # Serif nor Tahoma installed, its 16 px size is taken, in the same layout.
    wine = driver.wine
    with wine.fonts_hidden("tahoma.ttf", "tahomabd.ttf"):
        at_dpi(192)
        app = driver.launch()
        app.wait_window(mw.TITLE)
        assert_laid_out_at(driver, driver.window(app, mw.TITLE), 2)
        main = wine.native_window(mw.TITLE)
        lines = [(c, c["text"]) for c in fit.shown_controls(main)
                 if c["class"].lower() in ("button", "static") and c["text"]]
        faces = set()
        assert fit.misfits(wine, lines, 192, faces) == []
        assert faces == {"MS Sans Serif"}
        (button,) = [c for c, text in lines if text == "Помощь"]
        (measured,) = wine.text_extents([(button["hwnd"], "Помощь")])
        assert measured["cy"] == 20, "the 16 px size (12 pt), 20 px a line"


def gauge_picture(app, win):
    """The dial inside the gauge panel's 8 px frame, as the screen shows it."""
    record = nd.main_record(app)
    (panel,) = [c for c in record["children"] if c["kind"] == "group" and c["rect"][2] == mw.GAUGE[2]]
    scale = app.scale(mw.TITLE)
    x, y, w, h = (v * scale for v in panel["rect"])
    m = 8 * scale
    win.settled_screenshot()
    return app.display.screenshot().crop(x + m, y + m, w - 2 * m, h - 2 * m)


@pytest.mark.drivers("native")
def test_at_gtk_scale_2_the_gauge_is_drawn_at_the_devices_resolution(driver, figure):
    app = driver.launch()
    one = gauge_picture(app, app.wait_window(mw.TITLE))
    app.kill()
    app = driver.launch(env={"GDK_SCALE": "2"})
    two = gauge_picture(app, app.wait_window(mw.TITLE))
    assert (two.width, two.height) == (2 * one.width, 2 * one.height)
    # The 100 % picture enlarged two times, however smoothly, stays within a
    # few steps of its pixels; one drawn anew for the device's pixels has
    # edges, glyphs and the needle where the enlargement has none.
    unlike = sum(1 for y in range(two.height) for x in range(two.width)
                 if max(abs(a - b) for a, b in zip(two.pixel(x, y), one.pixel(x // 2, y // 2))) > 96)
    share = unlike / (two.width * two.height)
    figure(f"gauge at GDK_SCALE=2: {share:.2%} of its pixels unlike the 100 % picture enlarged "
           "(an enlargement by GTK: 0.03 %)")
    assert share > 0.005, "the gauge is the 100 % picture enlarged"


def icon_images():
    data = (harness.ROOT / "resources" / "icon0.ico").read_bytes()
    return {size: read_icon_image(image)[1] for size, _, image in ico_entries(data)}


def icon_difference(shot, art, size, x, y, ground_x):
    """Mean difference per channel (0..255) between the screenshot at (x, y)
    and a size x size image laid over the title bar, whose colour each row
    takes from the bar left of the icon."""
    total = 0
    for i, pixel in enumerate(art):
        row = y + i // size
        drawn = over([pixel], shot.pixel(ground_x, row))[0]
        total += sum(abs(a - b) for a, b in zip(shot.pixel(x + i % size, row), drawn))
    return total / (3 * size * size)


# The icon's place is 16 x 16 logical pixels: in device pixels the layout's
# factor times GTK's.
@cases("env, size", native=[
    pytest.param({}, 16, id="100%"),
    pytest.param({"GDK_DPI_SCALE": "1.5"}, 24, id="text 150%"),
    pytest.param({"GDK_SCALE": "2"}, 32, id="GTK 200%"),
    pytest.param({"GDK_SCALE": "2", "GDK_DPI_SCALE": "1.5"}, 48, id="GTK 200% and text 150%"),
])
def test_the_title_bar_shows_the_icons_own_image_of_its_size(driver, figure, env, size):
    app = driver.launch(env=env)
    shot = app.wait_window(mw.TITLE).settled_screenshot()
    images = icon_images()
    factor = size / 16
    # Inside the frame, left of the caption: wherever in there the icon matches best.
    left, top, right, bottom = int(4 * factor), int(3 * factor), int(28 * factor), int(22 * factor)
    difference, x, y = min((icon_difference(shot, images[size], size, x, y, left), x, y)
                           for y in range(top, bottom - size + 1) for x in range(left, right - size + 1))
    # Drawn as it is: only the translucent edge's rounding differs.
    assert difference < 0.5, f"the title bar's icon is not the {size} px image ({difference:.2f} per channel)"
    if size > 24:
        classic = [tuple(round(v) for v in p) for p in resample(images[24], 24, size)]
        enlarged = icon_difference(shot, classic, size, x, y, left)
        figure(f"title-bar icon at {size} px: {difference:.2f} per channel from the {size} px image, "
               f"{enlarged:.2f} from the 24 px image enlarged")
        assert enlarged > 5, "the check cannot tell the enlarged 24 px image apart"


def contrast(a, b):
    """WCAG's contrast ratio of two sRGB colours."""
    def luminance(rgb):
        def linear(v):
            v /= 255
            return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
        r, g, b = (linear(v) for v in rgb)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    hi, lo = sorted((luminance(a), luminance(b)), reverse=True)
    return (hi + 0.05) / (lo + 0.05)


def caption_contrast(shot, rect, scale):
    """The contrast of a caption's ink against its background, in the part of
    the screenshot its text shows in: the background is the commonest
    colour there, the ink the colour farthest from it."""
    x, y, w, h = (v * scale for v in rect)
    area = shot.crop(x, y, w, h)
    pixels = [area.rgb[i:i + 3] for i in range(0, len(area.rgb), 3)]
    background = max(set(pixels), key=pixels.count)
    ink = max(set(pixels), key=lambda p: contrast(p, background))
    return contrast(ink, background), sum(1 for p in pixels if p != background)


@cases("theme", native=[pytest.param({}, id="light"), pytest.param({"GTK_THEME": "Adwaita:dark"}, id="Adwaita:dark")])
def test_every_caption_keeps_a_contrast_of_4_5_to_1(driver, theme, figure):
    # A device of its own, so that the port box shows a name whatever ports the machine has.
    app = driver.launch("--device", "/nonexistent/txrx-port", env=theme, measure=True)
    app.wait_window(mw.TITLE).settled_screenshot()
    # Each window seen whole: the help window opens over the main one.
    shots = {mw.TITLE: app.display.screenshot()}
    nd.click_control(app, "Помощь")
    app.wait_window(mw.HELP).settled_screenshot()
    shots[mw.HELP] = app.display.screenshot()
    found, ratios = [], {}
    for title, shot in shots.items():
        record = app.window(title)
        # Texts a user sees: those outside the client area are never shown.
        shown = [c for c in record["children"] if c["kind"] in ("label", "button", "checkbox", "combobox")
                 and c["text"] and c["visible"] and fit.inside(record, c)]
        # Where each one's glyphs are, measured inside the program.
        where = app.text_extents([(nd.text_holder(c), "") for c in shown])
        scale = app.scale(title)
        for c, m in zip(shown, where):
            ratio, ink = caption_contrast(shot, m["ink"], scale)
            found.append(c["text"].split("\n")[0])
            assert ink > 10, f"no text to be seen in {c['text'][:30]!r}"
            ratios[c["text"][:30]] = ratio
    assert {"Порт", "Звук TX -- RX", "Помощь", "Искать TX", "Искать RX", "Стоп", "Закрыть", "Выход",
            "рис.1"} <= set(found), found
    (box,) = [c for c in nd.controls(app) if c["kind"] == "combobox"]
    assert box["text"] and box["text"][:30] in ratios, "the port name in the port box"
    lowest = min(ratios, key=ratios.get)
    figure(f"lowest caption contrast under {theme.get('GTK_THEME', 'the light theme')}: "
           f"{ratios[lowest]:.1f} : 1 ({lowest!r})")
    assert {text: f"{r:.2f} : 1" for text, r in ratios.items() if r < 4.5} == {}


@pytest.mark.skipif(os.environ.get("E2E_UPDATE_DOCS") != "1", reason="set E2E_UPDATE_DOCS=1 to redraw the picture")
@cases("picture", wine=["main-window-150.png"],
       native=[pytest.param("native-main-window-150.png", marks=pytest.mark.screen(1536, 1152))])
def test_update_docs_main_window_picture_at_150(driver, request, picture):
    if driver.name == "wine":
        request.getfixturevalue("at_dpi")(144)
        app = driver.launch()
    else:
        app = driver.launch(env={"GDK_DPI_SCALE": "1.5"})
    win = app.wait_window(mw.TITLE)
    win.display.xdotool("mousemove", 1, 1)  # no button under the pointer, lit as hovered
    win.settled_screenshot().save_png(harness.ROOT / "docs" / picture)
