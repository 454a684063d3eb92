"""The native program on a real kernel USB-serial driver: QEMU's emulated
FTDI adapter bound by the kernel's ftdi_sio, named by udev, its far end on
the host. What the README says of real adapters on Linux, shown here: the
port list and its descriptions, the line settings and modem lines, both
searches' bytes, a cable pulled and pushed back, the by-id path and a port
held by another program."""

import grp
import os
import re
import subprocess
import time

import pytest

import harness
import native_window as nw
from guest_link import SHOWN, appeared, holders

pytestmark = pytest.mark.guest


def udev_properties(path):
    out = subprocess.run(["udevadm", "info", "--query=property", f"--name={path}"], capture_output=True, text=True,
                         check=True).stdout
    return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)


def started(launch, *args, user=None):
    app = launch(*args, user=user)
    return app, app.wait_window(nw.TITLE, timeout=SHOWN)


def test_the_adapter_is_listed_first_and_preselected_with_what_udev_says_of_it(program, tty):
    props = udev_properties(tty)
    # What this udev says of QEMU's adapter: hwdb's model name for FTDI's IDs.
    assert (props["ID_VENDOR_ID"], props["ID_MODEL_ID"], props["ID_USB_DRIVER"]) == ("0403", "6001", "ftdi_sio")
    description = f"{props['ID_MODEL_FROM_DATABASE']} (USB 0403:6001)"

    # Started with its by-id link as a device of its own: the same port, listed once.
    app, main = program
    box = nw.port_box(app)
    assert box["items"] == ["ttyUSB0"], box["items"]
    assert box["selected"] == 0
    assert box["notes"][0] == "\u2014 " + description, box["notes"]
    assert box["tooltip"] == description
    x, y, w, h = nw.PORT_BOX
    assert nw.hover_tooltip(app, main, x + 15, y + h // 2) == description
    assert holders(tty) == {}, "a port is open before any search"

    # The list as a user drops it down, kept as a picture (build/usbvm/e2e/shots).
    main.click_client(x + w - 8, y + h // 2)
    harness.poll(lambda: nw.dropped_items(app), 10, "the port list to drop down")
    (popup,) = [r for r in app.inspect() if r["visible"] and r["kind"] == "popup"]
    g = main.geometry()
    left, top = min(g.x, popup["rect"][0]), min(g.y, popup["rect"][1])
    right = max(g.x + g.width, popup["rect"][0] + popup["rect"][2])
    bottom = max(g.y + g.height, popup["rect"][1] + popup["rect"][3])
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    main.display.grab(left, top, right - left, bottom - top).save_png(harness.BUILD / "shots" / "real-adapter-list.png")
    main.display.key("Escape")
    harness.poll(lambda: nw.dropped_items(app) is None, 10, "the port list to close")


def modem_lines(trace):
    """DTR and RTS as the adapter last set them, from QEMU's trace of FTDI's
    modem-control requests (request 0x4001; the value's high byte says which
    lines change, its low byte to what); None for a line never set."""
    state = {"DTR": None, "RTS": None}
    for line in trace:
        if "usb_serial_handle_control" not in line:
            continue
        fields = dict(re.findall(r"(control|value) (0x[0-9a-f]+|\d+)", line))
        if int(fields.get("control", "0"), 0) != 0x4001:
            continue
        value = int(fields["value"], 0)
        for name, bit in (("DTR", 0x1), ("RTS", 0x2)):
            if value & (bit << 8):
                state[name] = bool(value & bit)
    return state


def test_a_tx_search_opens_the_line_9600_8n1_with_dtr_and_rts_up_and_sends_its_blocks(program, tty, link, wire):
    # Left at 115200 7E2 with XON/XOFF by whoever used it before: the program
    # must set every part of the line itself.
    subprocess.run(["stty", "-F", str(tty), "115200", "cs7", "parenb", "-parodd", "cstopb", "ixon", "ixoff"],
                   check=True)
    app, main = program
    before = len(link.trace())
    nw.click(main, nw.SEARCH_TX)
    bursts = wire.wait_bursts(5, timeout=20, gap=0.3)
    assert [b.data for b in bursts] == [bytes(325)] * 5
    gaps = [b.start - a.start for a, b in zip(bursts, bursts[1:])]
    # The first tick also carries the search's start-up: the port's open,
    # a few USB control requests, slow on the guest's one emulated processor.
    assert gaps[0] < 2 and all(0.6 < g < 1.2 for g in gaps[1:]), gaps

    trace = link.trace()[before:]
    bauds = re.findall(r"usb_serial_set_baud .*?(\d+)\s*$", "\n".join(trace), re.M)
    assert bauds and bauds[-1] == "9600", trace
    formats = [l for l in trace if "usb_serial_set_data" in l]
    assert formats and re.search(r"parity N.*data bits 8.*stop bits 1", formats[-1]), trace
    # No handshake of any kind: the line was left with XON/XOFF on.
    flows = re.findall(r"usb_serial_set_flow_control .*flow control (\d+)", "\n".join(trace))
    assert flows and flows[-1] == "0", trace
    assert modem_lines(trace) == {"DTR": True, "RTS": True}, trace


def test_an_rx_search_moves_the_needle_only_while_the_far_end_echoes(program, tty, wire):
    app, main = program
    gauge = nw.fast_look(main, nw.GAUGE)
    resting = gauge()
    nw.click(main, nw.SEARCH_RX)
    probes = wire.wait_bursts(4, timeout=20)
    assert [b.data for b in probes] == [b"12345"] * 4
    assert gauge() == resting, "the needle moved with no echo"

    wire.set_echo(True)
    harness.poll(lambda: gauge() != resting, 15, "the needle to move")
    wire.set_echo(False)
    harness.poll(lambda: gauge() == resting, 15, "the needle back at 0")


REPLUGS = 20


def open_files(pid):
    """What the process has open, by what each descriptor leads to."""
    found = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            found.append(os.readlink(f"/proc/{pid}/fd/{fd}"))
        except OSError:
            pass
    return sorted(found)


def test_a_pulled_adapter_turns_the_label_red_and_the_rx_search_resumes_each_time_it_is_back(program, tty, by_id,
                                                                                            wire, adapter, figure):
    app, main = program
    gauge, red = nw.fast_look(main, nw.GAUGE), nw.fast_label_is_red(main)
    resting = gauge()
    wire.set_echo(True)
    nw.click(main, nw.SEARCH_RX)
    harness.poll(lambda: gauge() != resting, 15, "the needle to move")
    pid = app.program_pid()
    descriptors = open_files(pid)
    listed, resumed = [], []
    for i in range(REPLUGS):
        adapter.unplug()
        harness.poll(lambda: not tty.exists(), 10, "/dev/ttyUSB0 to go")
        harness.poll(red, 10, "the Порт label to turn red", interval=0.02)
        if i == 0:
            # Once the list is read again (the program's by-id path, gone
            # with the device, shows as a path of its own), the port that
            # went is still there: it is the selected one.
            def reread():
                box = nw.port_box(app)
                return box if by_id.name in box["items"] else None
            box = harness.poll(reread, 10, "the list to be read again")
            assert (box["items"][0], box["selected"]) == ("ttyUSB0", 0), box
        wire.clear()
        asked, _ = adapter.plug()
        back = appeared(tty)
        (first,) = wire.wait_bursts(1, timeout=10)
        assert first.data == b"12345"
        listed.append(back - asked)
        resumed.append(first.start - back)
        harness.poll(lambda: not red(), 10, "the Порт label back to black", interval=0.02)
    harness.poll(lambda: gauge() != resting, 15, "the needle to move again")
    harness.poll(lambda: nw.port_box(app)["items"] == ["ttyUSB0"], 10, "the by-id path to be ttyUSB0 again")

    # One descriptor on the adapter, and no more than before the first pull.
    assert holders(tty) == {pid: [holders(tty)[pid][0]]}
    assert open_files(pid) == descriptors
    figure(f"re-plug to /dev/ttyUSB0 back: median {sorted(listed)[REPLUGS // 2]:.2f} s, at most {max(listed):.2f} s")
    figure(f"device back to the first probe on the wire: median {sorted(resumed)[REPLUGS // 2]:.2f} s, "
           f"at most {max(resumed):.2f} s ({REPLUGS} re-plugs)")
    # The search goes on by itself within one tick of the device's return
    # (80 ms timer + 200 ms pre-read wait) and the open of the real device,
    # which takes a few USB control requests, slow under emulation: far less
    # than the seconds a wait for anything else would add.
    assert sorted(resumed)[REPLUGS // 2] < 1 and max(resumed) < 3, resumed


def test_an_adapter_plugged_in_after_the_start_is_listed_and_opens_by_its_by_id_path(launch, tty, by_id, wire,
                                                                                    adapter, figure):
    adapter.unplug()
    harness.poll(lambda: not os.path.lexists(by_id), 10, "the by-id link to go")
    # A path that leads nowhere yet is listed, so that opening it would say why.
    app, main = started(launch, "--device", by_id)
    assert nw.port_box(app)["items"] == [by_id.name]

    asked, _ = adapter.plug()
    listed = harness.poll(lambda: time.monotonic() if "ttyUSB0" in nw.port_box(app)["items"] else None, 15,
                          "the program to list the adapter", interval=0.1)
    figure(f"plug to the adapter listed by the running program: {listed - asked:.2f} s")
    box = nw.port_box(app)
    assert (box["items"], box["selected"]) == ([by_id.name, "ttyUSB0"], 0)

    nw.click(main, nw.SEARCH_RX)
    pid = app.program_pid()
    harness.poll(lambda: pid in holders(tty), 10, "the program to open the adapter by its by-id link")
    assert [b.data for b in wire.wait_bursts(2, timeout=10)] == [b"12345"] * 2
    assert not nw.label_is_red(main)
    nw.click(main, nw.STOP)
    harness.poll(lambda: not holders(tty), 10, "the program to close the port")

    # Pulled again: the port that went leaves the list, the selected path stays.
    adapter.unplug()
    harness.poll(lambda: nw.port_box(app)["items"] == [by_id.name], 15, "ttyUSB0 to leave the list")


def test_a_user_outside_the_dialout_group_is_told_to_join_it(launch, tty, wire):
    # udev gives the adapter to root and the group dialout, as on a desktop.
    assert (os.stat(tty).st_gid, os.stat(tty).st_mode & 0o777) == (grp.getgrnam("dialout").gr_gid, 0o660)
    app, main = started(launch, user="nobody")
    nw.click(main, nw.SEARCH_RX)
    harness.poll(lambda: nw.label_is_red(main), 15, "the Порт label to turn red")
    x, y, w, h = nw.PORT_LABEL
    tip = nw.hover_tooltip(app, main, x + w // 2, y + h // 2)
    assert tip.startswith("Не удалось открыть порт ttyUSB0: нет прав на доступ к порту: "
                          "добавьте пользователя в группу dialout"), tip
    assert holders(tty) == {} and wire.received() == b""


def test_a_second_program_is_told_the_port_is_busy_and_the_first_keeps_working(launch, tty, wire):
    first, main = started(launch)
    gauge = nw.fast_look(main, nw.GAUGE)
    resting = gauge()
    wire.set_echo(True)
    nw.click(main, nw.SEARCH_RX)
    harness.poll(lambda: gauge() != resting, 15, "the first program's needle to move")

    second, other = started(launch)
    # Side by side, so that neither covers the other.
    other.display.xdotool("windowmove", other.xid, 0, 0)
    harness.poll(lambda: other.geometry().x == 0, 10, "the second window to move")
    nw.click(other, nw.SEARCH_RX)
    red = nw.fast_label_is_red(other)
    harness.poll(red, 15, "the second program's Порт label to turn red")
    x, y, w, h = nw.PORT_LABEL
    tip = nw.hover_tooltip(second, other, x + w // 2, y + h // 2)
    assert tip == "Не удалось открыть порт ttyUSB0: порт занят другой программой.", tip
    assert list(holders(tty)) == [first.program_pid()]

    # The first goes on probing and reading its echo.
    wire.clear()
    assert [b.data for b in wire.wait_bursts(4, timeout=10)] == [b"12345"] * 4
    harness.poll(lambda: gauge() != resting, 15, "the first program's needle to move on")
    assert not nw.label_is_red(main)
    wire.set_echo(False)
    nw.click(main, nw.STOP)
    harness.poll(lambda: not holders(tty), 10, "the first program to close the port")
    wire.clear()

    # Once the first lets go, the second's next search has it.
    nw.click(other, nw.STOP)
    nw.click(other, nw.SEARCH_TX)
    harness.poll(lambda: second.program_pid() in holders(tty), 10, "the second program to open the adapter")
    harness.poll(lambda: not red(), 10, "the second program's label back to black")
    assert wire.wait_bursts(1, timeout=10, gap=0.3)[0].data == bytes(325)
    nw.click(other, nw.STOP)
