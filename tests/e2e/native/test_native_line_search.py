"""The two searches of the native program with real bytes on a pseudo-terminal
pair, as in the Wine suite's test_line_search.py: 325 zero bytes every 800 ms
with the lamp blinking, "12345" per tick with the needle moving on an echo,
and "Стоп" ending both."""

import os
import time

import pytest

import harness
import native_window as nw


def window_shot(win, lamp_lit=False):
    """The window as on the screen, taken in milliseconds; with lamp_lit, the
    first one with the lamp lit."""
    g = win.geometry()
    ox, oy = harness.DIALOG_CLIENT_OFFSET

    def shot():
        image = win.display.grab(g.x, g.y, g.width, g.height)
        lit = image.pixel(ox + nw.LAMP[0] + 25, oy + nw.LAMP[1] + 8) == nw.LIT
        return image if lit or not lamp_lit else None
    return harness.poll(shot, 5, "the lamp lit", interval=0.01)


def keep_picture(win, name, lamp_lit=False):
    """Keeps what the user sees; E2E_UPDATE_DOCS=1 also refreshes the README's copy."""
    shot = window_shot(win, lamp_lit)
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    shot.save_png(harness.BUILD / "shots" / name)
    if os.environ.get("E2E_UPDATE_DOCS") == "1":
        shot.save_png(harness.ROOT / "docs" / name)


@pytest.fixture
def port(serial_pairs):
    (pair,) = serial_pairs("LINE5")
    return pair


@pytest.fixture
def started(launch, port):
    app = launch("--device", nw.FIRST, "--device", port.app_side)
    main = app.wait_window(nw.TITLE)
    # Picked with the keyboard, as a user may: each step down is a user's
    # change, and the last one opens the pair.
    items = nw.port_box(app)["items"]
    name = port.app_side.name
    assert items[:2] == ["txrx-e2e-first", name], items  # the devices named come first
    harness.poll(lambda: nw.main_record(app)["active"], 10, "the main window to take the keyboard")
    nw.click(main, nw.PORT_BOX)
    for _ in range(items.index(name)):
        main.display.key("Down")
    harness.poll(lambda: nw.pty_holders(port), 10, "the program to open the pair")
    return app, main


def test_tx_search_sends_the_block_every_800_ms_and_blinks_the_lamp(started, port):
    app, main = started
    idle_buttons = nw.client_shot(main, (165, 63, 105, 44))
    nw.click(main, nw.SEARCH_TX)
    assert {nw.LIT, nw.DARK} <= nw.lamp_colours(main, 5)
    keep_picture(main, "native-tx-search.png", lamp_lit=True)
    bursts = port.peer.wait_bursts(5, timeout=15, gap=0.3)
    assert [b.data for b in bursts[:5]] == [bytes(325)] * 5
    gaps = [b.start - a.start for a, b in zip(bursts, bursts[1:5])]
    assert all(0.6 < g < 1.1 for g in gaps), gaps
    assert "TX включён" in nw.texts(app)

    nw.click(main, nw.STOP)
    harness.poll(lambda: nw.lamp_colour(main) == nw.DARK, 5, "the lamp to go dark")
    harness.poll(lambda: nw.client_shot(main, (165, 63, 105, 44)).rgb == idle_buttons.rgb, 5,
                 "both captions back to their idle texts")
    time.sleep(1.5)  # a tick in progress at the click finishes first
    port.peer.clear()
    time.sleep(2)
    assert port.peer.received() == b""
    assert app.running()


def test_rx_search_with_an_echo_sends_the_probe_and_moves_the_needle(started, port):
    app, main = started
    resting = nw.client_shot(main, nw.GAUGE)
    port.peer.set_echo(True)
    nw.click(main, nw.SEARCH_RX)
    harness.poll(lambda: nw.client_shot(main, nw.GAUGE).rgb != resting.rgb, 10, "the needle to move")
    keep_picture(main, "native-rx-search.png")
    bursts = port.peer.wait_bursts(6, timeout=15, gap=0.1)
    assert all(b.data == b"12345" for b in bursts), [b.data for b in bursts]
    assert "RX включён" in nw.texts(app)

    nw.click(main, nw.STOP)
    harness.poll(lambda: nw.client_shot(main, nw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    harness.poll(lambda: nw.lamp_colour(main) == nw.DARK, 5, "the lamp to go dark")
    time.sleep(1)
    port.peer.clear()
    time.sleep(1.5)
    assert port.peer.received() == b""
