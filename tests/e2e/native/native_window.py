"""The main window of the native program as the tests reach it: the same
rectangles, lamp and label checks as the Wine suite (main_window.py), with
control texts, states, the dropped-down list and tooltips read from the
accessibility tree instead of the Win32 inspector."""

import time

import harness
from native_app import every_control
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
    scale = app.scale(title)
    app.display.click((x + w // 2) * scale, (y + h // 2) * scale)


def port_box(app):
    """The port box: its items' names and descriptions (what the list shows
    beside each), the selected item's index (-1: none), the field's text,
    and its description (its tooltip)."""
    (box,) = [c for c in controls(app) if c["kind"] == "combobox"]
    return dict(box, items=[i["name"] for i in box["items"]],
                descriptions=[i["description"] for i in box["items"]], tooltip=box["description"])


def level(app, name):
    """What a level indicator ("индикатор TX", the lamp; "RX", the gauge)
    tells a screen reader: its value and the words for it."""
    (found,) = [c for c in every_control(controls(app)) if c["kind"] == "level" and c["name"] == name]
    return found["value"], found["words"]


def text_holder(control):
    """What shows a control's text, for NativeApp.text_extents: the port
    box's field, else the control itself."""
    return {"rect": control["field"]} if control["kind"] == "combobox" else control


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
    """The items of the dropped-down port list (name, description, enabled,
    rect), in order, or None while it is not shown."""
    for c in controls(app):
        if c["kind"] == "combobox" and c["dropped"]:
            return c["items"]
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


def control_at(app, x, y):
    """The innermost control of the main window at this screen point."""
    found = None
    for c in every_control(controls(app)):
        cx, cy, cw, ch = c["rect"]
        if cx <= x < cx + cw and cy <= y < cy + ch:
            found = c
    return found


def hover_tooltip(app, win, x, y, timeout=10):
    """Rests the pointer on a client point; the tooltip shown within the
    time-out, or None: once GTK's tooltip window is on the screen, what the
    control under the pointer tells a screen reader its tooltip says (its
    description; a box without a caption is named by it)."""
    ox, oy = win.client_origin()
    win.display.xdotool("mousemove", ox + x, oy + y)
    time.sleep(0.1)
    win.display.xdotool("mousemove", ox + x + 1, oy + y)

    def shown():
        if not app.tooltip_shown():
            return None
        control = control_at(app, ox + x + 1, oy + y)
        if control is None:
            return None
        return control["description"] or (control["name"] if control["kind"] == "level" else None)
    try:
        return harness.poll(shown, timeout, "a tooltip", interval=0.2)
    except harness.HarnessTimeout:
        return None
    finally:
        win.display.xdotool("mousemove", 1, 1)
