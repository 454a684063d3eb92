"""The native Linux program under test: started directly on the suite's Xvfb
display, its controls read from the accessibility tree GTK exports, as a
screen reader reads them (AT-SPI: a11y_reader.py, over an accessibility bus
private to the display: A11yBus), and what a window manager sees of its
windows from the X server. The rest (windows, clicks, screenshots,
pseudo-terminal peers) is the Wine suite's harness. Texts are measured in a
control's own font inside the program by a GTK module the test loads
(fixtures/textfit_gtk.c), never by the program itself.

Measured here, with GTK 3 on Xvfb and no window manager:
- a form's X window is its whole outer rectangle, 281 x 188 for the main
  window, with the client area at (3, 22) and the close box 13 px from the
  right edge and 11 px from the top, as the Wine suite's constants say;
- WM_DELETE_WINDOW, the close box and Alt+F4 all reach the form's close rule;
- the accessibility tree lists the shown windows only (GTK drops a hidden
  one from it), GTK's tooltip windows never; rectangles are in GTK's pixels
  (the screen's are GDK_SCALE times larger);
- a dropped-down port list is the combo box's "menu" child, showing, its
  items in the combo box's order.
"""

import json
import os
import select
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

import harness

APP = harness.ROOT / "dist" / "txrx-finder"
READER = Path(__file__).with_name("a11y_reader.py")
REGISTRY = "/usr/libexec/at-spi2-registryd"
TEXTFIT = harness.FIXTURES / "textfit_gtk.c"

# An accessibility bus anyone may join (a program run as "nobody" too),
# listening on a socket of a random name: the registry answers there, and
# only the programs given its address find it.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>accessibility</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <!-- a11y_reader.py asks all its questions of a round at once -->
  <limit name="max_replies_per_connection">50000</limit>
  <limit name="max_match_rules_per_connection">50000</limit>
</busconfig>
"""


def missing_tools():
    """What the native tests need that is not installed, or None."""
    for tool in ("dbus-daemon", REGISTRY):
        if not (os.path.exists(tool) or shutil.which(tool)):
            return f"{tool} (scripts/setup.sh installs dbus and at-spi2-core)"
    return None


class A11yBus:
    """An accessibility bus of one display's own, with the AT-SPI registry
    on it and a reader that answers what a program's tree holds."""

    def __init__(self, display):
        conf = harness.BUILD / "a11y-bus.conf"
        conf.parent.mkdir(parents=True, exist_ok=True)
        conf.write_text(BUS_CONFIG)
        out = subprocess.run(["dbus-daemon", f"--config-file={conf}", "--fork", "--print-address=1",
                              "--print-pid=1"], check=True, capture_output=True, text=True).stdout.split()
        self.address, self._bus_pid = out[0], int(out[1])
        self.env = {"AT_SPI_BUS_ADDRESS": self.address}
        self._registry = subprocess.Popen([REGISTRY], env=self.program_env(display.env()),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._reader = None
        self._pending = b""

    def program_env(self, env):
        """An environment whose programs use this bus."""
        return dict(env, **self.env)

    def _start_reader(self):
        self._reader = subprocess.Popen([sys.executable, str(READER)], env=self.program_env(os.environ),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self._pending = b""

    def _stop_reader(self):
        if self._reader:
            self._reader.kill()
            self._reader.wait(10)
            self._reader = None

    def windows(self, pid, timeout=10):
        """The windows of the program `pid` as a11y_reader.py gives them, or
        None while it has no tree to read (not yet on the bus, a window
        gone during the walk)."""
        if self._reader is None or self._reader.poll() is not None:
            self._start_reader()
        self._reader.stdin.write(json.dumps({"pid": pid}).encode() + b"\n")
        self._reader.stdin.flush()
        deadline = time.monotonic() + timeout
        while b"\n" not in self._pending:
            left = deadline - time.monotonic()
            ready = select.select([self._reader.stdout], [], [], max(left, 0))[0]
            chunk = os.read(self._reader.stdout.fileno(), 1 << 20) if ready else b""
            if not chunk:
                # Late or dead: a hung program holds its tree; the next asks anew.
                self._stop_reader()
                raise harness.HarnessTimeout(f"the accessibility tree of {pid} unanswered after {timeout} s")
            self._pending += chunk
        line, self._pending = self._pending.split(b"\n", 1)
        return json.loads(line).get("windows")

    def stop(self):
        self._stop_reader()
        harness._stop_process(self._registry)
        try:
            os.kill(self._bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def build_textfit():
    """fixtures/textfit_gtk.c as a GTK module, built when the source is newer."""
    out = harness.BUILD / "textfit_gtk.so"
    if not out.exists() or out.stat().st_mtime < TEXTFIT.stat().st_mtime:
        out.parent.mkdir(parents=True, exist_ok=True)
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "gtk+-3.0"], check=True, capture_output=True,
                               text=True).stdout.split()
        subprocess.run(["cc", "-O1", "-shared", "-fPIC", "-o", str(out), str(TEXTFIT), *flags], check=True)
    return out


class NativeApp:
    """dist/txrx-finder started with ARGS in its own working folder, on the
    display's accessibility bus (bus=None: none, nothing to inspect, as the
    benchmarks start it); with measure=True, with the text-measuring
    module loaded (text_extents)."""

    def __init__(self, display, bus, exe, args, cwd, user=None, env=None, wrap=(), measure=False):
        self.display = display
        self.bus = bus
        self.cwd = Path(cwd)
        self.cwd.mkdir(parents=True, exist_ok=True)
        self._out = open(self.cwd / "stdout.txt", "wb")
        self._err = open(self.cwd / "stderr.txt", "wb")
        env = dict(display.env(), **(env or {}))
        if bus:
            env = bus.program_env(env)
        self._textfit = None
        if measure:
            self._textfit = self.cwd / "textfit"
            self._textfit.mkdir(exist_ok=True)
            env.update(GTK_MODULES=str(build_textfit()), E2E_TEXTFIT=str(self._textfit))
        # A command that execs the program in its place (the pid stays).
        cmd = [*wrap, str(exe), *map(str, args)]
        if user:
            os.chmod(self.cwd, 0o777)
            cmd = ["runuser", "-u", user, "--", *cmd]
        self.proc = subprocess.Popen(cmd, cwd=self.cwd, env=env, stdin=subprocess.DEVNULL, stdout=self._out,
                                     stderr=self._err)
        self.pid = self.proc.pid
        self._program_pid = None

    def program_pid(self):
        """The program's own process (runuser's child when started as another user)."""
        if self._program_pid is None:
            pid = self.pid
            if self.proc.args[0] == "runuser":
                def child():
                    try:
                        return int(Path(f"/proc/{self.pid}/task/{self.pid}/children").read_text().split()[0])
                    except (OSError, IndexError, ValueError):
                        return None
                pid = harness.poll(child, 10, "the program under runuser")
            self._program_pid = pid
        return self._program_pid

    def running(self):
        return self.proc.poll() is None

    def windows(self, name=None):
        return self.display.visible_windows(name=name, pid=self.program_pid())

    def x_windows(self, name):
        """Every X window of the program with this title, shown or not."""
        found = self.display.xdotool("search", "--pid", self.program_pid(), check=False).split()
        return [w for w in (harness.Window(self.display, int(x)) for x in found) if w.name() == name]

    def wait_window(self, name, timeout=30):
        """This program's visible window with exactly this title."""
        def find():
            if not self.running():
                raise AssertionError(f"program exited with {self.proc.returncode} before showing {name!r}")
            found = self.windows(name)
            if len(found) > 1:
                raise AssertionError(f"{len(found)} windows titled {name!r}")
            return found[0] if found else None
        return harness.poll(find, timeout, f"window {name!r}", interval=0.05)

    def inspect(self, timeout=10):
        """The program's shown windows with their controls, from the
        accessibility tree (a11y_reader.py says what each holds)."""
        def answer():
            if not self.running():
                raise AssertionError(f"program exited with {self.proc.returncode} while inspected")
            return self.bus.windows(self.program_pid(), timeout)
        return harness.poll(answer, timeout, "the program's accessibility tree", interval=0.05)

    def window(self, title):
        """The record of the shown form or box titled so, or None."""
        found = [w for w in self.inspect() if w["title"] == title and w["visible"]]
        if len(found) > 1:
            raise AssertionError(f"{len(found)} windows titled {title!r}")
        return found[0] if found else None

    def scale(self, title):
        """How many screen pixels one of GTK's takes in the window titled so."""
        (win,) = self.windows(title)
        return round(win.geometry().width / self.window(title)["rect"][2])

    def owner(self, title):
        """The title of the window the one titled so is kept in front of
        (the X server's WM_TRANSIENT_FOR), or None."""
        (win,) = self.windows(title)
        out = harness._run(["xprop", "-id", str(win.xid), "WM_TRANSIENT_FOR"], env=self.display.env()).stdout
        words = out.decode().split()
        if "#" not in words:
            return None
        return harness.Window(self.display, int(words[-1], 16)).name()

    def tooltip_shown(self):
        """Whether one of GTK's tooltip windows of the program is on the screen."""
        for win in self.windows():
            out = harness._run(["xprop", "-id", str(win.xid), "_NET_WM_WINDOW_TYPE"], env=self.display.env(),
                               check=False).stdout
            if b"_NET_WM_WINDOW_TYPE_TOOLTIP" in out:
                return True
        return False

    def text_extents(self, requests, timeout=10):
        """Measures texts in controls' own fonts inside the program (started
        with measure=True): requests are (control record, text) pairs, the
        empty text for the one the control shows; one answer each, see
        fixtures/textfit_gtk.c."""
        request = "".join(f"{' '.join(map(str, c['rect']))}\t{t.replace(chr(10), chr(92) + 'n')}\n"
                          for c, t in requests)
        (self._textfit / "request.txt").write_text(request, encoding="utf-8")
        answers = self._textfit / "answers.txt"
        seen = len(answers.read_bytes().splitlines()) if answers.exists() else 0
        os.kill(self.program_pid(), signal.SIGUSR2)

        def answered():
            lines = answers.read_bytes().splitlines(keepends=True) if answers.exists() else []
            whole = [l for l in lines if l.endswith(b"\n")]
            return json.loads(whole[seen]) if len(whole) > seen else None
        return harness.poll(answered, timeout, "the program's measures", interval=0.02)

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise harness.HarnessTimeout(f"program still running after {timeout} s; killed") from None

    def output(self):
        """What the program printed on its standard output."""
        self._out.flush()
        return (self.cwd / "stdout.txt").read_bytes().decode("utf-8", errors="replace")

    def stderr(self):
        self._err.flush()
        return (self.cwd / "stderr.txt").read_text(errors="replace")

    def kill(self):
        if self.running():
            try:
                os.kill(self.program_pid(), signal.SIGKILL)
            except (ProcessLookupError, harness.HarnessTimeout):
                pass
            self.proc.kill()
            self.proc.wait(10)
        self._out.close()
        self._err.close()


def client_rect(record, control):
    """A control's rectangle relative to its form's client origin."""
    cx, cy = record["client"][:2]
    x, y, w, h = control["rect"]
    return x - cx, y - cy, w, h


def every_control(controls):
    """The controls and, in program order, those the groups among them hold."""
    for c in controls:
        yield c
        yield from every_control(c.get("children", []))
