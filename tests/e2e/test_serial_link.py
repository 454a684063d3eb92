"""The serial link on both builds: the port box at start-up (the registry's
ports under Wine; natively the --device paths, then the system's ports),
opening a port by picking it, closing it with "Стоп", and how a port that
cannot be opened shows on the "Порт" label. Natively also a device listed
under its whole path."""

import pytest

import harness
import main_window as mw
import native_driver as nd


def test_start_up_lists_the_ports_in_the_systems_order_and_opens_only_a_picked_one(driver):
    ports = driver.ports("COM5")
    app = driver.launch(*ports.args)
    main = app.wait_window(mw.TITLE)

    box = driver.port_box(app)
    listed = ports.listed()
    if driver.name == "wine":
        assert {"COM5", "COM9"} <= set(listed)
        assert box["items"] == listed
    else:
        # Named like a Windows port, a device's name is its name, never read as a COM number.
        assert box["items"][:3] == listed, box["items"]
    assert box["selected"] == 0
    assert mw.pty_holders(ports.pair) == set(), "a port is open after start-up"
    assert not mw.label_is_red(main)

    driver.pick_port(app, main, ports.name)
    harness.poll(lambda: mw.pty_holders(ports.pair), 10, "the program to open the port")
    assert driver.port_box(app)["selected"] == listed.index(ports.name)
    # The opened port is the one the search then writes to.
    mw.click(main, mw.SEARCH_RX)
    assert [b.data for b in ports.pair.peer.wait_bursts(2, timeout=10)] == [b"12345"] * 2

    mw.click(main, mw.STOP)
    harness.poll(lambda: not mw.pty_holders(ports.pair), 10, "the program to release the port")
    assert not mw.label_is_red(main)
    assert app.running()


def test_a_port_that_cannot_be_opened_turns_the_label_red_with_a_tooltip(driver):
    ports = driver.ports()
    app = driver.launch(*ports.args)
    main = app.wait_window(mw.TITLE)
    assert mw.red_pixels(main) == 0

    driver.pick_port(app, main, ports.missing)
    harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
    x, y, w, h = mw.PORT_LABEL
    on_label = driver.hover_tooltip(app, main, x + w // 2, y + h // 2)
    assert (on_label or "").startswith(f"Не удалось открыть порт {ports.missing}"), on_label
    if driver.name == "native":
        assert on_label == f"Не удалось открыть порт {ports.missing}: порт не найден."
    x, y, w, h = mw.PORT_BOX
    assert driver.hover_tooltip(app, main, x + 15, y + h // 2) == on_label

    # The failed port stayed closed, so a new pick opens the good one and
    # takes the failure away.
    driver.pick_port(app, main, ports.name)
    harness.poll(lambda: mw.pty_holders(ports.pair), 10, "the program to open the port")
    harness.poll(lambda: not mw.label_is_red(main), 10, "the label back to black")
    x, y, w, h = mw.PORT_LABEL
    assert driver.hover_tooltip(app, main, x + w // 2, y + h // 2, timeout=2) is None
    assert app.running()


@pytest.mark.drivers("native")
def test_a_device_listed_under_its_whole_path_opens(driver, tmp_path):
    # Named like a system device it is not, so the list names it by its path.
    ports = driver.ports()
    link = tmp_path / "ttyUSB0"
    link.symlink_to(ports.pair.app_side)
    app = driver.launch("--device", nd.FIRST, "--device", link)
    main = app.wait_window(mw.TITLE)
    assert driver.port_box(app)["items"][1] == str(link)

    driver.pick_port(app, main, str(link))
    harness.poll(lambda: mw.pty_holders(ports.pair), 10, "the program to open the device")
    mw.click(main, mw.SEARCH_RX)
    assert [b.data for b in ports.pair.peer.wait_bursts(2, timeout=10)] == [b"12345"] * 2
    assert not mw.label_is_red(main)
    mw.click(main, mw.STOP)
    harness.poll(lambda: not mw.pty_holders(ports.pair), 10, "the program to release the device")
