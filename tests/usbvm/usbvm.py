"""Runs the native program against a real kernel USB-serial driver: a small
QEMU guest (plain emulation, no KVM needed) boots Debian's stock kernel on this
machine's own root filesystem, shared read-only over 9p, with QEMU's emulated
FTDI adapter plugged in. In the guest, udev names the adapter as on a desktop
(/dev/ttyUSB0, its by-id link, hwdb's description) and pytest runs the tests
of this folder on a virtual display. This side holds the adapter's far end
(the wire: a socket that records every byte with its arrival time and can
echo), pulls and re-plugs the adapter through QEMU's monitor (QMP) and reads
QEMU's trace of the adapter's control requests; the tests ask for these over
a virtio serial channel (see guest_link.py).

Exit status: 0 when the guest's tests passed, 1 with the reason when
anything failed (a guest that did not boot, a driver that did not bind, a
hung guest, a failing test), 77 when QEMU cannot run here at all (a missing
tool or no kernel package to boot), with the reason. Everything started here
(QEMU, sockets, the run folder) is gone on every way out.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
HERE = Path(__file__).resolve().parent
BUILD = ROOT / "build" / "usbvm"
QEMU = os.environ.get("USBVM_QEMU", "qemu-system-x86_64")
SKIP = 77

# What the initramfs needs to reach the root share; udev loads the rest
# (xhci, usbserial, ftdi_sio) from the bound module tree as a desktop would.
ROOT_MODULES = ["virtio_pci", "virtio_console", "9pnet_virtio", "9p", "overlay"]
ADAPTER_SERIAL = "TXRX0001"
ADAPTER = {"driver": "usb-serial", "id": "adapter", "bus": "xhci.0", "port": "1", "chardev": "wire",
           "serial": ADAPTER_SERIAL, "always-plugged": True}

# Limits (seconds): a guest that passes one is not going to get anywhere.
BOOT_LIMIT = 120        # QEMU start -> the guest's own script runs
ADAPTER_WAIT = 60       # udev's start -> /dev/ttyUSB0 with its by-id link, waited for in the guest
DEFAULT_LIMIT = 540     # the whole run


class Skip(Exception):
    """QEMU cannot run here at all."""


class Failure(Exception):
    """The stage failed; the message says why."""


def log(text):
    print(f"usbvm: {text}", flush=True)


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


# ---------------------------------------------------------------- the guest's pieces

def check_tools():
    needs = {QEMU: "qemu-system-x86", "busybox": "busybox-static", "modprobe": "kmod", "depmod": "kmod",
             "apt-get": "apt", "dpkg-deb": "dpkg"}
    for tool, package in needs.items():
        if not shutil.which(tool, path="/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"):
            raise Skip(f"{tool} is not installed (Debian package {package}; scripts/setup.sh installs it)")
    if not Path("/lib/systemd/systemd-udevd").exists():
        raise Skip("systemd-udevd is not installed (Debian package udev; scripts/setup.sh installs it)")
    if run(["ldd", "/bin/busybox"]).returncode == 0:
        raise Skip("/bin/busybox is not the static one (Debian package busybox-static)")


def kernel():
    """(vmlinuz, module tree, version) of Debian's stock kernel, unpacked under
    build/usbvm/kernel; fetched once with apt-get download, never installed."""
    tree = BUILD / "kernel"
    found = sorted(tree.glob("boot/vmlinuz-*"))
    if not found:
        dep = run(["apt-cache", "depends", "linux-image-amd64"])
        names = re.findall(r"Depends: (linux-image-\S+)", dep.stdout)
        if not names:
            raise Skip("no Debian kernel package to boot (apt-cache knows no linux-image-amd64)")
        BUILD.mkdir(parents=True, exist_ok=True)
        for old in BUILD.glob("linux-image-*.deb"):
            old.unlink()
        log(f"fetching {names[0]}")
        got = run(["apt-get", "download", names[0]], cwd=BUILD)
        debs = list(BUILD.glob("linux-image-*.deb"))
        if got.returncode != 0 or not debs:
            raise Skip(f"could not fetch {names[0]}: {got.stdout.strip()[-300:]}")
        partial = BUILD / "kernel.partial"
        shutil.rmtree(partial, ignore_errors=True)
        unpacked = run(["dpkg-deb", "-x", str(debs[0]), str(partial)])
        if unpacked.returncode != 0:
            raise Failure(f"could not unpack {debs[0].name}: {unpacked.stdout.strip()}")
        version = next(partial.glob("boot/vmlinuz-*")).name[len("vmlinuz-"):]
        # The package leaves the module index to its installation scripts.
        depmod = run(["depmod", "-b", str(partial), version])
        if depmod.returncode != 0:
            raise Failure(f"depmod failed: {depmod.stdout.strip()}")
        partial.rename(tree)
        debs[0].unlink()
        found = sorted(tree.glob("boot/vmlinuz-*"))
    vmlinuz = found[-1]
    version = vmlinuz.name[len("vmlinuz-"):]
    return vmlinuz, tree / "lib" / "modules", version


def initramfs(modules, version):
    """A busybox initramfs with the root share's modules, in load order."""
    stage = BUILD / "initramfs.d"
    shutil.rmtree(stage, ignore_errors=True)
    for d in ("bin", "modules", "proc", "sys", "dev"):
        (stage / d).mkdir(parents=True)
    shutil.copy2("/bin/busybox", stage / "bin" / "busybox")
    shutil.copy2(HERE / "init.sh", stage / "init")
    order = []
    base = modules.parent.parent
    for name in ROOT_MODULES:
        shown = run(["modprobe", "-d", str(base), "-S", version, "--show-depends", name])
        if shown.returncode != 0:
            raise Failure(f"the kernel has no module {name}: {shown.stdout.strip()}")
        for line in shown.stdout.splitlines():
            words = line.split()
            if words[:1] == ["insmod"] and Path(words[1]).name not in order:
                order.append(Path(words[1]).name)
                shutil.copy2(words[1], stage / "modules" / Path(words[1]).name)
    (stage / "modules.order").write_text("\n".join(order) + "\n")
    image = BUILD / "initramfs.cpio"
    files = sorted(str(p.relative_to(stage)) for p in stage.rglob("*"))
    with open(image, "wb") as out:
        # Debian has no cpio command; busybox has one.
        packed = subprocess.run(["busybox", "cpio", "-o", "-H", "newc"], cwd=stage, input="\n".join(files).encode(),
                                stdout=out, stderr=subprocess.PIPE)
    if packed.returncode != 0:
        raise Failure(f"could not pack the initramfs: {packed.stderr.decode(errors='replace')}")
    return image


# ---------------------------------------------------------------- the host's ends

class Listener:
    """A Unix socket QEMU connects to as a client when it starts."""

    def __init__(self, path):
        self.path = str(path)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.bind(self.path)
        self.sock.listen(1)

    def accept(self, qemu, timeout):
        self.sock.settimeout(0.2)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if qemu.poll() is not None:
                raise Failure(f"QEMU ended (status {qemu.returncode}) before connecting to {Path(self.path).name}")
            try:
                conn, _ = self.sock.accept()
                conn.settimeout(None)
                return conn
            except socket.timeout:
                continue
        raise Failure(f"QEMU did not connect to {Path(self.path).name} within {timeout} s")

    def close(self):
        self.sock.close()


class Wire:
    """The adapter's far end: every chunk the guest sends, with its arrival
    time; while echo is on each chunk goes straight back."""

    def __init__(self, conn):
        self.conn = conn
        self.lock = threading.Lock()
        self.chunks = []
        self.echo = False
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        while True:
            try:
                data = self.conn.recv(65536)
            except OSError:
                return
            if not data:
                return
            now = time.monotonic()
            with self.lock:
                self.chunks.append((now, data))
                if self.echo:
                    self.conn.sendall(data)

    def since(self, index):
        with self.lock:
            return [[t, d.hex()] for t, d in self.chunks[index:]]

    def send(self, data):
        with self.lock:
            self.conn.sendall(data)


class Monitor:
    """QEMU's monitor in its JSON form: commands and the events they cause."""

    def __init__(self, conn):
        self.file = conn.makefile("rw", encoding="utf-8")
        self.cond = threading.Condition()
        self.replies, self.events = [], []
        json.loads(self.file.readline())  # the greeting
        threading.Thread(target=self._pump, daemon=True).start()
        self.command("qmp_capabilities")

    def _pump(self):
        for line in self.file:
            message = json.loads(line)
            with self.cond:
                (self.events if "event" in message else self.replies).append(message)
                self.cond.notify_all()

    def command(self, name, timeout=30, **arguments):
        with self.cond:
            self.file.write(json.dumps({"execute": name, "arguments": arguments}) + "\n")
            self.file.flush()
            if not self.cond.wait_for(lambda: self.replies, timeout):
                raise Failure(f"QEMU's monitor did not answer {name} within {timeout} s")
            reply = self.replies.pop(0)
        if "error" in reply:
            raise Failure(f"QEMU refused {name}: {reply['error'].get('desc')}")
        return reply.get("return")

    def wait_event(self, name, after, timeout=30, **data):
        def match():
            return next((e for e in self.events[after:] if e["event"] == name
                         and all(e.get("data", {}).get(k) == v for k, v in data.items())), None)
        with self.cond:
            if not self.cond.wait_for(match, timeout):
                raise Failure(f"QEMU sent no {name} {data} within {timeout} s")
            return match()

    def unplug(self):
        with self.cond:
            mark = len(self.events)
        self.command("device_del", id=ADAPTER["id"])
        # Gone from QEMU once the guest's controller let it go.
        self.wait_event("DEVICE_DELETED", mark, device=ADAPTER["id"])

    def plug(self):
        self.command("device_add", **ADAPTER)


class Control:
    """The guest's requests over the virtio serial channel, one JSON line each
    way: the wire, the plugging, the trace, and the figures it measured."""

    def __init__(self, conn, wire, monitor, trace_path):
        self.file = conn.makefile("rw", encoding="utf-8")
        self.wire, self.monitor, self.trace_path = wire, monitor, trace_path
        self.figures = []
        self.plugged = True
        self.error = None
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        for line in self.file:
            try:
                reply = self.handle(json.loads(line))
            except Failure as e:
                reply = {"error": str(e)}
            self.file.write(json.dumps(reply) + "\n")
            self.file.flush()

    def handle(self, req):
        op = req.get("op")
        if op == "now":
            return {"now": time.monotonic()}
        if op == "echo":
            with self.wire.lock:
                self.wire.echo = bool(req["on"])
            return {}
        if op == "send":
            self.wire.send(bytes.fromhex(req["hex"]))
            return {}
        if op == "chunks":
            return {"chunks": self.wire.since(int(req.get("since", 0))), "now": time.monotonic()}
        if op in ("unplug", "plug"):
            start = time.monotonic()
            if op == "unplug" and self.plugged:
                self.monitor.unplug()
            elif op == "plug" and not self.plugged:
                self.monitor.plug()
            self.plugged = op == "plug"
            return {"start": start, "end": time.monotonic()}
        if op == "trace":
            text = Path(self.trace_path).read_text(errors="replace") if Path(self.trace_path).exists() else ""
            return {"lines": [l for l in text.splitlines() if "usb_serial_" in l]}
        if op == "figure":
            self.figures.append(req["text"])
            return {}
        return {"error": f"unknown request {op!r}"}


# ---------------------------------------------------------------- one run

class Console:
    """The guest's console, followed as QEMU writes it: progress marks with
    the guest's uptime, a failure's reason, and the rest shown as it comes."""

    def __init__(self, path):
        self.path = Path(path)
        self.pos = 0
        self.partial = b""
        self.marks, self.failure, self.tail = {}, None, []

    def poll(self):
        if not self.path.exists():
            return
        with open(self.path, "rb") as f:
            f.seek(self.pos)
            data = f.read()
        self.pos += len(data)
        lines = (self.partial + data).split(b"\n")
        self.partial = lines.pop()
        for raw in lines:
            line = raw.decode(errors="replace").rstrip("\r")
            self.tail = (self.tail + [line])[-30:]
            mark = re.fullmatch(r"usbvm-mark (\S+) ([\d.]+)", line)
            if mark:
                self.marks[mark[1]] = (float(mark[2]), time.monotonic())
            else:
                if line.startswith("usbvm-fail "):
                    self.failure = line[len("usbvm-fail "):]
                print(f"guest| {line}", flush=True)


def qemu_command(tmp, vmlinuz, image, modules, out, options):
    append = " ".join(["console=hvc0", "quiet", "loglevel=4", "panic=-1", "rdinit=/init",
                       f"usbvm.stage2={HERE / 'guest.sh'}", f"usbvm.modules={modules}",
                       f"usbvm.adapter_wait={options.adapter_wait}", *options.append])
    adapter = ",".join(f"{k}={'on' if v is True else v}" for k, v in ADAPTER.items())
    return [
        "nice", "-n", "19", QEMU, "-nodefaults", "-no-user-config", "-display", "none", "-no-reboot",
        "-machine", "pc,accel=tcg", "-m", "1024", "-smp", "1",
        "-kernel", str(vmlinuz), "-initrd", str(image), "-append", append,
        # The console and the control channel on virtio: an ISA UART would give
        # the guest a real ttyS0 the program lists before the adapter.
        "-device", "virtio-serial-pci",
        "-chardev", f"file,id=con,path={tmp}/console.log", "-device", "virtconsole,chardev=con",
        "-chardev", f"socket,id=ctl,path={tmp}/ctl.sock", "-device", "virtserialport,chardev=ctl,name=txrx.ctl",
        "-virtfs", "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap",
        "-virtfs", f"local,path={out},mount_tag=out,security_model=none",
        # xhci takes the full-speed adapter (a bare EHCI does not); port= keeps
        # a re-plug at the same USB path.
        "-device", "qemu-xhci,id=xhci",
        "-chardev", f"socket,id=wire,path={tmp}/wire.sock", "-device", adapter,
        "-chardev", f"socket,id=qmp,path={tmp}/qmp.sock", "-mon", "chardev=qmp,mode=control",
        "-trace", f"enable=usb_serial_*,file={tmp}/trace.log",
    ]


def die_with_parent():
    # QEMU goes when this runner goes, even when it is killed outright.
    import ctypes
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    os.setpgrp()


def clear_stale_runs():
    """Run folders whose runner is gone (killed outright, so its clean-up never ran)."""
    for folder in BUILD.glob("run-*"):
        try:
            os.kill(int((folder / "runner.pid").read_text()), 0)
        except (OSError, ValueError):
            shutil.rmtree(folder, ignore_errors=True)


def run_guest(guest_command, options):
    check_tools()
    program = ROOT / "dist" / "txrx-finder"
    if options.tests and not program.exists():
        # The guest's tests would all skip, which must not read as a pass.
        raise Failure(f"{program.relative_to(ROOT)} is not built (scripts/build.sh)")
    if re.search(r"\s", str(ROOT)):
        raise Skip(f"the project's path has a space, which the kernel's command line cannot carry: {ROOT}")
    vmlinuz, modules, version = kernel()
    image = initramfs(modules, version)
    BUILD.mkdir(parents=True, exist_ok=True)
    clear_stale_runs()
    figures = []
    with tempfile.TemporaryDirectory(prefix="run-", dir=BUILD) as tmp:
        (Path(tmp) / "runner.pid").write_text(str(os.getpid()))
        out = Path(tmp) / "out"
        out.mkdir()
        (out / "run").write_text(guest_command + "\n")
        listeners = {name: Listener(Path(tmp) / f"{name}.sock") for name in ("ctl", "wire", "qmp")}
        qemu = None
        started = time.monotonic()
        try:
            with open(Path(tmp) / "qemu.log", "wb") as qlog:
                qemu = subprocess.Popen(qemu_command(tmp, vmlinuz, image, modules, out, options), stdin=subprocess.DEVNULL,
                                        stdout=qlog, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
            conns = {name: l.accept(qemu, 30) for name, l in listeners.items()}
            wire = Wire(conns["wire"])
            monitor = Monitor(conns["qmp"])
            control = Control(conns["ctl"], wire, monitor, Path(tmp) / "trace.log")
            console = Console(Path(tmp) / "console.log")

            def reason(text):
                console.poll()
                tail = "\n".join(f"  | {l}" for l in console.tail[-15:])
                if not tail:
                    tail = ("  (nothing: the kernel did not start, or the initramfs failed before its console, "
                            "virtio's hvc0, came up)")
                qemu_said = (Path(tmp) / "qemu.log").read_text(errors="replace").strip()
                return text + (f"\n  QEMU said: {qemu_said}" if qemu_said else "") + f"\n  the guest's console:\n{tail}"

            while qemu.poll() is None:
                time.sleep(0.1)
                console.poll()
                elapsed = time.monotonic() - started
                if console.failure:
                    raise Failure(reason(console.failure))
                if "stage2" not in console.marks and elapsed > options.boot_limit:
                    raise Failure(reason(f"the guest did not boot within {options.boot_limit} s"))
                # The guest gives up on the adapter by itself; this is for a guest too stuck to.
                adapter_limit = options.adapter_wait + 60
                if "stage2" in console.marks and "adapter" not in console.marks and \
                        time.monotonic() - console.marks["stage2"][1] > adapter_limit:
                    raise Failure(reason(f"the adapter did not appear within {adapter_limit} s of the guest's start"))
                if elapsed > options.limit:
                    raise Failure(reason(f"the guest was still running after {options.limit} s (hung?)"))
            console.poll()
            if console.failure:
                raise Failure(reason(console.failure))
            status = (out / "status").read_text().strip() if (out / "status").exists() else None
            if status is None:
                raise Failure(reason(f"the guest ended (QEMU status {qemu.returncode}) without a result"))
            # The screenshots the tests left (failures, pictures) outlive the run.
            if (out / "e2e").is_dir():
                shutil.rmtree(BUILD / "e2e", ignore_errors=True)
                shutil.copytree(out / "e2e", BUILD / "e2e")
            marks = console.marks
            if "stage2" in marks:
                figures.append(f"boot: QEMU start to the guest's own script {marks['stage2'][1] - started:.1f} s "
                               f"(guest uptime {marks['stage2'][0]:.1f} s)")
            if "udev" in marks and "adapter" in marks:
                figures.append(f"adapter: udev start to /dev/ttyUSB0 and its by-id link "
                               f"{marks['adapter'][0] - marks['udev'][0]:.1f} s; QEMU start to it "
                               f"{marks['adapter'][1] - started:.1f} s")
            figures += control.figures
            figures.append(f"stage: {time.monotonic() - started:.0f} s in all")
            for line in figures:
                log(line)
            if status != "0":
                raise Failure(f"the tests in the guest failed (status {status}); their output is above")
        finally:
            if qemu is not None and qemu.poll() is None:
                os.killpg(qemu.pid, signal.SIGKILL)
                qemu.wait(10)
            for l in listeners.values():
                l.close()


def main_options(argv):
    """The runner's options, and the arguments left for pytest in the guest."""
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     epilog="Any other argument goes to pytest in the guest (e.g. -k replug).")
    parser.add_argument("--limit", type=int, default=DEFAULT_LIMIT, help="seconds the whole run may take")
    parser.add_argument("--boot-limit", type=int, default=BOOT_LIMIT,
                        help="seconds from QEMU's start to the guest's own script")
    parser.add_argument("--adapter-wait", type=int, default=ADAPTER_WAIT,
                        help="seconds the guest waits for the adapter after starting udev")
    parser.add_argument("--append", action="append", default=[], metavar="ARG",
                        help="one more argument for the guest kernel's command line (e.g. module_blacklist=ftdi_sio)")
    parser.add_argument("--command", help="what the guest runs instead of the tests (a shell command)")
    options, rest = parser.parse_known_args(argv)
    options.tests = options.command is None
    # The tests marked guest: the folder's others test this runner from the host.
    options.command = options.command or " ".join(
        ["E2E_BUILD=/usbvm-out/e2e exec /usr/bin/python3 -m pytest -q -rs --color=no -p no:cacheprovider",
         "--rootdir=tests/usbvm -o testpaths=tests/usbvm -m guest tests/usbvm", *map(shlex.quote, rest)])
    return options


def main():
    options = main_options(sys.argv[1:])

    # A terminating signal ends the run through its clean-up.
    def stop(signum, _frame):
        raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)
    try:
        run_guest(options.command, options)
    except Skip as e:
        log(f"SKIP: {e}")
        return SKIP
    except Failure as e:
        log(f"FAILED: {e}")
        return 1
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
