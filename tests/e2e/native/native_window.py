"""The main window of the native program as the tests reach it: the same
rectangles, lamp and label checks as the Wine suite (main_window.py), with
control texts, states, the dropped-down list and tooltips read from the
program's own window tree instead of the Win32 inspector."""

import time

import harness
from main_window import (CLOSE, DARK, GAUGE, LAMP, LIT, PORT_BOX, PORT_LABEL, SEARCH_RX, SEARCH_TX,  # noqa: F401
                         SOUND_BOX, STOP, TITLE, click, client_shot, fast_label_is_red, fast_look, held_caption,
                         held_captions, label_is_red, lamp_colour, pty_holders, red_pixels)


# A device listed first, ahead of the one a test picks, so that the pick is
# a change of selection: the first port is selected at start-up, and picking
# the selected port again changes nothing.
FIRST = "/nonexistent/txrx-e2e-first"


def lamp_colours(win, seconds):
    """The lamp colours seen over a stretch of time, sampled every few
    milliseconds: a search toggles the lamp every tick, some 200 ms."""
    ox, oy = win.client_origin()
    x, y = ox + LAMP[0] + 25, oy + LAMP[1] + 8
    seen = set()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        seen.add(win.display.pixel(x, y))
        time.sleep(0.01)
    return seen


def main_record(app):
    record = app.window(TITLE)
    assert record, "the main window is not there"
    return record


def controls(app):
    return main_record(app)["children"]


def click_control(app, text, title=TITLE):
    """Clicks the middle of the control showing this text, wherever the
    window's scale puts it."""
    record = app.window(title)
    (control,) = [c for c in record["children"] if c["text"] == text]
    x, y, w, h = control["rect"]
    scale = record["scale"]
    app.display.click((x + w // 2) * scale, (y + h // 2) * scale)


def port_box(app):
    (box,) = [c for c in controls(app) if c["kind"] == "combobox"]
    return box


def texts(app):
    return [c["text"] for c in controls(app)]


def sound_checked(app):
    (box,) = [c for c in controls(app) if c["kind"] == "checkbox"]
    return box["checked"]


def toggle_sound_box(app, win, timeout):
    """Clicks the sound check box; the seconds until the program shows it
    toggled: the window answers input."""
    before = sound_checked(app)
    clicked = time.monotonic()
    win.click_client(SOUND_BOX[0] + 7, SOUND_BOX[1] + SOUND_BOX[3] // 2)
    harness.poll(lambda: sound_checked(app) == (not before), timeout, "the sound box to toggle")
    return time.monotonic() - clicked


def dropped_items(app):
    """The items of a dropped-down list, in order, or None while none is shown."""
    for w in app.inspect():
        items = [c for c in w["children"] if c["kind"] == "menuitem"]
        if w["visible"] and items:
            return items
    return None


def pick_port(app, win, name):
    """Drops the list down and clicks the item, as a user does: one selection
    change in all."""
    items = port_box(app)["items"]
    index = items.index(name)
    x, y, w, h = PORT_BOX
    win.click_client(x + w - 8, y + h // 2)
    shown = harness.poll(lambda: dropped_items(app), 10, "the port list to drop down")
    assert len(shown) == len(items), (shown, items)
    ix, iy, iw, ih = shown[index]["rect"]
    win.display.click(ix + iw // 3, iy + ih // 2)
    harness.poll(lambda: dropped_items(app) is None, 10, "the port list to close")


def hover_tooltip(app, win, x, y, timeout=10):
    """Rests the pointer on a client point; the tooltip text shown within the
    time-out, or None."""
    ox, oy = win.client_origin()
    win.display.xdotool("mousemove", ox + x, oy + y)
    time.sleep(0.1)
    win.display.xdotool("mousemove", ox + x + 1, oy + y)

    def shown():
        for w in app.inspect():
            if w["kind"] == "tooltip" and w["visible"]:
                text = " ".join(c["text"] for c in w["children"] if c["kind"] == "label")
                if text:
                    return text
        return None
    try:
        return harness.poll(shown, timeout, "a tooltip", interval=0.2)
    except harness.HarnessTimeout:
        return None
    finally:
        win.display.xdotool("mousemove", 1, 1)
