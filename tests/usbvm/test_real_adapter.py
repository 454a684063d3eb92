"""The native program on a real kernel USB-serial driver: QEMU's emulated
FTDI adapter bound by the kernel's ftdi_sio, named by udev, its far end on
the host. What the README says of real adapters on Linux, shown here: the
port list and its descriptions, the line settings and modem lines, both
searches' bytes, a cable pulled and pushed back, the by-id path and a port
held by another program."""

import os
import subprocess
import time

import pytest

import harness
import native_window as nw

# The program maps its window in about 15 s under emulation.
SHOWN = 90


def udev_properties(path):
    out = subprocess.run(["udevadm", "info", "--query=property", f"--name={path}"], capture_output=True, text=True,
                         check=True).stdout
    return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)


def holders(path):
    """Descriptors of every process that has this device open: {pid: [fd, ...]}."""
    target = os.path.realpath(path)
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            fds = [fd for fd in os.listdir(f"/proc/{pid}/fd") if os.path.realpath(f"/proc/{pid}/fd/{fd}") == target]
        except OSError:
            continue
        if fds:
            found[int(pid)] = fds
    return found


def started(launch, *args):
    app = launch(*args)
    return app, app.wait_window(nw.TITLE, timeout=SHOWN)


def test_the_adapter_is_listed_first_and_preselected_with_what_udev_says_of_it(launch, tty):
    props = udev_properties(tty)
    # What this udev says of QEMU's adapter: hwdb's model name for FTDI's IDs.
    assert (props["ID_VENDOR_ID"], props["ID_MODEL_ID"], props["ID_USB_DRIVER"]) == ("0403", "6001", "ftdi_sio")
    description = f"{props['ID_MODEL_FROM_DATABASE']} (USB 0403:6001)"

    app, main = started(launch)
    box = nw.port_box(app)
    assert box["items"][0] == "ttyUSB0", box["items"]
    assert box["selected"] == 0
    assert box["notes"][0] == "\u2014 " + description, box["notes"]
    assert box["tooltip"] == description
    x, y, w, h = nw.PORT_BOX
    assert nw.hover_tooltip(app, main, x + 15, y + h // 2) == description
    assert holders(tty) == {}, "a port is open before any search"
