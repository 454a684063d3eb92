"""The serial link in the real program under Wine: the port box at start-up,
opening a port by picking it, closing it with "Стоп", and how a port that
cannot be opened shows on the "Порт" label."""

import harness
import main_window as mw


def test_start_up_lists_the_ports_in_registry_order_and_opens_only_a_picked_one(wine, launch, app_exe,
                                                                                 serial_pairs):
    pair = mw.with_ports(wine, serial_pairs)
    listed = wine.listed_ports()
    assert {"COM5", "COM9"} <= set(listed)
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)

    box = mw.port_box(wine)
    assert box["items"] == listed
    assert box["selected"] == 0
    assert mw.pty_holders(pair) == set(), "a port is open after start-up"
    assert not mw.label_is_red(main)

    mw.pick_port(wine, main, "COM5")
    harness.poll(lambda: mw.pty_holders(pair), 10, "the program to open COM5")
    assert mw.port_box(wine)["selected"] == listed.index("COM5")
    # The opened port is the one the search then writes to.
    mw.click(main, mw.SEARCH_RX)
    assert [b.data for b in pair.peer.wait_bursts(2, timeout=10)] == [b"12345"] * 2

    mw.click(main, mw.STOP)
    harness.poll(lambda: not mw.pty_holders(pair), 10, "the program to release COM5")
    assert not mw.label_is_red(main)
    assert app.running()


def test_a_port_that_cannot_be_opened_turns_the_label_red_with_a_tooltip(wine, launch, app_exe, serial_pairs):
    pair = mw.with_ports(wine, serial_pairs)
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    assert mw.red_pixels(main) == 0

    mw.pick_port(wine, main, "COM9")
    harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
    x, y, w, h = mw.PORT_LABEL
    on_label = mw.hover_tooltip(wine, main, x + w // 2, y + h // 2)
    assert (on_label or "").startswith("Не удалось открыть порт COM9"), on_label
    x, y, w, h = mw.PORT_BOX
    assert mw.hover_tooltip(wine, main, x + 15, y + h // 2) == on_label

    # The failed port stayed closed, so a new pick opens the good one and
    # takes the failure away.
    mw.pick_port(wine, main, "COM5")
    harness.poll(lambda: mw.pty_holders(pair), 10, "the program to open COM5")
    harness.poll(lambda: not mw.label_is_red(main), 10, "the label back to black")
    x, y, w, h = mw.PORT_LABEL
    assert mw.hover_tooltip(wine, main, x + w // 2, y + h // 2, timeout=2) is None
    assert app.running()
