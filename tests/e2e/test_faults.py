"""Fault runs of the real program under Wine: the port vanishing during a
search, a port mapped to a device that does not exist, a far end that floods
the line or stops taking bytes, a registry full of odd port values, and files
named like the sounds in the program's folder. In each the program must go on
answering, show what failed, and work again once the fault is gone."""

import json
import signal
import time

import pytest

import harness
import main_window as mw

# The longest a write may hold the program: twice the 325-byte block's 339 ms
# on the line, plus 1 s (the driver's own time-out, 33.5 s, is never reached).
WRITE_TIMEOUT = 1.7


def lamp_colours(win, seconds):
    """The lamp colours seen over a stretch of time, looked at every 30 ms: a
    tick toggles the lamp about every 200 ms."""
    lamp = mw.fast_look(win, (mw.LAMP[0] + 25, mw.LAMP[1] + 8, 1, 1))
    seen = set()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        seen.add(tuple(lamp()))
        time.sleep(0.03)
    return seen


def started_on_com5(wine, launch, app_exe, serial_pairs):
    pair = mw.with_ports(wine, serial_pairs)
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    main.settled_screenshot()  # the gauge may not be drawn yet when the window maps
    resting = mw.client_shot(main, mw.GAUGE)
    mw.pick_port(wine, main, "COM5")
    harness.poll(lambda: mw.pty_holders(pair), 10, "the program to open COM5")
    return pair, app, main, resting


def run_search(search, pair, main, resting):
    """Starts a search and waits until it visibly works on the pair."""
    pair.peer.clear()
    if search == "RX":
        pair.peer.set_echo(True)
        mw.click(main, mw.SEARCH_RX)
        harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb != resting.rgb, 15, "the needle to move")
        assert all(b.data == b"12345" for b in pair.peer.wait_bursts(3, timeout=10))
    else:
        mw.click(main, mw.SEARCH_TX)
        assert [b.data for b in pair.peer.wait_bursts(2, timeout=10, gap=0.3)] == [bytes(325)] * 2


@pytest.mark.parametrize("search", ["TX", "RX"])
def test_the_port_vanishing_during_a_search_shows_and_a_restored_port_works_again(
        wine, launch, app_exe, serial_pairs, search):
    pair, app, main, resting = started_on_com5(wine, launch, app_exe, serial_pairs)
    run_search(search, pair, main, resting)

    ended = time.monotonic()
    pair.proc.terminate()  # the adapter is pulled: both ends of the pair go
    pair.proc.wait(10)
    harness.poll(lambda: mw.label_is_red(main), WRITE_TIMEOUT + 10, "the Порт label to turn red")
    mw.toggle_sound_box(wine, main, timeout=WRITE_TIMEOUT + 10)
    assert time.monotonic() - ended < WRITE_TIMEOUT + 10
    assert app.running()
    # The needle does not go on claiming an echo from a dead port.
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    # The search ticks on, saying on its button why nothing goes out, the lamp dark.
    harness.poll(lambda: mw.held_caption(mw.texts(wine)), 10, "the button to say why nothing goes out")
    assert lamp_colours(main, 2.5) == {mw.DARK}
    assert mw.client_shot(main, mw.GAUGE).rgb == resting.rgb
    tip = mw.hover_tooltip(wine, main, 20, 20)
    assert (tip or "").startswith(("Ошибка чтения из порта COM5", "Ошибка записи в порт COM5")), tip

    mw.click(main, mw.STOP)
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 10, "the lamp to go dark after Стоп")
    pair = serial_pairs("COM5")[-1]  # the adapter is plugged in again
    run_search(search, pair, main, resting)
    harness.poll(lambda: not mw.label_is_red(main), 10, "the label back to black")
    mw.click(main, mw.STOP)
    harness.poll(lambda: not mw.pty_holders(pair), 10, "the program to release COM5")
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    assert app.running()


def test_searches_on_a_port_whose_device_is_missing_tick_on_and_stop(wine, launch, app_exe, serial_pairs):
    mw.with_ports(wine, serial_pairs)
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    mw.pick_port(wine, main, "COM9")
    harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")

    # Each search ticks on without sending, its button saying why, the lamp dark.
    mw.click(main, mw.SEARCH_TX)
    why = harness.poll(lambda: mw.held_caption(mw.texts(wine)), 10, "the TX button to say why")
    assert "Искать TX" not in mw.texts(wine)
    assert lamp_colours(main, 2.5) == {mw.DARK}
    mw.click(main, mw.SEARCH_RX)
    harness.poll(lambda: {why, "Искать TX"} <= set(mw.texts(wine)) and "Искать RX" not in mw.texts(wine), 10,
                 "the RX button to say why")
    assert lamp_colours(main, 1) == {mw.DARK}
    assert not {"TX включён", "RX включён"} & set(mw.texts(wine))
    mw.toggle_sound_box(wine, main, timeout=10)
    mw.click(main, mw.STOP)
    harness.poll(lambda: {"Искать TX", "Искать RX"} <= set(mw.texts(wine)), 10, "both idle captions")
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 10, "the lamp to go dark")
    assert mw.label_is_red(main)
    assert app.running()


# ---------------------------------------------------------------- noisy and stalled lines

def test_after_a_flood_on_the_rx_wire_the_echo_moves_the_needle_within_two_seconds(
        wine, launch, app_exe, serial_pairs):
    pair, app, main, _ = started_on_com5(wine, launch, app_exe, serial_pairs)
    mw.click(main, mw.SEARCH_RX)
    harness.poll(lambda: "RX включён" in mw.texts(wine), 10, "the RX caption")
    gauge = mw.fast_look(main, mw.GAUGE)
    resting = gauge()  # the needle at 0, surely drawn by now
    # The far end floods the line with its echo off, at 9600 baud for 6 s:
    # about twice what the program reads in that time (100 bytes a tick), so
    # without the discard a backlog of some 3 KB would hide the echo for 6 s.
    sent = 0
    flood_start = time.monotonic()
    while time.monotonic() - flood_start < 6:
        pair.peer.send(b"U" * 96)
        sent += 96
        time.sleep(max(0.0, flood_start + sent / 960 - time.monotonic()))
    assert gauge() == resting, "noise moved the needle"

    pair.peer.set_echo(True)
    echoing = time.monotonic()
    harness.poll(lambda: gauge() != resting, 30, "the needle to move", interval=0.01)
    took = time.monotonic() - echoing
    print(f"flood of {sent} bytes; the needle moved {took:.2f} s after the far end began to echo")
    assert took < 2
    mw.click(main, mw.STOP)
    harness.poll(lambda: not mw.pty_holders(pair), 10, "the program to release COM5")


# How long the far end stops reading in the stall tests: long enough for a
# full line's writes to be given up again and again.
STALL_SECONDS = 60


def test_a_far_end_that_stops_for_a_minute_never_freezes_the_window_and_the_blocks_flow_again(
        wine, launch, app_exe, serial_pairs, figure):
    pair, app, main, resting = started_on_com5(wine, launch, app_exe, serial_pairs)
    run_search("TX", pair, main, resting)
    with mw.StoppedFarEnd(pair) as far:
        # Every write now waits its bound and is given up; the window must
        # answer each click all the same (the driver's own time-out is 33.5 s).
        answers = mw.answer_times(main, STALL_SECONDS)
        # A write can still slip into the line's buffer just after the port
        # was let go (letting go flushes it): the label may be black for a tick.
        harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
    # No click: the blocks flow again by themselves.
    flowing = far.blocks_flow_after(bytes(325))
    figure(f"Wine, far end stopped {STALL_SECONDS} s: clicks answered within {max(answers):.2f} s at the "
           f"longest ({len(answers)} clicks, goal 2 s); blocks flowing {flowing:.2f} s after it resumed (goal 2 s)")
    assert max(answers) < 3
    assert flowing < 2.5
    pair.peer.clear()
    assert [b.data for b in pair.peer.wait_bursts(2, timeout=10, gap=0.3)] == [bytes(325)] * 2
    harness.poll(lambda: not mw.label_is_red(main), 10, "the label back to black")

    # Stalled again, Стоп ends the search and its waiting; the failure stays shown.
    with mw.StoppedFarEnd(pair) as far:
        # A block can slip into the line the last reopening flushed and rightly turn
        # the label black for that tick; a Стоп in that tick leaves no failure to
        # show. The label turns red when a write gives up, and the tick after it
        # may be such a slip (due at once) followed by a write that waits: a Стоп
        # clicked a second after the red is seen lands in a write's wait either
        # way, and is taken before the next tick. Should it still meet a slip, the
        # search is started again.
        for searches in range(1, 6):
            harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
            time.sleep(1)
            mw.click(main, mw.STOP)
            harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 3, "the lamp to go dark after Стоп")
            harness.poll(lambda: not mw.pty_holders(pair) - {far.pid}, 3, "the program to release COM5")
            if mw.label_is_red(main):
                figure(f"Wine, stalled again: Стоп met the line's failure in search {searches} (at most 5)")
                break
            mw.click(main, mw.SEARCH_TX)
        else:
            pytest.fail("Стоп never met the stalled line's failure in five searches")
        # A tooltip that comes and goes before the inspector sees it is hovered again.
        tip = harness.poll(lambda: mw.hover_tooltip(wine, main, 20, 20, timeout=5), 20, "the label's tooltip")
        assert tip == "Ошибка записи в порт COM5: линия не принимает данные.", tip
    time.sleep(1)  # the backlog drains
    pair.peer.clear()
    time.sleep(2)
    assert pair.peer.received() == b"", "something went out after Стоп"
    assert app.running()


# ---------------------------------------------------------------- odd registry

SERIALCOMM = "HARDWARE\\DEVICEMAP\\SERIALCOMM"
REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ = 1, 2, 3, 4, 7


def odd_values():
    """(name, type, raw data): hundreds of ports, other types, control
    characters in names and data, zero bytes, too short and very long data."""
    def sz(text):
        return (text + "\0").encode("utf-16-le")
    values = [(f"\\Device\\E2eMany{i:03}", REG_SZ, sz(f"COM{100 + i}")) for i in range(300)]
    values += [
        ("\\Device\\E2eCtl\x01\x07", REG_SZ, sz("COM60")),
        ("\\Device\\E2e\tTab\x1b", REG_SZ, sz("COM61")),
        ("\\Device\\E2eCrLf", REG_SZ, sz("COM62\r\n")),
        ("\\Device\\E2eInner", REG_SZ, sz("\x01CO\tM63\x1f")),
        ("\\Device\\E2eZero", REG_SZ, sz("COM64\0junk")),
        ("\\Device\\E2eLong", REG_SZ, sz("COM" + "7" * 300)),
        ("\\Device\\E2eShort", REG_SZ, sz("COM")),
        ("\\Device\\E2eShortCtl", REG_SZ, sz("CO\x02M")),
        ("\\Device\\E2eEmpty", REG_SZ, sz("")),
        ("\\Device\\E2eDword", REG_DWORD, (0x37).to_bytes(4, "little")),
        ("\\Device\\E2eBinary", REG_BINARY, b"COM65\0"),
        ("\\Device\\E2eMulti", REG_MULTI_SZ, sz("COM66\0COM67\0")),
        ("\\Device\\E2eExpand", REG_EXPAND_SZ, sz("COM68")),
    ]
    return values


def reg_file(key, values):
    def quoted(name):
        return '"' + name.replace("\\", "\\\\").replace('"', '\\"') + '"'
    lines = ["Windows Registry Editor Version 5.00", "", f"[HKEY_LOCAL_MACHINE\\{key}]"]
    lines += [f"{quoted(name)}=hex({kind:x}):{','.join(f'{b:02x}' for b in data)}" for name, kind, data in values]
    return "\r\n".join(lines) + "\r\n"


def registry_values(wine, key):
    """[(name, type, raw data)] in the registry's enumeration order."""
    exe = harness.build_fixture("regvalues", console=True)
    out = json.loads(wine.wine(exe, key, timeout=60).stdout.decode())
    return [(bytes.fromhex(v["name"]).decode("utf-16-le"), v["type"], bytes.fromhex(v["data"])) for v in out]


def port_name(kind, data):
    """What a port value stands for in the port list, or None: the REG_SZ text
    up to its first zero, without control characters, if longer than 3."""
    if kind != REG_SZ:
        return None
    text = data.decode("utf-16-le", errors="replace").split("\0")[0]
    text = "".join(c for c in text if ord(c) >= 32)
    return text if len(text) > 3 else None


@pytest.fixture
def odd_registry(wine, serial_pairs):
    """SERIALCOMM with the odd values added. The key is volatile: a restart of
    the Wine server rebuilds it with only the mapped ports, for the tests after."""
    mw.with_ports(wine, serial_pairs)
    before = wine.listed_ports()
    reg = wine.prefix / "drive_c" / "e2e-odd.reg"
    reg.write_text(reg_file(SERIALCOMM, odd_values()), encoding="utf-16")
    try:
        wine.wine("regedit", "/S", "C:\\e2e-odd.reg")
        yield
    finally:
        reg.unlink()
        wine.kill_apps()
        wine.stop_server()
        wine.start_server()
        assert wine.listed_ports() == before, "the odd port values outlived the test"


def test_a_registry_full_of_odd_port_values_lists_the_valid_ones_in_order(wine, launch, app_exe, odd_registry):
    values = registry_values(wine, SERIALCOMM)
    added = {(name, kind, data) for name, kind, data in odd_values()}
    assert added <= set(values), "the registry did not take the values as written"
    expected = [p for p in (port_name(kind, data) for _, kind, data in values) if p]
    assert {f"COM{n}" for n in [*range(100, 400), 60, 61, 62, 63, 64]} <= set(expected)
    assert not {"COM", "COM65", "COM66", "COM68"} & set(expected)

    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    box = mw.port_box(wine)
    assert box["items"] == expected
    assert box["selected"] == 0

    # The first entry names no port that is there: the search says so.
    mw.click(main, mw.SEARCH_TX)
    harness.poll(lambda: mw.held_caption(mw.texts(wine)), 10, "the TX button to say why nothing goes out")
    mw.toggle_sound_box(wine, main, timeout=WRITE_TIMEOUT + 10)
    mw.click(main, mw.STOP)
    harness.poll(lambda: "Искать TX" in mw.texts(wine), 10, "the idle caption")
    mw.click(main, mw.CLOSE)
    assert app.wait_exit() == 0


# ---------------------------------------------------------------- sound files

GARBAGE = b"RIFF\xff\xff\xff\x7fWAVEfmt \x10\x00\x00\x00" + bytes(range(256)) * 16


@pytest.mark.parametrize("content", ["valid wave", "garbage"])
def test_files_named_like_the_sounds_play_instead_and_nothing_breaks(wine, launch, app_exe, serial_pairs,
                                                                     content):
    pair, app, main, resting = started_on_com5(wine, launch, app_exe, serial_pairs)
    # Each sound file holds the other sound, so a mix-up could not go unseen
    # by ear; here the program only has to keep working.
    files = {"WAVE0": harness.ROOT / "resources" / "wave1.wav", "WAVE1": harness.ROOT / "resources" / "wave0.wav"}
    for name, wave in files.items():
        (app.cwd / name).write_bytes(wave.read_bytes() if content == "valid wave" else GARBAGE)

    mw.click(main, mw.SEARCH_TX)
    bursts = pair.peer.wait_bursts(3, timeout=15, gap=0.3)
    assert [b.data for b in bursts] == [bytes(325)] * 3
    gaps = [b.start - a.start for a, b in zip(bursts, bursts[1:])]
    assert all(0.6 < g < 1.2 for g in gaps), gaps

    run_search("RX", pair, main, resting)  # every needle step plays WAVE1
    mw.click(main, mw.STOP)  # and so does Стоп
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    harness.poll(lambda: not mw.pty_holders(pair), 10, "the program to release COM5")
    mw.toggle_sound_box(wine, main, timeout=10)
    assert app.running()
