"""Soak run: the program under Wine runs an RX search against an echoing peer
(so the gauge steps all the time) while procstat samples its handle count,
GDI and USER object counts and memory. They must stay flat.

    soak.py [SECONDS] [--every S] [--warmup S]

Samples are taken every S seconds for SECONDS after the warm-up. Prints the
first and last value of each figure, its range, and its growth against a
generous limit, then PASS or FAIL (exit status 0 or 1). Nothing here judges
timing.

Growth is that of the floor: the lowest value of the last quarter of the
samples less the lowest of the first quarter. Memory swings by a drawing
buffer or two (about 850 KB each) with the moment a sample hits, and a
handle or two come and go with the sound; a leak lifts the floor.
"""

import argparse
import sys
import time

import wine_session as ws

# Growth of the floor allowed from the first to the last quarter of the run.
LIMITS = {"handles": 5, "gdi": 5, "user": 5, "memory_kb": 2048}


def floor_growth(values):
    quarter = max(1, len(values) // 4)
    return min(values[-quarter:]) - min(values[:quarter])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("seconds", type=float, nargs="?", default=3600)
    parser.add_argument("--every", type=float, default=5)
    parser.add_argument("--warmup", type=float, default=10)
    args = parser.parse_args()

    log = ws.BENCH_BUILD / "soak-procstat.txt"
    with ws.Session() as session:
        # The GDI and handle counts under Wine are stand-ins: check that they
        # follow objects made and freed before trusting them.
        check = session.wine.wine(ws.PROCSTAT, "--self-test", check=False)
        if check.returncode != 0:
            print("soak: FAIL, procstat --self-test: " + check.stdout.decode(errors="replace").strip())
            return 1
        pair = session.serial_pair("COM5")
        pair.peer.set_echo(True)
        app = session.launch(ws.PROGRAM)
        main_window = app.wait_window(ws.PROGRAM_TITLE)
        session.start_search(main_window, "COM5", ws.SEARCH_RX)
        pair.peer.wait_bytes(5, timeout=20)
        time.sleep(args.warmup)  # first gauge pictures, first sounds, caches filled
        pair.peer.clear()
        sampler = session.procstat("txrx-finder.exe", args.every, log)
        time.sleep(args.seconds)
        time.sleep(min(args.every, 5) / 2)  # the last sample is in
        last_probe_age = time.monotonic() - pair.peer.chunks()[-1][0] if pair.peer.chunks() else None
        probes = pair.peer.bursts(gap=0.1)
        still_running = app.running()
        main_window.close()
        exit_code = app.wait_exit(30)
        sampler.wait(30)

    rows = ws.parse_procstat(log.read_text(errors="replace"))
    if len(rows) < 2:
        print(f"soak: FAIL, only {len(rows)} sample(s) in {log}")
        return 1
    figures = {
        "handles": [r["handles"] for r in rows],
        "gdi": [ws.gdi_and_user(r)[0] for r in rows],
        "user": [ws.gdi_and_user(r)[1] for r in rows],
        "memory_kb": [r["working_set_kb"] for r in rows],
    }
    gdi_label = "GDI objects" + (" (GDI handle table)" if rows[0]["gdi"] <= 0 else "")
    user_label = "USER objects" + (" (windows)" if rows[0]["user"] <= 0 else "")
    labels = {"handles": "Handles", "gdi": gdi_label, "user": user_label, "memory_kb": "Memory, working set (KB)"}

    print(f"soak: RX search with an echoing peer, {args.seconds:.0f} s after a {args.warmup:.0f} s warm-up, "
          f"{len(rows)} samples every {args.every:g} s (all in {log.relative_to(ws.ROOT)})")
    print("| Figure | First | Last | Min to max | Floor growth | Allowed | Verdict |")
    print("|---|---|---|---|---|---|---|")
    ok = True
    for key, values in figures.items():
        growth = floor_growth(values)
        flat = min(values) >= 0 and growth <= LIMITS[key]
        ok &= flat
        print(f"| {labels[key]} | {values[0]:.0f} | {values[-1]:.0f} | {min(values):.0f} to {max(values):.0f} | "
              f"{growth:+.0f} | {LIMITS[key]} | {'flat' if flat else 'GROWS'} |")

    matched = sum(b.data == b"12345" for b in probes)
    alive = still_running and last_probe_age is not None and last_probe_age < 5
    print(f"soak: {len(probes)} RX probes sent during the samples, {matched} exactly \"12345\"; "
          f"program {'still searching' if alive else 'NOT searching'} at the end; "
          f"closed with exit code {exit_code}")
    ok &= alive and matched == len(probes) and exit_code == 0
    print("soak: PASS" if ok else "soak: FAIL")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
