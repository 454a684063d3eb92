#!/usr/bin/env python3
"""Builds the Win32 serial tests and runs them under Wine against socat
pseudo-terminal pairs mapped as COM ports.

Everything lives under build/wine-serial/ of the work tree: its own Wine
prefix (so its server never meets the end-to-end tests' one), the
pseudo-terminal links and the test program. No display is needed. Every
socat this script starts is ended by its own pid, and the prefix's
wineserver is stopped at the end. The last line of output sums up; exit
code 0 when every test passed and none was skipped but those EXPECTED_SKIPS
names.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build" / "wine-serial"
PREFIX = BUILD / "prefix"
PTY = BUILD / "pty"
SIGNAL = BUILD / "signal"
TESTS = BUILD / "tests"
EXE = TESTS / "serial_wine_tests.exe"

PORTS = {  # COM name -> pseudo-terminal link (or a target that does not exist)
    "COM21": PTY / "pairA",
    "COM22": PTY / "pairB",
    "COM23": PTY / "echo",
    "COM24": PTY / "vanish",
    "COM25": PTY / "stall",
    "COM29": PTY / "nothing-here",
}
ODD_KEY = "Software\\TxrxSerialTest"

# Tests allowed to skip, by full name, each with the reason. Any other skip
# fails the run: a test that stopped running would otherwise just vanish
# from the count.
EXPECTED_SKIPS = {}

# No display: the tests are a console program, and no window may appear on
# whatever display the caller has.
ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
ENV.update(WINEPREFIX=str(PREFIX), WINEDEBUG="-all",
           WINEDLLOVERRIDES="winealsa.drv,winepulse.drv=d;winemenubuilder.exe=d")


def run(*cmd, **kw):
    return subprocess.run(cmd, env=ENV, check=True, **kw)


def build():
    run("cmake", "-S", str(ROOT / "tests/wine"), "-B", str(TESTS),
        f"-DCMAKE_TOOLCHAIN_FILE={ROOT / 'cmake/mingw-w64.cmake'}", "-DCMAKE_BUILD_TYPE=Release",
        stdout=subprocess.DEVNULL)
    run("cmake", "--build", str(TESTS), "-j2", stdout=subprocess.DEVNULL)


def windows_path(p):
    return "Z:" + str(p).replace("/", "\\")


def utf16_hex(text):
    return ",".join(f"{b:02x}" for b in text.encode("utf-16-le"))


def odd_values_reg():
    """A key full of awkward values: hundreds of them, other types, control
    characters, zero bytes, Cyrillic, very long names and data."""
    lines = ["Windows Registry Editor Version 5.00", "",
             f"[-HKEY_LOCAL_MACHINE\\{ODD_KEY}]", "", f"[HKEY_LOCAL_MACHINE\\{ODD_KEY}]"]
    lines += [f'"v{i:04}"="COM{1000 + i}"' for i in range(300)]
    lines += [
        f'"ctl"=hex(1):{utf16_hex("COM77" + chr(13) + chr(10) + chr(0))}',
        f'"long"="COM{"8" * 2000}"',
        f'"zero"=hex(1):{utf16_hex("COM66" + chr(0) + "junk" + chr(0))}',
        f'"cyr"=hex(1):{utf16_hex("Порт5" + chr(0))}',
        '"COM55"=dword:00000037',
        f'"multi"=hex(7):{utf16_hex("COM44" + chr(0) + "COM45" + chr(0) + chr(0))}',
        '"bin"=hex:43,4f,4d,33,33,00',
        f'"{"N" * 5000}"="COM99"',
    ]
    return "\r\n".join(lines) + "\r\n"


def prepare_prefix():
    ready = PREFIX / ".serial-tests-ready"
    if not ready.exists():
        # A prefix left half made by an interrupted run is made again.
        subprocess.run(["wineserver", "-k"], env=ENV, stderr=subprocess.DEVNULL)
        subprocess.run(["rm", "-rf", str(PREFIX)], check=True)
        PREFIX.mkdir(parents=True)
        run("wineboot", "-i", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        run("wineserver", "-w")
        ready.touch()
    for com, target in PORTS.items():
        run("wine", "reg", "add", "HKLM\\Software\\Wine\\Ports", "/v", com, "/t", "REG_SZ",
            "/d", str(target), "/f", stdout=subprocess.DEVNULL)
    reg = BUILD / "odd-values.reg"
    reg.write_text(odd_values_reg(), encoding="utf-16")
    run("wine", "regedit", "/s", windows_path(reg), stdout=subprocess.DEVNULL)
    # The port mappings take effect when the server starts again.
    run("wineserver", "-k")


def start_socat(*addresses):
    p = subprocess.Popen(["socat", *addresses], stderr=subprocess.DEVNULL)
    return p


def wait_for(path, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if path.exists():
            return True
        time.sleep(0.05)
    return False


def outcome(text):
    """(passed, failed, skipped test names) from a GoogleTest program's output."""
    passed = re.search(r"^\[  PASSED  \] (\d+) test", text, re.M)
    failed = re.search(r"^\[  FAILED  \] (\d+) test", text, re.M)
    skipped = re.findall(r"^\[  SKIPPED \] (\S+) \(\d+ ms\)$", text, re.M)
    return (int(passed.group(1)) if passed else 0, int(failed.group(1)) if failed else 0,
            list(dict.fromkeys(skipped)))


class TestRun:
    """One run of the test program under Wine; its output goes to a file (Wine's
    background processes would hold a pipe open) and is shown when it ends."""

    def __init__(self, gtest_filter, env):
        self.out = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(["wine", str(EXE), f"--gtest_filter={gtest_filter}"], env=env,
                                     stdin=subprocess.DEVNULL, stdout=self.out, stderr=subprocess.STDOUT)

    def finish(self, timeout):
        """[passed, failed, skipped names] as the program counts them; a hang
        counts as one failure."""
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(10)
            code = None
        self.out.seek(0)
        text = self.out.read().decode(errors="replace").replace("\r\n", "\n")
        self.out.close()
        sys.stdout.write(text)
        counts = list(outcome(text))
        if code is None:
            print(f"hung: still running after {timeout} s, killed")
            counts[1] += 1
        elif code != 0 and counts[1] == 0:
            print(f"exit code {code}")
            counts[1] += 1
        sys.stdout.flush()
        return counts


def run_tests():
    """Runs every test; returns [passed, failed, skipped names]."""
    PTY.mkdir(parents=True, exist_ok=True)
    SIGNAL.mkdir(parents=True, exist_ok=True)
    for f in list(PTY.iterdir()) + list(SIGNAL.iterdir()):
        f.unlink()
    prepare_prefix()
    # Our own server, so that its chatter stays in a log: ending a pair hangs
    # up the pseudo-terminal the server holds, and it dumps its objects.
    server_log = open(BUILD / "wineserver.log", "w")
    server = subprocess.Popen(["wineserver", "-f", "-p"], env=ENV, stdout=server_log,
                              stderr=subprocess.STDOUT)

    pty = "pty,raw,echo=0,link="
    socats = {
        "pair": start_socat(f"{pty}{PTY / 'pairA'}", f"{pty}{PTY / 'pairB'}"),
        "echo": start_socat(f"{pty}{PTY / 'echo'}", "EXEC:cat"),
        "vanish": start_socat(f"{pty}{PTY / 'vanish'}", f"{pty}{PTY / 'vanishPeer'}"),
        # Nobody opens stallPeer: what is written to COM25 fills the buffers, then waits.
        "stall": start_socat(f"{pty}{PTY / 'stall'}", f"{pty}{PTY / 'stallPeer'}"),
    }
    try:
        for link in ("pairA", "pairB", "echo", "vanish", "stall"):
            if not wait_for(PTY / link, 10):
                raise RuntimeError(f"socat did not make {link}")
        test_env = dict(ENV, TXRX_PAIR_A="COM21", TXRX_PAIR_B="COM22", TXRX_ECHO="COM23",
                        TXRX_BROKEN="COM29", TXRX_MISSING="COM77", TXRX_ODD_KEY=ODD_KEY,
                        TXRX_STALL="COM25")
        totals = TestRun("-*Vanish*", test_env).finish(timeout=300)

        # The pair behind COM24 is ended while the test writes and reads it.
        vanish_env = dict(test_env, TXRX_VANISH="COM24", TXRX_SIGNAL=windows_path(SIGNAL))
        vanish = TestRun("*Vanish*", vanish_env)
        if wait_for(SIGNAL / "ready", 60):
            socats["vanish"].send_signal(signal.SIGTERM)
            socats["vanish"].wait(10)
            (SIGNAL / "go").write_text("go\n")
        counts = vanish.finish(timeout=120)
        return [a + b for a, b in zip(totals, counts)]
    finally:
        for p in socats.values():
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                p.wait(10)
        subprocess.run(["wineserver", "-k"], env=ENV, stderr=subprocess.DEVNULL)
        try:
            server.wait(20)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait(10)
        server_log.close()


def verdict(passed, failed, skipped, expected=EXPECTED_SKIPS):
    """(ok, summary): ok when something passed, nothing failed and every
    skip was expected; each skip is printed with its reason."""
    unexpected = [name for name in skipped if name not in expected]
    for name in skipped:
        print(f"skipped: {name}: {expected.get(name, 'NOT EXPECTED')}")
    ok = failed == 0 and passed > 0 and not unexpected
    summary = (f"{'' if ok else 'FAILED, '}{passed} passed, {failed} failed, "
               f"{len(skipped)} skipped ({len(unexpected)} not expected)")
    return ok, summary


def main():
    started = time.monotonic()
    try:
        build()
        ok, summary = verdict(*run_tests())
    except (subprocess.CalledProcessError, RuntimeError) as e:
        print(e, file=sys.stderr)
        ok, summary = False, "FAILED before the tests ran"
    print(f"serial Wine tests: {summary} ({time.monotonic() - started:.0f} s)", flush=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
