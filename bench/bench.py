"""Measures the program against its targets and prints one table (markdown):
figure, target, verdict. Run through bench/run.sh, which builds what this needs.

    bench.py [--runs N] [--cpu-rounds N] [--only startup,size,search,cpu,wait,idle,gauge,faults,native]

Sections:
- startup: launch to main window mapped under Wine, and resident memory
  1.5 s after it, of the program, the bare window, the bare window with
  version 6 of the common controls (as the program has it) and a window with
  the main window's standard controls, in turn, N runs each after one
  unmeasured run, medians and ratios; then N runs of the program with its
  start-up trace on (TXRX_TRACE), the median time of each phase;
- size:    code (everything but resources), resources, whole file, of both;
- search:  TX tick spacing over 50 spacings, bytes per TX tick, RX tick
  spacing over 100 spacings with an echoing peer, and over 30 with the sound
  box unticked and 30 without an echo, on a socat pair;
- cpu:     whole-program CPU time over 10 s during a TX search, an RX search
  without and with an echo, with the sound box ticked (as at start-up), the
  TX search and the RX search with an echo again with it unticked, and idle
  with the pointer resting on "Искать TX", of the program and of the
  busy-wait build in turn (rounds alternate which goes first), and of the
  bare window with the same buttons and manifest with the pointer on its
  "Искать TX"; medians over the rounds;
- wait:    the pre-read wait's overshoot over 200 waits of 200 ms, timed on
  the performance counter (bench/wait_bench.cpp): the program's clock, the
  plain timer with the raised resolution (the fallback), the busy loop;
- idle:    CPU time of each over 30 s idle, both running side by side, the
  pointer away from them;
- gauge:   the gauge benchmarks (host Google Benchmark, GDI under Wine);
- faults:  an RX search whose far end floods the line at 9600 baud with its
  echo off, then echoes: the time until the needle moves (5 floods), beside
  the same with no flood;
  a TX search whose far end stops taking bytes for STALL_SECONDS, three
  times, with its line kept full so that every write waits its bound: the
  longest a click waits for an answer, beside the same search on a line that
  takes its data, and how soon the blocks flow again once the far end reads;
- native:  the native Linux program: launch to main window mapped and
  resident memory, beside a bare GTK window, a GTK window with the main
  window's standard controls and the Windows program under Wine in the same
  run (N runs each, interleaved, medians and ratios), and its start-up
  trace; its CPU during an RX search with an echoing peer; its size beside
  the bare GTK window's.
"""

import argparse
import json
import os
import re
import struct
import subprocess
import sys
import time
from pathlib import Path

import wine_session as ws
import main_window as mw  # noqa: E402  (tests/e2e, on the path wine_session sets)
from wine_session import harness

import native_app  # noqa: E402  (tests/e2e too)

ROOT = ws.ROOT
HOST_GAUGE_BENCH = ROOT / "build" / "bench-host" / "gauge_bench"
WIN_GAUGE_BENCH = ROOT / "build" / "bench-gauge-tools" / "gauge_bench_win.exe"

TX_SPACINGS = 50
RX_SPACINGS = 100
RX_QUIET_SPACINGS = 30
IDLE_SECONDS = 30
CPU_SECONDS = 10
CPU_SETTLE_SECONDS = 2
WAITS = 200
TIMER_GRAIN_MS = 16
FLOODS = 5
FLOOD_SECONDS = 5
STALLS = 3
STALL_SECONDS = 10
NATIVE = native_app.APP
BARE_GTK = ROOT / "build" / "linux" / "bare_window_gtk"
NATIVE_CPU_SECONDS = 20
# Resident memory is read this long after the window maps: start-up work done.
MEMORY_SETTLE_SECONDS = 1.5
CONTROLS_GTK = ROOT / "build" / "linux" / "controls_window_gtk"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, measured, target="", verdict=None):
        mark = "" if verdict is None else ("met" if verdict else "MISSED")
        self.rows.append((figure, measured, target, mark))
        print(f"  {figure}: {measured}" + (f"  [{target}: {mark}]" if target else ""), file=sys.stderr,
              flush=True)

    def markdown(self):
        lines = ["| Figure | Measured | Target | Verdict |", "|---|---|---|---|"]
        lines += [f"| {a} | {b} | {c} | {d} |" for a, b, c, d in self.rows]
        return "\n".join(lines)


def ms(seconds):
    return f"{seconds * 1000:.1f} ms"


# ---------------------------------------------------------------- start-up

def resident_kb(pid):
    """Resident memory of a Linux process (VmRSS), in KB."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for pid {pid}")


class Kind:
    """One program of the start-up rows: how to start it, its window's title,
    and its own process (for its memory)."""

    def __init__(self, name, start, title, pid):
        self.name, self.start, self.title, self.pid = name, start, title, pid


def alternate(kinds, runs):
    """Launch to window mapped (seconds) and resident memory MEMORY_SETTLE_SECONDS
    after it (KB) of each kind, runs times each after one unmeasured run, the
    kinds taking turns in a rotating order so that none always follows the
    same one."""
    watcher = ws.MapWatcher(kinds[0].display)
    times = {k.name: [] for k in kinds}
    memory = {k.name: [] for k in kinds}
    try:
        for run in range(runs + 1):
            turn = run % len(kinds)
            for kind in kinds[turn:] + kinds[:turn]:
                watcher.drain()
                t0 = time.monotonic()
                app = kind.start()
                shown = watcher.wait_mapped(kind.title, 60, alive=app.running)
                time.sleep(MEMORY_SETTLE_SECONDS)
                rss = resident_kb(kind.pid(app))
                if run > 0:  # the first run of each only warms the caches
                    times[kind.name].append(shown - t0)
                    memory[kind.name].append(rss)
                app.wait_window(kind.title).close()
                app.wait_exit(30)
                time.sleep(0.3)
    finally:
        watcher.close()
    return times, memory


def spread_ms(v):
    return f"runs {min(v) * 1000:.0f} to {max(v) * 1000:.0f} ms"


def mb(kb_values):
    return f"{ws.median(kb_values) / 1024:.1f} MB"


def startup_rows(table, kinds, times, memory, program, yardsticks, goals, runs, label=""):
    """Rows of start-up and memory: each kind's medians, then the program's
    ratios to each yardstick; goals maps (yardstick, "time"|"memory") to the
    highest ratio allowed."""
    for kind in kinds:
        table.add(f"{label}Start-up, {kind.title_text} (median of {runs})",
                  f"{ms(ws.median(times[kind.name]))} ({spread_ms(times[kind.name])}); "
                  f"resident memory {mb(memory[kind.name])} "
                  f"({min(memory[kind.name]) / 1024:.1f} to {max(memory[kind.name]) / 1024:.1f})")
    p_time, p_mem = ws.median(times[program]), ws.median(memory[program])
    for name, what in yardsticks:
        r_time = p_time / ws.median(times[name])
        r_mem = p_mem / ws.median(memory[name])
        extra = f" (+{(p_time - ws.median(times[name])) * 1000:.0f} ms)"
        goal = goals.get((name, "time"))
        table.add(f"{label}Start-up ratio program / {what}", f"{r_time:.2f}{extra}",
                  f"at most {goal}" if goal else "", r_time <= goal if goal else None)
        goal = goals.get((name, "memory"))
        table.add(f"{label}Memory ratio program / {what}",
                  f"{r_mem:.2f} (+{(p_mem - ws.median(memory[name])) / 1024:.1f} MB)",
                  f"at most {goal}" if goal else "", r_mem <= goal if goal else None)


def wine_kind(session, name, exe, title, title_text):
    kind = Kind(name, lambda: session.launch(exe), title, lambda app: app.pid)
    kind.display, kind.title_text = session.display, title_text
    return kind


def startup(session, table, runs):
    kinds = [wine_kind(session, "program", ws.PROGRAM, ws.PROGRAM_TITLE, "program"),
             wine_kind(session, "bare", ws.BARE, ws.BARE_TITLE, "bare window"),
             wine_kind(session, "bare_v6", ws.BARE_V6, ws.BARE_TITLE, "bare window with common controls 6"),
             wine_kind(session, "controls", ws.BARE_CONTROLS, ws.BARE_TITLE,
                       "window with the main window's standard controls (common controls 6)")]
    times, memory = alternate(kinds, runs)
    startup_rows(table, kinds, times, memory, "program",
                 [("bare", "bare window"), ("bare_v6", "bare window with common controls 6"),
                  ("controls", "window with the same standard controls")],
                 {("bare_v6", "time"): 1.2}, runs)
    trace_rows(table, "Windows program under Wine", trace_runs(
        lambda: session.launch(ws.PROGRAM), ws.PROGRAM_TITLE, session.display, runs, WINE_CLOCK))


# ---------------------------------------------------------------- start-up trace

TRACE_LINE = re.compile(r"^txrx-trace (\d+\.\d+) (.+?)\r?$", re.M)


# The clock the program's trace runs on: Linux's monotonic one natively, the
# performance counter under Wine, which Wine takes from the raw monotonic clock.
NATIVE_CLOCK = time.CLOCK_MONOTONIC
WINE_CLOCK = time.CLOCK_MONOTONIC_RAW


def trace_runs(start, title, display, runs, clock):
    """The program started runs times with its start-up trace on (TXRX_TRACE):
    per run, [(phase, seconds since launch)], the bench's own "mapped" (X
    MapNotify) among them; clock is the one the program's trace runs on."""
    watcher = ws.MapWatcher(display)
    out = []
    os.environ["TXRX_TRACE"] = "1"
    try:
        for run in range(runs + 1):
            watcher.drain()
            start_of = time.clock_gettime(clock)
            t0 = time.monotonic()
            app = start()
            shown = watcher.wait_mapped(title, 60, alive=app.running)
            time.sleep(MEMORY_SETTLE_SECONDS)
            app.wait_window(title).close()
            app.wait_exit(30)
            found = TRACE_LINE.findall((app.cwd / "stderr.txt").read_text(errors="replace"))
            if not found:
                raise RuntimeError("the program printed no start-up trace")
            marks = [(phase, float(t) - start_of) for t, phase in found]
            marks.append(("window mapped, seen by the X server", shown - t0))
            marks.sort(key=lambda m: m[1])
            if run > 0:
                out.append(marks)
            time.sleep(0.3)
    finally:
        del os.environ["TXRX_TRACE"]
        watcher.close()
    return out


def trace_rows(table, what, runs):
    """One row per phase, in the order of the first run: its median time since
    launch and the median step from the phase before."""
    order = [phase for phase, _ in runs[0]]
    table.add(f"Start-up phases, {what} (medians of {len(runs)} traced runs)", "since launch / step")
    before = None
    for phase in order:
        at = [dict(r)[phase] for r in runs if phase in dict(r)]
        steps = []
        for r in runs:
            names = [p for p, _ in r]
            if before is None or phase not in names or before not in names:
                continue
            steps.append(dict(r)[phase] - dict(r)[before])
        step = f" / +{ws.median(steps) * 1000:.1f} ms" if steps else ""
        table.add(f"&nbsp;&nbsp;{phase}", f"{ws.median(at) * 1000:.1f} ms{step}")
        before = phase


# ---------------------------------------------------------------- size

def pe_sections(path):
    """(name, raw size, is code) of each section of a PE file."""
    data = Path(path).read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    sections = []
    for i in range(count):
        entry = data[table + 40 * i:table + 40 * (i + 1)]
        name = entry[:8].rstrip(b"\0").decode()
        raw_size = struct.unpack_from("<I", entry, 16)[0]
        flags = struct.unpack_from("<I", entry, 36)[0]
        sections.append((name, raw_size, bool(flags & 0x20)))
    return sections


def size_split(path):
    """Whole file, resources (.rsrc), code (everything else), machine code (.text) in bytes."""
    whole = Path(path).stat().st_size
    sections = pe_sections(path)
    resources = sum(size for name, size, _ in sections if name == ".rsrc")
    text = sum(size for _, size, is_code in sections if is_code)
    return whole, resources, whole - resources, text


def kb(n):
    return f"{n / 1024:.1f} KB"


def size(table):
    pw, pr, pc, pt = size_split(ws.PROGRAM)
    bw, br, bc, bt = size_split(ws.BARE)
    table.add("Size, program: code (all but resources)", f"{kb(pc)} ({pc} B)", f"at most 2 x bare = {kb(2 * bc)}",
              pc <= 2 * bc)
    table.add("Size, program: resources", f"{kb(pr)} ({pr} B)")
    table.add("Size, program: whole file", f"{kb(pw)} ({pw} B)", "at most 300 KB", pw <= 300 * 1024)
    table.add("Size, program: machine code (.text)", f"{kb(pt)}")
    table.add("Size, bare window: code / resources / whole", f"{kb(bc)} / {kb(br)} / {kb(bw)}")
    table.add("Size, bare window: machine code (.text)", f"{kb(bt)}")


# ---------------------------------------------------------------- search timing

def spacings(bursts):
    return [b.start - a.start for a, b in zip(bursts, bursts[1:])]


def spacing_range(gaps):
    return (f"{min(gaps) * 1000:.1f} to {max(gaps) * 1000:.1f}; 5th-95th percentile "
            f"{ws.percentile(gaps, 5) * 1000:.1f} to {ws.percentile(gaps, 95) * 1000:.1f}")


def search(session, table):
    pair = session.serial_pair("COM5")
    app = session.launch(ws.PROGRAM)
    main = app.wait_window(ws.PROGRAM_TITLE)
    session.start_search(main, "COM5", ws.SEARCH_TX)
    tx = pair.peer.wait_bursts(TX_SPACINGS + 1, timeout=(TX_SPACINGS + 10) * 0.8 + 20, gap=0.3)
    main.click_client(*ws.STOP)
    time.sleep(1.5)  # a tick in progress finishes first

    def rx_run(spacings_wanted, echo):
        pair.peer.set_echo(echo)
        pair.peer.clear()
        main.click_client(*ws.SEARCH_RX)
        bursts = pair.peer.wait_bursts(spacings_wanted + 1, timeout=spacings_wanted * 0.5 + 20, gap=0.1)
        main.click_client(*ws.STOP)
        time.sleep(1)
        return bursts

    # RX without an echo (the gauge at rest), with one (the gauge stepping and,
    # with the sound box ticked as at start-up, the sound played at each step),
    # and with one but the sound box unticked.
    quiet = rx_run(RX_QUIET_SPACINGS, echo=False)
    rx = rx_run(RX_SPACINGS, echo=True)
    main.click_client(*ws.SOUND_BOX)
    ws.poll_sound_box(session, checked=False)
    silent = rx_run(RX_QUIET_SPACINGS, echo=True)
    main.close()
    app.wait_exit(30)

    gaps = spacings(tx)
    spread = max(gaps) - min(gaps)
    table.add(f"TX tick spacing, median over {len(gaps)}", ms(ws.median(gaps)))
    table.add("TX tick spacing, spread (max - min)",
              f"{ms(spread)} ({min(gaps) * 1000:.1f} to {max(gaps) * 1000:.1f}; "
              f"5th-95th percentile {(ws.percentile(gaps, 95) - ws.percentile(gaps, 5)) * 1000:.1f} ms)",
              f"within {TIMER_GRAIN_MS} ms", spread * 1000 <= TIMER_GRAIN_MS)
    sizes = sorted({len(b.data) for b in tx})
    zero = all(b.data == bytes(len(b.data)) for b in tx)
    table.add(f"Bytes per TX tick ({len(tx)} ticks)", f"{', '.join(map(str, sizes))}"
              + ("" if zero else " (not all zero bytes)"), "exactly 325, all 0x00", sizes == [325] and zero)
    # The target applies to RX ticks as such; each case shows what the gauge
    # and the sound add to them.
    for bursts, what in [(rx, "echoing peer, sound box ticked (as at start-up)"),
                         (silent, "echoing peer, sound box unticked"), (quiet, "no echo (gauge at rest)")]:
        gaps = spacings(bursts)
        med = ws.median(gaps)
        table.add(f"RX tick spacing, median over {len(gaps)}, {what}", f"{ms(med)} ({spacing_range(gaps)})",
                  "200 to 215 ms", 0.200 <= med <= 0.215)
    probes = sum(b.data == b"12345" for b in rx)
    table.add("RX ticks that wrote exactly \"12345\"", f"{probes} of {len(rx)}")


# ---------------------------------------------------------------- whole-program CPU

# The sound box is ticked at start-up: the searches play their sounds (under
# Wine without an audio device, see docs/benchmarks.md), then the same
# searches with it unticked.
CPU_CASES = [
    ("tx", "CPU during a TX search, sound box ticked (as at start-up)", 1.0),
    ("rx", "CPU during an RX search, no echo", 3.0),
    ("rx_echo", "CPU during an RX search with the echo (gauge stepping, sound box ticked)", 3.0),
    ("tx_silent", "CPU during a TX search, sound box unticked", 2.0),
    ("rx_echo_silent", "CPU during an RX search with the echo (gauge stepping, sound box unticked)", 3.0),
    ("hover", "CPU idle, pointer resting on \"Искать TX\"", None),
]


def cpu_share(pid):
    """Share of one core the process uses over CPU_SECONDS, after letting it settle."""
    time.sleep(CPU_SETTLE_SECONDS)
    before = ws.cpu_seconds(pid)
    time.sleep(CPU_SECONDS)
    return (ws.cpu_seconds(pid) - before) / CPU_SECONDS


def cpu_cases(session, pair, exe, out):
    """One run of every case on one build; the pointer rests away from the
    window during the searches, since over a button Wine's button works too."""
    app = session.launch(exe)
    main = app.wait_window(ws.PROGRAM_TITLE)
    ws.check_is_program(app.pid, exe)
    x, y = main.client_origin()
    pair.peer.set_echo(False)
    pair.peer.clear()
    session.start_search(main, "COM5", ws.SEARCH_TX)
    session.pointer_away()
    out["tx"].append(cpu_share(app.pid))
    main.click_client(*ws.STOP)
    time.sleep(1.5)  # a tick in progress finishes first
    for case, echo in [("rx", False), ("rx_echo", True)]:
        pair.peer.set_echo(echo)
        pair.peer.clear()
        main.click_client(*ws.SEARCH_RX)
        session.pointer_away()
        out[case].append(cpu_share(app.pid))
        if echo and pair.peer.received().count(b"12345") < CPU_SECONDS:
            raise RuntimeError("the RX search with the echo sent too few probes")
        main.click_client(*ws.STOP)
        time.sleep(1)
    main.click_client(*ws.SOUND_BOX)
    ws.poll_sound_box(session, checked=False)
    pair.peer.set_echo(False)
    main.click_client(*ws.SEARCH_TX)
    session.pointer_away()
    out["tx_silent"].append(cpu_share(app.pid))
    main.click_client(*ws.STOP)
    time.sleep(1.5)
    pair.peer.set_echo(True)
    pair.peer.clear()
    main.click_client(*ws.SEARCH_RX)
    session.pointer_away()
    out["rx_echo_silent"].append(cpu_share(app.pid))
    main.click_client(*ws.STOP)
    time.sleep(1)
    pair.peer.set_echo(False)
    rest_on_button(session, x, y)
    out["hover"].append(cpu_share(app.pid))
    main.close()
    app.wait_exit(30)


def rest_on_button(session, x, y):
    """Brings the pointer onto "Искать TX" of the window whose client area starts
    at x, y from outside the window. Straight from another of its buttons it may
    go unnoticed: Wine keeps tracking the first button until it sees the pointer
    gone, and the second asks for no tracking while any is under way."""
    session.pointer_away()
    time.sleep(1)
    session.display.xdotool("mousemove", x + ws.SEARCH_TX[0], y + ws.SEARCH_TX[1])


def bare_hover(session, out):
    app = session.launch(ws.BARE_BUTTONS)
    window = app.wait_window(ws.BARE_TITLE)
    ws.check_is_program(app.pid, ws.BARE_BUTTONS)
    rest_on_button(session, *window.client_origin())
    out.append(cpu_share(app.pid))
    session.pointer_away()
    window.close()
    app.wait_exit(30)


def pct(share):
    return f"{share * 100:.1f} %"


def cpu(session, table, rounds):
    pair = session.serial_pair("COM5")
    builds = [("program", ws.PROGRAM), ("busy", ws.BUSY_WAIT)]
    runs = {name: {case: [] for case, _, _ in CPU_CASES} for name, _ in builds}
    bare = []
    for r in range(rounds):
        for name, exe in builds if r % 2 == 0 else builds[::-1]:
            cpu_cases(session, pair, exe, runs[name])
        bare_hover(session, bare)
    spread = lambda v: ", ".join(pct(x) for x in v)  # noqa: E731
    for case, figure, goal in CPU_CASES:
        p, b = (ws.median(runs[name][case]) for name in ("program", "busy"))
        measured = f"{pct(p)} (runs {spread(runs['program'][case])}); busy-wait build {pct(b)}"
        if case != "hover":
            table.add(f"{figure}, program (median of {rounds} x {CPU_SECONDS} s)", measured,
                      f"at most {goal:g} % of one core", p * 100 <= goal)
            continue
        measured += f"; bare window with the same buttons {pct(ws.median(bare))} (runs {spread(bare)})"
        # The yardstick's own runs spread by a percent of a core or so: the
        # program's median is held to the highest of them.
        table.add(f"{figure}, program (median of {rounds} x {CPU_SECONDS} s)", measured,
                  "no more than the bare window's highest run", p <= max(bare))


# ---------------------------------------------------------------- pre-read wait

def wait(session, table):
    for mode, what in [("best", "the program's clock"),
                       ("plain", "plain timer with 1 ms resolution (the fallback)"),
                       ("busy", "busy loop (the busy-wait build)")]:
        out = session.wine.wine(ws.WAIT_BENCH, mode, str(WAITS), "200000", timeout=WAITS * 0.3 + 60).stdout.decode()
        m = dict(re.findall(r"(\w+)=([\w.]+)", out))
        if "median_us" not in m:
            raise RuntimeError(f"wait_bench printed no figures: {out!r}")
        med, top, p95 = (float(m[k]) / 1000 for k in ("median_us", "max_us", "p95_us"))
        if mode == "best":
            what += f" ({'high-resolution timer' if m['high_resolution'] == '1' else 'no high-resolution timer'})"
        figure = f"Pre-read wait overshoot over {WAITS} waits of 200 ms, {what}"
        measured = f"median {med:.3f} ms, max {top:.2f} ms (95th percentile {p95:.2f} ms)"
        if mode == "best":
            table.add(figure, measured, "median at most 1 ms, max at most 3 ms", med <= 1 and top <= 3)
        else:
            table.add(figure, measured)


# ---------------------------------------------------------------- idle

def idle(session, table):
    apps = {}
    for name, exe, title in [("program", ws.PROGRAM, ws.PROGRAM_TITLE), ("bare", ws.BARE, ws.BARE_TITLE)]:
        app = session.launch(exe)
        app.wait_window(title)
        ws.check_is_program(app.pid, exe)
        apps[name] = (app, title)
    # Idle means the pointer rests away from both windows: over a push button
    # Wine's version 6 button keeps working (the cpu section's last rows).
    session.pointer_away()
    time.sleep(3)  # start-up work done
    before = {name: ws.cpu_seconds(app.pid) for name, (app, _) in apps.items()}
    time.sleep(IDLE_SECONDS)
    used = {name: ws.cpu_seconds(app.pid) - before[name] for name, (app, _) in apps.items()}
    table.add(f"Idle CPU over {IDLE_SECONDS} s, program", ms(used["program"]), "no more than the bare window",
              used["program"] <= used["bare"])
    table.add(f"Idle CPU over {IDLE_SECONDS} s, bare window", ms(used["bare"]))
    for app, title in apps.values():
        app.wait_window(title).close()
        app.wait_exit(30)


# ---------------------------------------------------------------- gauge

def gauge(session, table):
    out = subprocess.run([str(HOST_GAUGE_BENCH), "--benchmark_format=json"], capture_output=True, check=True)
    for b in json.loads(out.stdout)["benchmarks"]:
        name = {"BM_ValueChangePortable": "Gauge value change, portable part (host)",
                "BM_Reduce4x4": "Gauge 4 x 4 reduction (host)"}.get(b["name"], b["name"])
        table.add(name, f"{b['real_time']:.1f} {b['time_unit'].replace('us', 'µs')}")
    text = session.wine.wine(WIN_GAUGE_BENCH, timeout=300).stdout.decode(errors="replace")
    for label, figure in [("background draw", "Gauge full background, GDI under Wine"),
                          ("value change", "Gauge value change, GDI under Wine")]:
        m = re.search(rf"{label}.*?median\s+([\d.]+) us\s+best\s+([\d.]+) us\s+\((\d+) runs\)", text)
        if not m:
            raise RuntimeError(f"gauge_bench_win printed no {label!r}: {text}")
        table.add(figure, f"{m.group(1)} µs median, {m.group(2)} µs best ({m.group(3)} runs)")


# ---------------------------------------------------------------- faults

def quick_poll(predicate, timeout, what):
    # Every 20 ms: looking more often takes CPU from the program on two cores.
    return harness.poll(predicate, timeout, what, interval=0.02)


def click_answers(main, seconds):
    """Clicks the sound box again and again for a stretch of time; the seconds
    each click waited until the box showed it."""
    box = mw.fast_look(main, (mw.SOUND_BOX[0], mw.SOUND_BOX[1], 16, mw.SOUND_BOX[3]))
    answers = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        before = box()
        clicked = time.monotonic()
        main.click_client(*ws.SOUND_BOX)
        quick_poll(lambda: box() != before, 60, "the sound box to toggle")
        answers.append(time.monotonic() - clicked)
        time.sleep(0.1)
    return answers


def echo_delays(pair, gauge, flood_seconds):
    """Times from the far end starting to echo to the needle's first step,
    each after flood_seconds of noise at 9600 baud (0: a quiet line)."""
    delays = []
    for _ in range(FLOODS):
        pair.peer.set_echo(False)
        time.sleep(1.5)  # the needle falls back at the first tick without the echo
        resting = gauge()
        sent, start = 0, time.monotonic()
        while time.monotonic() - start < flood_seconds:
            pair.peer.send(b"U" * 96)
            sent += 96
            time.sleep(max(0.0, start + sent / 960 - time.monotonic()))
        pair.peer.set_echo(True)
        echoing = time.monotonic()
        quick_poll(lambda: gauge() != resting, 60, "the needle to move")
        delays.append(time.monotonic() - echoing)
    return delays


def faults(session, table):
    pair = session.serial_pair("COM5")
    app = session.launch(ws.PROGRAM)
    main = app.wait_window(ws.PROGRAM_TITLE)
    session.start_search(main, "COM5", ws.SEARCH_RX)
    gauge = mw.fast_look(main, mw.GAUGE)
    # Either way the first RX tick after the echo begins sends a probe that
    # comes back and the second one reads it; the needle steps at the gauge's
    # next 25 ms tick, which may have to wait for one more RX tick.
    quiet = echo_delays(pair, gauge, 0)
    flooded = echo_delays(pair, gauge, FLOOD_SECONDS)
    table.add(f"Echo after {FLOOD_SECONDS} s of noise at 9600 baud: noise's end to the needle's first step "
              f"({FLOODS} floods)", f"{ms(ws.median(flooded))} median ({ms(min(flooded))} to {ms(max(flooded))})",
              "at most one RX tick (205 ms) more than below", max(flooded) <= max(quiet) + 0.205)
    table.add(f"Echo on a quiet line: its start to the needle's first step ({FLOODS} times)",
              f"{ms(ws.median(quiet))} median ({ms(min(quiet))} to {ms(max(quiet))})")

    main.click_client(*ws.STOP)
    time.sleep(1)
    main.click_client(*ws.SEARCH_TX)
    pair.peer.wait_bursts(2, timeout=10, gap=0.3)
    steady = click_answers(main, 4)
    stalled, flowing = [], []
    for _ in range(STALLS):
        # The far end stops; each write waits its bound and is given up, the
        # port let go and opened again at the next step, with no click.
        with mw.StoppedFarEnd(pair) as far:
            stalled += click_answers(main, STALL_SECONDS)
        flowing.append(far.blocks_flow_after(bytes(325)))
        time.sleep(1)
    main.close()
    app.wait_exit(30)
    table.add(f"Stalled line, TX search: longest wait of a click for its answer ({len(stalled)} clicks, "
              f"{STALLS} stalls of {STALL_SECONDS} s)", f"{ms(max(stalled))} ({ms(max(stalled) - max(steady))} more "
              "than below)", "at most 2 s", max(stalled) <= 2)
    table.add(f"Same TX search, line taking its data: longest wait of a click ({len(steady)} clicks)",
              ms(max(steady)))
    table.add(f"Stalled line, TX search: far end reading again to a whole block arriving ({STALLS} times)",
              f"{ms(ws.median(flowing))} median ({ms(min(flowing))} to {ms(max(flowing))})", "at most 2 s",
              max(flowing) <= 2)


# ---------------------------------------------------------------- native

def elf_sections(path):
    """{name: size} of an ELF file's sections, from binutils' size."""
    out = subprocess.run(["size", "-A", str(path)], capture_output=True, text=True, check=True).stdout
    return {m.group(1): int(m.group(2)) for m in re.finditer(r"^(\.\S+)\s+(\d+)", out, re.M)}


def native(session, table, runs):
    counter = iter(range(1, 10 ** 6))

    def launch(exe, *args):
        # No accessibility bus: the program as timed, with nothing asking its tree.
        return native_app.NativeApp(session.display, None, exe, args,
                                    ws.BENCH_BUILD / "runs" / f"native-{next(counter)}")

    # Start-up and memory: the native program, the bare GTK window, the GTK
    # window with the same standard controls and the Windows program under
    # Wine, taking turns.
    def kind(name, start, title, title_text, pid):
        k = Kind(name, start, title, pid)
        k.display, k.title_text = session.display, title_text
        return k

    kinds = [kind("native", lambda: launch(NATIVE), ws.PROGRAM_TITLE, "native program", lambda a: a.program_pid()),
             kind("bare_gtk", lambda: launch(BARE_GTK), ws.BARE_TITLE, "bare GTK window",
                  lambda a: a.program_pid()),
             kind("controls_gtk", lambda: launch(CONTROLS_GTK), ws.BARE_TITLE,
                  "GTK window with the main window's standard controls", lambda a: a.program_pid()),
             kind("wine", lambda: session.launch(ws.PROGRAM), ws.PROGRAM_TITLE, "Windows program under Wine",
                  lambda a: a.pid)]
    times, memory = alternate(kinds, runs)
    startup_rows(table, kinds, times, memory, "native",
                 [("bare_gtk", "bare GTK window"), ("controls_gtk", "GTK window with the same standard controls")],
                 {("bare_gtk", "time"): 1.4, ("bare_gtk", "memory"): 1.5}, runs, label="Native: ")
    n, w = ws.median(times["native"]), ws.median(times["wine"])
    table.add("Native: start-up ratio native / Wine", f"{n / w:.2f}", "below 1", n / w < 1)
    trace_rows(table, "native program", trace_runs(lambda: launch(NATIVE), ws.PROGRAM_TITLE, session.display, runs,
                                                         NATIVE_CLOCK))

    # CPU during an RX search with an echo, the port picked with the keyboard.
    pair = harness.SerialPair("NATIVE5", ws.BENCH_BUILD / "pty")
    session.pairs.append(pair)
    app = launch(NATIVE, "--device", pair.app_side)
    main = app.wait_window(ws.PROGRAM_TITLE)
    # A --device path is listed first, and the first item is picked at start-up.
    main.click_client(*ws.PORT_BOX)
    time.sleep(0.5)
    pair.peer.set_echo(True)
    main.click_client(*ws.SEARCH_RX)
    pair.peer.wait_bursts(5, timeout=20, gap=0.1)
    time.sleep(2)
    pid = app.program_pid()
    before, t0 = ws.cpu_seconds(pid), time.monotonic()
    time.sleep(NATIVE_CPU_SECONDS)
    share = (ws.cpu_seconds(pid) - before) / (time.monotonic() - t0)
    ticks = len(pair.peer.bursts(0.1))
    main.click_client(*ws.STOP)
    time.sleep(1)
    main.close()
    app.wait_exit(30)
    table.add(f"Native CPU during an RX search with an echo, over {NATIVE_CPU_SECONDS} s",
              f"{share * 100:.1f} % of a core ({ticks} ticks seen)", "at most 3 %", share <= 0.03)

    # Size: the file as shipped (stripped), beside the bare GTK window.
    whole, bare = NATIVE.stat().st_size, BARE_GTK.stat().st_size
    sections = elf_sections(NATIVE)
    table.add("Native size, program: whole file (stripped)", f"{kb(whole)} ({whole} B)", "under 1 MB",
              whole < 1024 * 1024)
    table.add("Native size, program: machine code (.text) / read-only data with the resources (.rodata)",
              f"{kb(sections.get('.text', 0))} / {kb(sections.get('.rodata', 0))}")
    table.add("Native size, bare GTK window: whole file", f"{kb(bare)} ({bare} B)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--cpu-rounds", type=int, default=3)
    parser.add_argument("--only", default="startup,size,search,cpu,wait,idle,gauge,faults,native")
    args = parser.parse_args()
    wanted = args.only.split(",")
    table = Table()
    if "size" in wanted:
        size(table)
    with ws.Session() as session:
        for name, step in [("startup", lambda: startup(session, table, args.runs)),
                           ("search", lambda: search(session, table)),
                           ("cpu", lambda: cpu(session, table, args.cpu_rounds)),
                           ("wait", lambda: wait(session, table)),
                           ("idle", lambda: idle(session, table)),
                           ("gauge", lambda: gauge(session, table)),
                           ("faults", lambda: faults(session, table)),
                           ("native", lambda: native(session, table, args.runs))]:
            if name in wanted:
                print(f"bench: {name} ...", file=sys.stderr, flush=True)
                step()
    print(table.markdown())


if __name__ == "__main__":
    main()
