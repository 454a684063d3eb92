"""pytest fixtures over harness.py.

    screen          the running Display; size from @pytest.mark.screen(w, h), else 1024 x 768
    wine            the Wine session on that screen (prefix created once, reused later)
    launch          launch(exe, *args) -> App, started in a fresh folder; killed at the end
    serial_pairs    serial_pairs("COM5", ...) -> [SerialPair]; mapped before the next launch
    probe_exe       the harness's own test program, built on demand
    app_exe         dist/txrx-finder.exe, or the test is skipped
    figure          figure("text"): a measured figure, printed at the end of the run
"""

import itertools

import pytest

import harness

DEFAULT_SCREEN = (1024, 768)


def pytest_configure(config):
    config.addinivalue_line("markers", "screen(width, height): run on an Xvfb screen of this size")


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


FIGURES = []


@pytest.fixture
def figure():
    return FIGURES.append


def pytest_terminal_summary(terminalreporter):
    if FIGURES:
        terminalreporter.section("figures measured")
        for line in FIGURES:
            terminalreporter.write_line(line)
