"""Fault runs of the real program on both builds: the port vanishing during
a search and coming back, a port whose device does not exist, a far end
that stops taking bytes, files named like the sounds in the program's
folder; under Wine a far end that floods the line and a registry full of
odd port values; natively a path that is not a tty, a device without
permission, a port another program holds, a program killed during a search,
and a command line full of device paths. In each the program must go on
answering, show what failed, and work again once the fault is gone."""

import fcntl
import json
import os
import signal
import struct
import termios
import time

import pytest

import harness
import main_window as mw
import native_driver as nd
from conftest import cases


def started_on(driver, ports):
    """The program with these ports, the pair picked and opened; its window
    and the needle's resting picture."""
    app = driver.launch(*ports.args)
    main = app.wait_window(mw.TITLE)
    main.settled_screenshot()  # the gauge may not be drawn yet when the window maps
    resting = mw.client_shot(main, mw.GAUGE)
    driver.pick_port(app, main, ports.name)
    harness.poll(lambda: mw.pty_holders(ports.pair), 10, "the program to open the port")
    return app, main, resting


def started_on_the_port(driver):
    ports = driver.ports()
    return (ports, *started_on(driver, ports))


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


def failure_tip(driver, app, main):
    x, y, w, h = mw.PORT_LABEL
    return driver.hover_tooltip(app, main, x + w // 2, y + h // 2) or ""


def keep_picture(win, name):
    """Keeps what the user sees, in build/e2e/shots/."""
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    win.settled_screenshot().save_png(harness.BUILD / "shots" / name)


@pytest.mark.parametrize("search", ["TX", "RX"])
def test_the_port_vanishing_during_a_search_shows_and_a_restored_port_works_again(driver, search):
    ports, app, main, resting = started_on_the_port(driver)
    run_search(search, ports.pair, main, resting)

    pulled = time.monotonic()
    ports.pair.proc.terminate()  # the adapter is pulled: both ends of the pair go
    ports.pair.proc.wait(10)
    harness.poll(lambda: mw.label_is_red(main), driver.write_timeout + 10, "the Порт label to turn red")
    mw.toggle_sound_box(driver, app, main, timeout=driver.write_timeout + 10)
    assert time.monotonic() - pulled < driver.write_timeout + 10
    assert app.running()
    # The needle does not go on claiming an echo from a dead port.
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    # The search ticks on, saying on its button why nothing goes out, the lamp dark.
    why = harness.poll(lambda: mw.held_caption(driver.texts(app)), 10, "the button to say why nothing goes out")
    if driver.name == "native":
        assert why == "Кабель отключён"
    assert mw.lamp_colours(main, 2.5) == {mw.DARK}
    assert mw.client_shot(main, mw.GAUGE).rgb == resting.rgb
    tip = failure_tip(driver, app, main)
    assert tip.startswith((f"Ошибка чтения из порта {ports.name}", f"Ошибка записи в порт {ports.name}")), tip
    if driver.name == "native":
        assert "устройство отключено" in tip

    mw.click(main, mw.STOP)
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 10, "the lamp to go dark after Стоп")
    pair = driver.plug_again(ports)  # the adapter is plugged in again, at the same path
    run_search(search, pair, main, resting)
    harness.poll(lambda: not mw.label_is_red(main), 10, "the label back to black")
    mw.click(main, mw.STOP)
    harness.poll(lambda: not mw.pty_holders(pair), 10, "the program to release the port")
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    assert app.running()


def test_an_rx_search_goes_on_by_itself_when_the_port_comes_back(driver, figure):
    ports, app, main, resting = started_on_the_port(driver)
    run_search("RX", ports.pair, main, resting)

    ports.pair.proc.terminate()  # the cable is pulled: both ends of the pair go
    ports.pair.proc.wait(10)
    harness.poll(lambda: mw.label_is_red(main), 30, "the Порт label to turn red")
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")

    # Plugged in again: a new far end at the same path, and no click.
    returned = time.monotonic()
    back = driver.plug_again(ports)
    back.peer.set_echo(True)
    first, _ = harness.poll(lambda: (back.peer.chunks() or [None])[0], 10, "the probe on the new line")
    figure(f"{driver.name}: searching again within {first - returned:.2f} s of the port's return, its far "
           "end's start included (one RX tick is about 0.28 s)")
    harness.poll(lambda: mw.client_shot(main, mw.GAUGE).rgb != resting.rgb, 15, "the needle to move again")
    harness.poll(lambda: not mw.label_is_red(main), 10, "the label back to black")
    assert all(b.data == b"12345" for b in back.peer.wait_bursts(3, timeout=10))
    mw.click(main, mw.STOP)
    harness.poll(lambda: not mw.pty_holders(back), 10, "the program to release the port")
    assert app.running()


def test_searches_on_a_port_whose_device_is_missing_tick_on_and_stop(driver):
    ports = driver.ports()
    app = driver.launch(*ports.args)
    main = app.wait_window(mw.TITLE)
    driver.pick_port(app, main, ports.missing)
    harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")

    # Each search ticks on without sending, its button saying why, the lamp dark.
    mw.click(main, mw.SEARCH_TX)
    why = harness.poll(lambda: mw.held_caption(driver.texts(app)), 10, "the TX button to say why")
    if driver.name == "native":
        assert why == "Нет порта"
    assert "Искать TX" not in driver.texts(app)
    assert mw.lamp_colours(main, 2.5) == {mw.DARK}
    mw.click(main, mw.SEARCH_RX)
    harness.poll(lambda: {why, "Искать TX"} <= set(driver.texts(app)) and "Искать RX" not in driver.texts(app),
                 10, "the RX button to say why")
    assert mw.lamp_colours(main, 1) == {mw.DARK}
    assert not {"TX включён", "RX включён"} & set(driver.texts(app))
    mw.toggle_sound_box(driver, app, main, timeout=10)
    mw.click(main, mw.STOP)
    harness.poll(lambda: {"Искать TX", "Искать RX"} <= set(driver.texts(app)), 10, "both idle captions")
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 10, "the lamp to go dark")
    assert mw.label_is_red(main)
    assert app.running()


# ---------------------------------------------------------------- noisy and stalled lines

@pytest.mark.drivers("wine")
def test_after_a_flood_on_the_rx_wire_the_echo_moves_the_needle_within_two_seconds(driver):
    ports, app, main, _ = started_on_the_port(driver)
    pair = ports.pair
    mw.click(main, mw.SEARCH_RX)
    harness.poll(lambda: "RX включён" in driver.texts(app), 10, "the RX caption")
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


# How long the far end stops reading in the stall test: long enough for a
# full line's writes to be given up again and again.
STALL_SECONDS = 60


def descriptors(app):
    return len(os.listdir(f"/proc/{app.program_pid()}/fd"))


def test_a_far_end_that_stops_for_a_minute_never_freezes_the_window_and_the_blocks_flow_again(driver, figure):
    ports, app, main, resting = started_on_the_port(driver)
    pair = ports.pair
    run_search("TX", pair, main, resting)
    before = descriptors(app) if driver.name == "native" else None
    with mw.StoppedFarEnd(pair) as far:
        # Every write now waits its bound and is given up (natively the port
        # let go and opened again, tick after tick); the window must answer
        # each click all the same.
        answers = mw.answer_times(main, STALL_SECONDS)
        # A write can still slip into the line's buffer just after the port
        # was let go (letting go flushes it): the label may be black for a tick.
        harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
        if driver.name == "native":
            # Each write holds the program's loop most of a tick, and the label may
            # be black for one: a tooltip missed so is hovered again.
            tip = harness.poll(lambda: failure_tip(driver, app, main), 20, "the label's tooltip")
            assert tip == f"Ошибка записи в порт {ports.name}: линия не принимает данные.", tip
            # Nothing reaches the wire, and the search says so.
            harness.poll(lambda: "Линия стоит" in driver.texts(app), 10, "the TX button to say «Линия стоит»")
    # No click: the blocks flow again by themselves.
    flowing = far.blocks_flow_after(bytes(325))
    figure(f"{driver.name}, far end stopped {STALL_SECONDS} s: clicks answered within {max(answers):.2f} s at "
           f"the longest ({len(answers)} clicks, goal 2 s); blocks flowing {flowing:.2f} s after it resumed "
           "(goal 2 s)")
    assert max(answers) < 3
    assert flowing < 2.5
    pair.peer.clear()
    assert [b.data for b in pair.peer.wait_bursts(2, timeout=10, gap=0.3)] == [bytes(325)] * 2
    harness.poll(lambda: not mw.label_is_red(main), 10, "the label back to black")
    if driver.name == "native":
        assert descriptors(app) == before, "a descriptor was left behind"
        mw.click(main, mw.STOP)
        harness.poll(lambda: not mw.pty_holders(pair), 10, "the program to release the pair")
        assert app.running()
        return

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
        tip = harness.poll(lambda: driver.hover_tooltip(app, main, 20, 20, timeout=5), 20, "the label's tooltip")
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
def odd_registry(driver):
    """SERIALCOMM with the odd values added. The key is volatile: a restart of
    the Wine server rebuilds it with only the mapped ports, for the tests after."""
    wine = driver.wine
    driver.ports()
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


@pytest.mark.drivers("wine")
def test_a_registry_full_of_odd_port_values_lists_the_valid_ones_in_order(driver, odd_registry):
    values = registry_values(driver.wine, SERIALCOMM)
    added = {(name, kind, data) for name, kind, data in odd_values()}
    assert added <= set(values), "the registry did not take the values as written"
    expected = [p for p in (port_name(kind, data) for _, kind, data in values) if p]
    assert {f"COM{n}" for n in [*range(100, 400), 60, 61, 62, 63, 64]} <= set(expected)
    assert not {"COM", "COM65", "COM66", "COM68"} & set(expected)

    app = driver.launch()
    main = app.wait_window(mw.TITLE)
    box = driver.port_box(app)
    assert box["items"] == expected
    assert box["selected"] == 0

    # The first entry names no port that is there: the search says so.
    mw.click(main, mw.SEARCH_TX)
    harness.poll(lambda: mw.held_caption(driver.texts(app)), 10, "the TX button to say why nothing goes out")
    mw.toggle_sound_box(driver, app, main, timeout=driver.write_timeout + 10)
    mw.click(main, mw.STOP)
    harness.poll(lambda: "Искать TX" in driver.texts(app), 10, "the idle caption")
    mw.click(main, mw.CLOSE)
    assert app.wait_exit() == 0


# ---------------------------------------------------------------- what only Linux shows

def exclusive(path):
    """Whether the tty is in exclusive mode (TIOCGEXCL; root may open it all the same)."""
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return struct.unpack("i", fcntl.ioctl(fd, 0x80045440, b"\0" * 4))[0] != 0
    finally:
        os.close(fd)


@cases("sig", native=["SIGKILL", "SIGTERM"])
def test_a_program_ended_during_an_rx_search_leaves_a_port_the_next_start_opens(driver, sig):
    if os.geteuid() != 0:
        pytest.skip("a killed holder's exclusive mode lets only root open the pseudo-terminal again")
    ports, app, main, resting = started_on_the_port(driver)
    run_search("RX", ports.pair, main, resting)
    os.kill(app.program_pid(), getattr(signal, sig))
    code = app.wait_exit()
    harness.poll(lambda: not mw.pty_holders(ports.pair), 10, "the port to be free")
    if sig == "SIGTERM":
        assert code == 0
        assert not exclusive(ports.pair.app_side), "the program left its exclusive mode behind"
    else:
        assert exclusive(ports.pair.app_side), "nothing left behind: the case this test is about did not arise"

    again, main, resting = started_on(driver, ports)
    assert not mw.label_is_red(main), failure_tip(driver, again, main)
    run_search("RX", ports.pair, main, resting)
    mw.click(main, mw.STOP)
    harness.poll(lambda: not mw.pty_holders(ports.pair), 10, "the program to release the pair")


@pytest.fixture
def not_a_tty(tmp_path):
    path = tmp_path / "notatty"
    path.write_bytes(b"plain file\n")
    return path


@pytest.fixture
def held(native_pairs):
    """A pair whose program end another program holds for itself alone."""
    (pair,) = native_pairs("HELD5")
    fd = os.open(pair.app_side, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    fcntl.ioctl(fd, termios.TIOCEXCL)
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    yield pair, fd
    os.close(fd)


@cases("fault", native=["not a tty", "in use", "no permission"])
def test_a_device_that_cannot_be_used_says_why_and_a_good_one_still_opens(driver, native_pairs, not_a_tty, request,
                                                                          fault):
    (good,) = native_pairs("GOOD5")
    user = None
    if fault == "not a tty":
        bad, expected, caption = not_a_tty, "это не последовательный порт", "Ошибка порта"
    elif fault == "in use":
        (pair, _) = request.getfixturevalue("held")
        bad, expected, caption = pair.app_side, "порт занят другой программой", "Порт занят"
    else:
        if os.geteuid() != 0:
            pytest.skip("runs the program as another user: needs root")
        # A pseudo-terminal belongs to root with no access for others: the
        # program runs as "nobody", outside the tty and dialout groups.
        (pair,) = native_pairs("PERM5")
        os.chmod(os.path.realpath(pair.app_side), 0o600)
        os.chmod(os.path.realpath(good.app_side), 0o666)
        bad, expected, user = pair.app_side, "нет прав на доступ к порту: добавьте пользователя в группу dialout", "nobody"
        caption = "Нет доступа"
    app = driver.launch("--device", nd.FIRST, "--device", bad, "--device", good.app_side, user=user)
    main = app.wait_window(mw.TITLE)
    driver.pick_port(app, main, bad.name)
    harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
    tip = failure_tip(driver, app, main)
    assert tip.startswith(f"Не удалось открыть порт {bad.name}: "), tip
    assert expected in tip, tip

    # The search ticks on without a port, its button saying why, the lamp
    # dark (the picture shows it), and Стоп ends it.
    mw.click(main, mw.SEARCH_TX)
    assert harness.poll(lambda: mw.held_caption(driver.texts(app)), 10, "the button to say why") == caption
    assert mw.lamp_colours(main, 2.5) == {mw.DARK}
    keep_picture(main, f"native-held-{fault.replace(' ', '-')}.png")
    mw.click(main, mw.STOP)
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 10, "the lamp to go dark")
    driver.pick_port(app, main, good.app_side.name)
    harness.poll(lambda: not mw.label_is_red(main), 10, "the label back to black")
    mw.click(main, mw.SEARCH_RX)
    assert [b.data for b in good.peer.wait_bursts(2, timeout=10)] == [b"12345"] * 2
    mw.click(main, mw.STOP)
    assert app.running()


@pytest.mark.drivers("native")
def test_a_command_line_full_of_device_paths_lists_them_all_in_order(driver):
    many = [f"/nonexistent/e2e-many-{i:03}" for i in range(150)]
    odd = ["/nonexistent/порт с пробелом", "/nonexistent/" + "x" * 200]
    args = [a for path in many + odd for a in ("--device", path)]
    app = driver.launch(*args)
    main = app.wait_window(mw.TITLE)
    items = driver.port_box(app)["items"]
    names = [p.rsplit("/", 1)[1] for p in many + odd]
    assert items[:len(names)] == names
    assert driver.port_box(app)["selected"] == 0

    mw.click(main, mw.SEARCH_TX)
    harness.poll(lambda: "Нет порта" in driver.texts(app), 10, "the TX button to say why")
    mw.toggle_sound_box(driver, app, main, timeout=10)
    mw.click(main, mw.STOP)
    harness.poll(lambda: "Искать TX" in driver.texts(app), 10, "the idle caption")
    mw.click(main, mw.CLOSE)
    assert app.wait_exit() == 0


# ---------------------------------------------------------------- sound files

GARBAGE = b"RIFF\xff\xff\xff\x7fWAVEfmt \x10\x00\x00\x00" + bytes(range(256)) * 16


@pytest.mark.parametrize("content", ["valid wave", "garbage"])
def test_files_named_like_the_sounds_play_instead_and_nothing_breaks(driver, content):
    ports, app, main, resting = started_on_the_port(driver)
    pair = ports.pair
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
    harness.poll(lambda: not mw.pty_holders(pair), 10, "the program to release the port")
    mw.toggle_sound_box(driver, app, main, timeout=10)
    assert app.running()
