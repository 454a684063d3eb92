#!/usr/bin/env python3
"""Fails when a project include points up a layer or closes a cycle.

The layers, top to bottom: the program (app/) -> feature folders (serial/,
gauge/, help/) -> elements/ -> platform/ interfaces -> one folder per system
(platform/win32/, platform/linux/). A file may include its own folder and the
folders this table lets it; the entry files (app/main*.cpp) alone may also
reach a system's folder, since they build the platform. Tests, benchmarks and
tools are outside the layers.

Usage: check_layers.py [project root]; prints each offence, exits 1 on any.
"""
import os
import re
import sys

MAY_INCLUDE = {
    "app": {"app", "serial", "gauge", "help", "elements", "platform"},
    "serial": {"serial", "elements", "platform"},
    "gauge": {"gauge", "elements", "platform"},
    "help": {"help", "elements", "platform"},
    "elements": {"elements", "platform"},
    "platform": {"platform"},
    "platform/win32": {"platform", "platform/win32"},
    "platform/linux": {"platform", "platform/linux"},
}
SYSTEMS = {"platform/win32", "platform/linux"}
UNCHECKED = ("tests/", "bench/", "tools/", "build", "resources/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    folder = os.path.dirname(path)
    return folder if folder in MAY_INCLUDE else None


def main(root):
    sources = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames if not d.startswith(".")]
        for name in filenames:
            if name.endswith((".h", ".cpp", ".c")):
                rel = os.path.normpath(os.path.join(rel_dir, name))
                if not rel.startswith(UNCHECKED):
                    sources.append(rel)
    offences = []
    graph = {}
    for src in sorted(sources):
        with open(os.path.join(root, src), encoding="utf-8", errors="replace") as f:
            includes = INCLUDE.findall(f.read())
        graph[src] = [i for i in includes if os.path.exists(os.path.join(root, i))]
        layer = layer_of(src)
        if layer is None:
            offences.append(f"{src}: in no layer; add its folder to tools/check_layers.py")
            continue
        allowed = set(MAY_INCLUDE[layer])
        if re.fullmatch(r"app/main[^/]*\.cpp", src):
            allowed |= SYSTEMS
        for inc in includes:
            target = layer_of(inc)
            if target is None or target not in allowed:
                offences.append(f"{src}: includes {inc}, which {layer}/ may not reach")
    # Include cycles among the project's own files.
    state = {}

    def visit(node, stack):
        state[node] = "open"
        for nxt in graph.get(node, []):
            if state.get(nxt) == "open":
                cycle = stack[stack.index(nxt):] + [nxt] if nxt in stack else [node, nxt]
                offences.append("include cycle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt, stack + [nxt])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    for o in offences:
        print("check_layers:", o)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
