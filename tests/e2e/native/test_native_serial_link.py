"""The serial link of the native program, as in the Wine suite's
test_serial_link.py: the port box at start-up (the --device paths, then the
system's ports), opening a port by picking it, closing it with "Стоп", and
how a port that cannot be opened shows on the "Порт" label."""

import harness
import native_window as nw

MISSING = "/nonexistent/txrx-e2e-tty"


def test_start_up_lists_the_device_paths_first_and_opens_only_a_picked_one(launch, serial_pairs):
    # Named like a Windows port: natively a device's name is its name, never
    # read as a COM number.
    (pair,) = serial_pairs("COM5")
    app = launch("--device", MISSING, "--device", pair.app_side)
    main = app.wait_window(nw.TITLE)

    box = nw.port_box(app)
    assert box["items"][:2] == ["txrx-e2e-tty", pair.app_side.name], box["items"]
    assert box["selected"] == 0
    assert nw.pty_holders(pair) == set(), "a port is open after start-up"
    assert not nw.label_is_red(main)

    nw.pick_port(app, main, pair.app_side.name)
    harness.poll(lambda: nw.pty_holders(pair), 10, "the program to open the pair")
    assert nw.port_box(app)["selected"] == 1
    nw.click(main, nw.SEARCH_RX)
    assert [b.data for b in pair.peer.wait_bursts(2, timeout=10)] == [b"12345"] * 2

    nw.click(main, nw.STOP)
    harness.poll(lambda: not nw.pty_holders(pair), 10, "the program to release the pair")
    assert not nw.label_is_red(main)
    assert app.running()


def test_a_port_that_cannot_be_opened_turns_the_label_red_with_a_tooltip(launch, serial_pairs):
    (pair,) = serial_pairs("LINK5")
    app = launch("--device", pair.app_side, "--device", MISSING)
    main = app.wait_window(nw.TITLE)
    assert nw.red_pixels(main) == 0

    nw.pick_port(app, main, "txrx-e2e-tty")
    harness.poll(lambda: nw.label_is_red(main), 10, "the Порт label to turn red")
    x, y, w, h = nw.PORT_LABEL
    on_label = nw.hover_tooltip(app, main, x + w // 2, y + h // 2)
    assert on_label == "Не удалось открыть порт txrx-e2e-tty: порт не найден.", on_label
    x, y, w, h = nw.PORT_BOX
    assert nw.hover_tooltip(app, main, x + 15, y + h // 2) == on_label

    # The failed port stayed closed, so a new pick opens the good one and
    # takes the failure away.
    nw.pick_port(app, main, pair.app_side.name)
    harness.poll(lambda: nw.pty_holders(pair), 10, "the program to open the pair")
    harness.poll(lambda: not nw.label_is_red(main), 10, "the label back to black")
    x, y, w, h = nw.PORT_LABEL
    assert nw.hover_tooltip(app, main, x + w // 2, y + h // 2, timeout=2) is None
    assert app.running()


def test_a_device_listed_under_its_whole_path_opens(launch, serial_pairs, tmp_path):
    # Named like a system device it is not, so the list names it by its path.
    (pair,) = serial_pairs("LINK6")
    link = tmp_path / "ttyUSB0"
    link.symlink_to(pair.app_side)
    app = launch("--device", nw.FIRST, "--device", link)
    main = app.wait_window(nw.TITLE)
    assert nw.port_box(app)["items"][1] == str(link)

    nw.pick_port(app, main, str(link))
    harness.poll(lambda: nw.pty_holders(pair), 10, "the program to open the device")
    nw.click(main, nw.SEARCH_RX)
    assert [b.data for b in pair.peer.wait_bursts(2, timeout=10)] == [b"12345"] * 2
    assert not nw.label_is_red(main)
    nw.click(main, nw.STOP)
    harness.poll(lambda: not nw.pty_holders(pair), 10, "the program to release the device")
