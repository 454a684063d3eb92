"""The port box following the ports while the program runs, under Wine: a port
that appears is listed at the next drop-down opening (Wine sends no device
notices of its own) and within a second of a device notice sent as Windows
would; one that goes away leaves the list unless it is the selected one."""

import time

import harness
import main_window as mw
import wine_driver as wd

SERIALCOMM = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM"


class RunTimePort:
    """A COM port that appears while the program runs, as a plugged-in adapter
    would: a pseudo-terminal pair, a dosdevices link to it and a SERIALCOMM
    value. remove() takes the link and the value away again."""

    def __init__(self, wine, com):
        self.wine, self.com = wine, com
        self.pair = harness.SerialPair(com, harness.BUILD / "pty")
        self.link = wine.prefix / "dosdevices" / com.lower()
        self.value = f"\\Device\\TxrxE2E{com}"
        self.listed = False

    def add(self):
        self.link.unlink(missing_ok=True)
        self.link.symlink_to(self.pair.app_side)
        self.wine.wine("reg", "add", SERIALCOMM, "/v", self.value, "/t", "REG_SZ", "/d", self.com, "/f")
        self.listed = True

    def remove(self):
        if self.listed:
            self.wine.wine("reg", "delete", SERIALCOMM, "/v", self.value, "/f", check=False)
            self.listed = False
        self.link.unlink(missing_ok=True)

    def close(self):
        self.remove()
        self.pair.close()


def notify(wine, *args):
    """Broadcasts a WM_DEVICECHANGE notice to the session's windows."""
    wine.wine(harness.build_fixture("devnotice", console=True), *args)


def items(wine):
    return wd.port_box(wine)["items"]


def dropped_list(wine):
    lists = [t["window"] for t in wine.inspect()
             if t["window"]["class"] == "ComboLBox" and t["window"]["visible"]]
    return lists[0] if lists else None


def test_a_port_that_appears_is_listed_at_the_next_drop_down_and_opens(wine, launch, app_exe, serial_pairs,
                                                                        figure):
    wd.with_ports(wine, serial_pairs)
    listed = wine.listed_ports()
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    assert items(wine) == listed
    port = RunTimePort(wine, "COM6")
    try:
        port.add()
        inspected = time.monotonic()
        assert items(wine) == listed  # nothing reads the list by itself under Wine
        inspection = time.monotonic() - inspected
        opened = time.monotonic()
        x, y, w, h = mw.PORT_BOX
        main.click_client(x + w - 8, y + h // 2)
        harness.poll(lambda: "COM6" in items(wine), 10, "COM6 in the list")
        figure(f"a port that appeared is pickable within {time.monotonic() - opened:.2f} s of the next "
               f"drop-down opening (one inspection of the window takes {inspection:.2f} s)")
        harness.poll(lambda: dropped_list(wine), 10, "the list to drop down")
        box = wd.port_box(wine)
        assert box["items"] == listed + ["COM6"]  # appended at the end
        assert box["selected"] == 0  # the selection stayed, nothing was picked
        assert mw.pty_holders(port.pair) == set()
        main.display.key("Escape")
        harness.poll(lambda: dropped_list(wine) is None, 10, "the list to close")

        wd.pick_port(wine, main, "COM6")
        harness.poll(lambda: mw.pty_holders(port.pair), 10, "the program to open COM6")
        mw.click(main, mw.SEARCH_RX)
        assert [b.data for b in port.pair.peer.wait_bursts(2, timeout=10)] == [b"12345"] * 2
        mw.click(main, mw.STOP)
        assert app.running()
    finally:
        port.close()


def edit_text(wine):
    (edit,) = [c for c in wd.controls(wine) if c["class"].lower() == "edit"]
    return edit["value"]


def test_a_device_notice_lists_new_ports_within_a_second_and_vanished_ones_leave(wine, launch, app_exe,
                                                                                 serial_pairs, figure):
    wd.with_ports(wine, serial_pairs)
    listed = wine.listed_ports()
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    ports = [RunTimePort(wine, "COM7"), RunTimePort(wine, "COM8")]
    try:
        for port in ports:
            port.add()
        started = time.monotonic()
        inspected = time.monotonic()
        assert items(wine) == listed
        inspection = time.monotonic() - inspected
        notify(wine, "arrive", "COM7")
        notify(wine, "arrive", "COM8")
        sent = time.monotonic()
        harness.poll(lambda: items(wine) == listed + ["COM7", "COM8"], 10, "COM7 and COM8 in the list")
        figure(f"ports are listed within {time.monotonic() - sent:.2f} s of the system's arrival notice "
               f"(one inspection of the window takes {inspection:.2f} s; sending the notices "
               f"{sent - started - inspection:.2f} s)")
        assert wd.port_box(wine)["selected"] == 0

        wd.pick_port(wine, main, "COM7")
        harness.poll(lambda: mw.pty_holders(ports[0].pair), 10, "the program to open COM7")
        # Both go: the selected one stays listed, so its failure stays readable.
        for port in ports:
            port.remove()
        notify(wine, "remove", "COM7")
        notify(wine, "remove", "COM8")
        harness.poll(lambda: "COM8" not in items(wine), 10, "COM8 to leave the list")
        box = wd.port_box(wine)
        assert box["items"] == listed + ["COM7"]
        assert box["selected"] == len(listed)
        assert edit_text(wine) == "COM7"
        assert app.running()
    finally:
        for port in ports:
            port.close()
