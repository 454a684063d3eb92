"""Fixtures of the native Linux suite, beside the Wine suite's:

    screen          its own Xvfb Display (1024 x 768 unless @pytest.mark.screen(w, h))
    launch          launch(*args, user=None, env=None, wrap=()) -> NativeApp, in a fresh folder; killed
                    at the end; `wrap` is a command that execs the program in its own place
    serial_pairs    serial_pairs("PORTA", ...) -> [SerialPair], socat pairs whose program end
                    the test passes with --device
    native_bin      dist/txrx-finder, or the test is skipped
    a11y_bus        the environment that gives a program an accessibility bus (a private
                    D-Bus session with the AT-SPI registry); pass it to launch(env=...)
"""

import itertools
import os
import shutil
import signal
import subprocess
import time

import pytest

import harness
import native_app


class NativeSession:
    def __init__(self):
        self.display = None

    def use_screen(self, width, height):
        if self.display and self.display.size == (width, height):
            return self.display
        if self.display:
            self.display.stop()
        self.display = harness.Display(width, height).start()
        return self.display

    def close(self):
        if self.display:
            self.display.stop()


@pytest.fixture(scope="session")
def native_session():
    session = NativeSession()
    yield session
    session.close()


@pytest.fixture
def native_bin():
    if not native_app.APP.exists():
        pytest.skip(f"{native_app.APP.relative_to(harness.ROOT)} is not built (scripts/build.sh)")
    return native_app.APP


@pytest.fixture
def screen(request, native_session):
    marker = request.node.get_closest_marker("screen")
    size = tuple(marker.args) if marker else (1024, 768)
    return native_session.use_screen(*size)


@pytest.fixture
def launch(request, screen, native_bin, tmp_path):
    apps = []
    counter = itertools.count(1)

    def start(*args, user=None, env=None, wrap=()):
        app = native_app.NativeApp(screen, native_bin, args, tmp_path / f"run{next(counter)}", user=user, env=env,
                                   wrap=wrap)
        apps.append(app)
        return app
    yield start
    if getattr(request.node, "e2e_failed", False):
        shot = harness.BUILD / "failures" / f"native-{request.node.name}.png"
        screen.screenshot().save_png(shot)
        print(f"screenshot: {shot}")
    for app in apps:
        app.kill()
    # Pointer parked away from every window, as the next test expects to find it.
    screen.xdotool("mousemove", 1, 1)
    time.sleep(0.05)


@pytest.fixture
def serial_pairs():
    pairs = []

    def make(*names):
        made = [harness.SerialPair(name, harness.BUILD / "pty-native") for name in names]
        pairs.extend(made)
        return made
    yield make
    for pair in pairs:
        pair.close()


AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


@pytest.fixture(scope="session")
def a11y_bus():
    """A private D-Bus session with the accessibility bus on it, for the whole run."""
    if not shutil.which("dbus-daemon") or not os.path.exists(AT_SPI_LAUNCHER):
        pytest.skip("no D-Bus or AT-SPI (scripts/setup.sh installs dbus and at-spi2-core)")
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         check=True, capture_output=True, text=True).stdout.split()
    address, bus_pid = bus[0], int(bus[1])
    env = {"DBUS_SESSION_BUS_ADDRESS": address}
    launcher = subprocess.Popen([AT_SPI_LAUNCHER], env=dict(os.environ, **env),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    yield env
    launcher.terminate()
    launcher.wait(10)
    os.kill(bus_pid, signal.SIGTERM)
