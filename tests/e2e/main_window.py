"""The program's main window as the serial and fault tests reach it: where its
controls are, how a user picks a port, and how the tests see what the user
sees (the port label's colour, the lamp, the needle, tooltips, and whether the
program holds a pseudo-terminal open)."""

import os
import re
import signal
import subprocess
import sys
import time

import harness

TITLE = "Прозвонка прошивочного кабеля"

# Client-area rectangles (left, top, width, height).
PORT_LABEL = (10, 12, 28, 17)
PORT_BOX = (45, 9, 60, 21)
LAMP = (113, 12, 40, 15)
SOUND_BOX = (180, 7, 90, 20)
SEARCH_TX = (165, 63, 105, 20)
SEARCH_RX = (165, 87, 105, 20)
STOP = (165, 110, 105, 20)
CLOSE = (165, 133, 105, 20)
GAUGE = (5, 40, 154, 115)

LIT, DARK = (0x00, 0xFF, 0x00), (0x00, 0x80, 0x00)

# A COM port mapped to a device that does not exist.
MISSING = ("COM9", "/nonexistent/txrx-e2e-tty")


def with_ports(wine, serial_pairs):
    """Maps COM5 to a fresh pseudo-terminal pair and COM9 to nothing; returns
    the pair. The serial and fault tests all use this one map, so Wine's
    server is not restarted between them."""
    wine.wanted_ports[MISSING[0]] = MISSING[1]
    (pair,) = serial_pairs("COM5")
    return pair


def click(win, rect):
    x, y, w, h = rect
    win.click_client(x + w // 2, y + h // 2)


def client_shot(win, rect):
    ox, oy = win.client_origin()
    x, y, w, h = rect
    return win.display.screenshot().crop(ox + x, oy + y, w, h)


def fast_look(win, rect):
    """A function giving a client rectangle's pixels read straight from the X
    server (Display.grab): some milliseconds a look, where client_shot takes
    a few hundred. The window must stay where it is."""
    ox, oy = win.client_origin()
    x, y, w, h = rect
    return lambda: win.display.grab(ox + x, oy + y, w, h).rgb


def lamp_colour(win):
    """The colour of the lamp's face, away from its edge and glint."""
    ox, oy = win.client_origin()
    return win.display.screenshot().pixel(ox + LAMP[0] + 25, oy + LAMP[1] + 8)


def _red_count(rgb):
    return sum(1 for i in range(0, len(rgb), 3) if rgb[i] > 180 and rgb[i + 1] < 80 and rgb[i + 2] < 80)


def red_pixels(win, rect=PORT_LABEL):
    return _red_count(client_shot(win, rect).rgb)


def label_is_red(win):
    return red_pixels(win) > 10


def held_captions():
    """The captions a search's button shows while nothing goes out: the one
    table in serial/port_status.cpp, then the word for any other reason."""
    source = (harness.ROOT / "serial" / "port_status.cpp").read_text(encoding="utf-8")
    table = source[source.index("kHeldCaptions[]"):]
    words = re.findall(r'"([^"]+)"', table[:table.index("};")])
    return words + [re.search(r'kOtherHeldCaption = "([^"]+)"', source).group(1)]


def held_caption(texts):
    """The caption among a window's texts that says why nothing goes out, or None."""
    found = [t for t in texts if t in held_captions()]
    return found[0] if found else None


def fast_label_is_red(win):
    """label_is_red as a function of fast looks (fast_look): the window must stay put."""
    look = fast_look(win, PORT_LABEL)
    return lambda: _red_count(look()) > 10


def controls(wine):
    """The inspector's records of the main window's controls."""
    native = wine.native_window(TITLE)
    assert native, "the main window is not there"
    return native["children"]


def port_box(wine):
    (box,) = [c for c in controls(wine) if c["class"].lower() == "combobox"]
    return box


def texts(wine):
    return [c["text"] for c in controls(wine)]


def sound_checked(wine):
    """1 or 0; -1 while the program does not answer."""
    (box,) = [c for c in controls(wine) if c["text"] == "Звук TX -- RX"]
    return box["checked"]


def toggle_sound_box(wine, win, timeout):
    """Clicks the sound check box and returns the seconds until the program
    shows it toggled: the window answers input."""
    before = sound_checked(wine)
    assert before in (0, 1)
    clicked = time.monotonic()
    win.click_client(SOUND_BOX[0] + 7, SOUND_BOX[1] + SOUND_BOX[3] // 2)
    harness.poll(lambda: sound_checked(wine) == 1 - before, timeout, "the sound box to toggle")
    return time.monotonic() - clicked


def pick_port(wine, win, name):
    """Picks a port as a user does with the mouse: drops the list down and
    clicks the item, one selection change in all. For short lists, whose
    items all show without scrolling."""
    items = port_box(wine)["items"]
    index = items.index(name)
    x, y, w, h = PORT_BOX
    win.click_client(x + w - 8, y + h // 2)

    def dropped_list():
        lists = [t["window"] for t in wine.inspect()
                 if t["window"]["class"] == "ComboLBox" and t["window"]["visible"]]
        return lists[0] if lists else None
    listbox = harness.poll(dropped_list, 10, "the port list to drop down")
    left, top, width, height = listbox["client"]
    item_height = height // len(items)
    assert item_height >= 10, "the list scrolls: not every item shows"
    win.display.click(left + width // 3, top + index * item_height + item_height // 2)
    harness.poll(lambda: dropped_list() is None, 10, "the port list to close")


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


def answer_times(win, seconds, timeout=10):
    """Clicks the sound box again and again for `seconds`; for each click, the
    seconds until the window shows it toggled, read from the screen itself."""
    box = fast_look(win, (SOUND_BOX[0], SOUND_BOX[1], 16, SOUND_BOX[3]))
    answers = []
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        before = box()
        clicked = time.monotonic()
        win.click_client(SOUND_BOX[0] + 7, SOUND_BOX[1] + SOUND_BOX[3] // 2)
        harness.poll(lambda: box() != before, timeout, "the sound box to toggle", interval=0.01)
        answers.append(time.monotonic() - clicked)
        time.sleep(0.2)
    return answers


class StoppedFarEnd:
    """The far end of a pair stops reading for a while (its socat stopped),
    as a device whose flow stops: with it, the program's end of the line is
    kept full by a process of the test's, so every write the program makes
    has to wait its whole bound, however often the program lets the port go
    (letting go flushes the line). A process, not a thread: the test's own
    screenshots would hold a thread back past the next write. On leaving,
    the filler ends, then socat goes on, its backlog of b"F" bytes and cut
    blocks draining at once; `resumed` is when."""

    FILLER = """
import os, sys
# Blocking writes: the kernel wakes the filler the moment the program's
# flush makes room, so a block can seldom slip into the emptied line.
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_NOCTTY)
while True:
    os.write(fd, b"F" * 4096)
"""

    def __init__(self, pair):
        self.pair = pair
        self.resumed = None

    def __enter__(self):
        self.pair.proc.send_signal(signal.SIGSTOP)
        self.stopped = time.monotonic()
        self._filler = subprocess.Popen([sys.executable, "-c", self.FILLER, str(self.pair.app_side)])
        self.pid = self._filler.pid
        return self

    def __exit__(self, *exc):
        self._filler.kill()
        self._filler.wait(10)
        self.pair.proc.send_signal(signal.SIGCONT)
        self.resumed = time.monotonic()

    def blocks_flow_after(self, block, timeout=10):
        """Seconds from the resume until a block the program writes afresh
        arrives: a burst that is exactly `block`, after the backlog's."""
        def found():
            for burst in self.pair.peer.bursts(gap=0.2):
                if burst.start > self.resumed + 0.1 and burst.data == block:
                    return burst.start
            return None
        return harness.poll(found, timeout, "a whole block after the far end resumed", interval=0.02) \
            - self.resumed


def pty_holders(pair):
    """Processes other than socat and this test that hold the program's end of
    the pair open (under Wine: the program or its wineserver)."""
    device = os.path.realpath(pair.app_side)
    mine = {os.getpid(), pair.proc.pid}
    found = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) in mine:
            continue
        try:
            fds = os.listdir(f"/proc/{pid}/fd")
        except OSError:
            continue
        for fd in fds:
            try:
                if os.readlink(f"/proc/{pid}/fd/{fd}") == device:
                    found.add(int(pid))
            except OSError:
                pass
    return found
