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
