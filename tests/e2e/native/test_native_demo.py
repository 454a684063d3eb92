"""scripts/demo.py with the native program, as scripts/run.sh runs it on a
machine without a display: it ends by itself with a verdict and its
pictures, and leaves none of its Xvfb, socat and program processes behind."""

import os
import re
import subprocess
import sys

import harness


def leftovers(out, display):
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmdline = open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ")
        except OSError:
            continue
        if str(out).encode() in cmdline:
            found.append(cmdline.decode(errors="replace"))
    if display and os.path.exists(f"/tmp/.X11-unix/X{display}"):
        found.append(f"the X display :{display}")
    return found


def test_the_native_demo_ends_by_itself_with_a_verdict_and_leaves_nothing_running(native_bin, tmp_path):
    out = tmp_path / "demo"
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env.update(E2E_DISPLAY_BASE="125")
    result = subprocess.run([sys.executable, "scripts/demo.py", "--mode", "native", "demo", "--out", str(out)],
                            cwd=harness.ROOT, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=300)
    output = result.stdout + result.stderr
    display = re.search(r"display :(\d+)", output)
    assert leftovers(out, display and display.group(1)) == []
    assert result.returncode == 0, output
    assert "picked CABLE-app" in output
    assert re.search(r"TX search: the far end received \d+ bursts of \[325, 325, 325[, 325]*\] bytes \(all zero\)",
                     output), output
    assert re.search(r"RX search: the far end received \d+ probes \['12345'\].*the needle moved in [1-9]", output), output
    for picture in ("tx-search.png", "rx-search.png"):
        assert (out / picture).stat().st_size > 1000
