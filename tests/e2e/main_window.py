"""The program's main window as both builds show it: where its controls
are, and how the tests see what the user sees on the screen (the port
label's colour, the lamp, the needle, how fast a click shows), the captions
of a search that sends nothing, a far end that stops reading, and whether
the program holds a pseudo-terminal open. What the program says of its
controls comes through a driver (wine_driver.py, native_driver.py)."""

import os
import re
import signal
import subprocess
import sys
import time

import harness

TITLE = "Прозвонка прошивочного кабеля"
HELP = "Справка"
BOX_TITLE = "Vextor Info"  # the information box (/ih)

# Client-area rectangles (left, top, width, height).
PORT_LABEL = (10, 12, 28, 17)
PORT_BOX = (45, 9, 60, 21)
LAMP = (113, 12, 40, 15)
SOUND_BOX = (180, 7, 90, 20)
SEARCH_TX = (165, 63, 105, 20)
SEARCH_RX = (165, 87, 105, 20)
STOP = (165, 110, 105, 20)
CLOSE = (165, 133, 105, 20)
HELP_BUTTON = (165, 39, 105, 20)
GAUGE = (5, 40, 154, 115)

LIT, DARK = (0x00, 0xFF, 0x00), (0x00, 0x80, 0x00)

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


def lamp_colours(win, seconds):
    """The lamp colours seen over a stretch of time, looked at every 10 ms: a
    search toggles the lamp every tick, some 200 ms."""
    lamp = fast_look(win, (LAMP[0] + 25, LAMP[1] + 8, 1, 1))
    seen = set()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        seen.add(tuple(lamp()))
        time.sleep(0.01)
    return seen


def toggle_sound_box(driver, app, win, timeout):
    """Clicks the sound check box and returns the seconds until the program
    shows it toggled: the window answers input."""
    before = driver.sound_checked(app)
    assert before is not None, "the program does not answer"
    clicked = time.monotonic()
    win.click_client(SOUND_BOX[0] + 7, SOUND_BOX[1] + SOUND_BOX[3] // 2)
    harness.poll(lambda: driver.sound_checked(app) == (not before), timeout, "the sound box to toggle")
    return time.monotonic() - clicked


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
