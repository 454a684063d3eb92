"""Fixtures of the tests that run inside the usbvm guest (tests/usbvm/run.sh
boots it and runs them there; anywhere else they are skipped). The native
suite's fixtures (screen, launch, native_bin) come from tests/e2e/native, so
the program is started and inspected exactly as there, and these add:

    link        the control channel to the host (guest_link.Link)
    wire        the adapter's far end on the host, cleared, echo off
    adapter     the adapter's plug; a test that pulls it leaves it plugged back in
    tty         /dev/ttyUSB0, waited for
    by_id       the adapter's /dev/serial/by-id link
    program     (app, main window) of one program shared by the module's tests, started
                with --device <by-id link> and left idle (Стоп, port closed) after each
    figure      figure("text"): a measured figure, printed by the runner
"""

import importlib.util
import os
import subprocess
import sys
import time
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
E2E = HERE.parent / "e2e"
sys.path[:0] = [str(E2E), str(E2E / "native")]

import guest_link  # noqa: E402
import harness  # noqa: E402
import native_app  # noqa: E402
import native_window as nw  # noqa: E402

from guest_link import SHOWN, TTY, by_id_links, holders, wait_for_tty  # noqa: E402


def _fixtures_of(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


_e2e = _fixtures_of("e2e_conftest", E2E / "conftest.py")
_native = _fixtures_of("native_conftest", E2E / "native" / "conftest.py")


def pytest_configure(config):
    _e2e.pytest_configure(config)
    config.addinivalue_line("markers", "guest: runs inside the usbvm guest, on the real adapter")
native_session, native_bin, screen, launch = _native.native_session, _native.native_bin, _native.screen, _native.launch


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    report = (yield).get_result()
    if report.when == "call":
        item.e2e_failed = report.failed  # the launch fixture's cue for a screenshot
        if report.failed and in_guest():
            # What the driver and udev said, which the program never shows.
            log = subprocess.run(["dmesg"], capture_output=True, text=True).stdout.splitlines()
            report.sections.append(("the guest's kernel log, last lines", "\n".join(log[-25:])))


def in_guest():
    return Path(guest_link.CHANNEL).exists()


def pytest_collection_modifyitems(config, items):
    if in_guest():
        return
    skip = pytest.mark.skip(reason="runs inside the usbvm guest only: tests/usbvm/run.sh")
    for item in items:
        if item.get_closest_marker("guest"):
            item.add_marker(skip)


@pytest.fixture(scope="session")
def link():
    return guest_link.Link()


@pytest.fixture
def wire(link):
    w = guest_link.Wire(link)
    w.set_echo(False)
    w.clear()
    yield w
    w.close()


@pytest.fixture
def adapter(link):
    a = guest_link.Adapter(link)
    yield a
    a.plug()  # a no-op when it is in
    wait_for_tty()


@pytest.fixture
def tty():
    wait_for_tty()
    return TTY


@pytest.fixture
def by_id(tty):
    (path,) = by_id_links()
    assert os.path.realpath(path) == str(tty), path
    return path


@pytest.fixture
def figure(link):
    return link.figure


@pytest.fixture(scope="module")
def shared_program(native_session, tmp_path_factory, link):
    """Starts the program once for a module (a start takes some 20 s under
    emulation) and again only when it has gone; the first start's time to
    its window is a figure."""
    apps = []

    def get():
        if not native_app.APP.exists():
            pytest.skip(f"{native_app.APP.relative_to(harness.ROOT)} is not built (scripts/build.sh)")
        if not apps or not apps[-1].running():
            (link_path,) = wait_for_tty() and by_id_links()
            screen = native_session.use_screen(1024, 768)
            began = time.monotonic()
            apps.append(native_app.NativeApp(screen, native_app.APP, ["--device", link_path],
                                             tmp_path_factory.mktemp("shared")))
            apps[-1].wait_window(nw.TITLE, timeout=SHOWN)
            if len(apps) == 1:
                link.figure(f"program start to its window: {time.monotonic() - began:.1f} s")
        return apps[-1]
    yield get
    for app in apps:
        app.kill()


@pytest.fixture
def program(request, shared_program, wire, adapter, tty):
    app = shared_program()
    main = app.wait_window(nw.TITLE, timeout=SHOWN)
    yield app, main
    if getattr(request.node, "e2e_failed", False):
        shot = harness.BUILD / "failures" / f"native-{request.node.name}.png"
        main.display.screenshot().save_png(shot)
        print(f"screenshot: {shot}")
    if app.running():
        nw.click(main, nw.STOP)
        harness.poll(lambda: not holders(tty), 10, "the program to close the port after Стоп")
