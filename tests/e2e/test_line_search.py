"""The two searches under Wine, with real bytes on a pseudo-terminal pair: the
TX search puts 325 zero bytes on the line per tick and blinks the lamp; the
RX search with an echoing peer puts exactly "12345" on the line per tick and
moves the needle; "Стоп" ends both, darkens the lamp and stops the bytes."""

import os
import time

import pytest

import harness
import main_window as mw

# Both TX and RX buttons, for seeing their captions change.
BUTTONS_TX_RX = (165, 63, 105, 44)


def keep_picture(win, name, shot=None):
    """Keeps what the user sees; E2E_UPDATE_DOCS=1 also refreshes the README's copy."""
    shot = shot or win.screenshot()
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    shot.save_png(harness.BUILD / "shots" / name)
    if os.environ.get("E2E_UPDATE_DOCS") == "1":
        shot.save_png(harness.ROOT / "docs" / name)


@pytest.fixture
def port(wine, serial_pairs):
    return mw.with_ports(wine, serial_pairs)


@pytest.fixture
def started(wine, launch, app_exe, port):
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    # Pick COM5 in the port box with the keyboard, as a user may: every
    # step of the selection is a user's change, and the last one opens COM5.
    listed = wine.listed_ports()
    mw.click(main, mw.PORT_BOX)
    for _ in range(listed.index("COM5")):
        main.display.key("Down")
    time.sleep(0.5)
    return app, main


def test_tx_search_sends_the_block_every_800_ms_and_blinks_the_lamp(started, port):
    app, main = started
    idle_buttons = mw.client_shot(main, BUTTONS_TX_RX)
    mw.click(main, mw.SEARCH_TX)
    colours = set()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        colours.add(mw.lamp_colour(main))
        time.sleep(0.15)
    assert mw.LIT in colours and mw.DARK in colours
    ox, oy = harness.DIALOG_CLIENT_OFFSET

    def lit_picture():
        shot = main.screenshot()
        return shot if shot.pixel(ox + mw.LAMP[0] + 25, oy + mw.LAMP[1] + 8) == mw.LIT else None
    keep_picture(main, "tx-search.png", harness.poll(lit_picture, 10, "a picture with the lamp lit"))
    bursts = port.peer.wait_bursts(5, timeout=15, gap=0.3)
    assert [b.data for b in bursts[:5]] == [bytes(325)] * 5
    gaps = [b.start - a.start for a, b in zip(bursts, bursts[1:5])]
    assert all(0.6 < g < 1.1 for g in gaps), gaps

    mw.click(main, mw.STOP)
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 5, "the lamp to go dark")
    harness.poll(lambda: mw.client_shot(main, BUTTONS_TX_RX).rgb == idle_buttons.rgb, 5,
                 "both captions back to their idle texts")
    time.sleep(1.5)  # a tick in progress at the click finishes first
    port.peer.clear()
    time.sleep(2)
    assert port.peer.received() == b""
    assert app.running()


def test_rx_search_with_an_echo_sends_the_probe_and_moves_the_needle(started, port):
    app, main = started
    resting = mw.client_shot(main, mw.GAUGE)
    port.peer.set_echo(True)
    mw.click(main, mw.SEARCH_RX)
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb != resting.rgb, 10, "the needle to move")
    keep_picture(main, "rx-search.png")
    bursts = port.peer.wait_bursts(6, timeout=15, gap=0.1)
    assert all(b.data == b"12345" for b in bursts), [b.data for b in bursts]

    mw.click(main, mw.STOP)
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 5, "the lamp to go dark")
    time.sleep(1)
    port.peer.clear()
    time.sleep(1.5)
    assert port.peer.received() == b""
