"""The native Linux program under test: started directly on the suite's Xvfb
display with its diagnostic switch on (TXRX_INSPECT=1), so that each
inspect() makes it print its window tree as one line of JSON on its standard
output (see platform/linux/linux_inspect.h). The rest (windows, clicks,
screenshots, pseudo-terminal peers) is the Wine suite's harness.

Measured here, with GTK 3 on Xvfb and no window manager:
- a form's X window is its whole outer rectangle, 281 x 188 for the main
  window, with the client area at (3, 22) and the close box 13 px from the
  right edge and 11 px from the top, as the Wine suite's constants say;
- WM_DELETE_WINDOW, the close box and Alt+F4 all reach the form's close rule;
- a dropped-down port list is a popup window whose items are listed in the
  tree as "menuitem" records, in the combo box's order.
"""

import json
import os
import signal
import subprocess
import time
from pathlib import Path

import harness

APP = harness.ROOT / "dist" / "txrx-finder"


class NativeApp:
    """dist/txrx-finder started with ARGS in its own working folder."""

    def __init__(self, display, exe, args, cwd, user=None, env=None, wrap=()):
        self.display = display
        self.cwd = Path(cwd)
        self.cwd.mkdir(parents=True, exist_ok=True)
        self._out_path = self.cwd / "stdout.txt"
        self._out = open(self._out_path, "wb")
        self._err = open(self.cwd / "stderr.txt", "wb")
        env = dict(display.env(), TXRX_INSPECT="1", **(env or {}))
        # A command that execs the program in its place (the pid stays).
        cmd = [*wrap, str(exe), *map(str, args)]
        if user:
            os.chmod(self.cwd, 0o777)
            cmd = ["runuser", "-u", user, "--", *cmd]
        self.proc = subprocess.Popen(cmd, cwd=self.cwd, env=env, stdin=subprocess.DEVNULL, stdout=self._out,
                                     stderr=self._err)
        self.pid = self.proc.pid
        self._program_pid = None
        self._lines_seen = 0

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
        """Every window of the program with its controls (screen coordinates)."""
        os.kill(self.program_pid(), signal.SIGUSR1)

        def answer():
            self._out.flush()
            text = self._out_path.read_bytes().decode("utf-8", errors="replace")
            # Whole lines only: a long dump may be read while it is still being written.
            lines = text[:text.rfind("\n") + 1].splitlines()
            dumps = [l for l in lines if l.startswith('{"windows"')]
            if len(dumps) > self._lines_seen:
                self._lines_seen = len(dumps)
                return json.loads(dumps[-1])["windows"]
            if not self.running():
                raise AssertionError(f"program exited with {self.proc.returncode} while inspected")
            return None
        return harness.poll(answer, timeout, "the program's window tree", interval=0.02)

    def window(self, title, visible=True):
        """The record of the form or box titled so, or None."""
        found = [w for w in self.inspect() if w["title"] == title and w["visible"] == visible]
        if len(found) > 1:
            raise AssertionError(f"{len(found)} windows titled {title!r}")
        return found[0] if found else None

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise harness.HarnessTimeout(f"program still running after {timeout} s; killed") from None

    def output(self):
        """What the program printed, less the window trees it was asked for."""
        self._out.flush()
        lines = self._out_path.read_bytes().decode("utf-8", errors="replace").splitlines(keepends=True)
        return "".join(l for l in lines if not l.startswith('{"windows"'))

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
