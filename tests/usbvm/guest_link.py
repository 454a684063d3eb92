"""The guest's side of the control channel to the runner on the host
(usbvm.py): one JSON request a line on the virtio serial port, one JSON
answer a line back. Through it the tests reach what only the host has: the
adapter's far end (the wire), its plugging (QMP), QEMU's trace of the
adapter's control requests, and the list of figures the runner prints.

It also holds what the tests ask of the adapter as the guest sees it: its
device, its by-id link, who holds it open.

The host stamps what arrives on the wire with its own clock; the link turns
those stamps into this guest's monotonic clock once, from one round trip, so
that timings on both sides compare (to within half that round trip, a few
milliseconds here)."""

import json
import os
import time
from pathlib import Path

import harness

CHANNEL = "/dev/virtio-ports/txrx.ctl"
TTY = Path("/dev/ttyUSB0")
# The program maps its window in about 15 s under emulation.
SHOWN = 90


class Link:
    def __init__(self, path=CHANNEL):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        self.buffer = b""
        self.offset = self._host_offset()

    def ask(self, op, **args):
        os.write(self.fd, json.dumps(dict(args, op=op)).encode() + b"\n")
        while b"\n" not in self.buffer:
            data = os.read(self.fd, 65536)
            if not data:
                raise harness.HarnessTimeout(f"the host closed the control channel during {op}")
            self.buffer += data
        line, self.buffer = self.buffer.split(b"\n", 1)
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError(f"the host could not {op}: {answer['error']}")
        return answer

    def _host_offset(self):
        """Host clock minus guest clock, from the quickest of a few round trips."""
        best = None
        for _ in range(5):
            before = time.monotonic()
            host = self.ask("now")["now"]
            after = time.monotonic()
            if best is None or after - before < best[0]:
                best = (after - before, host - (before + after) / 2)
        return best[1]

    def guest_time(self, host_time):
        return host_time - self.offset

    def figure(self, text):
        """A measured figure, printed by the runner at the end of the stage."""
        self.ask("figure", text=text)

    def trace(self):
        """QEMU's trace lines of the adapter so far (usb_serial_* events)."""
        return self.ask("trace")["lines"]


class Wire(harness.Peer):
    """The adapter's far end on the host, read as the e2e suite reads a
    pseudo-terminal's peer: chunks with their arrival times (guest clock),
    bursts, echo on or off."""

    def __init__(self, link):  # noqa: the peer's own set-up opens a local device
        self.link = link
        self._chunks = []
        self._fetched = 0
        self._cleared = 0

    def _fetch(self):
        got = self.link.ask("chunks", since=self._fetched)["chunks"]
        self._fetched += len(got)
        self._chunks += [(self.link.guest_time(t), bytes.fromhex(data)) for t, data in got]

    def set_echo(self, on):
        self.link.ask("echo", on=on)

    def send(self, data):
        self.link.ask("send", hex=bytes(data).hex())

    def chunks(self):
        self._fetch()
        return list(self._chunks[self._cleared:])

    def clear(self):
        self._fetch()
        self._cleared = len(self._chunks)

    def wait_until(self, predicate, timeout, what="bytes"):
        def check():
            data = self.received()
            return (data,) if predicate(data) else None
        return harness.poll(check, timeout, what, interval=0.05)[0]

    def close(self):
        self.set_echo(False)


class Adapter:
    """The emulated FTDI adapter's plug: pulled and pushed back at the same
    USB port with the same serial number, so it comes back at the same path."""

    def __init__(self, link):
        self.link = link

    def _do(self, op):
        answer = self.link.ask(op)
        return self.link.guest_time(answer["start"]), self.link.guest_time(answer["end"])

    def unplug(self):
        """Pulls the adapter; (asked, done) in guest time: done once QEMU let it go."""
        return self._do("unplug")

    def plug(self):
        """Plugs it back in; (asked, done) in guest time."""
        return self._do("plug")


def wait_for_tty(timeout=30):
    """/dev/ttyUSB0 and its by-id link, as udev leaves them."""
    return harness.poll(lambda: TTY.exists() and by_id_links(), timeout, "/dev/ttyUSB0 and its by-id link")


def by_id_links():
    folder = Path("/dev/serial/by-id")
    return sorted(folder.iterdir()) if folder.is_dir() else []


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


def appeared(path, timeout=15):
    """When the path appeared (guest monotonic time), seen every 5 ms."""
    return harness.poll(lambda: time.monotonic() if os.path.exists(path) else None, timeout, f"{path} to appear",
                        interval=0.005)
