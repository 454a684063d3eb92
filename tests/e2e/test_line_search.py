"""The two searches under Wine, with real bytes on a pseudo-terminal pair: the
TX search puts 325 zero bytes on the line per tick and blinks the lamp; the
RX search with an echoing peer puts exactly "12345" on the line per tick and
moves the needle; "Стоп" ends both, darkens the lamp and stops the bytes."""

import os
import time

import pytest

import harness

MAIN = "Прозвонка прошивочного кабеля"
PORT_BOX = (45 + 20, 9 + 10)
SEARCH_TX = (165 + 52, 63 + 10)
SEARCH_RX = (165 + 52, 87 + 10)
STOP = (165 + 52, 110 + 10)
LAMP = (113, 12, 40, 15)
GAUGE = (5, 40, 154, 115)
BUTTONS_TX_RX = (165, 63, 105, 44)
LIT, DARK = (0x00, 0xFF, 0x00), (0x00, 0x80, 0x00)


def client_shot(win, rect):
    ox, oy = win.client_origin()
    x, y, w, h = rect
    return win.display.screenshot().crop(ox + x, oy + y, w, h)


def lamp_colour(win):
    """The colour of the lamp's face, away from its edge and glint."""
    ox, oy = win.client_origin()
    return win.display.screenshot().pixel(ox + LAMP[0] + 25, oy + LAMP[1] + 8)


def keep_picture(win, name):
    """Keeps what the user sees; E2E_UPDATE_DOCS=1 also refreshes the README's copy."""
    shot = win.screenshot()
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    shot.save_png(harness.BUILD / "shots" / name)
    if os.environ.get("E2E_UPDATE_DOCS") == "1":
        shot.save_png(harness.ROOT / "docs" / name)


@pytest.fixture
def port(wine, serial_pairs):
    (pair,) = serial_pairs("COM5")
    return pair


@pytest.fixture
def started(wine, launch, app_exe, port):
    app = launch(app_exe)
    main = app.wait_window(MAIN)
    # Pick COM5 in the port box with the keyboard, as a user may: every
    # step of the selection is a user's change, and the last one opens COM5.
    listed = wine.listed_ports()
    main.click_client(*PORT_BOX)
    for _ in range(listed.index("COM5")):
        main.display.key("Down")
    time.sleep(0.5)
    return app, main


def test_tx_search_sends_the_block_every_800_ms_and_blinks_the_lamp(started, port):
    app, main = started
    idle_buttons = client_shot(main, BUTTONS_TX_RX)
    main.click_client(*SEARCH_TX)
    colours = set()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        colours.add(lamp_colour(main))
        time.sleep(0.15)
    assert LIT in colours and DARK in colours
    keep_picture(main, "tx-search.png")
    bursts = port.peer.wait_bursts(5, timeout=15, gap=0.3)
    assert [b.data for b in bursts[:5]] == [bytes(325)] * 5
    gaps = [b.start - a.start for a, b in zip(bursts, bursts[1:5])]
    assert all(0.6 < g < 1.1 for g in gaps), gaps

    main.click_client(*STOP)
    harness.poll(lambda: lamp_colour(main) == DARK, 5, "the lamp to go dark")
    harness.poll(lambda: client_shot(main, BUTTONS_TX_RX).rgb == idle_buttons.rgb, 5,
                 "both captions back to their idle texts")
    time.sleep(1.5)  # a tick in progress at the click finishes first
    port.peer.clear()
    time.sleep(2)
    assert port.peer.received() == b""
    assert app.running()


def test_rx_search_with_an_echo_sends_the_probe_and_moves_the_needle(started, port):
    app, main = started
    resting = client_shot(main, GAUGE)
    port.peer.set_echo(True)
    main.click_client(*SEARCH_RX)
    harness.poll(lambda: client_shot(main, GAUGE).rgb != resting.rgb, 10, "the needle to move")
    keep_picture(main, "rx-search.png")
    bursts = port.peer.wait_bursts(6, timeout=15, gap=0.1)
    assert all(b.data == b"12345" for b in bursts), [b.data for b in bursts]

    main.click_client(*STOP)
    harness.poll(lambda: client_shot(main, GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    harness.poll(lambda: lamp_colour(main) == DARK, 5, "the lamp to go dark")
    time.sleep(1)
    port.peer.clear()
    time.sleep(1.5)
    assert port.peer.received() == b""
