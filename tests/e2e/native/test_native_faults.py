"""Fault runs of the native program, as in the Wine suite's test_faults.py,
plus what only Linux can show here: a device pulled during a search, a
device that does not exist, a path that is not a tty, a device without
permission, a port held by another program, a command line full of device
paths, and files named like the sounds. In each the program goes on
answering, says what failed on the "Порт" label, and works again once the
fault is gone."""

import fcntl
import os
import signal
import struct
import termios
import time

import pytest

import harness
import main_window as mw
import native_window as nw

# The longest a write may hold the program: 1000 ms + 100 ms per byte of the
# 325-byte block (on Linux a pulled device fails at once).
WRITE_TIMEOUT = 33.5


def started_on(launch, pair, *extra):
    app = launch("--device", nw.FIRST, "--device", pair.app_side, *extra)
    main = app.wait_window(nw.TITLE)
    resting = nw.client_shot(main, nw.GAUGE)
    nw.pick_port(app, main, pair.app_side.name)
    harness.poll(lambda: nw.pty_holders(pair), 10, "the program to open the pair")
    return app, main, resting


def run_search(search, pair, main, resting):
    """Starts a search and waits until it visibly works on the pair."""
    pair.peer.clear()
    if search == "RX":
        pair.peer.set_echo(True)
        nw.click(main, nw.SEARCH_RX)
        harness.poll(lambda: nw.client_shot(main, nw.GAUGE).rgb != resting.rgb, 15, "the needle to move")
        assert all(b.data == b"12345" for b in pair.peer.wait_bursts(3, timeout=10))
    else:
        nw.click(main, nw.SEARCH_TX)
        assert [b.data for b in pair.peer.wait_bursts(2, timeout=10, gap=0.3)] == [bytes(325)] * 2


def keep_picture(win, name):
    """Keeps what the user sees, in build/e2e/shots/."""
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    win.settled_screenshot().save_png(harness.BUILD / "shots" / name)


def failure_tip(app, main):
    x, y, w, h = nw.PORT_LABEL
    return nw.hover_tooltip(app, main, x + w // 2, y + h // 2) or ""


@pytest.mark.parametrize("search", ["TX", "RX"])
def test_the_device_pulled_during_a_search_shows_and_a_replugged_one_works_again(launch, serial_pairs, search):
    (pair,) = serial_pairs("FAULT5")
    app, main, resting = started_on(launch, pair)
    run_search(search, pair, main, resting)

    pulled = time.monotonic()
    pair.proc.terminate()  # the adapter is pulled: both ends of the pair go
    pair.proc.wait(10)
    harness.poll(lambda: nw.label_is_red(main), WRITE_TIMEOUT + 10, "the Порт label to turn red")
    nw.toggle_sound_box(app, main, timeout=WRITE_TIMEOUT + 10)
    assert time.monotonic() - pulled < WRITE_TIMEOUT + 10
    harness.poll(lambda: nw.client_shot(main, nw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    # The search ticks on, saying on its button why nothing goes out, the lamp dark.
    assert harness.poll(lambda: nw.held_caption(nw.texts(app)), 10, "the button to say why") == "Кабель отключён"
    assert nw.lamp_colours(main, 2.5) == {nw.DARK}
    name = pair.app_side.name
    tip = failure_tip(app, main)
    assert tip.startswith((f"Ошибка чтения из порта {name}", f"Ошибка записи в порт {name}")), tip
    assert "устройство отключено" in tip

    nw.click(main, nw.STOP)
    harness.poll(lambda: nw.lamp_colour(main) == nw.DARK, 10, "the lamp to go dark after Стоп")
    (pair,) = serial_pairs("FAULT5")  # plugged in again, at the same path
    run_search(search, pair, main, resting)
    harness.poll(lambda: not nw.label_is_red(main), 10, "the label back to black")
    nw.click(main, nw.STOP)
    harness.poll(lambda: not nw.pty_holders(pair), 10, "the program to release the pair")
    assert app.running()


def test_an_rx_search_goes_on_by_itself_when_the_device_comes_back(launch, serial_pairs):
    (pair,) = serial_pairs("FAULT5")
    app, main, resting = started_on(launch, pair)
    run_search("RX", pair, main, resting)

    pair.proc.terminate()  # the adapter is pulled: both ends of the pair go
    pair.proc.wait(10)
    harness.poll(lambda: nw.label_is_red(main), 30, "the Порт label to turn red")
    harness.poll(lambda: nw.client_shot(main, nw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")

    # Plugged in again at the same path, and no click.
    (back,) = serial_pairs("FAULT5")
    back.peer.set_echo(True)
    harness.poll(lambda: nw.client_shot(main, nw.GAUGE).rgb != resting.rgb, 15, "the needle to move again")
    harness.poll(lambda: not nw.label_is_red(main), 10, "the label back to black")
    assert all(b.data == b"12345" for b in back.peer.wait_bursts(3, timeout=10))
    nw.click(main, nw.STOP)
    harness.poll(lambda: not nw.pty_holders(back), 10, "the program to release the device")
    assert app.running()


# How long the far end stops reading in the stall test (as in the Wine suite).
STALL_SECONDS = 60


def descriptors(app):
    return len(os.listdir(f"/proc/{app.program_pid()}/fd"))


def test_a_far_end_that_stops_for_a_minute_never_freezes_the_window_and_the_blocks_flow_again(
        launch, serial_pairs, figure):
    (pair,) = serial_pairs("STALL5")
    app, main, resting = started_on(launch, pair)
    run_search("TX", pair, main, resting)
    before = descriptors(app)
    with mw.StoppedFarEnd(pair) as far:
        # Every write now waits its bound (1.68 s) and is given up, the port
        # let go and opened again, tick after tick.
        answers = mw.answer_times(main, STALL_SECONDS)
        # A write can still slip into the line's buffer just after the port
        # was let go (letting go flushes it): the label may be black for a tick.
        harness.poll(lambda: nw.label_is_red(main), 10, "the Порт label to turn red")
        tip = failure_tip(app, main)
        assert tip == f"Ошибка записи в порт {pair.app_side.name}: линия не принимает данные.", tip
        # Nothing reaches the wire, and the search says so.
        harness.poll(lambda: "Линия стоит" in nw.texts(app), 10, "the TX button to say «Линия стоит»")
    flowing = far.blocks_flow_after(bytes(325))
    figure(f"native, far end stopped {STALL_SECONDS} s: clicks answered within {max(answers):.2f} s at the "
           f"longest ({len(answers)} clicks, goal 2 s); blocks flowing {flowing:.2f} s after it resumed (goal 2 s)")
    assert max(answers) < 3
    assert flowing < 2.5
    pair.peer.clear()
    assert [b.data for b in pair.peer.wait_bursts(2, timeout=10, gap=0.3)] == [bytes(325)] * 2
    harness.poll(lambda: not nw.label_is_red(main), 10, "the label back to black")
    assert descriptors(app) == before, "a descriptor was left behind"
    nw.click(main, nw.STOP)
    harness.poll(lambda: not nw.pty_holders(pair), 10, "the program to release the pair")
    assert app.running()


def exclusive(path):
    """Whether the tty is in exclusive mode (TIOCGEXCL; root may open it all the same)."""
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return struct.unpack("i", fcntl.ioctl(fd, 0x80045440, b"\0" * 4))[0] != 0
    finally:
        os.close(fd)


@pytest.mark.parametrize("sig", ["SIGKILL", "SIGTERM"])
def test_a_program_ended_during_an_rx_search_leaves_a_port_the_next_start_opens(launch, serial_pairs, sig):
    if os.geteuid() != 0:
        pytest.skip("a killed holder's exclusive mode lets only root open the pseudo-terminal again")
    (pair,) = serial_pairs("KILL5")
    app, main, resting = started_on(launch, pair)
    run_search("RX", pair, main, resting)
    os.kill(app.program_pid(), getattr(signal, sig))
    code = app.wait_exit()
    harness.poll(lambda: not nw.pty_holders(pair), 10, "the port to be free")
    if sig == "SIGTERM":
        assert code == 0
        assert not exclusive(pair.app_side), "the program left its exclusive mode behind"
    else:
        assert exclusive(pair.app_side), "nothing left behind: the case this test is about did not arise"

    again, main, resting = started_on(launch, pair)
    assert not nw.label_is_red(main), failure_tip(again, main)
    run_search("RX", pair, main, resting)
    nw.click(main, nw.STOP)
    harness.poll(lambda: not nw.pty_holders(pair), 10, "the program to release the pair")


def test_searches_on_a_device_that_is_missing_tick_on_and_stop(launch):
    app = launch("--device", nw.FIRST, "--device", "/nonexistent/txrx-e2e-tty")
    main = app.wait_window(nw.TITLE)
    nw.pick_port(app, main, "txrx-e2e-tty")
    harness.poll(lambda: nw.label_is_red(main), 10, "the Порт label to turn red")

    # Each search ticks on without sending, its button saying why, the lamp dark.
    nw.click(main, nw.SEARCH_TX)
    harness.poll(lambda: "Нет порта" in nw.texts(app), 10, "the TX button to say why")
    assert nw.lamp_colours(main, 2.5) == {nw.DARK}
    nw.click(main, nw.SEARCH_RX)
    harness.poll(lambda: nw.texts(app).count("Нет порта") == 1 and "Искать TX" in nw.texts(app), 10,
                 "the RX button to say why")
    assert nw.lamp_colours(main, 1) == {nw.DARK}
    nw.toggle_sound_box(app, main, timeout=10)
    nw.click(main, nw.STOP)
    harness.poll(lambda: {"Искать TX", "Искать RX"} <= set(nw.texts(app)), 10, "both idle captions")
    harness.poll(lambda: nw.lamp_colour(main) == nw.DARK, 10, "the lamp to go dark")
    assert nw.label_is_red(main)
    assert app.running()


@pytest.fixture
def not_a_tty(tmp_path):
    path = tmp_path / "notatty"
    path.write_bytes(b"plain file\n")
    return path


@pytest.fixture
def held(serial_pairs):
    """A pair whose program end another program holds for itself alone."""
    (pair,) = serial_pairs("HELD5")
    fd = os.open(pair.app_side, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    fcntl.ioctl(fd, termios.TIOCEXCL)
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    yield pair, fd
    os.close(fd)


@pytest.mark.parametrize("fault", ["not a tty", "in use", "no permission"])
def test_a_device_that_cannot_be_used_says_why_and_a_good_one_still_opens(launch, serial_pairs, not_a_tty, request,
                                                                          fault):
    (good,) = serial_pairs("GOOD5")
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
        (pair,) = serial_pairs("PERM5")
        os.chmod(os.path.realpath(pair.app_side), 0o600)
        os.chmod(os.path.realpath(good.app_side), 0o666)
        bad, expected, user = pair.app_side, "нет прав на доступ к порту: добавьте пользователя в группу dialout", "nobody"
        caption = "Нет доступа"
    app = launch("--device", nw.FIRST, "--device", bad, "--device", good.app_side, user=user)
    main = app.wait_window(nw.TITLE)
    nw.pick_port(app, main, bad.name)
    harness.poll(lambda: nw.label_is_red(main), 10, "the Порт label to turn red")
    tip = failure_tip(app, main)
    assert tip.startswith(f"Не удалось открыть порт {bad.name}: "), tip
    assert expected in tip, tip

    # The search ticks on without a port, its button saying why, the lamp
    # dark (the picture shows it), and Стоп ends it.
    nw.click(main, nw.SEARCH_TX)
    assert harness.poll(lambda: nw.held_caption(nw.texts(app)), 10, "the button to say why") == caption
    assert nw.lamp_colours(main, 2.5) == {nw.DARK}
    keep_picture(main, f"native-held-{fault.replace(' ', '-')}.png")
    nw.click(main, nw.STOP)
    harness.poll(lambda: nw.lamp_colour(main) == nw.DARK, 10, "the lamp to go dark")
    nw.pick_port(app, main, good.app_side.name)
    harness.poll(lambda: not nw.label_is_red(main), 10, "the label back to black")
    nw.click(main, nw.SEARCH_RX)
    assert [b.data for b in good.peer.wait_bursts(2, timeout=10)] == [b"12345"] * 2
    nw.click(main, nw.STOP)
    assert app.running()


def test_a_command_line_full_of_device_paths_lists_them_all_in_order(launch, tmp_path):
    many = [f"/nonexistent/e2e-many-{i:03}" for i in range(150)]
    odd = ["/nonexistent/порт с пробелом", "/nonexistent/" + "x" * 200]
    args = [a for path in many + odd for a in ("--device", path)]
    app = launch(*args)
    main = app.wait_window(nw.TITLE)
    items = nw.port_box(app)["items"]
    names = [p.rsplit("/", 1)[1] for p in many + odd]
    assert items[:len(names)] == names
    assert nw.port_box(app)["selected"] == 0

    nw.click(main, nw.SEARCH_TX)
    harness.poll(lambda: "Нет порта" in nw.texts(app), 10, "the TX button to say why")
    nw.toggle_sound_box(app, main, timeout=10)
    nw.click(main, nw.STOP)
    harness.poll(lambda: "Искать TX" in nw.texts(app), 10, "the idle caption")
    nw.click(main, nw.CLOSE)
    assert app.wait_exit() == 0


GARBAGE = b"RIFF\xff\xff\xff\x7fWAVEfmt \x10\x00\x00\x00" + bytes(range(256)) * 16


@pytest.mark.parametrize("content", ["valid wave", "garbage"])
def test_files_named_like_the_sounds_play_instead_and_nothing_breaks(launch, serial_pairs, content):
    (pair,) = serial_pairs("SOUND5")
    app, main, resting = started_on(launch, pair)
    files = {"WAVE0": harness.ROOT / "resources" / "wave1.wav", "WAVE1": harness.ROOT / "resources" / "wave0.wav"}
    for name, wave in files.items():
        (app.cwd / name).write_bytes(wave.read_bytes() if content == "valid wave" else GARBAGE)

    nw.click(main, nw.SEARCH_TX)
    bursts = pair.peer.wait_bursts(3, timeout=15, gap=0.3)
    assert [b.data for b in bursts] == [bytes(325)] * 3
    gaps = [b.start - a.start for a, b in zip(bursts, bursts[1:])]
    assert all(0.6 < g < 1.2 for g in gaps), gaps

    run_search("RX", pair, main, resting)  # every needle step plays WAVE1
    nw.click(main, nw.STOP)
    harness.poll(lambda: nw.client_shot(main, nw.GAUGE).rgb == resting.rgb, 10, "the needle back at 0")
    harness.poll(lambda: not nw.pty_holders(pair), 10, "the program to release the pair")
    nw.toggle_sound_box(app, main, timeout=10)
    assert app.running()
