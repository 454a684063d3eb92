#!/usr/bin/env python3
"""Builds the Win32 serial tests and runs them under Wine against socat
pseudo-terminal pairs mapped as COM ports.

Everything lives under build-wine/ of the work tree: its own Wine prefix, the
pseudo-terminal links and the test program. Every socat this script starts
is ended by its own pid, and the prefix's wineserver is stopped at the end.
Exit code 0 when every test passed.
"""
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build-wine"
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
    "COM29": PTY / "nothing-here",
}
ODD_KEY = "Software\\TxrxSerialTest"

ENV = dict(os.environ, WINEPREFIX=str(PREFIX), WINEDEBUG="-all",
           WINEDLLOVERRIDES="winealsa.drv,winepulse.drv=d")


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
    if not (PREFIX / "system.reg").exists():
        run("wineboot", "-i", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        run("wineserver", "-w")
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


def main():
    build()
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
    }
    failed = False
    try:
        for link in ("pairA", "pairB", "echo", "vanish"):
            if not wait_for(PTY / link, 10):
                sys.exit(f"socat did not make {link}")
        test_env = dict(ENV, TXRX_PAIR_A="COM21", TXRX_PAIR_B="COM22", TXRX_ECHO="COM23",
                        TXRX_BROKEN="COM29", TXRX_MISSING="COM77", TXRX_ODD_KEY=ODD_KEY)
        main_run = subprocess.run(["wine", str(EXE), "--gtest_filter=-*Vanish*"], env=test_env,
                                  timeout=300)
        failed |= main_run.returncode != 0

        # The pair behind COM24 is ended while the test writes and reads it.
        vanish_env = dict(test_env, TXRX_VANISH="COM24", TXRX_SIGNAL=windows_path(SIGNAL))
        vanish = subprocess.Popen(["wine", str(EXE), "--gtest_filter=*Vanish*"], env=vanish_env)
        if wait_for(SIGNAL / "ready", 60):
            socats["vanish"].send_signal(signal.SIGTERM)
            socats["vanish"].wait(10)
            (SIGNAL / "go").write_text("go\n")
        try:
            failed |= vanish.wait(timeout=120) != 0
        except subprocess.TimeoutExpired:
            vanish.kill()
            print("the vanishing-port test hung", file=sys.stderr)
            failed = True
    finally:
        for p in socats.values():
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                p.wait(10)
        subprocess.run(["wineserver", "-k"], env=ENV)
        try:
            server.wait(20)
        except subprocess.TimeoutExpired:
            server.kill()
        server_log.close()
    print("serial Wine tests:", "FAILED" if failed else "passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
