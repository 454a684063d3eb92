"""End-to-end harness: runs Windows programs under Wine on a private Xvfb display,
finds and drives their windows with xdotool, reads pixels from screenshots, and
connects their COM ports to pseudo-terminal pairs whose far ends are recorded by
a Python peer.

Measured under Wine 8 with Managed=N (no window manager, Wine draws the frames):
- the X window of a top-level window is its whole outer rectangle;
- a dialog-frame window (WS_EX_DLGMODALFRAME, caption, system menu) has its client
  origin 3 px right of and 22 px below the outer top-left corner; its close box is
  centred 13 px left of the right edge, 11 px below the top;
- xdotool matches UTF-8 (Cyrillic) window names;
- the X property _NET_WM_PID is the pid of the `wine` process started here (the
  `wine` script execs into the program's own process);
- WM_DELETE_WINDOW makes Wine send WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE, as a
  click on the drawn close box does; both work;
- Wine lists every /dev/ttyS*, ttyUSB*, ttyACM* that exists under the lowest COM
  numbers that the Ports key leaves free, in addition to the mapped ones, and an
  empty Ports value does not remove a number from SERIALCOMM. So the port list
  is only fully known by reading it back: see Wine.listed_ports().
"""

import contextlib
import json
import os
import re
import select
import signal
import struct
import subprocess
import tempfile
import threading
import time
import tty
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("E2E_BUILD", ROOT / "build" / "e2e"))
PREFIX = Path(os.environ.get("E2E_WINEPREFIX", BUILD / "wineprefix"))
FIXTURES = Path(__file__).resolve().parent / "fixtures"
APP_EXE = ROOT / "dist" / "txrx-finder.exe"

DIALOG_CLIENT_OFFSET = (3, 22)
CLOSE_BOX_FROM_TOP_RIGHT = (13, 11)

MINGW_CC = "x86_64-w64-mingw32-gcc-posix"
WINE_ENV = ROOT / "scripts" / "wine-env.sh"
_wine_settings = None


def wine_settings():
    """Wine's environment as scripts/wine-env.sh sets it (locale, debug, DLL overrides)."""
    global _wine_settings
    if _wine_settings is None:
        out = _run(["bash", str(WINE_ENV), "env"]).stdout.decode()
        _wine_settings = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        del _wine_settings["WINEPREFIX"]
    return _wine_settings


class HarnessTimeout(AssertionError):
    pass


def poll(predicate, timeout, what, interval=0.05):
    """Calls predicate until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise HarnessTimeout(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def _run(cmd, env=None, timeout=120, check=True, cwd=None):
    # Output goes through files, not pipes: Wine's background processes (wineserver,
    # services, explorer) inherit them and would hold a pipe open long after.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.run(cmd, env=env, cwd=cwd, timeout=timeout, stdin=subprocess.DEVNULL, stdout=out,
                              stderr=err)
        out.seek(0)
        err.seek(0)
        result = subprocess.CompletedProcess(cmd, proc.returncode, out.read(), err.read())
    if check and result.returncode != 0:
        raise RuntimeError(f"{cmd} failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
    return result


def _stop_process(proc, timeout=5):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout)


def build_fixture(name, console=False, dll=False, flags=()):
    """Compiles tests/e2e/fixtures/NAME.c into the build folder when the source is newer."""
    src = FIXTURES / f"{name}.c"
    exe = BUILD / f"{name}.{'dll' if dll else 'exe'}"
    if not exe.exists() or exe.stat().st_mtime < src.stat().st_mtime:
        BUILD.mkdir(parents=True, exist_ok=True)
        kind = "-shared" if dll else "-mconsole" if console else "-mwindows"
        _run([MINGW_CC, "-O1", "-static", kind, "-o", str(exe), str(src), *flags])
    return exe


# ---------------------------------------------------------------- pictures

class Image:
    """An RGB picture with pixel access; what screenshots return."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def from_ppm(cls, data):
        fields = []
        pos = 0
        while len(fields) < 4:
            match = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(data, pos)
            fields.append(match.group(2))
            pos = match.end()
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("expected an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        pixels = data[pos + 1:pos + 1 + width * height * 3]
        return cls(width, height, pixels)

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, width, height):
        """The part inside (x, y, width, height), clipped to the picture."""
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + width, self.width), min(y + height, self.height)
        rows = [self.rgb[(row * self.width + x0) * 3:(row * self.width + x1) * 3] for row in range(y0, y1)]
        return Image(max(x1 - x0, 0), max(y1 - y0, 0), b"".join(rows))

    def count(self, colour):
        """How many pixels have exactly this (r, g, b) colour."""
        target = bytes(colour)
        return sum(1 for i in range(0, len(self.rgb), 3) if self.rgb[i:i + 3] == target)

    def save_png(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        stride = self.width * 3
        raw = b"".join(b"\0" + self.rgb[r * stride:(r + 1) * stride] for r in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                               + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- X display

class Display:
    """A private Xvfb screen. The number is the first free one from E2E_DISPLAY_BASE (default 60)."""

    def __init__(self, width=1024, height=768, depth=24):
        self.size = (width, height)
        self.depth = depth
        self.proc = None
        self.name = None
        self._xlib = None

    def start(self):
        base = int(os.environ.get("E2E_DISPLAY_BASE", "60"))
        width, height = self.size
        for number in range(base, base + 100):
            if Path(f"/tmp/.X{number}-lock").exists() or Path(f"/tmp/.X11-unix/X{number}").exists():
                continue
            proc = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", f"{width}x{height}x{self.depth}", "-nolisten", "tcp",
                 "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                poll(lambda: proc.poll() is not None or Path(f"/tmp/.X11-unix/X{number}").exists(), 20,
                     "Xvfb to start")
            except HarnessTimeout:
                _stop_process(proc)
                continue
            if proc.poll() is None:
                self.proc, self.name = proc, f":{number}"
                poll(lambda: _run(["xdpyinfo"], env=self.env(), check=False).returncode == 0, 20,
                     "Xvfb to accept connections")
                return self
        raise RuntimeError("no free X display number found")

    @classmethod
    def existing(cls, name):
        """A display that runs already (the user's): stop() leaves it alone."""
        display = cls()
        display.name = name
        out = _run(["xdpyinfo"], env=display.env()).stdout.decode()
        width, height = re.search(r"dimensions:\s+(\d+)x(\d+)", out).groups()
        display.size = (int(width), int(height))
        return display

    def stop(self):
        if self._xlib:
            self._xlib.close()
            self._xlib = None
        _stop_process(self.proc)
        self.proc = None

    def env(self):
        return dict(os.environ, DISPLAY=self.name)

    def xdotool(self, *args, check=True):
        return _run(["xdotool", *map(str, args)], env=self.env(), check=check).stdout.decode()

    def screenshot(self):
        return Image.from_ppm(_run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], env=self.env()).stdout)

    def grab(self, x, y, width, height):
        """A part of the screen read straight from the X server: some milliseconds
        where screenshot() takes a few hundred. For a 24-bit screen."""
        from Xlib import X, display as xdisplay
        if self._xlib is None:
            self._xlib = xdisplay.Display(self.name)
        data = self._xlib.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return Image(width, height, bytes(rgb))

    def pixel(self, x, y):
        """One screen pixel as (r, g, b), fast enough to sample something that
        blinks faster than a whole screenshot can be taken."""
        return self.grab(x, y, 1, 1).pixel(0, 0)

    def click(self, x, y, button=1):
        """Clicks at screen coordinates."""
        self.xdotool("mousemove", x, y, "click", button)

    def key(self, *keys):
        """Presses keys (xdotool names: Return, Escape, alt+F4, ...) on the window that has the focus."""
        self.xdotool("key", "--delay", 50, *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", 50, text)

    def visible_windows(self, name=None, pid=None):
        """Mapped top-level X windows, optionally of one process and with exactly this name."""
        args = ["search", "--onlyvisible"]
        args += ["--pid", pid] if pid is not None else ["--name", ".*"]
        found = self.xdotool(*args, check=False).split()
        windows = [Window(self, int(xid)) for xid in found]
        if name is not None:
            windows = [w for w in windows if w.name() == name]
        return windows


class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __iter__(self):
        return iter((self.x, self.y, self.width, self.height))

    def __eq__(self, other):
        return tuple(self) == tuple(other)

    def __repr__(self):
        return f"Rect({self.x}, {self.y}, {self.width}, {self.height})"


class Window:
    """A top-level X window (the whole outer window of a Wine window, with Managed=N)."""

    def __init__(self, display, xid):
        self.display, self.xid = display, xid

    def __repr__(self):
        return f"Window({self.xid:#x})"

    def name(self):
        return self.display.xdotool("getwindowname", self.xid, check=False).rstrip("\n")

    def geometry(self):
        """Outer position and size on the screen."""
        out = self.display.xdotool("getwindowgeometry", "--shell", self.xid)
        values = dict(line.split("=", 1) for line in out.split())
        return Rect(int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    def is_visible(self):
        out = _run(["xwininfo", "-id", str(self.xid)], env=self.display.env(), check=False)
        return out.returncode == 0 and b"Map State: IsViewable" in out.stdout

    def client_origin(self, offset=DIALOG_CLIENT_OFFSET):
        g = self.geometry()
        return g.x + offset[0], g.y + offset[1]

    def click_client(self, x, y, button=1):
        """Clicks at client-area coordinates of a dialog-frame window."""
        ox, oy = self.client_origin()
        self.display.click(ox + x, oy + y, button)

    def click_outer(self, x, y, button=1):
        g = self.geometry()
        self.display.click(g.x + x, g.y + y, button)

    def click_close_box(self):
        g = self.geometry()
        self.display.click(g.x + g.width - CLOSE_BOX_FROM_TOP_RIGHT[0], g.y + CLOSE_BOX_FROM_TOP_RIGHT[1])

    def close(self, timeout=30):
        """Sends WM_DELETE_WINDOW, as a window manager's close button would, and waits
        until the window is gone."""
        self._send_protocol("WM_DELETE_WINDOW")
        poll(lambda: not self.is_visible(), timeout, "the window to go after WM_DELETE_WINDOW")

    def _send_protocol(self, name):
        from Xlib import X, display as xdisplay
        from Xlib.protocol import event
        d = xdisplay.Display(self.display.name)
        try:
            win = d.create_resource_object("window", self.xid)
            data = [d.intern_atom(name), X.CurrentTime, 0, 0, 0]
            win.send_event(event.ClientMessage(window=win, client_type=d.intern_atom("WM_PROTOCOLS"),
                                               data=(32, data)), event_mask=0)
            # A round trip, not just a flush: with flush and close, about 1 message
            # in 4 never reached the program on a busy machine.
            d.sync()
        finally:
            d.close()

    def screenshot(self):
        """The window's outer rectangle cut from a screenshot (clipped to the screen)."""
        g = self.geometry()
        return self.display.screenshot().crop(g.x, g.y, g.width, g.height)

    def settled_screenshot(self, timeout=10):
        """A screenshot of the window once two taken in a row agree (painting has
        finished), but for a text caret's blink: the port box's field may have
        the focus, and its caret comes and goes in a column of a pixel or two."""
        previous = []

        def settled():
            shot = self.screenshot()
            if previous and at_most_a_caret_apart(previous[-1], shot):
                return shot
            previous.append(shot)
            return None
        return poll(settled, timeout, "the window to stop changing", interval=0.2)


def at_most_a_caret_apart(a, b, width=2, height=24):
    """Whether two images of one size differ in at most a caret-like column."""
    if (a.width, a.height) != (b.width, b.height):
        return False
    if a.rgb == b.rgb:
        return True
    row = 3 * a.width
    xs, ys = set(), set()
    for y in range(a.height):
        ra, rb = a.rgb[y * row:(y + 1) * row], b.rgb[y * row:(y + 1) * row]
        if ra == rb:
            continue
        ys.add(y)
        xs.update(x for x in range(a.width) if ra[3 * x:3 * x + 3] != rb[3 * x:3 * x + 3])
        if len(ys) > height or max(xs) - min(xs) >= width:
            return False
    return max(ys) - min(ys) < height


# ---------------------------------------------------------------- serial peer

class Burst:
    """Bytes that arrived without a pause longer than the grouping gap."""

    def __init__(self, start, end, data):
        self.start, self.end, self.data = start, end, data

    def __repr__(self):
        return f"Burst(start={self.start:.3f}, {len(self.data)} bytes)"


class Peer:
    """The far end of a pseudo-terminal pair: records every chunk with its monotonic
    arrival time, and echoes it back while `echo` is on."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        tty.setraw(self.fd)
        self.echo = False
        self._chunks = []
        self._cond = threading.Condition()
        self._wake_r, self._wake_w = os.pipe()
        self._thread = threading.Thread(target=self._pump, daemon=True)
        self._thread.start()

    def _pump(self):
        while True:
            ready, _, _ = select.select([self.fd, self._wake_r], [], [])
            if self._wake_r in ready:
                return
            try:
                data = os.read(self.fd, 65536)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                time.sleep(0.01)  # the other side is being reopened
                continue
            now = time.monotonic()
            with self._cond:
                self._chunks.append((now, data))
                if self.echo:
                    self._write(data)
                self._cond.notify_all()

    def _write(self, data):
        view = memoryview(data)
        while view:
            select.select([], [self.fd], [], 5)
            try:
                view = view[os.write(self.fd, view):]
            except BlockingIOError:
                pass

    def send(self, data):
        """Sends bytes towards the program."""
        self._write(bytes(data))

    def set_echo(self, on):
        with self._cond:
            self.echo = on

    def chunks(self):
        """[(arrival time, bytes), ...] in arrival order."""
        with self._cond:
            return list(self._chunks)

    def received(self):
        return b"".join(data for _, data in self.chunks())

    def clear(self):
        with self._cond:
            self._chunks.clear()

    def wait_until(self, predicate, timeout, what="bytes"):
        """Waits until predicate(all bytes received) is true; returns the bytes."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                data = b"".join(d for _, d in self._chunks)
                if predicate(data):
                    return data
                left = deadline - time.monotonic()
                if left <= 0:
                    raise HarnessTimeout(f"timed out after {timeout} s waiting for {what}; got {len(data)} bytes")
                self._cond.wait(left)

    def wait_bytes(self, count, timeout=10):
        return self.wait_until(lambda data: len(data) >= count, timeout, f"{count} bytes")

    def bursts(self, gap=0.1):
        """Groups what arrived into bursts separated by silences longer than gap seconds."""
        result = []
        for t, data in self.chunks():
            if result and t - result[-1].end <= gap:
                result[-1].end = t
                result[-1].data += data
            else:
                result.append(Burst(t, t, data))
        return result

    def wait_bursts(self, count, timeout=10, gap=0.1):
        """Waits until count bursts are complete (a later one has begun or gap has passed)."""
        def done():
            found = self.bursts(gap)
            complete = len(found) > count or (len(found) == count and time.monotonic() - found[-1].end > gap)
            return found[:count] if complete else None
        return poll(done, timeout, f"{count} bursts", interval=0.02)

    def close(self):
        os.write(self._wake_w, b"x")
        self._thread.join(5)
        for fd in (self.fd, self._wake_r, self._wake_w):
            os.close(fd)


class SerialPair:
    """A socat pseudo-terminal pair: the program opens `com` (mapped to app_side),
    `peer` sits on the other end."""

    def __init__(self, com, folder):
        self.com = com.upper()
        folder.mkdir(parents=True, exist_ok=True)
        self.app_side = folder / f"{self.com}-app"
        self.peer_side = folder / f"{self.com}-peer"
        self._log = folder / f"{self.com}-socat.log"
        for stale in (self.app_side, self.peer_side):
            stale.unlink(missing_ok=True)
        with open(self._log, "wb") as log:
            self.proc = subprocess.Popen(
                ["socat", "-d", "-d", f"pty,raw,echo=0,link={self.app_side}",
                 f"pty,raw,echo=0,link={self.peer_side}"], stdout=subprocess.DEVNULL, stderr=log)
        poll(lambda: self.proc.poll() is not None or b"starting data transfer loop" in self._log.read_bytes(),
             20, f"socat for {self.com}")
        if self.proc.poll() is not None:
            raise RuntimeError(f"socat failed: {self._log.read_text(errors='replace')}")
        self.peer = Peer(self.peer_side)

    def close(self):
        self.peer.close()
        _stop_process(self.proc)


# ---------------------------------------------------------------- Wine

class Wine:
    """A private Wine prefix tied to one display. Create it with ensure_prefix()."""

    def __init__(self, display, prefix=PREFIX):
        self.display = display
        self.prefix = Path(prefix)
        self.apps = []
        self.wanted_ports = {}
        self._ports_in_force = None  # unknown until written once

    def env(self):
        return dict(self.display.env(), **wine_settings(), WINEPREFIX=str(self.prefix))

    def wine(self, *args, timeout=120, check=True, cwd=None):
        return _run(["wine", *map(str, args)], env=self.env(), timeout=timeout, check=check, cwd=cwd)

    def ensure_prefix(self):
        """Creates the prefix, or brings one made with older settings up to date, with
        scripts/wine-env.sh: the program sees here what it sees from scripts/run.sh.
        Returns seconds spent."""
        started = time.monotonic()
        self.prefix.parent.mkdir(parents=True, exist_ok=True)
        _run(["bash", str(WINE_ENV), "ready"], env=self.env(), timeout=300)
        return time.monotonic() - started

    def import_reg(self, body):
        path = self.prefix / "drive_c" / "e2e.reg"
        path.write_bytes(("REGEDIT4\n\n" + body + "\n").replace("\n", "\r\n").encode("ascii"))
        self.wine("regedit", "/S", "C:\\e2e.reg")
        path.unlink()

    def start_server(self):
        """A persistent wineserver, so that programs start quickly."""
        _run(["wineserver", "-p"], env=self.env(), timeout=60)

    def stop_server(self):
        _run(["wineserver", "-k"], env=self.env(), check=False)
        _run(["wineserver", "-w"], env=self.env(), timeout=60, check=False)

    def apply_ports(self, restart=True):
        """Puts wanted_ports ({'COM5': '/path/to/pty', ...}) in force, if it is not already.
        Stale values and dosdevices links of earlier runs are removed. Restarts the server
        (or only stops it), so no program may be running."""
        if self._ports_in_force == self.wanted_ports:
            return
        body = "[-HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n"
        body += "".join(f'"{com}"="{path}"\n' for com, path in sorted(self.wanted_ports.items()))
        self.import_reg(body)
        self.stop_server()
        for link in (self.prefix / "dosdevices").glob("com*"):
            link.unlink()
        if restart:
            self.start_server()
        self._ports_in_force = dict(self.wanted_ports)

    def set_dpi(self, dpi):
        """The screen resolution programs started from now on are told, as Windows
        tells a DPI-aware program (HKCU\\Control Panel\\Desktop LogPixels): 96 is
        100 %, 144 is 150 %, 192 is 200 %. None puts Wine's default (96) back."""
        key = "HKCU\\Control Panel\\Desktop"
        if dpi is None:
            self.wine("reg", "delete", key, "/v", "LogPixels", "/f", check=False)
        else:
            self.wine("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")

    @staticmethod
    def dpichange_fixture():
        """fixtures/dpichange.exe and its hook, built when their sources are newer."""
        build_fixture("dpichange_hook", dll=True)
        return build_fixture("dpichange", console=True)

    def change_dpi(self, hwnd, dpi):
        """Tells a window that it moved onto a monitor of this resolution: WM_DPICHANGED
        from its own thread, as Windows sends it (fixtures/dpichange.c). Returns the
        milliseconds the window took to lay itself out and paint."""
        return int(self.wine(self.dpichange_fixture(), hwnd, dpi, timeout=60).stdout.decode().split()[0])

    @contextlib.contextmanager
    def fonts_hidden(self, *names):
        """The prefix without these font files (links to Wine's own fonts) for as
        long as it lasts; the server is restarted on the way in and out, so that
        Wine lists its fonts anew. No program may be running."""
        folder = self.prefix / "drive_c" / "windows" / "Fonts"
        aside = BUILD / "hidden-fonts"
        aside.mkdir(parents=True, exist_ok=True)
        moved = []
        try:
            for name in names:
                (folder / name).rename(aside / name)
                moved.append(name)
            self.stop_server()
            self.start_server()
            yield
        finally:
            self.kill_apps()
            for name in moved:
                (aside / name).rename(folder / name)
            self.stop_server()
            self.start_server()

    def listed_ports(self):
        """Port names in HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM, in enumeration order."""
        self.apply_ports()
        out = self.wine("reg", "query", "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM", check=False).stdout.decode()
        return re.findall(r"REG_SZ\s+(\S+)", out)

    def inspect(self):
        """Every top-level Windows window of the session with its children (see fixtures/wininspect.c)."""
        exe = build_fixture("wininspect", console=True)
        # The inspector walks windows that may change under it; on a busy machine Wine
        # has been seen to end it with exit code 1 and no output, once in some hundred
        # runs. A snapshot is read-only, so a failed one is simply taken again.
        for _ in range(3):
            result = self.wine(exe, timeout=60, check=False)
            if result.returncode == 0:
                try:
                    return json.loads(result.stdout.decode("utf-8"))
                except ValueError:
                    pass
            time.sleep(0.2)
        raise RuntimeError(f"the window inspector failed 3 times (exit {result.returncode}): "
                           f"{result.stderr.decode(errors='replace')}")

    def text_extents(self, requests):
        """Measures texts in the fonts of controls, inside the controls' own program
        (fixtures/textfit.c): requests are (hwnd, text) pairs, texts of at most 255
        characters; returns one {'hwnd', 'text', 'cx', 'cy', 'face'} per request,
        cx and cy -1 where the program did not answer."""
        build_fixture("textfit_hook", dll=True, flags=["-lgdi32"])
        exe = build_fixture("textfit", console=True, flags=["-municode"])
        path = BUILD / "textfit-requests.txt"
        path.write_text("".join(f"{hwnd}\t{text}\n" for hwnd, text in requests), encoding="utf-8")
        result = self.wine(exe, "Z:" + str(path).replace("/", "\\"), timeout=120, check=False)
        return json.loads(result.stdout.decode("utf-8"))

    def native_window(self, title, visible=True):
        """The inspector's record ({'window': {...}, 'children': [...]}) of the top-level
        window with exactly this title, or None."""
        # The application window shares the main window's caption but has no size.
        found = [w for w in self.inspect() if w["window"]["text"] == title and w["window"]["visible"] == visible
                 and w["window"]["rect"][2] > 1 and w["window"]["rect"][3] > 1]
        if len(found) > 1:
            raise AssertionError(f"{len(found)} windows titled {title!r}")
        return found[0] if found else None

    def launch(self, exe, args=(), cwd=None):
        self.apply_ports()
        app = App(self, exe, args, cwd)
        self.apps.append(app)
        return app

    def kill_apps(self):
        for app in self.apps:
            app.kill()
        self.apps.clear()


class App:
    """A program started with `wine EXE ARGS` in its own working folder."""

    def __init__(self, wine, exe, args, cwd):
        self.wine = wine
        self.cwd = Path(cwd)
        self.cwd.mkdir(parents=True, exist_ok=True)
        self._out = open(self.cwd / "stdout.txt", "wb")
        self._err = open(self.cwd / "stderr.txt", "wb")
        self.proc = subprocess.Popen(["wine", str(exe), *map(str, args)], cwd=self.cwd, env=wine.env(),
                                     stdin=subprocess.DEVNULL, stdout=self._out, stderr=self._err)
        self.pid = self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def windows(self, name=None):
        return self.wine.display.visible_windows(name=name, pid=self.pid)

    def wait_window(self, name, timeout=30):
        """Waits for this program's visible window with exactly this title (bigger than 1x1)."""
        def find():
            if not self.running():
                raise AssertionError(f"program exited with {self.proc.returncode} before showing {name!r}")
            found = [w for w in self.windows(name) if w.geometry().width > 1 and w.geometry().height > 1]
            if len(found) > 1:
                raise AssertionError(f"{len(found)} windows titled {name!r}")
            return found[0] if found else None
        return poll(find, timeout, f"window {name!r}", interval=0.1)

    def wait_exit(self, timeout=30):
        """The exit code; kills the program and fails when it does not end in time."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise HarnessTimeout(f"program still running after {timeout} s; killed") from None

    def output(self):
        self._out.flush()
        return (self.cwd / "stdout.txt").read_bytes().decode(errors="replace").replace("\r\n", "\n")

    def kill(self):
        if self.running():
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait(10)
        self._out.close()
        self._err.close()
