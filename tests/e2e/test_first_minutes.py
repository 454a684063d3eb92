"""A technician's first minutes under Wine: the keyboard (where the focus
starts, where Tab takes it, what Enter and Esc do), a search that cannot send
saying why on its button with the lamp dark, and an empty port list saying
what to do."""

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
