#!/usr/bin/env python3
"""Calls each function of the module many times with a typical and a failing document
and reports the process's resident memory before and after: nothing may grow.

    bash scripts/build_rev WORKTREE build/mod
    PYTHONPATH=build/mod python3 scripts/soak.py [--calls N] [FUNCTION ...]

The first line puts the module of the working tree into build/mod. N calls per
document (default 100,000); every function, or those named.

Each function is warmed up first (allocator pools, the interpreter's own caches), then
called N times with its typical document and N times with a failing one (a reading
error, MemoryError, or a broken invariant where the function has one). The resident
set size comes from /proc/self/statm. Exit status 1 when any function's memory grew
by more than the allowed slack.
"""

import argparse
import contextlib
import json
import os
import sys
import time

import _velmora

# Growth tolerated per function, KiB: the allocator may keep a few pages more after a
# burst, but a leak of even 16 bytes per call would show as 1.5 MiB per 100,000 calls.
SLACK_KIB = 512

BOX = {
    "shape_type": 1, "inlet_type": 10, "span": 4, "rise": 4, "roughness_n": 0.013, "length": 100,
    "entrance_loss_coeff": 0.5, "exit_loss_coeff": 1, "z_down": 100, "z_up": 100.5, "tw_wsel": 100,
    "units": "USCustomary", "q_values": [20, 40, 64],
}
BRIDGE = {
    "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "tw_wsel": 2, "num_piers": 2, "pier_width": 1,
    "units": "Metric", "q_values": [5, 20, 40],
}
SECTION = {"x": [0, 0, 10, 10], "y": [5, 0, 0, 5], "n_stations": [0], "n_values": [0.03], "unit_system": "Metric"}
STEADY = {
    "cross_sections": [{**SECTION, "station": 100}, {**SECTION, "station": 0}],
    "flow_rate": 10, "regime": 0, "downstream_wsel": 1.5,
}
UNSTEADY = {
    "cross_sections": [{**SECTION, "station": 100}, {**SECTION, "station": 0}],
    "initial_wsel": [1.5, 1.5], "initial_q": [10, 10], "dt": 60, "num_steps": 3,
    "upstream_q_hydrograph": [10, 10, 10, 10], "downstream_wsel_hydrograph": [1.5, 1.5, 1.5, 1.5],
}

# (function, typical document, failing document); the failing ones end in ValueError
# (missing fields, a syntax fault), MemoryError or the panic exception.
CASES = [
    ("compute_culvert_rating_curve_json", json.dumps(BOX), json.dumps({**BOX, "num_barrels": 2**31 - 1})),
    ("compute_bridge_rating_curve_json", json.dumps(BRIDGE), '{"q_values": [1, 2,'),
    ("solve_steady_json", json.dumps(STEADY), json.dumps({"flow_rate": 10})),
    ("solve_unsteady_json", json.dumps(UNSTEADY), json.dumps({"cross_sections": []})),
]


def rss_kib():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * (os.sysconf("SC_PAGE_SIZE") // 1024)


def call(function, text):
    try:
        function(text)
        return "result"
    except BaseException as e:  # the panic exception derives from BaseException only
        if isinstance(e, (KeyboardInterrupt, SystemExit)):
            raise
        return type(e).__name__


def soak(name, typical, failing, calls):
    # The unsteady run writes its step lines through sys.stdout: into /dev/null while
    # the loops run (a file, not a growing buffer, so the RSS stays the module's own).
    with open(os.devnull, "w") as null, contextlib.redirect_stdout(null):
        return soak_silenced(getattr(_velmora, name), typical, failing, calls)


def soak_silenced(function, typical, failing, calls):
    outcomes = (call(function, typical), call(function, failing))
    for _ in range(1000):
        call(function, typical)
        call(function, failing)
    before = rss_kib()
    start = time.perf_counter()
    for _ in range(calls):
        call(function, typical)
    for _ in range(calls):
        call(function, failing)
    seconds = time.perf_counter() - start
    after = rss_kib()
    return outcomes, before, after, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--calls", type=int, default=100_000, help="calls per document (default 100,000)")
    parser.add_argument("functions", nargs="*", help="the functions to soak (default: all four)")
    args = parser.parse_args()
    grew = False
    print(f"{'function':36} {'typical':>8} {'failing':>14} {'RSS before':>11} {'RSS after':>10} {'growth':>7} {'time':>6}")
    for name, typical, failing in CASES:
        if args.functions and name not in args.functions:
            continue
        if not hasattr(_velmora, name):
            print(f"{name:36} not in this build of the module")
            continue
        (ok, bad), before, after, seconds = soak(name, typical, failing, args.calls)
        growth = after - before
        grew |= growth > SLACK_KIB
        print(f"{name:36} {ok:>8} {bad:>14} {before:>8} KiB {after:>6} KiB {growth:>+4} KiB {seconds:>5.0f}s")
    return 1 if grew else 0


if __name__ == "__main__":
    sys.exit(main())
