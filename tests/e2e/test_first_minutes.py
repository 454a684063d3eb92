"""A technician's first minutes under Wine: the keyboard (where the focus
starts, where Tab takes it, what Enter and Esc do), a search that cannot send
saying why on its button with the lamp dark, and an empty port list saying
what to do."""

import os
import time

import pytest

import harness
import main_window as mw

# The controls in the order Tab visits them: the screen's.
TAB_ORDER = ["Порт", "Звук TX -- RX", "Помощь", "Искать TX", "Искать RX", "Стоп", "Закрыть"]
HELP_TITLE = "Справка"


def keep_picture(win, name):
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    win.settled_screenshot().save_png(harness.BUILD / "shots" / name)


def focused(wine, title=mw.TITLE):
    """The text of the control with the keyboard focus ("Порт" for the port
    box, whose edit field takes it), read with the window inspector."""
    native = wine.native_window(title)
    assert native, f"{title!r} is not there"
    by_hwnd = {c["hwnd"]: c for c in native["children"]}
    control = by_hwnd.get(native["focus"])
    if control and control["class"].lower() == "edit":
        control = by_hwnd.get(control["parent"])
    if not control:
        return None
    return "Порт" if control["class"].lower() == "combobox" else control["text"]


@pytest.fixture
def port(wine, serial_pairs):
    return mw.with_ports(wine, serial_pairs)


def test_enter_at_start_keeps_the_window_and_tab_follows_the_screen(app_exe, wine, launch, port):
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    harness.poll(lambda: focused(wine) == "Порт", 10, "the focus on the port box")
    main.display.key("Return")
    time.sleep(1)
    assert app.running() and main.is_visible()

    visited = []
    main.display.key("Tab", "Tab")
    keep_picture(main, "focus-ring.png")  # «Помощь» with the focus, as the user sees it
    main.display.key("shift+Tab", "shift+Tab")
    for _ in TAB_ORDER:
        main.display.key("Tab")
        visited.append(harness.poll(lambda: focused(wine), 5, "a focused control"))
    assert visited == TAB_ORDER[1:] + TAB_ORDER[:1]
    back = []
    for _ in TAB_ORDER:
        main.display.key("shift+Tab")
        back.append(harness.poll(lambda: focused(wine), 5, "a focused control"))
    assert back == list(reversed(TAB_ORDER))

    # Enter on a focused button presses it: «Помощь» shows the help window,
    # where Esc is «Выход».
    while focused(wine) != "Помощь":
        main.display.key("Tab")
    main.display.key("Return")
    help_window = app.wait_window(HELP_TITLE)
    harness.poll(lambda: focused(wine, HELP_TITLE) == "Выход", 10, "the focus on «Выход»")
    main.display.key("Escape")
    harness.poll(lambda: not help_window.is_visible(), 10, "the help window to hide")
    assert app.running()
    mw.click(main, mw.CLOSE)
    assert app.wait_exit() == 0


def test_esc_is_stop(app_exe, wine, launch, port):
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    mw.pick_port(wine, main, "COM5")
    mw.click(main, mw.SEARCH_TX)
    port.peer.wait_bursts(2, timeout=10, gap=0.3)
    main.display.key("Escape", "Escape", "Escape")
    harness.poll(lambda: mw.lamp_colour(main) == mw.DARK, 5, "the lamp to go dark")
    time.sleep(1.5)  # a tick under way at the key finishes first
    port.peer.clear()
    time.sleep(2)
    assert port.peer.received() == b""
    assert "Искать TX" in mw.texts(wine)
    assert app.running()


def keep_shot(shot, name):
    (harness.BUILD / "shots").mkdir(parents=True, exist_ok=True)
    shot.save_png(harness.BUILD / "shots" / name)


# A device that refuses to be opened for writing, even to root: a read-only
# kernel attribute. Wine says "access denied" for it, as for a device the
# user may not open.
FORBIDDEN = ("COM7", "/sys/devices/system/cpu/online")


@pytest.fixture
def forbidden_port(wine, serial_pairs):
    mw.with_ports(wine, serial_pairs)
    wine.wanted_ports[FORBIDDEN[0]] = FORBIDDEN[1]
    yield FORBIDDEN[0]
    wine.kill_apps()
    del wine.wanted_ports[FORBIDDEN[0]]


@pytest.mark.parametrize("search", ["TX", "RX"])
def test_a_port_without_permission_says_so_on_the_button_and_the_lamp_stays_dark(
        app_exe, wine, launch, forbidden_port, search):
    if not os.path.exists(FORBIDDEN[1]):
        pytest.skip(f"{FORBIDDEN[1]} is not on this system")
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    mw.pick_port(wine, main, forbidden_port)
    harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
    mw.click(main, mw.SEARCH_TX if search == "TX" else mw.SEARCH_RX)
    why = harness.poll(lambda: mw.held_caption(mw.texts(wine)), 10, "the button to say why nothing goes out")
    assert why == "Нет доступа"
    assert f"{search} включён" not in mw.texts(wine)
    # The lamp stays dark for as long as the search runs: in the pictures too.
    lamp = mw.fast_look(main, (mw.LAMP[0] + 25, mw.LAMP[1] + 8, 1, 1))
    seen = set()
    deadline = time.monotonic() + 2.5
    while time.monotonic() < deadline:
        seen.add(tuple(lamp()))
        time.sleep(0.03)
    assert seen == {mw.DARK}
    shot = main.settled_screenshot()
    keep_shot(shot, f"held-no-permission-{search}.png")
    ox, oy = harness.DIALOG_CLIENT_OFFSET
    assert shot.pixel(ox + mw.LAMP[0] + 25, oy + mw.LAMP[1] + 8) == mw.DARK
    mw.click(main, mw.STOP)
    harness.poll(lambda: {"Искать TX", "Искать RX"} <= set(mw.texts(wine)), 10, "both idle captions")
    assert app.running()


HINT = "нет портов — подключите кабель"


def field_value(wine, box):
    (field,) = [c for c in mw.controls(wine) if c["class"].lower() == "edit" and c["parent"] == box["hwnd"]]
    return field["value"]
SERIALCOMM = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM"


@pytest.fixture
def no_ports(wine, serial_pairs):
    """No port listed at all: the values of the volatile SERIALCOMM key are
    removed while the Wine server runs; its restart afterwards rebuilds them."""
    mw.with_ports(wine, serial_pairs)
    wine.apply_ports()
    wine.wine("reg", "delete", SERIALCOMM, "/va", "/f", check=False)
    assert wine.listed_ports() == []
    yield
    wine.kill_apps()
    wine.stop_server()
    wine.start_server()


def test_an_empty_list_shows_its_hint_which_never_opens_and_a_search_says_no_port(
        app_exe, wine, launch, no_ports):
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    box = mw.port_box(wine)
    # The hint is the list's one grey line and no selection; the field stays empty.
    assert box["items"] == [HINT] and box["selected"] == -1
    assert field_value(wine, box) == ""
    harness.poll(lambda: focused(wine) == "Искать TX", 10, "the focus on «Искать TX»")
    x, y, w, h = mw.PORT_BOX
    assert mw.hover_tooltip(wine, main, x + 15, y + h // 2) == HINT

    # Enter at start presses «Искать TX»: the search says there is no port,
    # the lamp dark, and the failure text names no port.
    main.display.key("Return")
    harness.poll(lambda: "Нет порта" in mw.texts(wine), 10, "the TX button to say «Нет порта»")
    assert mw.lamp_colour(main) == mw.DARK
    harness.poll(lambda: mw.label_is_red(main), 10, "the Порт label to turn red")
    tip = mw.hover_tooltip(wine, main, 20, 20)
    assert tip == "Нет порта: подключите кабель, и он появится в списке.", tip
    keep_shot(main.settled_screenshot(), "empty-list-search.png")
    main.display.key("Escape")
    harness.poll(lambda: "Искать TX" in mw.texts(wine), 10, "the idle caption after Esc")

    # Dropped down, the list shows the hint whole; a click on it picks nothing.
    main.click_client(x + w - 8, y + h // 2)

    def dropped_list():
        lists = [t["window"] for t in wine.inspect()
                 if t["window"]["class"] == "ComboLBox" and t["window"]["visible"]]
        return lists[0] if lists else None
    listbox = harness.poll(dropped_list, 10, "the list to drop down")
    keep_shot(main.display.screenshot(), "empty-list-hint.png")
    (extent,) = wine.text_extents([(box["hwnd"], HINT)])
    assert 0 < extent["cx"] + 2 <= listbox["client"][2], (extent, listbox)
    left, top, width, height = listbox["client"]
    main.display.click(left + width // 3, top + height // 2)
    harness.poll(lambda: dropped_list() is None, 10, "the list to close")
    time.sleep(0.5)
    box = mw.port_box(wine)
    assert box["items"] == [HINT] and box["selected"] == -1
    assert field_value(wine, box) == "", "the hint was taken for a port"
    assert mw.texts(wine).count("Искать TX") == 1

    # A port appears: opening the list reads it, and it takes the hint's
    # place as the selection.
    wine.wine("reg", "add", SERIALCOMM, "/v", "\\Device\\E2eArrived", "/t", "REG_SZ", "/d", "COM5", "/f")
    main.click_client(x + w - 8, y + h // 2)
    harness.poll(dropped_list, 10, "the list to drop down")
    main.display.key("Escape")
    harness.poll(lambda: dropped_list() is None, 10, "the list to close")
    box = mw.port_box(wine)
    assert box["items"] == ["COM5"] and box["selected"] == 0
    assert field_value(wine, box) == "COM5"
    assert app.running()


def test_tab_or_esc_while_the_list_is_dropped_down_picks_nothing(app_exe, wine, launch, port):
    app = launch(app_exe)
    main = app.wait_window(mw.TITLE)
    before = mw.port_box(wine)
    assert len(before["items"]) >= 2 and before["selected"] == 0
    x, y, w, h = mw.PORT_BOX
    for key in ("Tab", "Escape"):
        main.click_client(x + w - 8, y + h // 2)
        harness.poll(lambda: [t for t in wine.inspect() if t["window"]["class"] == "ComboLBox"
                              and t["window"]["visible"]], 10, "the list to drop down")
        main.display.key(key)
        harness.poll(lambda: not [t for t in wine.inspect() if t["window"]["class"] == "ComboLBox"
                                  and t["window"]["visible"]], 10, "the list to close")
        time.sleep(0.5)
        assert mw.port_box(wine)["selected"] == 0, key
        assert mw.pty_holders(port) == set(), f"{key} opened a port"
        assert not mw.label_is_red(main)
    assert app.running()
