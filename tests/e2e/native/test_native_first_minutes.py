"""A technician's first minutes with the native program: the keyboard (where
the focus starts, where Tab takes it, what Enter and Esc do), read through
the accessibility tree as a screen reader reads it; a search that cannot
send saying why on its button with the lamp dark; an empty port list saying
what to do."""

import json
import os
import subprocess
import sys
import time
from pathlib import Path

import pytest

import harness
import native_window as nw

TAB_ORDER = ["Порт", "Звук TX -- RX", "Помощь", "Искать TX", "Искать RX", "Стоп", "Закрыть"]
HELP_TITLE = "Справка"


def keep_picture(win, name):
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    win.settled_screenshot().save_png(harness.BUILD / "shots" / name)
A11Y_FOCUS = Path(__file__).with_name("a11y_focus.py")


def focused(app, bus):
    """The control with the keyboard focus as the accessibility tree names it:
    a button or check box by its text, the port box's field as "Порт"."""
    out = subprocess.run([sys.executable, str(A11Y_FOCUS), str(app.program_pid())], env=dict(os.environ, **bus),
                         capture_output=True, text=True, timeout=30, check=True).stdout
    control = json.loads(out)
    if not control:
        return None
    if control["parent_role"] == "combo box":
        return "Порт"
    return control["name"]


def test_enter_at_start_keeps_the_window_and_tab_follows_the_screen(launch, serial_pairs, a11y_bus):
    (pair,) = serial_pairs("KEYS5")
    app = launch("--device", pair.app_side, env=a11y_bus)
    main = app.wait_window(nw.TITLE)
    harness.poll(lambda: focused(app, a11y_bus) == "Порт", 10, "the focus on the port box")
    main.display.key("Return")
    time.sleep(1)
    assert app.running() and main.is_visible()

    visited = []
    main.display.key("Tab", "Tab")
    keep_picture(main, "native-focus-ring.png")  # «Помощь» with the focus, as the user sees it
    main.display.key("shift+Tab", "shift+Tab")
    for _ in TAB_ORDER:
        main.display.key("Tab")
        visited.append(harness.poll(lambda: focused(app, a11y_bus), 5, "a focused control"))
    assert visited == TAB_ORDER[1:] + TAB_ORDER[:1]
    back = []
    for _ in TAB_ORDER:
        main.display.key("shift+Tab")
        back.append(harness.poll(lambda: focused(app, a11y_bus), 5, "a focused control"))
    assert back == list(reversed(TAB_ORDER))

    # Enter on a focused button presses it: «Помощь» shows the help window,
    # where Esc is «Выход».
    while focused(app, a11y_bus) != "Помощь":
        main.display.key("Tab")
    main.display.key("Return")
    help_window = app.wait_window(HELP_TITLE)
    harness.poll(lambda: focused(app, a11y_bus) == "Выход", 10, "the focus on «Выход»")
    main.display.key("Escape")
    harness.poll(lambda: not help_window.is_visible(), 10, "the help window to hide")
    assert app.running()
    nw.click(main, nw.CLOSE)
    assert app.wait_exit() == 0


def test_esc_is_stop(launch, serial_pairs):
    (pair,) = serial_pairs("ESC5")
    app = launch("--device", nw.FIRST, "--device", pair.app_side)
    main = app.wait_window(nw.TITLE)
    nw.pick_port(app, main, pair.app_side.name)
    nw.click(main, nw.SEARCH_TX)
    pair.peer.wait_bursts(2, timeout=10, gap=0.3)
    main.display.key("Escape", "Escape", "Escape")
    harness.poll(lambda: nw.lamp_colour(main) == nw.DARK, 5, "the lamp to go dark")
    time.sleep(1.5)  # a tick under way at the key finishes first
    pair.peer.clear()
    time.sleep(2)
    assert pair.peer.received() == b""
    assert "Искать TX" in nw.texts(app)
    assert app.running()


def keep_shot(shot, name):
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    shot.save_png(harness.BUILD / "shots" / name)


HINT = "нет портов — подключите кабель"
# The program started where it finds no serial device: in a mount namespace
# of its own, an empty /sys/class/tty hides the machine's UARTs, and the
# machine has no USB adapter here.
NO_DEVICES = ["unshare", "-m", "sh", "-c", 'mount -t tmpfs none /sys/class/tty && exec "$0" "$@"']


def test_an_empty_list_shows_its_hint_which_never_opens_and_a_search_says_no_port(launch, a11y_bus):
    probe = subprocess.run(NO_DEVICES + ["ls", "/sys/class/tty"], capture_output=True, text=True)
    if probe.returncode != 0:
        pytest.skip(f"no mount namespace to hide the machine's serial devices in: {probe.stderr.strip()}")
    if probe.stdout.strip() or [p for p in os.listdir("/dev") if p.startswith(("ttyUSB", "ttyACM"))]:
        pytest.skip("a USB serial adapter is plugged in")
    app = launch(env=a11y_bus, wrap=NO_DEVICES)
    main = app.wait_window(nw.TITLE)
    box = nw.port_box(app)
    assert box["items"] == [HINT] and box["selected"] == -1 and box["text"] == ""
    harness.poll(lambda: focused(app, a11y_bus) == "Искать TX", 10, "the focus on «Искать TX»")
    x, y, w, h = nw.PORT_BOX
    assert nw.hover_tooltip(app, main, x + 15, y + h // 2) == HINT

    # Enter at start presses «Искать TX»: the search says there is no port,
    # the lamp dark, and the failure text names no port.
    main.display.key("Return")
    harness.poll(lambda: "Нет порта" in nw.texts(app), 10, "the TX button to say «Нет порта»")
    assert nw.lamp_colours(main, 2) == {nw.DARK}
    harness.poll(lambda: nw.label_is_red(main), 10, "the Порт label to turn red")
    x, y, w, h = nw.PORT_LABEL
    tip = nw.hover_tooltip(app, main, x + w // 2, y + h // 2)
    assert tip == "Нет порта: подключите кабель, и он появится в списке.", tip
    keep_shot(main.settled_screenshot(), "native-empty-list-search.png")
    main.display.key("Escape")
    harness.poll(lambda: "Искать TX" in nw.texts(app), 10, "the idle caption after Esc")

    # Dropped down, the list shows the hint greyed out; a click on it picks nothing.
    x, y, w, h = nw.PORT_BOX
    main.click_client(x + w - 8, y + h // 2)
    (item,) = harness.poll(lambda: nw.dropped_items(app), 10, "the list to drop down")
    assert item["enabled"] is False
    keep_shot(main.display.screenshot(), "native-empty-list-hint.png")
    ix, iy, iw, ih = item["rect"]
    main.display.click(ix + iw // 3, iy + ih // 2)
    time.sleep(0.5)
    main.display.key("Escape")  # the list may stay dropped down: the item takes no click
    harness.poll(lambda: nw.dropped_items(app) is None, 10, "the list to close")
    box = nw.port_box(app)
    assert box["items"] == [HINT] and box["selected"] == -1 and box["text"] == ""

    # A UART appears (in the program's own view of sysfs): opening the list
    # reads it, and it takes the hint's place as the selection.
    uart = f"/proc/{app.program_pid()}/root/sys/class/tty/ttyS0"
    os.makedirs(uart + "/device")
    with open(uart + "/type", "w") as f:
        f.write("4\n")
    main.click_client(x + w - 8, y + h // 2)
    harness.poll(lambda: nw.dropped_items(app), 10, "the list to drop down")
    main.display.key("Escape")
    harness.poll(lambda: nw.dropped_items(app) is None, 10, "the list to close")
    box = nw.port_box(app)
    assert box["items"] == ["ttyS0"] and box["selected"] == 0 and box["text"] == "ttyS0"
    assert app.running()


def test_tab_or_esc_while_the_list_is_dropped_down_picks_nothing(launch, serial_pairs):
    (pair,) = serial_pairs("DROP5")
    app = launch("--device", nw.FIRST, "--device", pair.app_side)
    main = app.wait_window(nw.TITLE)
    assert nw.port_box(app)["selected"] == 0
    x, y, w, h = nw.PORT_BOX
    for key in ("Tab", "Escape"):
        main.click_client(x + w - 8, y + h // 2)
        harness.poll(lambda: nw.dropped_items(app), 10, "the list to drop down")
        main.display.key(key)
        if nw.dropped_items(app):
            main.display.key("Escape")  # a menu may keep Tab to itself: Esc closes it
        harness.poll(lambda: nw.dropped_items(app) is None, 10, "the list to close")
        time.sleep(0.5)
        assert nw.port_box(app)["selected"] == 0, key
        assert nw.pty_holders(pair) == set(), f"{key} opened a port"
        assert not nw.label_is_red(main)
        assert {"Искать TX", "Искать RX"} <= set(nw.texts(app))
    assert app.running()
