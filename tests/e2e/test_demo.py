"""scripts/demo.py, which scripts/run.sh runs on a machine without a display,
with each build: it ends by itself with a verdict and its pictures, or with
the reason it could not run, and leaves none of its Xvfb, socat, Wine and
program processes behind. Under Wine it runs in a prefix of its own, beside
the session's."""

import os
import re
import subprocess
import sys

import pytest

import harness
from conftest import cases

PREFIX = harness.BUILD / "demo-wineprefix"


def leftovers(out, display):
    """Processes of the demo still running: any in its prefix, any on its
    pseudo-terminals or in its folder, and its X display."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            environ = open(f"/proc/{pid}/environ", "rb").read().split(b"\0")
            cmdline = open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ")
        except OSError:
            continue
        if f"WINEPREFIX={PREFIX}".encode() in environ or str(out).encode() in cmdline:
            found.append(cmdline.decode(errors="replace"))
    if display and os.path.exists(f"/tmp/.X11-unix/X{display}"):
        found.append(f"the X display :{display}")
    return found


@cases("program, passes",
       wine=[pytest.param(harness.APP_EXE, True, id="the program"),
             pytest.param(harness.BUILD / "no-such-program.exe", False, id="a missing program")],
       native=[pytest.param(harness.ROOT / "dist" / "txrx-finder", True, id="the program")])
def test_demo_ends_by_itself_with_a_verdict_and_leaves_nothing_running(driver, tmp_path, program, passes):
    out = tmp_path / "demo"
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env.update(WINEPREFIX=str(PREFIX), E2E_DISPLAY_BASE=str(int(os.environ.get("E2E_DISPLAY_BASE", "60")) + 60))
    with open(tmp_path / "output.txt", "wb") as log:
        # Output through a file: Wine's server would hold a pipe open.
        code = subprocess.run([sys.executable, "scripts/demo.py", "--mode", driver.name, "--program", str(program),
                               "demo", "--out", str(out)], cwd=harness.ROOT, env=env, stdin=subprocess.DEVNULL,
                              stdout=log, stderr=subprocess.STDOUT, timeout=300).returncode
    output = (tmp_path / "output.txt").read_text(errors="replace")
    display = re.search(r"display :(\d+)", output)
    assert leftovers(out, display and display.group(1)) == []
    if not passes:
        assert code == 1 and f"FAILED: {program} does not exist" in output, output
        return
    assert code == 0, output
    if driver.name == "native":
        assert "picked CABLE-app" in output
    assert re.search(r"TX search: the far end received \d+ bursts of \[325, 325, 325[, 325]*\] bytes \(all zero\)",
                     output), output
    assert re.search(r"RX search: the far end received \d+ probes \['12345'\].*the needle moved in [1-9]", output), output
    for picture in ("tx-search.png", "rx-search.png"):
        assert (out / picture).stat().st_size > 1000
    if driver.name == "wine":
        frames = subprocess.run(["identify", str(out / "needle.gif")], capture_output=True, check=True).stdout
        assert len(frames.splitlines()) > 5
