"""The runner (usbvm.py) on the host, against guests that cannot get far: it
ends each with a clear reason within its limit, leaves no QEMU and no run
folder (sockets, console, trace) behind, and says "skip" only where QEMU
cannot run at all. These boot real guests, so they cost about a minute
together."""

import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

import usbvm

RUNNER = Path(usbvm.__file__)
needs_qemu = pytest.mark.skipif(not shutil.which(usbvm.QEMU), reason=f"{usbvm.QEMU} is not installed")


def qemus():
    """Running QEMUs of this build folder."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmdline = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
        except OSError:
            continue
        if any(b"qemu-system" in a for a in cmdline) and any(str(usbvm.BUILD).encode() in a for a in cmdline):
            found.append(int(pid))
    return found


def leftovers():
    return qemus(), sorted(usbvm.BUILD.glob("run-*"))


def start(*args, env=None):
    return subprocess.Popen([sys.executable, str(RUNNER), *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, env=dict(os.environ, **(env or {})))


@pytest.fixture
def clean():
    usbvm.clear_stale_runs()
    assert leftovers() == ([], []), "a usbvm run is going on already"
    yield
    assert leftovers() == ([], [])


FAULTS = [
    # (what, runner arguments, what it must say, seconds it may take)
    ("a kernel with no init to run", ["--append", "rdinit=/nonexistent"],
     "without a result", 90),
    ("a guest too slow to boot", ["--boot-limit", "3"],
     "the guest did not boot within 3 s", 3 + 30),
    ("a driver that does not bind", ["--append", "module_blacklist=ftdi_sio", "--adapter-wait", "5"],
     "no /dev/ttyUSB0 with a by-id link within 5 s", 120),
]


@needs_qemu
@pytest.mark.parametrize("what, args, says, limit", FAULTS, ids=[f[0] for f in FAULTS])
def test_a_guest_that_gets_nowhere_ends_the_run_with_the_reason_and_leaves_nothing(clean, what, args, says, limit):
    began = time.monotonic()
    proc = start(*args, "--limit", str(limit), "--command", "true")
    out, _ = proc.communicate(timeout=limit + 60)
    assert proc.returncode == 1, out
    assert "usbvm: FAILED:" in out and says in out, out
    assert time.monotonic() - began < limit + 30, out


@needs_qemu
def test_a_runner_told_to_stop_takes_its_guest_with_it(clean):
    proc = start("--command", "sleep 600")
    try:
        usbvm_qemu = None
        deadline = time.monotonic() + 60
        while not usbvm_qemu and time.monotonic() < deadline:
            usbvm_qemu = qemus()
            time.sleep(0.2)
        assert usbvm_qemu, "QEMU never started"
        time.sleep(2)
        proc.send_signal(signal.SIGTERM)
        proc.wait(30)
    finally:
        proc.kill()
    assert proc.returncode == 128 + signal.SIGTERM


def test_without_qemu_the_stage_is_a_skip_that_says_why(clean):
    proc = start(env={"USBVM_QEMU": "/nonexistent/qemu-system-x86_64"})
    out, _ = proc.communicate(timeout=60)
    assert proc.returncode == usbvm.SKIP, out
    assert "usbvm: SKIP: /nonexistent/qemu-system-x86_64 is not installed" in out, out


def test_the_guest_reaches_no_device_of_the_host():
    command = usbvm.qemu_command("/run", "/vmlinuz", "/initrd", "/modules", "/out", usbvm.main_options([]))
    chardevs = [command[i + 1] for i, a in enumerate(command) if a == "-chardev"]
    assert chardevs and all(c.split(",")[0] in ("socket", "file") for c in chardevs), chardevs
    assert not [a for a in command if "/dev/" in a], command
    # The root share is read-only; the only writable share is the run's own.
    shares = [command[i + 1] for i, a in enumerate(command) if a == "-virtfs"]
    assert [s for s in shares if "readonly=on" not in s] == ["local,path=/out,mount_tag=out,security_model=none"]
