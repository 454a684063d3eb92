"""The program with a simulated cable, for scripts/run.sh.

    demo.py demo [--on-display]     a short demonstration of the two searches that
                                    ends by itself with a verdict (exit 0) or the
                                    reason it failed (exit 1)
    demo.py loopback [ARGS...]      the program for normal use, plus one simulated
                                    cable whose RX is looped to its TX

The cable is a socat pseudo-terminal pair mapped as a COM port; its far end
records what it receives and echoes it back (the RX wire looped). The demo
picks that port, runs the TX search and the RX search for about 3 s each,
prints what the far end received and whether the needle moved, and keeps
pictures under build/demo/. It reuses the end-to-end harness (tests/e2e).

--program and --mode say what to drive: the Windows program under Wine (the
cable a COM port of the prefix), or the native Linux program (the cable
passed with --device). Everything started here ends with it.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

import harness  # noqa: E402
import main_window as mw  # noqa: E402
import native_app  # noqa: E402
import native_driver  # noqa: E402
import wine_driver  # noqa: E402

OUT = ROOT / "build" / "demo"
# One digit, so that the whole name shows in the port box; real serial devices
# take the lowest free numbers.
CABLE = "COM9"
# The native program lists the cable under its file name.
NATIVE_CABLE = "CABLE"
SEARCH_SECONDS = 3.0
TX_BLOCK = bytes(325)
PROBE = b"12345"


class Failed(Exception):
    pass


class WineProgram:
    """The Windows program under Wine in the prefix of scripts/wine-env.sh; a
    cable is a Ports value of that prefix, removed again at the end."""

    cable = CABLE

    def __init__(self, program, display):
        prefix = os.environ.get("WINEPREFIX") or str(ROOT / "build" / "wineprefix")
        self.wine = harness.Wine(display, prefix)
        self.program = program
        self.kept_ports = {}

    def start(self):
        self.wine.ensure_prefix()
        self.wine.stop_server()  # one left over would still talk to another display
        self.kept_ports = self._ports_in_prefix()
        self.wine.wanted_ports = dict(self.kept_ports)

    def connect(self, pair):
        """Maps the pair as its COM port; returns the name the program lists."""
        self.wine.wanted_ports[pair.com] = str(pair.app_side)
        self.wine.apply_ports()
        return pair.com

    def launch(self, args, cwd):
        self.app = self.wine.launch(self.program, args, cwd=cwd)
        return self.app

    def pick_port(self, main, name):
        wine_driver.pick_port(self.wine, main, name)

    def stop(self):
        self.wine.kill_apps()
        if self.wine.wanted_ports != self.kept_ports:
            self.wine.wanted_ports = dict(self.kept_ports)
            self.wine.apply_ports(restart=False)
        self.wine.stop_server()

    def _ports_in_prefix(self):
        """The Ports values that were there before (read from the registry file,
        which is complete while no server runs), less a cable left by a killed run."""
        found, section = {}, False
        for line in (self.wine.prefix / "system.reg").read_text(errors="replace").splitlines():
            if line.startswith("["):
                section = line.lower().startswith("[software\\\\wine\\\\ports]")
            elif section and (m := re.match(r'"([^"]+)"="(.*)"$', line)) and m.group(1).upper() != CABLE:
                found[m.group(1)] = m.group(2).replace("\\\\", "\\")
        return found


class NativeProgram:
    """The native Linux program; a cable is a --device path, listed under its
    file name."""

    cable = NATIVE_CABLE

    def __init__(self, program, display):
        self.program = program
        self.display = display
        self.devices = []
        self.apps = []
        self.bus = None

    def start(self):
        # Its port list is read as a screen reader reads it.
        self.bus = native_app.A11yBus(self.display)

    def connect(self, pair):
        self.devices += ["--device", str(pair.app_side)]
        return pair.app_side.name

    def launch(self, args, cwd):
        app = native_app.NativeApp(self.display, self.bus, self.program, [*self.devices, *args], cwd)
        self.apps.append(app)
        return app

    def pick_port(self, main, name):
        native_driver.pick_port(self.apps[-1], main, name)

    def stop(self):
        for app in self.apps:
            app.kill()
        if self.bus:
            self.bus.stop()


def program_for(mode, program, display):
    """The one switch point between the ways of running the program."""
    program = Path(program or (harness.APP_EXE if mode == "wine" else native_app.APP)).resolve()
    if not program.is_file():
        raise Failed(f"{program} does not exist (scripts/build.sh builds it)")
    if mode == "wine":
        return WineProgram(program, display)
    return NativeProgram(program, display)


def display_for(on_display):
    if on_display and os.environ.get("DISPLAY"):
        return harness.Display.existing(os.environ["DISPLAY"]), False
    return harness.Display().start(), True


def gauge_shot(main):
    ox, oy = main.client_origin()
    x, y, w, h = mw.GAUGE
    return main.display.grab(ox + x, oy + y, w, h)


def search(main, button, seconds, frame):
    """Clicks a search button and calls frame(elapsed) until `seconds` have passed."""
    mw.click(main, button)
    started = time.monotonic()
    while (elapsed := time.monotonic() - started) < seconds:
        frame(elapsed)
        time.sleep(0.05)


def stop(main):
    mw.click(main, mw.STOP)
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 5, "the lamp to go dark after Стоп")
    time.sleep(1.0)  # a tick in progress at the click finishes first


def tx_report(peer):
    bursts = peer.bursts(gap=0.3)
    sizes = [len(b.data) for b in bursts]
    gaps = [round((b.start - a.start) * 1000) for a, b in zip(bursts, bursts[1:])]
    print(f"demo: TX search: the far end received {len(bursts)} bursts of {sizes} bytes "
          f"({'all zero' if all(not any(b.data) for b in bursts) else 'not all zero'}), "
          f"starting {gaps} ms apart")
    if len(bursts) < 3:
        raise Failed(f"the TX search sent {len(bursts)} bursts in {SEARCH_SECONDS:.0f} s, expected 3 or more")
    if any(b.data != TX_BLOCK for b in bursts):
        raise Failed("a TX burst was not 325 zero bytes")
    # On average: on a busy machine one tick may come late and the next early.
    if not 600 <= sum(gaps) / len(gaps) <= 1100:
        raise Failed(f"TX bursts were not about 800 ms apart: {gaps}")


def rx_report(peer, moved, frames):
    probes = [b.data for b in peer.bursts(gap=0.1)]
    print(f"demo: RX search: the far end received {len(probes)} probes "
          f"{sorted(set(p.decode(errors='replace') for p in probes))} and looped each back; "
          f"the needle moved in {moved} of {frames} pictures")
    if len(probes) < 3 or any(p != PROBE for p in probes):
        raise Failed(f"the RX search did not send the probe {PROBE!r} each tick: {probes[:5]}")
    if not moved:
        raise Failed("the needle did not move while the probes came back")


def run_demo(args):
    out = args.out
    if out.exists():
        shutil.rmtree(out)
    (out / "frames").mkdir(parents=True)
    started = time.monotonic()
    display, own_display = display_for(args.on_display)
    program, pair = None, None
    try:
        program = program_for(args.mode, args.program, display)
        program.start()
        pair = harness.SerialPair(program.cable, out / "pty")
        pair.peer.set_echo(True)  # the RX wire: what the program sends comes back
        cable = program.connect(pair)
        app = program.launch([], out / "run")
        main = app.wait_window(mw.TITLE)
        resting = gauge_shot(main)
        program.pick_port(main, cable)
        print(f"demo: picked {cable}, the simulated cable (display {display.name})")

        pair.peer.clear()
        lit = []

        def tx_frame(_):
            shot = main.screenshot()
            if not lit and mw.lamp_colour(main) == mw.LIT:
                lit.append(shot)
        search(main, mw.SEARCH_TX, SEARCH_SECONDS, tx_frame)
        (lit[0] if lit else main.screenshot()).save_png(out / "tx-search.png")
        stop(main)
        tx_report(pair.peer)
        if not lit:
            raise Failed("the lamp never lit during the TX search")

        pair.peer.clear()
        gauges, moved = [], []

        def rx_frame(_):
            gauge = gauge_shot(main)
            gauges.append(gauge)
            if gauge.rgb != resting.rgb and not moved:
                main.screenshot().save_png(out / "rx-search.png")
            if gauge.rgb != resting.rgb:
                moved.append(gauge)
        search(main, mw.SEARCH_RX, SEARCH_SECONDS, rx_frame)
        stop(main)
        rx_report(pair.peer, len(moved), len(gauges))

        for i, gauge in enumerate(gauges):
            gauge.save_png(out / "frames" / f"{i:03d}.png")
        # Played at the pace they were taken.
        delay = str(max(2, round(100 * SEARCH_SECONDS / max(1, len(gauges)))))
        # Without dithering ImageMagick needs a fraction of a second here, with
        # it (the default) half a minute on a busy machine.
        subprocess.run(["convert", "-delay", delay, "-loop", "0", "+dither",
                        *sorted(map(str, (out / "frames").glob("*.png"))), "-colors", "128", str(out / "needle.gif")],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.rmtree(out / "frames")

        mw.click(main, mw.CLOSE)
        code = app.wait_exit(30)
        if code != 0:
            raise Failed(f"the program ended with exit code {code} after Закрыть")
        print(f"demo: pictures: {out / 'tx-search.png'}, {out / 'rx-search.png'}, {out / 'needle.gif'}")
        print(f"demo: passed in {time.monotonic() - started:.0f} s")
        return 0
    except (Failed, AssertionError, RuntimeError, OSError, subprocess.SubprocessError) as e:
        print(f"demo: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        if program:
            program.stop()
        if pair:
            pair.close()
            shutil.rmtree(out / "pty", ignore_errors=True)
        if own_display:
            display.stop()


def run_loopback(args):
    display, own_display = display_for(True)
    program, pair = None, None
    try:
        program = program_for(args.mode, args.program, display)
        program.start()
        pair = harness.SerialPair(program.cable, ROOT / "build" / "loopback")
        pair.peer.set_echo(True)
        cable = program.connect(pair)
        print(f"run: {cable} is a simulated cable whose RX is looped to its TX: pick it and try the RX search")
        app = program.launch(args.args, ROOT / "build" / "loopback" / "run")
        code = app.proc.wait()
        sys.stdout.write(app.output())
        return code
    except (Failed, AssertionError, RuntimeError, OSError) as e:
        print(f"run: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        if program:
            program.stop()
        if pair:
            pair.close()
        if own_display:
            display.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mode", choices=["wine", "native"], default="wine")
    parser.add_argument("--program", type=Path,
                        help="the program to drive (default dist/txrx-finder.exe, or dist/txrx-finder natively)")
    sub = parser.add_subparsers(dest="command", required=True)
    demo = sub.add_parser("demo")
    demo.add_argument("--on-display", action="store_true", help="use $DISPLAY rather than a private Xvfb")
    demo.add_argument("--out", type=Path, default=OUT, help="where the pictures go (emptied first)")
    loop = sub.add_parser("loopback")
    loop.add_argument("args", nargs=argparse.REMAINDER, help="passed to the program")
    args = parser.parse_args()
    # A terminated run cleans up as an interrupted one does.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    return run_demo(args) if args.command == "demo" else run_loopback(args)


if __name__ == "__main__":
    sys.exit(main())
