"""The two searches with real bytes on a pseudo-terminal pair, on both
builds: the TX search puts 325 zero bytes on the line per tick and blinks
the lamp; the RX search with an echoing peer puts exactly "12345" on the
line per tick and moves the needle; "Стоп" ends both, darkens the lamp and
stops the bytes. Natively a screen reader hears the lamp and the needle
too."""

import os
import time

import pytest

import harness
import main_window as mw
import native_driver as nd

# Both TX and RX buttons, for seeing their captions change.
BUTTONS_TX_RX = (165, 63, 105, 44)


def window_shot(win, lamp_lit=False):
    """The window as on the screen, taken in milliseconds; with lamp_lit, the
    first one with the lamp lit."""
    g = win.geometry()
    ox, oy = harness.DIALOG_CLIENT_OFFSET

    def shot():
        image = win.display.grab(g.x, g.y, g.width, g.height)
        lit = image.pixel(ox + mw.LAMP[0] + 25, oy + mw.LAMP[1] + 8) == mw.LIT
        return image if lit or not lamp_lit else None
    return harness.poll(shot, 10, "a picture with the lamp lit", interval=0.01)


def keep_picture(driver, win, name, lamp_lit=False):
    """Keeps what the user sees; E2E_UPDATE_DOCS=1 also refreshes the README's copy."""
    name = name if driver.name == "wine" else "native-" + name
    shot = window_shot(win, lamp_lit)
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    shot.save_png(harness.BUILD / "shots" / name)
    if os.environ.get("E2E_UPDATE_DOCS") == "1":
        shot.save_png(harness.ROOT / "docs" / name)


@pytest.fixture
def started(driver):
    ports = driver.ports()
    app = driver.launch(*ports.args)
    main = app.wait_window(mw.TITLE)
    # Picked with the keyboard, as a user may: every step down is a user's
    # change of the selection, and the last one opens the port.
    items = driver.port_box(app)["items"]
    if driver.name == "wine":
        assert items == ports.listed()
    else:
        assert items[:3] == ports.listed(), items  # the devices named come first
    harness.poll(lambda: driver.is_active(app, main, mw.TITLE), 10, "the main window to take the keyboard")
    mw.click(main, mw.PORT_BOX)
    for _ in range(items.index(ports.name)):
        main.display.key("Down")
    harness.poll(lambda: mw.pty_holders(ports.pair), 10, "the program to open the port")
    return app, main, ports.pair


def test_tx_search_sends_the_block_every_800_ms_and_blinks_the_lamp(driver, started):
    app, main, port = started
    idle_buttons = mw.client_shot(main, BUTTONS_TX_RX)
    mw.click(main, mw.SEARCH_TX)
    assert {mw.LIT, mw.DARK} <= mw.lamp_colours(main, 5)
    keep_picture(driver, main, "tx-search.png", lamp_lit=True)
    bursts = port.peer.wait_bursts(5, timeout=15, gap=0.3)
    assert [b.data for b in bursts[:5]] == [bytes(325)] * 5
    gaps = [b.start - a.start for a, b in zip(bursts, bursts[1:5])]
    assert all(0.6 < g < 1.1 for g in gaps), gaps
    assert "TX включён" in driver.texts(app)
    if driver.name == "native":
        # A screen reader hears the lamp go on and off with it.
        heard = set()
        harness.poll(lambda: heard.add(nd.level(app, "индикатор TX")) or len(heard) == 2, 10,
                     "the lamp lit and dark")
        assert heard == {(1, "горит"), (0, "не горит")}

    mw.click(main, mw.STOP)
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 5, "the lamp to go dark")
    if driver.name == "native":
        assert nd.level(app, "индикатор TX") == (0, "не горит")
    harness.poll(lambda: mw.client_shot(main, BUTTONS_TX_RX).rgb == idle_buttons.rgb, 5,
                 "both captions back to their idle texts")
    time.sleep(1.5)  # a tick in progress at the click finishes first
    port.peer.clear()
    time.sleep(2)
    assert port.peer.received() == b""
    assert app.running()


def test_rx_search_with_an_echo_sends_the_probe_and_moves_the_needle(driver, started):
    app, main, port = started
    resting = mw.client_shot(main, mw.GAUGE)
    port.peer.set_echo(True)
    mw.click(main, mw.SEARCH_RX)
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb != resting.rgb, 10, "the needle to move")
    keep_picture(driver, main, "rx-search.png")
    if driver.name == "native":
        # A screen reader hears the needle's value go up with it.
        harness.poll(lambda: nd.level(app, "RX")[0] > 0, 10, "the needle's value above 0")
    bursts = port.peer.wait_bursts(6, timeout=15, gap=0.1)
    assert all(b.data == b"12345" for b in bursts), [b.data for b in bursts]
    assert "RX включён" in driver.texts(app)

    mw.click(main, mw.STOP)
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    if driver.name == "native":
        assert nd.level(app, "RX") == (0, ""), "the needle's value back at 0"
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 5, "the lamp to go dark")
    time.sleep(1)
    port.peer.clear()
    time.sleep(1.5)
    assert port.peer.received() == b""
