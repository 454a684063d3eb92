"""pytest fixtures over harness.py. One suite runs against two drivers, the
Windows build under Wine and the native Linux build: a test that takes
`driver` runs once with each, unless @pytest.mark.drivers("native") (or
"wine") names the one its case is about; cases(...) parametrizes a test
with cases of each driver's own.

    driver          wine_driver.WineDriver or native_driver.NativeDriver, on its own display
    figure          figure("text"): a measured figure, printed at the end of the run

The Wine driver's fixtures, also for the tests of Wine's own matters:

    screen          the running Display; size from @pytest.mark.screen(w, h), else 1024 x 768
    wine            the Wine session on that screen (prefix created once, reused later)
    launch          launch(exe, *args) -> App, started in a fresh folder; killed at the end
    serial_pairs    serial_pairs("COM5", ...) -> [SerialPair]; mapped before the next launch
    probe_exe       the harness's own test program, built on demand
    app_exe         dist/txrx-finder.exe, or the test is skipped

The native driver's:

    native_screen   a Display of its own (1024 x 768 unless @pytest.mark.screen), with an
                    accessibility bus of its own (native_app.A11yBus)
    native_launch   native_launch(*args, user=None, env=None, wrap=(), measure=False) ->
                    NativeApp, in a fresh folder; killed at the end; `wrap` is a command that
                    execs the program in its own place; `measure` loads the text-measuring
                    module (NativeApp.text_extents)
    native_pairs    native_pairs("PORTA", ...) -> [SerialPair], socat pairs whose program end
                    the test passes with --device
    native_bin      dist/txrx-finder, or the test is skipped
"""

import itertools
import time

import pytest

import harness
import native_app
import native_driver
import wine_driver

DRIVERS = ("wine", "native")

DEFAULT_SCREEN = (1024, 768)


def pytest_configure(config):
    config.addinivalue_line("markers", "screen(width, height): run on an Xvfb screen of this size")
    config.addinivalue_line("markers", "drivers(*names): run against these drivers only")


def pytest_generate_tests(metafunc):
    if "driver" not in metafunc.fixturenames:
        return
    if any("driver" in m.args[0].split(",") for m in metafunc.definition.iter_markers("parametrize")):
        return  # cases(...) gave each driver its own
    marker = metafunc.definition.get_closest_marker("drivers")
    metafunc.parametrize("driver", marker.args if marker else DRIVERS, indirect=True)


def cases(names, **by_driver):
    """Parametrizes a test with each driver's own cases: cases("how",
    wine=["close box"], native=["close box", "SIGTERM"]); a case is a value,
    a tuple of values for several names, or a pytest.param."""
    params = []
    for driver, values in by_driver.items():
        for value in values:
            if hasattr(value, "marks") and hasattr(value, "id"):  # a pytest.param
                values_, marks, ident = tuple(value.values), value.marks, value.id
            else:
                values_, marks, ident = (value if "," in names else (value,)), (), None
            ident = ident if ident is not None else "-".join(map(str, values_))
            params.append(pytest.param(driver, *values_, marks=marks, id=f"{driver}-{ident}"))
    return pytest.mark.parametrize("driver," + names, params, indirect=["driver"])


class Session:
    def __init__(self):
        self.display = None
        self.wine = None
        self.prefix_seconds = None

    def use_screen(self, width, height):
        if self.display and self.display.size == (width, height):
            return self.display
        if self.wine:
            self.wine.kill_apps()
            # Wine keeps the screen size it found when its server started.
            self.wine.stop_server()
        if self.display:
            self.display.stop()
        self.display = harness.Display(width, height).start()
        if self.wine is None:
            self.wine = harness.Wine(self.display)
            self.prefix_seconds = self.wine.ensure_prefix()
            # A server left by an interrupted run would still talk to its old display.
            self.wine.stop_server()
        self.wine.display = self.display
        self.wine.start_server()
        return self.display

    def close(self):
        if self.wine:
            self.wine.kill_apps()
            self.wine.stop_server()
        if self.display:
            self.display.stop()


@pytest.fixture(scope="session")
def e2e_session():
    session = Session()
    yield session
    session.close()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.e2e_failed = report.failed


@pytest.fixture
def screen(request, e2e_session):
    marker = request.node.get_closest_marker("screen")
    size = tuple(marker.args) if marker else DEFAULT_SCREEN
    return e2e_session.use_screen(*size)


@pytest.fixture
def wine(request, e2e_session, screen):
    wine = e2e_session.wine
    wine.wanted_ports = {}
    yield wine
    if getattr(request.node, "e2e_failed", False):
        # Leave a picture of the screen for whoever reads the failure.
        shot = harness.BUILD / "failures" / f"{request.node.name}.png"
        screen.screenshot().save_png(shot)
        print(f"screenshot: {shot}")
    wine.kill_apps()


@pytest.fixture
def launch(wine, tmp_path):
    counter = itertools.count(1)

    def start(exe, *args):
        return wine.launch(exe, args, cwd=tmp_path / f"run{next(counter)}")
    return start


@pytest.fixture
def serial_pairs(wine):
    pairs = []

    def make(*coms):
        for com in coms:
            # The same path for the same port in every test keeps Wine's port map
            # unchanged between tests, which saves restarting the server.
            pair = harness.SerialPair(com, harness.BUILD / "pty")
            pairs.append(pair)
            wine.wanted_ports[pair.com] = str(pair.app_side)
        wine.apply_ports()
        return [p for p in pairs if p.com in {c.upper() for c in coms}]
    yield make
    wine.kill_apps()
    for pair in pairs:
        pair.close()


@pytest.fixture(scope="session")
def probe_exe():
    return harness.build_fixture("probe_window")


@pytest.fixture
def app_exe():
    if not harness.APP_EXE.exists():
        pytest.skip(f"{harness.APP_EXE.relative_to(harness.ROOT)} is not built (scripts/build.sh)")
    return harness.APP_EXE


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
def native_screen(request, native_session):
    marker = request.node.get_closest_marker("screen")
    size = tuple(marker.args) if marker else DEFAULT_SCREEN
    return native_session.use_screen(*size)


@pytest.fixture
def native_launch(request, native_screen, native_session, native_bin, tmp_path):
    apps = []
    counter = itertools.count(1)

    def start(*args, user=None, env=None, wrap=(), measure=False):
        app = native_app.NativeApp(native_screen, native_session.bus, native_bin, args,
                                   tmp_path / f"run{next(counter)}", user=user, env=env, wrap=wrap, measure=measure)
        apps.append(app)
        return app
    yield start
    if getattr(request.node, "e2e_failed", False):
        shot = harness.BUILD / "failures" / f"{request.node.name}.png"
        native_screen.screenshot().save_png(shot)
        print(f"screenshot: {shot}")
    for app in apps:
        app.kill()
    # Pointer parked away from every window, as the next test expects to find it.
    native_screen.xdotool("mousemove", 1, 1)
    time.sleep(0.05)


@pytest.fixture
def native_pairs():
    pairs = []

    def make(*names):
        made = [harness.SerialPair(name, harness.BUILD / "pty-native") for name in names]
        pairs.extend(made)
        return made
    yield make
    for pair in pairs:
        pair.close()


@pytest.fixture
def driver(request):
    """The program under test, as the driver named by the test's parameter reaches it."""
    if request.param == "wine":
        return wine_driver.WineDriver(request.getfixturevalue("wine"), request.getfixturevalue("launch"),
                                      request.getfixturevalue("serial_pairs"), request.getfixturevalue("app_exe"))
    return native_driver.NativeDriver(request.getfixturevalue("native_launch"),
                                      request.getfixturevalue("native_pairs"))


FIGURES = []


@pytest.fixture
def figure():
    return FIGURES.append


def pytest_terminal_summary(terminalreporter):
    if FIGURES:
        terminalreporter.section("figures measured")
        for line in FIGURES:
            terminalreporter.write_line(line)
