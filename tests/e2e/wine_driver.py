"""The Windows build under Wine, as the suite's tests reach it (the driver
"wine"; native_driver.py is the other): started with `wine`, its ports COM
ports of the prefix mapped to pseudo-terminal pairs, its controls read with
the window inspector (fixtures/wininspect.c) and its texts measured in their
own fonts inside the program (Wine.text_extents)."""

import time

import harness
from main_window import PORT_BOX, SOUND_BOX, TITLE

# A COM port mapped to a device that does not exist.
MISSING = ("COM9", "/nonexistent/txrx-e2e-tty")

BS_TYPEMASK, BS_CHECKBOX, BS_AUTOCHECKBOX = 0x0F, 0x02, 0x03


def with_ports(wine, serial_pairs):
    """Maps COM5 to a fresh pseudo-terminal pair and COM9 to nothing; returns
    the pair. The tests all use this one map, so Wine's server is not
    restarted between them."""
    wine.wanted_ports[MISSING[0]] = MISSING[1]
    (pair,) = serial_pairs("COM5")
    return pair


def kind(control):
    """What a control is, in the words native_driver.py uses too."""
    cls = control["class"].lower()
    if cls == "button":
        return "checkbox" if control["style"] & BS_TYPEMASK in (BS_CHECKBOX, BS_AUTOCHECKBOX) else "button"
    return {"static": "label", "combobox": "combobox", "edit": "field"}.get(cls, cls)


def controls(wine):
    """The inspector's records of the main window's controls."""
    native = wine.native_window(TITLE)
    assert native, "the main window is not there"
    return native["children"]


def port_box(wine):
    """The port box: its items, the selected one's index (-1: none), and the
    text its field shows."""
    children = controls(wine)
    (box,) = [c for c in children if c["class"].lower() == "combobox"]
    (field,) = [c for c in children if c["class"].lower() == "edit" and c["parent"] == box["hwnd"]]
    return dict(box, text=field["value"], field=field)


def texts(wine):
    return [c["text"] for c in controls(wine)]


def sound_checked(wine):
    """1 or 0; -1 while the program does not answer."""
    (box,) = [c for c in controls(wine) if c["text"] == "Звук TX -- RX"]
    return box["checked"]


def dropped_list(wine):
    """The dropped-down list's window record, or None while none shows."""
    lists = [t["window"] for t in wine.inspect() if t["window"]["class"] == "ComboLBox" and t["window"]["visible"]]
    return lists[0] if lists else None


def pick_port(wine, win, name):
    """Picks a port as a user does with the mouse: drops the list down and
    clicks the item, one selection change in all. For short lists, whose
    items all show without scrolling."""
    items = port_box(wine)["items"]
    index = items.index(name)
    x, y, w, h = PORT_BOX
    win.click_client(x + w - 8, y + h // 2)
    listbox = harness.poll(lambda: dropped_list(wine), 10, "the port list to drop down")
    left, top, width, height = listbox["client"]
    item_height = height // len(items)
    assert item_height >= 10, "the list scrolls: not every item shows"
    win.display.click(left + width // 3, top + index * item_height + item_height // 2)
    harness.poll(lambda: dropped_list(wine) is None, 10, "the port list to close")


def hover_tooltip(wine, win, x, y, timeout=10):
    """Rests the pointer on a client point; returns the tooltip text shown
    within the time-out, or None."""
    ox, oy = win.client_origin()
    win.display.xdotool("mousemove", ox + x, oy + y)
    time.sleep(0.1)
    win.display.xdotool("mousemove", ox + x + 1, oy + y)

    def shown():
        tips = [t["window"].get("tip") for t in wine.inspect()
                if t["window"]["class"] == "tooltips_class32" and t["window"]["visible"]]
        return tips[0] if tips and tips[0] else None
    try:
        return harness.poll(shown, timeout, "a tooltip", interval=0.2)
    except harness.HarnessTimeout:
        return None
    finally:
        win.display.xdotool("mousemove", 1, 1)


def focused(wine, title=TITLE):
    """The text of the control with the keyboard focus ("Порт" for the port
    box, whose edit field takes it), read with the window inspector."""
    native = wine.native_window(title)
    assert native, f"{title!r} is not there"
    by_hwnd = {c["hwnd"]: c for c in native["children"]}
    control = by_hwnd.get(native["focus"])
    if control and control["class"].lower() == "edit":
        control = by_hwnd.get(control["parent"])
    if not control:
        return None
    return "Порт" if control["class"].lower() == "combobox" else control["text"]


def is_active(win):
    """Wine paints the active window's title bar blue and the others grey."""
    g = win.geometry()
    r, _, b = win.display.screenshot().pixel(g.x + g.width - 42, g.y + 11)
    return b - r > 80


class Ports:
    """A test's ports as the Windows program sees them: COM5 on a pair, COM9
    mapped to a device that does not exist; the program lists what the
    registry holds, in its order."""

    def __init__(self, wine, pair):
        self.wine, self.pair = wine, pair
        self.name, self.missing, self.args = "COM5", MISSING[0], ()

    def listed(self):
        """The list the program shows at start-up: the registry's, whole."""
        return self.wine.listed_ports()

    def plugged_again(self, serial_pairs):
        """The pair made anew at the same path, as the adapter plugged in again."""
        self.pair = serial_pairs("COM5")[-1]
        return self.pair


class WineDriver:
    name = "wine"
    # The longest a write may hold the program: twice the 325-byte block's
    # 339 ms on the line, plus 1 s (the driver's own time-out, 33.5 s, is
    # never reached).
    write_timeout = 1.7
    # The message box's own button, in Cyrillic letters as on a Russian Windows.
    ok = "ОК"
    # How the help text's lines end in a static control.
    newline = "\r\n"

    def __init__(self, wine, launch, serial_pairs, exe):
        self.wine, self._launch, self._pairs, self.exe = wine, launch, serial_pairs, exe
        self.display = wine.display

    def launch(self, *args):
        return self._launch(self.exe, *args)

    def ports(self, name=None):
        """COM5 on a pair and COM9 on nothing, whatever the name."""
        return Ports(self.wine, with_ports(self.wine, self._pairs))

    def plug_again(self, ports):
        return ports.plugged_again(self._pairs)

    def window(self, app, title):
        """The shown window titled so, as both drivers give it: title,
        rect, client, and its own controls (kind, text, rect, visible;
        `raw`, the inspector's record), or None."""
        native = self.wine.native_window(title)
        if native is None:
            return None
        w = native["window"]
        own = [dict(kind=kind(c), text=c["text"], rect=c["rect"], visible=bool(c["style"] & 0x10000000), raw=c)
               for c in native["children"] if c["parent"] == w["hwnd"]]
        return {"title": title, "rect": w["rect"], "client": w["client"], "controls": own, "raw": native}

    def texts(self, app):
        return texts(self.wine)

    def port_box(self, app):
        return port_box(self.wine)

    def sound_checked(self, app):
        """Whether the sound box is ticked; None while the program does not answer."""
        checked = sound_checked(self.wine)
        return None if checked < 0 else bool(checked)

    def pick_port(self, app, win, name):
        pick_port(self.wine, win, name)

    def dropped(self, app):
        """Whether the port list shows dropped down."""
        return dropped_list(self.wine) is not None

    def hover_tooltip(self, app, win, x, y, timeout=10):
        return hover_tooltip(self.wine, win, x, y, timeout)

    def focused(self, app, title=TITLE):
        return focused(self.wine, title)

    def is_active(self, app, win, title):
        return is_active(win)
