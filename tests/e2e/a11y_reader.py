"""Reads a program's windows from the accessibility tree (AT-SPI), as a
screen reader does: run as a process of its own on the accessibility bus
(AT_SPI_BUS_ADDRESS), it answers each line {"pid": PID} on its standard
input with one line of JSON on its standard output, {"windows": [...]}, or
{"windows": null} while the program has no tree to read. Each answer is
read afresh from the program, so a test can poll it; a hung program makes
it late, never the test (native_app.py gives up on it and starts another).

The program answers the bus between the ticks of its loop, and a search
holds the loop for some 200 ms a tick: asked one thing at a time, it takes
seconds. So the tree comes in three rounds of questions, all of a round
asked at once (the program answers them in one go): every object with its
role, name, description and states (the cache the bus offers for this);
then each one's rectangle, text, value and children in their order; then
where the texts show, and what the cache missed (items a list got later).

A window: kind ("form" for the program's own windows, else its role:
"alert"), title, visible, active, rect and client (screen rectangles in
GTK's pixels) and children, the controls in the program's order. A control:
kind (button, checkbox, label, combobox, level, picture, group), name, text
(a label's or field's text; a button's caption), rect, visible, enabled,
focus (it or a part of it has the keyboard), description (its tooltip), and
by kind: textRect (where a label's or field's text shows), checked, value,
maximum and words (a level), items (a combo box's list: name, description,
enabled, rect; in its order), selected (-1: none), dropped (the list
shows), list and field (the rectangles of its list and of its text field);
a group has its own children.
"""

import json
import os
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

ROOT = "/org/a11y/atspi/accessible/root"
IFACE = "org.a11y.atspi."
KINDS = {"push button": "button", "check box": "checkbox", "label": "label", "combo box": "combobox",
         "level bar": "level", "image": "picture", "panel": "group"}
SCREEN = 0
TIMEOUT_MS = 20000

FOCUSED, SHOWING, ENABLED, CHECKED, ACTIVE, SELECTED = (
    int(s) for s in (Atspi.StateType.FOCUSED, Atspi.StateType.SHOWING, Atspi.StateType.ENABLED,
                     Atspi.StateType.CHECKED, Atspi.StateType.ACTIVE, Atspi.StateType.SELECTED))


class Bus:
    def __init__(self):
        self.conn = Gio.DBusConnection.new_for_address_sync(
            os.environ["AT_SPI_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.names = {}  # pid -> the program's name on the bus
        # Programs offer their tree in one piece (the cache) only once some
        # reader listens for events: this one listens for one that never
        # comes to a program of this kind.
        self.conn.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", IFACE + "Registry",
                            "RegisterEvent", GLib.Variant("(sass)", ("document:load-complete", [], "")), None,
                            Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)

    def round(self, calls):
        """Asks every (name, path, interface, method, args) at once; the
        answers in order, None for one that failed."""
        answers = [None] * len(calls)
        left = [len(calls)]
        loop = GLib.MainLoop()

        def done(conn, result, i):
            try:
                answers[i] = conn.call_finish(result).unpack()
            except GLib.Error:
                pass
            left[0] -= 1
            if not left[0]:
                loop.quit()
        for i, (name, path, iface, method, args) in enumerate(calls):
            self.conn.call(name, path, iface, method, args, None, Gio.DBusCallFlags.NONE, TIMEOUT_MS, None, done, i)
        if calls:
            loop.run()
        return answers

    def name_of(self, pid):
        if pid not in self.names:
            (apps,) = self.round([("org.a11y.atspi.Registry", ROOT, IFACE + "Accessible", "GetChildren", None)])
            apps = [name for name, _ in (apps or ([],))[0]]
            pids = self.round([("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                "GetConnectionUnixProcessID", GLib.Variant("(s)", (n,))) for n in apps])
            self.names = {p[0]: n for n, p in zip(apps, pids) if p}
        return self.names.get(pid)


def bits(states):
    return {i for i in range(64) if states[i // 32] >> (i % 32) & 1}


def windows(bus, pid):
    name = bus.name_of(pid)
    if name is None:
        return None
    (items,) = bus.round([(name, "/org/a11y/atspi/cache", IFACE + "Cache", "GetItems", None)])
    if items is None:
        bus.names.pop(pid, None)  # gone, or another program now
        return None
    nodes = {}
    for path_ref, _, parent_ref, _, count, ifaces, acc_name, role, description, states in items[0]:
        # The program's root hangs from the registry's, of the same path.
        parent = parent_ref[1] if parent_ref[0] == name else None
        nodes[path_ref[1]] = {"path": path_ref[1], "parent": parent, "count": count,
                              "ifaces": {i[len(IFACE):] for i in ifaces if i.startswith(IFACE)},
                              "name": acc_name, "role": Atspi.role_get_name(Atspi.Role(role)),
                              "description": description, "states": bits(states), "children": []}
    for node in nodes.values():
        if node["parent"] in nodes:
            nodes[node["parent"]]["children"].append(node)

    # Second round: rectangles, texts, values, the children in their order,
    # a combo box's selection.
    calls, wants = [], []

    def ask(node, what, iface, method, args=None):
        calls.append((name, node["path"], IFACE + iface, method, args))
        wants.append((node, what))
    for node in nodes.values():
        if "Component" in node["ifaces"] and SHOWING in node["states"]:
            ask(node, "rect", "Component", "GetExtents", GLib.Variant("(u)", (SCREEN,)))
        if "Text" in node["ifaces"]:
            ask(node, "text", "Text", "GetText", GLib.Variant("(ii)", (0, -1)))
        if "Value" in node["ifaces"]:
            calls.append((name, node["path"], "org.freedesktop.DBus.Properties", "GetAll",
                          GLib.Variant("(s)", (IFACE + "Value",))))
            wants.append((node, "value"))
        if node["children"] or node["count"]:
            # The cache's index in the parent does not always follow it, and
            # it misses the items a list gets later.
            ask(node, "order", "Accessible", "GetChildren")
        if node["role"] == "combo box":
            ask(node, "chosen", "Selection", "GetSelectedChild", GLib.Variant("(i)", (0,)))
    for (node, what), answer in zip(wants, bus.round(calls)):
        if answer is not None:
            node[what] = answer[0]
    for node in list(nodes.values()):
        if "order" not in node:
            continue
        rank = {path: i for i, (_, path) in enumerate(node["order"])}
        for path in rank.keys() - nodes.keys():
            nodes[path] = {"path": path, "parent": node["path"], "count": 0, "ifaces": {"Component"}, "name": "",
                           "role": "", "description": "", "states": set(), "children": [], "new": True}
            node["children"].append(nodes[path])
        node["children"] = sorted((c for c in node["children"] if c["path"] in rank), key=lambda c: rank[c["path"]])
    # Third round: where each text shows, and what the cache missed.
    calls, wants = [], []
    for node in nodes.values():
        if node.get("text"):
            ask(node, "textRect", "Text", "GetRangeExtents", GLib.Variant("(iiu)", (0, len(node["text"]), SCREEN)))
        if node.get("new"):
            ask(node, "role", "Accessible", "GetRole")
            ask(node, "states", "Accessible", "GetState")
            ask(node, "rect", "Component", "GetExtents", GLib.Variant("(u)", (SCREEN,)))
            calls.append((name, node["path"], "org.freedesktop.DBus.Properties", "GetAll",
                          GLib.Variant("(s)", (IFACE + "Accessible",))))
            wants.append((node, "properties"))
    for (node, what), answer in zip(wants, bus.round(calls)):
        if answer is None:
            continue
        if what == "textRect":
            node[what] = list(answer)
        elif what == "role":
            node[what] = Atspi.role_get_name(Atspi.Role(answer[0]))
        elif what == "states":
            node[what] = bits(answer[0])
        elif what == "properties":
            node["name"], node["description"] = answer[0].get("Name", ""), answer[0].get("Description", "")
        else:
            node[what] = answer[0]

    app = nodes.get(ROOT)
    return [window(w) for w in app["children"]] if app else []


def rect(node):
    return list(node.get("rect", (0, 0, 0, 0)))


def has_focus(node):
    return FOCUSED in node["states"] or any(has_focus(c) for c in node["children"])


def combo(node, record):
    items, record["selected"], record["dropped"] = [], -1, False
    chosen = node.get("chosen")
    for part in node["children"]:
        if part["role"] == "menu":
            record["dropped"] = SHOWING in part["states"]
            record["list"] = rect(part)
            for i, item in enumerate(part["children"]):
                items.append({"name": item["name"], "description": item["description"],
                              "enabled": ENABLED in item["states"], "rect": rect(item)})
                if chosen and item["path"] == chosen[1]:
                    record["selected"] = i
        elif part["role"] == "text":
            record["text"] = part.get("text", "")
            record["textRect"] = part.get("textRect")
            record["field"] = rect(part)
    record["items"] = items


def control(node):
    st = node["states"]
    record = {"kind": KINDS.get(node["role"], node["role"]), "role": node["role"], "name": node["name"],
              "text": node["name"], "rect": rect(node), "visible": SHOWING in st, "enabled": ENABLED in st,
              "focus": has_focus(node), "description": node["description"]}
    if record["kind"] == "combobox":
        combo(node, record)
    elif "Text" in node["ifaces"]:
        record["text"] = node.get("text", "")
        record["textRect"] = node.get("textRect")
    if record["kind"] == "checkbox":
        record["checked"] = CHECKED in st
    if "value" in node:
        value = node["value"]
        record["value"] = value.get("CurrentValue")
        record["maximum"] = value.get("MaximumValue")
        record["words"] = value.get("Text", "")
    if record["kind"] in ("group", "level", "picture"):
        record["children"] = [control(c) for c in node["children"]]
    return record


def everything(node, found):
    """Labels and buttons anywhere inside a window of GTK's own (a message box)."""
    if KINDS.get(node["role"]) in ("label", "button"):
        found.append(control(node))
        return
    for c in node["children"]:
        everything(c, found)


def window(node):
    st = node["states"]
    panels = [c for c in node["children"] if c["role"] == "panel"]
    record = {"kind": "form" if node["role"] == "frame" else node["role"], "title": node["name"],
              "visible": SHOWING in st, "active": ACTIVE in st, "rect": rect(node)}
    if node["role"] == "frame" and len(panels) == 2:
        # A form: its title bar, then the client area with the controls.
        record["client"] = rect(panels[1])
        record["children"] = [control(c) for c in panels[1]["children"]]
    else:
        # GTK's own window (a message box): what it holds, under its title bar.
        record["children"] = []
        for c in node["children"]:
            if c["role"] != "panel":
                everything(c, record["children"])
    return record


def main():
    bus = Bus()
    for line in sys.stdin:
        answer = {"windows": windows(bus, json.loads(line)["pid"])}
        sys.stdout.write(json.dumps(answer, ensure_ascii=False) + "\n")
        sys.stdout.flush()


main()
