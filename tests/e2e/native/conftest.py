"""Fixtures of the native Linux suite, beside the Wine suite's:

    screen          its own Xvfb Display (1024 x 768 unless @pytest.mark.screen(w, h)), with
                    an accessibility bus of its own (native_app.A11yBus)
    launch          launch(*args, user=None, env=None, wrap=(), measure=False) -> NativeApp, in a
                    fresh folder; killed at the end; `wrap` is a command that execs the program in
                    its own place; `measure` loads the text-measuring module (NativeApp.text_extents)
    serial_pairs    serial_pairs("PORTA", ...) -> [SerialPair], socat pairs whose program end
                    the test passes with --device
    native_bin      dist/txrx-finder, or the test is skipped
"""

import itertools
import time

import pytest

import harness
import native_app


class NativeSession:
    def __init__(self):
        self.display = None
        self.bus = None

    def use_screen(self, width, height):
        if self.display and self.display.size == (width, height):
            return self.display
        self.close()
        self.display = harness.Display(width, height).start()
        self.bus = native_app.A11yBus(self.display)
        return self.display

    def close(self):
        if self.bus:
            self.bus.stop()
            self.bus = None
        if self.display:
            self.display.stop()
            self.display = None


@pytest.fixture(scope="session")
def native_session():
    session = NativeSession()
    yield session
    session.close()


@pytest.fixture
def native_bin():
    if not native_app.APP.exists():
        pytest.skip(f"{native_app.APP.relative_to(harness.ROOT)} is not built (scripts/build.sh)")
    missing = native_app.missing_tools()
    if missing:
        pytest.skip(f"no {missing}")
    return native_app.APP


@pytest.fixture
def screen(request, native_session):
    marker = request.node.get_closest_marker("screen")
    size = tuple(marker.args) if marker else (1024, 768)
    return native_session.use_screen(*size)


@pytest.fixture
def launch(request, screen, native_session, native_bin, tmp_path):
    apps = []
    counter = itertools.count(1)

    def start(*args, user=None, env=None, wrap=(), measure=False):
        app = native_app.NativeApp(screen, native_session.bus, native_bin, args, tmp_path / f"run{next(counter)}",
                                   user=user, env=env, wrap=wrap, measure=measure)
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
