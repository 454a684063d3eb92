"""What the Wine benchmarks and the soak run share, on top of the end-to-end
harness (tests/e2e/harness.py): a private Xvfb display and Wine prefix, the
program put on a pseudo-terminal port with a search started, the moment a
window is mapped, and the figures of a running program taken from procstat
(handles, GDI, USER, memory) and from Linux's /proc (CPU time).

Everything lives under build/bench/ (prefix, runs, ports); the display number
is the first free one from 170, away from the end-to-end tests' 60."""

import os
import re
import select
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
BENCH_BUILD = ROOT / "build" / "bench"
os.environ["E2E_BUILD"] = str(BENCH_BUILD)
os.environ["E2E_WINEPREFIX"] = os.environ.get("BENCH_WINEPREFIX", str(BENCH_BUILD / "wineprefix"))
os.environ.setdefault("E2E_DISPLAY_BASE", "170")
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

import harness  # noqa: E402

PROGRAM = harness.APP_EXE
PROGRAM_TITLE = "Прозвонка прошивочного кабеля"
BARE = ROOT / "build" / "win" / "bare_window.exe"
BARE_V6 = ROOT / "build" / "win" / "bare_window_v6.exe"
BARE_BUTTONS = ROOT / "build" / "win" / "bare_window_buttons.exe"
BARE_CONTROLS = ROOT / "build" / "win" / "bare_window_controls.exe"
BARE_TITLE = "Bare window"
PROCSTAT = ROOT / "build" / "win" / "procstat.exe"
# The program with every pre-read wait spinning (-DBUSY_WAIT_BENCH=ON), never shipped.
BUSY_WAIT = ROOT / "build" / "bench-busywait" / "txrx-finder-busywait.exe"
WAIT_BENCH = ROOT / "build" / "win" / "wait_bench.exe"

# Client-area points of the main window's controls (the port box's edit
# field, the centres of the three search buttons, the sound box's square).
PORT_BOX = (45 + 20, 9 + 10)
SEARCH_TX = (165 + 52, 63 + 10)
SEARCH_RX = (165 + 52, 87 + 10)
STOP = (165 + 52, 110 + 10)
SOUND_BOX = (180 + 7, 7 + 10)
SOUND_BOX_TEXT = "Звук TX -- RX"


class Session:
    """Display, Wine server and serial pairs for one bench run; close() stops them all."""

    def __init__(self):
        self.display = harness.Display().start()
        self.wine = harness.Wine(self.display)
        self.wine.ensure_prefix()
        self.wine.stop_server()  # one left by an interrupted run talks to an old display
        self.wine.start_server()
        self.pairs = []
        self._runs = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self.wine.kill_apps()
        for pair in self.pairs:
            pair.close()
        self.wine.stop_server()
        self.display.stop()

    def serial_pair(self, com="COM5"):
        """The pair whose app side is mapped as `com`; made at the first call, shared after."""
        for pair in self.pairs:
            if pair.com == com:
                return pair
        pair = harness.SerialPair(com, BENCH_BUILD / "pty")
        self.pairs.append(pair)
        self.wine.wanted_ports[pair.com] = str(pair.app_side)
        self.wine.apply_ports()
        return pair

    def launch(self, exe):
        self._runs += 1
        return self.wine.launch(exe, cwd=BENCH_BUILD / "runs" / f"{Path(exe).stem}-{self._runs}")

    def start_search(self, main, com, button):
        """Selects `com` in the port box with the keyboard, as a user may, then clicks a search button."""
        listed = self.wine.listed_ports()
        main.click_client(*PORT_BOX)
        for _ in range(listed.index(com)):
            main.display.key("Down")
        time.sleep(0.5)
        main.click_client(*button)

    def pointer_away(self):
        """Rests the pointer in the screen's corner, away from every window."""
        width, height = self.display.size
        self.display.xdotool("mousemove", width - 10, height - 10)

    def procstat(self, exe_name, every, log):
        """procstat sampling every `every` seconds until the program ends; its lines go to `log`."""
        out = open(log, "wb")
        proc = subprocess.Popen(["wine", str(PROCSTAT), "--every", str(every), "--exe", exe_name],
                                env=self.wine.env(), stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.DEVNULL)
        out.close()
        return proc


def poll_sound_box(session, checked):
    """Waits until the main window's sound box shows this state."""
    def state():
        window = session.wine.native_window(PROGRAM_TITLE)
        boxes = [c for c in window["children"] if c["text"] == SOUND_BOX_TEXT] if window else []
        return len(boxes) == 1 and bool(boxes[0]["checked"]) == checked
    harness.poll(state, 10, f"the sound box {'ticked' if checked else 'unticked'}", interval=0.5)


def parse_procstat(text):
    """procstat's lines as dicts of numbers."""
    rows = []
    for line in text.replace("\r", "").splitlines():
        pairs = dict(re.findall(r"(\w+)=(-?[\d.]+)", line))
        if "t_ms" in pairs:
            rows.append({k: float(v) for k, v in pairs.items()})
    return rows


def gdi_and_user(row):
    """GDI and USER object counts of a procstat line: GetGuiResources where it answers
    (Windows), else the stand-ins (Wine): the GDI handle table, the window count."""
    gdi = row["gdi"] if row["gdi"] > 0 else row["gdi_table"]
    user = row["user"] if row["user"] > 0 else row["windows"]
    return gdi, user


def check_is_program(pid, exe):
    """The `wine` started by the harness execs into the program: the figures of that pid are its own."""
    cmdline = Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
    if Path(exe).name.lower() not in cmdline.lower():
        raise RuntimeError(f"pid {pid} is {cmdline!r}, not {Path(exe).name}")


def cpu_seconds(pid):
    """CPU time of all threads of a Linux process, to the nanosecond where schedstat exists."""
    total, found = 0, False
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
            found = True
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended meanwhile
    if found:
        return total / 1e9
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class MapWatcher:
    """Notices top-level windows being mapped on the display, from X events rather
    than polling, so the moment a window became visible is known to well under a
    millisecond."""

    def __init__(self, display):
        from Xlib import X, display as xdisplay
        self.X = X
        self.d = xdisplay.Display(display.name)
        self.d.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self._net_wm_name = self.d.intern_atom("_NET_WM_NAME")
        self._utf8 = self.d.intern_atom("UTF8_STRING")
        self.d.sync()

    def close(self):
        self.d.close()

    def drain(self):
        while self.d.pending_events():
            self.d.next_event()

    def _title(self, window):
        try:
            prop = window.get_full_property(self._net_wm_name, self._utf8)
            if prop is not None:
                value = prop.value
                return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
            return window.get_wm_name() or ""
        except Exception:  # the window went away meanwhile
            return ""

    def _shows(self, window, title):
        try:
            g = window.get_geometry()
            return g.width > 1 and g.height > 1 and self._title(window) == title
        except Exception:
            return False

    def wait_mapped(self, title, timeout, alive=lambda: True):
        """The monotonic time at which a window with this title (bigger than 1 x 1) was
        mapped, or got that title while mapped."""
        X = self.X
        mapped = set()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.d.pending_events():
                select.select([self.d.fileno()], [], [], 0.05)
                if not self.d.pending_events():
                    if not alive():
                        raise RuntimeError(f"program ended before showing {title!r}")
                    continue
            event = self.d.next_event()
            now = time.monotonic()
            if event.type == X.MapNotify:
                window = event.window
                if self._shows(window, title):
                    return now
                mapped.add(window.id)
                # Its title may come later.
                window.change_attributes(event_mask=X.PropertyChangeMask)
            elif event.type == X.PropertyNotify and event.window.id in mapped:
                if self._shows(event.window, title):
                    return now
            elif event.type == X.UnmapNotify:
                mapped.discard(event.window.id)
        raise harness.HarnessTimeout(f"no window {title!r} mapped within {timeout} s")


def median(values):
    s = sorted(values)
    n = len(s)
    return (s[n // 2] + s[(n - 1) // 2]) / 2


def percentile(values, p):
    """Nearest-rank percentile, p in 0..100."""
    s = sorted(values)
    return s[min(len(s) - 1, max(0, round(p / 100 * (len(s) - 1))))]
