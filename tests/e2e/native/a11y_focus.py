"""Prints, as one line of JSON, the control that has the keyboard focus in a
program, as the accessibility tree (AT-SPI) tells it to a screen reader:
{"role": ..., "name": ..., "parent_role": ..., "parent_name": ...}, or null
when nothing of the program has it. Run as its own process (a hung program
cannot hang the test) with the program's session bus:

    DBUS_SESSION_BUS_ADDRESS=... a11y_focus.py PID
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_focused(node):
    if node.get_state_set().contains(Atspi.StateType.FOCUSED):
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        found = child and find_focused(child)
        if found:
            return found
    return None


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    focused = None
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app and app.get_process_id() == pid:
            focused = find_focused(app)
            break
    if focused is None:
        print("null")
        return
    parent = focused.get_parent()
    print(json.dumps({"role": focused.get_role_name(), "name": focused.get_name(),
                      "parent_role": parent.get_role_name() if parent else None,
                      "parent_name": parent.get_name() if parent else None}, ensure_ascii=False))


main()
