"""The native Linux build, as the suite's tests reach it (the driver
"native"; wine_driver.py is the other): started on a display of its own
(native_app.py), its ports pseudo-terminal pairs given with --device and
listed under their file names, its controls read from the accessibility
tree as a screen reader reads them, its texts measured in their own fonts
inside the program by a GTK module the test loads."""

import time

import harness
from main_window import PORT_BOX, TITLE
from native_app import every_control

# A device listed first, ahead of the ones a test picks, so that a pick is
# a change of selection: the first port is selected at start-up, and
# picking the selected port again changes nothing.
FIRST = "/nonexistent/txrx-e2e-first"
# A device that does not exist.
MISSING = "/nonexistent/txrx-e2e-tty"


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
    description; a lamp without a caption is named by it)."""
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


def focused(app):
    """The control with the keyboard focus as the accessibility tree names it:
    a button or check box by its caption, the port box (its field has the
    focus) by the label beside it, "Порт"."""
    for window in app.inspect():
        for c in every_control(window["children"]):
            if c["focus"] and c["kind"] in ("button", "checkbox", "combobox"):
                return c["name"]
    return None


class Ports:
    """A test's ports as the native program sees them: given on its command
    line, a first one that does not exist, a pair, and a device that does
    not exist; listed in that order under their file names, before the
    system's own devices."""

    def __init__(self, pair, name):
        self.pair, self.pair_name = pair, name
        self.name, self.missing = pair.app_side.name, MISSING.rsplit("/", 1)[1]
        self.args = ("--device", FIRST, "--device", pair.app_side, "--device", MISSING)

    def listed(self):
        """The start of the list the program shows at start-up: the devices
        given, in order (the machine's own follow)."""
        return [FIRST.rsplit("/", 1)[1], self.name, self.missing]


class NativeDriver:
    name = "native"
    # The longest a write may hold the program: 1000 ms + 100 ms per byte
    # of the 325-byte block (on Linux a pulled device fails at once).
    write_timeout = 33.5
    ok = "OK"  # GTK's message box, in its own language
    newline = "\n"

    def __init__(self, launch, serial_pairs):
        self._launch, self._pairs = launch, serial_pairs
        self.display = None

    def launch(self, *args, **options):
        app = self._launch(*args, **options)
        self.display = app.display
        return app

    def ports(self, name="PORT5"):
        """A pair listed under NAME-app, between a first device and a missing one."""
        (pair,) = self._pairs(name)
        return Ports(pair, name)

    def plug_again(self, ports):
        """The pair made anew at the same path, as the adapter plugged in again."""
        (ports.pair,) = self._pairs(ports.pair_name)
        return ports.pair

    def window(self, app, title):
        """The shown window titled so, as both drivers give it: title,
        rect, client, and its own controls (kind, text, rect, visible), or
        None."""
        record = app.window(title)
        if record is None:
            return None
        return dict(record, controls=record["children"])

    def texts(self, app):
        return texts(app)

    def port_box(self, app):
        return port_box(app)

    def sound_checked(self, app):
        return sound_checked(app)

    def pick_port(self, app, win, name):
        pick_port(app, win, name)

    def dropped(self, app):
        return dropped_items(app) is not None

    def hover_tooltip(self, app, win, x, y, timeout=10):
        return hover_tooltip(app, win, x, y, timeout)

    def focused(self, app, title=TITLE):
        return focused(app)

    def is_active(self, app, win, title):
        found = [w for w in app.inspect() if w["title"] == title and w["visible"]]
        return bool(found) and found[0]["active"]
