"""Fixtures of the tests that run inside the usbvm guest (tests/usbvm/run.sh
boots it and runs them there; anywhere else they are skipped). The native
suite's fixtures (screen, launch, native_bin) come from tests/e2e/native, so
the program is started and inspected exactly as there, and these add:

    link        the control channel to the host (guest_link.Link)
    wire        the adapter's far end on the host, cleared, echo off
    adapter     the adapter's plug; a test that pulls it leaves it plugged back in
    tty         /dev/ttyUSB0, waited for
    by_id       the adapter's /dev/serial/by-id link
    figure      figure("text"): a measured figure, printed by the runner
"""

import importlib.util
import os
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
E2E = HERE.parent / "e2e"
sys.path[:0] = [str(E2E), str(E2E / "native")]

import guest_link  # noqa: E402
import harness  # noqa: E402

TTY = Path("/dev/ttyUSB0")


def _fixtures_of(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


_e2e = _fixtures_of("e2e_conftest", E2E / "conftest.py")
_native = _fixtures_of("native_conftest", E2E / "native" / "conftest.py")
pytest_configure = _e2e.pytest_configure
pytest_runtest_makereport = _e2e.pytest_runtest_makereport
native_session, native_bin, screen, launch = _native.native_session, _native.native_bin, _native.screen, _native.launch


def in_guest():
    return Path(guest_link.CHANNEL).exists()


def pytest_collection_modifyitems(config, items):
    if in_guest():
        return
    skip = pytest.mark.skip(reason="runs inside the usbvm guest only: tests/usbvm/run.sh")
    for item in items:
        item.add_marker(skip)


def wait_for_tty(timeout=30):
    """/dev/ttyUSB0 and its by-id link, as udev leaves them."""
    return harness.poll(lambda: TTY.exists() and by_id_links(), timeout, "/dev/ttyUSB0 and its by-id link")


def by_id_links():
    folder = Path("/dev/serial/by-id")
    return sorted(folder.iterdir()) if folder.is_dir() else []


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
