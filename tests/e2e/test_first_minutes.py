"""A technician's first minutes, on both builds: the keyboard (where the
focus starts, where Tab takes it, what Enter and Esc do; natively read
through the accessibility tree as a screen reader reads it), a search that
cannot send saying why on its button with the lamp dark, and an empty port
list saying what to do. Under Wine also a port the user may not open
(natively: test_faults.py)."""

import os
import subprocess
import time

import pytest

import harness
import main_window as mw
import native_driver as nd
import wine_driver as wd

# The controls in the order Tab visits them: the screen's.
TAB_ORDER = ["Порт", "Звук TX -- RX", "Помощь", "Искать TX", "Искать RX", "Стоп", "Закрыть"]


def keep_shot(driver, shot, name):
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    shot.save_png(harness.BUILD / "shots" / (name if driver.name == "wine" else "native-" + name))


def test_enter_at_start_keeps_the_window_and_tab_follows_the_screen(driver):
    ports = driver.ports()
    app = driver.launch(*ports.args)
    main = app.wait_window(mw.TITLE)
    harness.poll(lambda: driver.focused(app) == "Порт", 10, "the focus on the port box")
    main.display.key("Return")
    time.sleep(1)
    assert app.running() and main.is_visible()

    visited = []
    main.display.key("Tab", "Tab")
    keep_shot(driver, main.settled_screenshot(), "focus-ring.png")  # «Помощь» with the focus, as the user sees it
    main.display.key("shift+Tab", "shift+Tab")
    for _ in TAB_ORDER:
        main.display.key("Tab")
        visited.append(harness.poll(lambda: driver.focused(app), 5, "a focused control"))
    assert visited == TAB_ORDER[1:] + TAB_ORDER[:1]
    back = []
    for _ in TAB_ORDER:
        main.display.key("shift+Tab")
        back.append(harness.poll(lambda: driver.focused(app), 5, "a focused control"))
    assert back == list(reversed(TAB_ORDER))

    # Enter on a focused button presses it: «Помощь» shows the help window,
    # where Esc is «Выход».
    while driver.focused(app) != "Помощь":
        main.display.key("Tab")
    main.display.key("Return")
    help_window = app.wait_window(mw.HELP)
    harness.poll(lambda: driver.focused(app, mw.HELP) == "Выход", 10, "the focus on «Выход»")
    main.display.key("Escape")
    harness.poll(lambda: not help_window.is_visible(), 10, "the help window to hide")
    assert app.running()
    mw.click(main, mw.CLOSE)
    assert app.wait_exit() == 0


def test_esc_is_stop(driver):
    ports = driver.ports()
    app = driver.launch(*ports.args)
    main = app.wait_window(mw.TITLE)
    driver.pick_port(app, main, ports.name)
    mw.click(main, mw.SEARCH_TX)
    ports.pair.peer.wait_bursts(2, timeout=10, gap=0.3)
    main.display.key("Escape", "Escape", "Escape")
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 5, "the lamp to go dark")
    time.sleep(1.5)  # a tick under way at the key finishes first
    ports.pair.peer.clear()
    time.sleep(2)
    assert ports.pair.peer.received() == b""
    assert "Искать TX" in driver.texts(app)
    assert app.running()


# A device that refuses to be opened for writing, even to root: a read-only
# kernel attribute. Wine says "access denied" for it, as for a device the
# user may not open.
FORBIDDEN = ("COM7", "/sys/devices/system/cpu/online")


@pytest.fixture
def forbidden_port(driver):
    wine = driver.wine
    driver.ports()
    wine.wanted_ports[FORBIDDEN[0]] = FORBIDDEN[1]
    yield FORBIDDEN[0]
    wine.kill_apps()
    del wine.wanted_ports[FORBIDDEN[0]]


@pytest.mark.drivers("wine")
@pytest.mark.parametrize("search", ["TX", "RX"])
def test_a_port_without_permission_says_so_on_the_button_and_the_lamp_stays_dark(driver, forbidden_port, search):
    if not os.path.exists(FORBIDDEN[1]):
        pytest.skip(f"{FORBIDDEN[1]} is not on this system")
    app = driver.launch()
    main = app.wait_window(mw.TITLE)
    driver.pick_port(app, main, forbidden_port)
    harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
    mw.click(main, mw.SEARCH_TX if search == "TX" else mw.SEARCH_RX)
    why = harness.poll(lambda: mw.held_caption(driver.texts(app)), 10, "the button to say why nothing goes out")
    assert why == "Нет доступа"
    assert f"{search} включён" not in driver.texts(app)
    # The lamp stays dark for as long as the search runs: in the pictures too.
    assert mw.lamp_colours(main, 2.5) == {mw.DARK}
    shot = main.settled_screenshot()
    keep_shot(driver, shot, f"held-no-permission-{search}.png")
    ox, oy = harness.DIALOG_CLIENT_OFFSET
    assert shot.pixel(ox + mw.LAMP[0] + 25, oy + mw.LAMP[1] + 8) == mw.DARK
    mw.click(main, mw.STOP)
    harness.poll(lambda: {"Искать TX", "Искать RX"} <= set(driver.texts(app)), 10, "both idle captions")
    assert app.running()


HINT = "нет портов — подключите кабель"
SERIALCOMM = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM"
# Natively the program is started where it finds no serial device: in a
# mount namespace of its own, an empty /sys/class/tty hides the machine's
# UARTs, and the machine has no USB adapter here.
NO_DEVICES = ["unshare", "-m", "sh", "-c", 'mount -t tmpfs none /sys/class/tty && exec "$0" "$@"']


@pytest.fixture
def without_ports(driver):
    """Starts the program where it finds no port at all; a function that
    makes one appear as the system would show it, and names it. Under Wine
    the values of the volatile SERIALCOMM key are removed while the server
    runs (its restart afterwards rebuilds them); natively a UART appears in
    the program's own view of sysfs."""
    if driver.name == "wine":
        wine = driver.wine
        driver.ports()
        wine.apply_ports()
        wine.wine("reg", "delete", SERIALCOMM, "/va", "/f", check=False)
        assert wine.listed_ports() == []
        app = driver.launch()

        def appear():
            wine.wine("reg", "add", SERIALCOMM, "/v", "\\Device\\E2eArrived", "/t", "REG_SZ", "/d", "COM5", "/f")
            return "COM5"
        yield app, appear
        wine.kill_apps()
        wine.stop_server()
        wine.start_server()
        return
    probe = subprocess.run(NO_DEVICES + ["ls", "/sys/class/tty"], capture_output=True, text=True)
    if probe.returncode != 0:
        pytest.skip(f"no mount namespace to hide the machine's serial devices in: {probe.stderr.strip()}")
    if probe.stdout.strip() or [p for p in os.listdir("/dev") if p.startswith(("ttyUSB", "ttyACM"))]:
        pytest.skip("a USB serial adapter is plugged in")
    app = driver.launch(wrap=NO_DEVICES)

    def appear():
        uart = f"/proc/{app.program_pid()}/root/sys/class/tty/ttyS0"
        os.makedirs(uart + "/device")
        with open(uart + "/type", "w") as f:
            f.write("4\n")
        return "ttyS0"
    yield app, appear


def test_an_empty_list_shows_its_hint_which_never_opens_and_a_search_says_no_port(driver, without_ports):
    app, appear = without_ports
    main = app.wait_window(mw.TITLE)
    box = driver.port_box(app)
    # The hint is the list's one grey line and no selection; the field stays empty.
    assert box["items"] == [HINT] and box["selected"] == -1 and box["text"] == ""
    harness.poll(lambda: driver.focused(app) == "Искать TX", 10, "the focus on «Искать TX»")
    x, y, w, h = mw.PORT_BOX
    assert driver.hover_tooltip(app, main, x + 15, y + h // 2) == HINT

    # Enter at start presses «Искать TX»: the search says there is no port,
    # the lamp dark, and the failure text names no port.
    main.display.key("Return")
    harness.poll(lambda: "Нет порта" in driver.texts(app), 10, "the TX button to say «Нет порта»")
    assert mw.lamp_colours(main, 2) == {mw.DARK}
    harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
    x, y, w, h = mw.PORT_LABEL
    tip = driver.hover_tooltip(app, main, x + w // 2, y + h // 2)
    assert tip == "Нет порта: подключите кабель, и он появится в списке.", tip
    keep_shot(driver, main.settled_screenshot(), "empty-list-search.png")
    main.display.key("Escape")
    harness.poll(lambda: "Искать TX" in driver.texts(app), 10, "the idle caption after Esc")

    # Dropped down, the list shows the hint whole and grey; a click on it picks nothing.
    x, y, w, h = mw.PORT_BOX
    main.click_client(x + w - 8, y + h // 2)
    harness.poll(lambda: driver.dropped(app), 10, "the list to drop down")
    keep_shot(driver, main.display.screenshot(), "empty-list-hint.png")
    if driver.name == "wine":
        listbox = wd.dropped_list(driver.wine)
        (extent,) = driver.wine.text_extents([(box["hwnd"], HINT)])
        assert 0 < extent["cx"] + 2 <= listbox["client"][2], (extent, listbox)
        left, top, width, height = listbox["client"]
        main.display.click(left + width // 3, top + height // 2)
    else:
        (item,) = nd.dropped_items(app)
        assert item["enabled"] is False
        ix, iy, iw, ih = item["rect"]
        main.display.click(ix + iw // 3, iy + ih // 2)
        time.sleep(0.5)
        main.display.key("Escape")  # the list may stay dropped down: the item takes no click
    harness.poll(lambda: not driver.dropped(app), 10, "the list to close")
    time.sleep(0.5)
    box = driver.port_box(app)
    assert box["items"] == [HINT] and box["selected"] == -1
    assert box["text"] == "", "the hint was taken for a port"
    assert driver.texts(app).count("Искать TX") == 1

    # A port appears: opening the list reads it, and it takes the hint's
    # place as the selection.
    name = appear()
    main.click_client(x + w - 8, y + h // 2)
    harness.poll(lambda: driver.dropped(app), 10, "the list to drop down")
    main.display.key("Escape")
    harness.poll(lambda: not driver.dropped(app), 10, "the list to close")
    box = driver.port_box(app)
    assert box["items"] == [name] and box["selected"] == 0 and box["text"] == name
    assert app.running()


def test_tab_or_esc_while_the_list_is_dropped_down_picks_nothing(driver):
    ports = driver.ports()
    app = driver.launch(*ports.args)
    main = app.wait_window(mw.TITLE)
    before = driver.port_box(app)
    assert len(before["items"]) >= 2 and before["selected"] == 0
    x, y, w, h = mw.PORT_BOX
    for key in ("Tab", "Escape"):
        main.click_client(x + w - 8, y + h // 2)
        harness.poll(lambda: driver.dropped(app), 10, "the list to drop down")
        main.display.key(key)
        if driver.name == "native" and driver.dropped(app):
            main.display.key("Escape")  # a menu may keep Tab to itself: Esc closes it
        harness.poll(lambda: not driver.dropped(app), 10, "the list to close")
        time.sleep(0.5)
        assert driver.port_box(app)["selected"] == 0, key
        assert mw.pty_holders(ports.pair) == set(), f"{key} opened a port"
        assert not mw.label_is_red(main)
        assert {"Искать TX", "Искать RX"} <= set(driver.texts(app))
    assert app.running()
