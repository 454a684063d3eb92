"""Checks of the harness itself, on its own small Win32 program (fixtures/probe_window.c)."""

import os
import time

import pytest

import harness

TITLE = "Проба окна"
MAGENTA = (255, 0, 255)
SENT = b"\x00\x31\x32\xff\x0a"


def centre(size, outer=(281, 188)):
    return (size[0] - outer[0]) // 2, (size[1] - outer[1]) // 2


@pytest.mark.parametrize("size", [
    pytest.param((1024, 768), id="1024x768"),
    pytest.param((800, 600), id="800x600", marks=pytest.mark.screen(800, 600)),
])
def test_window_found_by_russian_title_centred_with_client_origin(launch, probe_exe, screen, size):
    app = launch(probe_exe)
    win = app.wait_window(TITLE)

    assert win.geometry() == harness.Rect(*centre(size), 281, 188)
    # The program's own idea of its client origin agrees with the harness's frame offset.
    ox, oy = win.client_origin()
    harness.poll(lambda: "client" in app.output(), 10, "the probe's report")
    assert f"client {ox} {oy}" in app.output()
    shot = win.screenshot()
    dx, dy = harness.DIALOG_CLIENT_OFFSET
    assert shot.pixel(dx, dy) == MAGENTA
    assert shot.pixel(dx - 1, dy) != MAGENTA and shot.pixel(dx, dy - 1) != MAGENTA


@pytest.mark.parametrize("how, code", [
    ("click Exit button", 0),
    ("WM_DELETE_WINDOW", 7),
    ("click close box", 7),
    ("Escape key", 9),
])
def test_each_way_of_ending_reaches_the_program(launch, probe_exe, how, code):
    app = launch(probe_exe)
    win = app.wait_window(TITLE)
    if how == "click Exit button":
        win.click_client(165 + 105 // 2, 133 + 20 // 2)
    elif how == "WM_DELETE_WINDOW":
        win.close()
    elif how == "click close box":
        win.click_close_box()
    else:
        win.display.key("Escape")
    assert app.wait_exit() == code
    assert not app.windows(TITLE)


def test_inspector_sees_controls_and_message_box_answers_return(wine, launch, probe_exe):
    app = launch(probe_exe)
    app.wait_window(TITLE)
    native = wine.native_window(TITLE)
    assert native["window"]["rect"] == [*app.wait_window(TITLE).geometry()]
    by_class = {}
    for child in native["children"]:
        by_class.setdefault(child["class"].lower(), []).append(child)
    assert sorted(b["text"] for b in by_class["button"]) == ["Exit", "Serial"]
    assert by_class["combobox"][0]["items"] == ["COM5", "COM12"]
    assert by_class["combobox"][0]["selected"] == 0

    box_app = launch(probe_exe, "--box")
    box = box_app.wait_window("Probe Info")
    texts = [c["text"] for c in wine.native_window("Probe Info")["children"]]
    assert "Проба." in texts
    assert box.screenshot().width == box.geometry().width
    box.display.key("Return")
    assert box_app.wait_exit() == 0


@pytest.mark.parametrize("echo, code, reply", [(True, 40, "read 00 31 32 ff 0a"), (False, 30, "read\n")])
def test_serial_bytes_cross_the_pair(launch, probe_exe, serial_pairs, echo, code, reply):
    (pair,) = serial_pairs("COM5")
    pair.peer.set_echo(echo)
    app = launch(probe_exe, "--com", "COM5")
    before = time.monotonic()
    app.wait_window(TITLE).click_client(165 + 52, 39 + 10)
    assert app.wait_exit() == code
    assert reply in app.output()
    assert pair.peer.received() == SENT
    arrival = pair.peer.chunks()[0][0]
    assert before < arrival < time.monotonic()


def test_port_map_lists_mapped_ports_and_drops_stale_ones(wine, serial_pairs):
    wine.wanted_ports = {"COM9": "/nonexistent/e2e"}
    assert "COM9" in wine.listed_ports()
    wine.wanted_ports = {}
    serial_pairs("COM5", "COM12")
    listed = wine.listed_ports()
    assert {"COM5", "COM12"} <= set(listed)
    assert "COM9" not in listed
    assert not (wine.prefix / "dosdevices" / "com9").exists()


def test_peer_timestamps_bursts_and_echoes_on_demand(tmp_path):
    pair = harness.SerialPair("COM5", tmp_path)
    app_side = os.open(pair.app_side, os.O_RDWR | os.O_NOCTTY)
    try:
        sent_at = []
        for block in (bytes(325), b"12345", bytes(325)):
            sent_at.append(time.monotonic())
            os.write(app_side, block)
            time.sleep(0.6)
        bursts = pair.peer.wait_bursts(3, gap=0.2)
        assert [b.data for b in bursts] == [bytes(325), b"12345", bytes(325)]
        for burst, t in zip(bursts, sent_at):
            assert 0 <= burst.start - t < 0.3

        pair.peer.set_echo(True)
        os.write(app_side, b"ping")
        assert harness.poll(lambda: os.read(app_side, 100), 5, "echo") == b"ping"
        pair.peer.set_echo(False)
        os.write(app_side, b"quiet")
        pair.peer.wait_until(lambda data: data.endswith(b"quiet"), 5)
        pair.peer.send(b"marker")
        assert harness.poll(lambda: os.read(app_side, 100), 5, "marker") == b"marker"
    finally:
        os.close(app_side)
        pair.close()


def test_a_caret_blink_is_no_change_of_the_window_but_anything_wider_is():
    def image(marks):
        rgb = bytearray(b"\xf0" * (40 * 30 * 3))
        for x, y in marks:
            rgb[3 * (y * 40 + x):3 * (y * 40 + x) + 3] = b"\x00\x00\x00"
        return harness.Image(40, 30, bytes(rgb))
    plain = image([])
    cases = [
        ("the same", [], True),
        ("a caret, 1 x 13 px", [(10, y) for y in range(5, 18)], True),
        ("a caret, 2 x 13 px", [(x, y) for x in (10, 11) for y in range(5, 18)], True),
        ("a column too tall", [(10, y) for y in range(0, 26)], False),
        ("three columns", [(x, 8) for x in (10, 11, 12)], False),
        ("two places", [(3, 3), (30, 3)], False),
    ]
    for what, marks, caret in cases:
        assert harness.at_most_a_caret_apart(plain, image(marks)) == caret, what
