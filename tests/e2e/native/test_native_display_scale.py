"""The native program on a scaled display and under a dark theme: the desktop's
text scaling (GDK_DPI_SCALE, GNOME's text-scaling factor) lays the windows out
larger in proportion, GTK's own scale (GDK_SCALE) on top of it; absurd factors
are taken as the nearest sensible one (1 to 4); the gauge is drawn at the
device's resolution, not enlarged; and every caption keeps a contrast of at
least 4.5 : 1 against its background, in the light theme and under
Adwaita:dark (the text-fit check at each scale is test_native_text_fit.py)."""

import os

import pytest

import harness
import native_window as nw

# The main window's client area at 100 %: its 281 x 188 outer size less the
# 3 px frame and the 19 px title bar.
CLIENT = (275, 163)
OUTER = (281, 188)
CONTROLS = [nw.PORT_LABEL, nw.PORT_BOX, nw.LAMP, nw.SOUND_BOX, nw.SEARCH_TX, nw.SEARCH_RX, nw.STOP, nw.CLOSE,
            nw.GAUGE, (165, 39, 105, 20)]
HELP = "Справка"


def device(length, factor):
    """A logical length in GTK's pixels, rounded to the nearest (platform/scale.h)."""
    return int(length * factor + 0.5)


def assert_laid_out_at(record, layout):
    assert tuple(record["client"][2:]) == (device(CLIENT[0], layout), device(CLIENT[1], layout))
    cx, cy = record["client"][:2]
    rects = [(c["kind"], (c["rect"][0] - cx, c["rect"][1] - cy, c["rect"][2], c["rect"][3]))
             for c in record["children"]]
    for logical in CONTROLS:
        want = tuple(device(v, layout) for v in logical)
        assert [r for _, r in rects if r == want], f"no control at {want} (logical {logical}) among {rects}"


@pytest.mark.parametrize("env, layout, gtk", [
    pytest.param({"GDK_DPI_SCALE": "1.5"}, 1.5, 1, id="text 150%"),
    pytest.param({"GDK_DPI_SCALE": "1.25"}, 1.25, 1, id="text 125%"),
    pytest.param({"GDK_SCALE": "2"}, 1, 2, id="GTK 200%"),
    pytest.param({"GDK_SCALE": "2", "GDK_DPI_SCALE": "1.5"}, 1.5, 2, id="GTK 200% and text 150%"),
    # Absurd factors: the nearest sensible one, 1 to 4.
    pytest.param({"GDK_DPI_SCALE": "10"}, 4, 1, id="text 1000%"),
    pytest.param({"GDK_DPI_SCALE": "0"}, 1, 1, id="text 0"),
    pytest.param({"GDK_DPI_SCALE": "-1"}, 1, 1, id="text -1"),
    pytest.param({"GDK_SCALE": "10"}, 1, 4, id="GTK 10"),
    pytest.param({"GDK_SCALE": "-1"}, 1, 1, id="GTK -1"),
    pytest.param({"GDK_SCALE": "2", "GDK_DPI_SCALE": "3"}, 2, 2, id="GTK 2 and text 3"),
])
def test_the_main_window_is_laid_out_larger_in_proportion(launch, env, layout, gtk):
    app = launch(env=env)
    win = app.wait_window(nw.TITLE)
    record = nw.main_record(app)
    assert record["scale"] == gtk
    assert_laid_out_at(record, layout)
    g = win.geometry()
    assert (g.width, g.height) == (gtk * (device(CLIENT[0], layout) + 2 * device(3, layout)),
                                   gtk * (device(CLIENT[1], layout) + device(19, layout) + 2 * device(3, layout)))


def gauge_picture(app, win):
    """The dial inside the gauge panel's 8 px frame, as the screen shows it."""
    record = nw.main_record(app)
    (panel,) = [c for c in record["children"] if c["kind"] == "paintbox" and c["rect"][2] == nw.GAUGE[2]]
    x, y, w, h = (v * record["scale"] for v in panel["rect"])
    m = 8 * record["scale"]
    win.settled_screenshot()
    return app.display.screenshot().crop(x + m, y + m, w - 2 * m, h - 2 * m)


def test_at_gtk_scale_2_the_gauge_is_drawn_at_the_devices_resolution(launch, figure):
    app = launch()
    one = gauge_picture(app, app.wait_window(nw.TITLE))
    app.kill()
    app = launch(env={"GDK_SCALE": "2"})
    two = gauge_picture(app, app.wait_window(nw.TITLE))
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


def inside(record, control):
    cx, cy, cw, ch = record["client"]
    x, y, w, h = control["rect"]
    return cx <= x and x + w <= cx + cw and cy <= y and y + h <= cy + ch


@pytest.mark.parametrize("theme", [pytest.param({}, id="light"),
                                   pytest.param({"GTK_THEME": "Adwaita:dark"}, id="Adwaita:dark")])
def test_every_caption_keeps_a_contrast_of_4_5_to_1(launch, theme, figure):
    # A device of its own, so that the port box shows a name whatever ports the machine has.
    app = launch("--device", "/nonexistent/txrx-port", env=theme)
    app.wait_window(nw.TITLE).settled_screenshot()
    # Each window seen whole: the help window opens over the main one.
    shots = {nw.TITLE: app.display.screenshot()}
    nw.click_control(app, "Помощь")
    app.wait_window(HELP).settled_screenshot()
    shots[HELP] = app.display.screenshot()
    found, ratios = [], {}
    for title, shot in shots.items():
        record = app.window(title)
        for c in record["children"]:
            # Texts a user sees: those outside the client area are never shown.
            if not c["text"] or "textRect" not in c or not c["visible"] or not inside(record, c):
                continue
            ratio, ink = caption_contrast(shot, c["textRect"], record["scale"])
            found.append(c["text"].split("\n")[0])
            assert ink > 10, f"no text to be seen in {c['text'][:30]!r}"
            ratios[c["text"][:30]] = ratio
    assert {"Порт", "Звук TX -- RX", "Помощь", "Искать TX", "Искать RX", "Стоп", "Закрыть", "Выход",
            "рис.1"} <= set(found), found
    (box,) = [c for c in nw.controls(app) if c["kind"] == "combobox"]
    assert box["text"] and box["text"][:30] in ratios, "the port name in the port box"
    lowest = min(ratios, key=ratios.get)
    figure(f"lowest caption contrast under {theme.get('GTK_THEME', 'the light theme')}: "
           f"{ratios[lowest]:.1f} : 1 ({lowest!r})")
    assert {text: f"{r:.2f} : 1" for text, r in ratios.items() if r < 4.5} == {}


@pytest.mark.skipif(os.environ.get("E2E_UPDATE_DOCS") != "1", reason="set E2E_UPDATE_DOCS=1 to redraw the picture")
@pytest.mark.screen(1536, 1152)
def test_update_docs_main_window_picture_at_150(launch):
    app = launch(env={"GDK_DPI_SCALE": "1.5"})
    win = app.wait_window(nw.TITLE)
    win.settled_screenshot().save_png(harness.ROOT / "docs" / "native-main-window-150.png")
