"""A family of plausible floods checked as an engineer would check them at a glance:
prismatic and natural reaches, Froude numbers up to about 0.95 at the peak, up to three
culverts and bridges, in parallel processes.

    python3 scripts/flood_family.py [--runs 600] [--seed 5000] [--jobs 3] [--module DIR]
    python3 scripts/flood_family.py --case FILE.json ...

Per run it measures: the volume balance as a share of the flood (volume_imbalance of
tests/python/documents.py, with the storage widths the scheme uses below a node's
wetting floor); stage reversals, the largest count at a node of successive steps whose
changes alternate in sign with both more than 5 cm; the largest discharge as a multiple
of the inflow peak away from the last two nodes; the rows where a node stands exactly at
its wetting floor (bed + 0.05 m) while the flow has not been there from the start.
--case checks documents {"document": ...} as given (their reported sections are taken as
the grid). --module puts a directory holding another build's _velmora first on the path
(scripts/build_rev). Exit status 1 when any run fails a criterion.
"""

import argparse
import json
import math
import multiprocessing
import pathlib
import random
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.append(str(ROOT / "tests" / "python"))
FLOOR = 0.05  # m, the wetting floor above a node's bed


def section_width(x, y, h):
    """The top width of the polyline section (x, y) at water surface h: the wetted part
    of every segment's horizontal extent."""
    width = 0.0
    for (x0, y0), (x1, y1) in zip(zip(x, y), zip(x[1:], y[1:])):
        lo, hi = min(y0, y1), max(y0, y1)
        if h <= lo:
            continue
        if h >= hi or hi == lo:
            width += abs(x1 - x0)
        else:
            width += abs(x1 - x0) * (h - lo) / (hi - lo)
    return width


def storage_width(section, h):
    """The width the scheme stores a node's rise by: the section's top width, and below
    the wetting floor the slot's, T_f exp(T_f (h - h_f) / A_f)."""
    bed = min(section["y"])
    floor = bed + FLOOR
    if h >= floor:
        return section_width(section["x"], section["y"], h)
    t_f = section_width(section["x"], section["y"], floor)
    a_f = sum(section_width(section["x"], section["y"], bed + (k + 0.5) * FLOOR / 50) * FLOOR / 50 for k in range(50))
    return t_f * math.exp(t_f * (h - floor) / a_f)


def froude(q, width, side, y):
    a = (width + side * y) * y
    t = width + 2 * side * y
    return q / a / math.sqrt(9.80665 * a / t)


def natural_section(rng, station, bed, width, side, wall):
    """A channel of about `width` at the bed with banks near `side`, an uneven bed, a
    bench on one side and overbanks rising to `wall`."""
    w = width * rng.uniform(0.85, 1.15)
    s = side * rng.uniform(0.7, 1.3) + 0.3
    bank = rng.uniform(1.5, 4.0)
    bench = rng.uniform(2.0, 4.0) * w
    xs = [0.0, bench * rng.uniform(0.05, 0.2), bench, bench + s * bank]
    ys = [wall, bank + rng.uniform(0.5, 1.0), bank, 0.3 * rng.random()]
    xs += [xs[-1] + w * rng.uniform(0.3, 0.5), xs[-1] + w * rng.uniform(0.6, 0.9), xs[-1] + w]
    ys += [0.0, 0.2 * rng.random(), 0.3 * rng.random()]
    xs += [xs[-1] + s * bank, xs[-1] + s * bank + rng.uniform(5.0, 20.0)]
    ys += [bank * rng.uniform(0.9, 1.1), wall]
    n = rng.uniform(0.025, 0.04)
    return {"station": station, "x": xs, "y": [bed + v for v in ys],
            "n_stations": [0.0, xs[3], xs[7]], "n_values": [n * 2.0, n, n * 2.0], "unit_system": "Metric"}


def family_run(seed):
    """One flood of the family: a reach, a cosine flood whose peak reaches a drawn
    Froude number, a stage, and up to three culverts and bridges."""
    from documents import normal_depth  # after --module has put its _velmora first

    rng = random.Random(seed)
    natural = rng.random() < 0.5
    count = rng.randint(15, 80)
    spacing = rng.choice([50.0, 100.0, 200.0, 300.0])
    width = rng.uniform(5.0, 30.0)
    side = rng.choice([0.0, 0.0, 1.0, 2.0])
    n = rng.uniform(0.02, 0.045)
    base = rng.uniform(3.0, 40.0)
    peak = base * rng.uniform(2.0, 6.0)
    target = rng.uniform(0.3, 0.95)
    lo, hi = 1e-5, 0.1  # the slope whose normal flow at the peak has the drawn Froude number
    for _ in range(60):
        slope = math.sqrt(lo * hi)
        if froude(peak, width, side, normal_depth(peak, width, n, slope, side)) < target:
            lo = slope
        else:
            hi = slope
    dt = rng.choice([10.0, 20.0, 30.0, 60.0])
    steps = rng.randint(100, 250)
    rise = rng.randint(steps // 6, steps // 3)
    theta = rng.choice([0.85, 1.0])
    stations = [spacing * k for k in range(count - 1, -1, -1)]
    beds = [slope * st for st in stations]
    if natural:  # an uneven bed about the slope
        beds = [b + rng.uniform(-0.2, 0.2) * min(slope * spacing, 0.5) for b in beds]
        sections = [natural_section(rng, st, b, width, side, 20.0) for st, b in zip(stations, beds)]
    else:
        run = side * 20.0
        sections = [{"station": st, "x": [0.0, run, run + width, 2 * run + width], "y": [b + 20.0, b, b, b + 20.0],
                     "n_stations": [0.0], "n_values": [n], "unit_system": "Metric"} for st, b in zip(stations, beds)]
    inflow = [base + (peak - base) * 0.5 * (1.0 - math.cos(2.0 * math.pi * min(s, 2 * rise) / (2 * rise)))
              for s in range(steps)]
    depth = [normal_depth(q, width, n, slope, side) for q in inflow]
    if rng.random() < 0.5:
        stages = [beds[-1] + depth[0]] * steps
    else:
        stages = [beds[-1] + d for d in depth]
    doc = {"cross_sections": sections, "initial_wsel": [0.0], "initial_q": [base] * count, "dt": dt,
           "num_steps": steps, "upstream_q_hydrograph": inflow, "downstream_wsel_hydrograph": stages,
           "max_spacing": 0.0, "theta": theta}
    shallow, deep = depth[0], max(depth)
    total = rng.choice([0, 0, 1, 2, 3])
    cells = rng.sample(range(1, count - 3), min(total, count - 4))
    culverts = rng.randint(0, len(cells))
    for c in sorted(cells[:culverts]):
        st = stations[c] - spacing / 2.0
        barrels = rng.randint(1, 3)
        crown = shallow + (deep - shallow) * rng.uniform(0.1, 0.9)
        mid = 0.5 * (beds[c] + beds[c + 1])
        keys = {"culvert_stations": st, "culvert_shape_types": rng.choice([0, 1, 1]), "culvert_barrels": barrels,
                "culvert_spans": width / (2.0 * barrels), "culvert_rises": crown,
                "culvert_lengths": rng.uniform(10.0, 30.0), "culvert_z_ups": beds[c], "culvert_z_downs": beds[c + 1],
                "culvert_crest_elevs": mid + crown + rng.uniform(0.3, 1.5),
                "culvert_weir_lengths": width + 2.0 * side * deep + rng.uniform(0.0, 20.0)}
        for key, value in keys.items():
            doc.setdefault(key, []).append(value)
    for c in sorted(cells[culverts:]):
        st = stations[c] - spacing / 2.0
        mid = 0.5 * (beds[c] + beds[c + 1])
        low = mid + shallow + (deep - shallow) * rng.uniform(0.2, 1.1)
        keys = {"bridge_stations": st, "bridge_low_chords": low, "bridge_high_chords": low + rng.uniform(0.5, 2.0),
                "bridge_num_piers": 2, "bridge_pier_widths": 0.05 * width, "bridge_pier_stations": [0.0, 0.0]}
        x = sections[c]["x"]
        keys["bridge_pier_stations"] = [x[0] + (x[-1] - x[0]) * 0.4, x[0] + (x[-1] - x[0]) * 0.6]
        for key, value in keys.items():
            doc.setdefault(key, []).append(value)
    kind = ("natural" if natural else "prismatic") + (", structures" if total else "")
    return {"doc": doc, "kind": kind, "froude": target, }


def measure(doc, result):
    """The criteria of one run: balance share, worst reversal count, discharge ratio,
    rows at a floor."""
    sections = doc["cross_sections"]
    q, h = result["q"], result["wsel"]
    dt, theta = doc["dt"], doc.get("theta", 0.85)
    inflow = doc["upstream_q_hydrograph"]
    base = inflow[0]
    flood = sum(dt * (v - base) for v in inflow[: len(q)]) or 1.0
    stations = [s["station"] for s in sections]
    order = sorted(range(len(sections)), key=lambda i: -stations[i])
    stations = [stations[i] for i in order]
    widths = [lambda z, s=sections[i]: storage_width(s, z) for i in order]
    inn = out = stored = 0.0
    for s in range(1, len(q)):
        inn += dt * (q[s - 1][0] + theta * (q[s][0] - q[s - 1][0]))
        out += dt * (q[s - 1][-1] + theta * (q[s][-1] - q[s - 1][-1]))
        rise = [widths[i](h0) * (h1 - h0) for i, (h0, h1) in enumerate(zip(h[s - 1], h[s]))]
        stored += sum((stations[i] - stations[i + 1]) * (rise[i] + rise[i + 1]) / 2.0 for i in range(len(rise) - 1))
    balance = (inn - out - stored) / flood
    reversals = 0  # nodes with three or more such reversals over the run
    for i in range(len(stations)):
        count = 0
        for s in range(2, len(h)):
            a, b = h[s - 1][i] - h[s - 2][i], h[s][i] - h[s - 1][i]
            if a * b < 0.0 and abs(a) > 0.05 and abs(b) > 0.05:
                count += 1
        reversals = max(reversals, count)
    peak = max(inflow)
    inner = max((abs(v) for row in q for v in row[:-2]), default=0.0)
    beds = [min(sections[i]["y"]) for i in order]
    at_floor = sum(1 for row in h[1:] for i, v in enumerate(row[:-1]) if abs(v - (beds[i] + FLOOR)) < 1e-9)
    return {"balance": balance, "reversals": reversals, "q_ratio": inner / peak, "at_floor": at_floor}


def passes(m):
    return (abs(m["balance"]) <= 1e-3 and m["reversals"] < 3 and m["q_ratio"] <= 1.5 and m["at_floor"] == 0)


def check(seed):
    import _velmora

    run = family_run(seed)
    t0 = time.perf_counter()
    text = _velmora.solve_unsteady_json(json.dumps(run["doc"]))
    seconds = time.perf_counter() - t0
    m = measure(run["doc"], json.loads(text))
    m.update(seed=seed, kind=run["kind"], seconds=seconds, froude=run["froude"])
    return m


def quiet():
    import io
    import os

    sys.stdout = io.StringIO()  # the step lines
    os.environ.setdefault("PYTHONHASHSEED", "0")


def table(rows):
    kinds = sorted({r["kind"] for r in rows})
    print("| floods | n | over 1e-3 of the volume | worst balance | nodes with 3+ reversals > 5 cm "
          "| discharge > 1.5x peak | rows at a wetting floor | slowest s |")
    print("|---|---|---|---|---|---|---|---|")
    for kind in kinds + ["all"]:
        sel = [r for r in rows if kind in ("all", r["kind"])]
        print(f"| {kind} | {len(sel)} | {sum(abs(r['balance']) > 1e-3 for r in sel)} "
              f"| {max(abs(r['balance']) for r in sel):.2g} | {sum(r['reversals'] >= 3 for r in sel)} "
              f"| {sum(r['q_ratio'] > 1.5 for r in sel)} | {sum(r['at_floor'] > 0 for r in sel)} "
              f"| {max(r['seconds'] for r in sel):.1f} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=600)
    parser.add_argument("--seed", type=int, default=5000)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--module", help="directory holding the _velmora to run")
    parser.add_argument("--case", nargs="*", help="documents to check as given")
    args = parser.parse_args()
    if args.module:
        sys.path.insert(0, str(pathlib.Path(args.module).resolve()))
    if args.case:
        import _velmora

        for name in args.case:
            doc = json.load(open(name))["document"]
            old = sys.stdout
            quiet()
            t0 = time.perf_counter()
            result = json.loads(_velmora.solve_unsteady_json(json.dumps(doc)))
            seconds = time.perf_counter() - t0
            sys.stdout = old
            m = measure(doc, result)
            print(f"{pathlib.Path(name).name}: balance {m['balance']:.3g}, reversals {m['reversals']}, "
                  f"q/peak {m['q_ratio']:.3g}, rows at floor {m['at_floor']}, {seconds:.1f} s")
        return 0
    with multiprocessing.Pool(args.jobs, initializer=quiet) as pool:
        rows = pool.map(check, range(args.seed, args.seed + args.runs), chunksize=4)
    table(rows)
    bad = [r for r in rows if not passes(r)]
    for r in bad[:40]:
        print(f"seed {r['seed']} ({r['kind']}, Fr {r['froude']:.2f}): balance {r['balance']:.3g}, "
              f"reversals {r['reversals']}, q/peak {r['q_ratio']:.3g}, rows at floor {r['at_floor']}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
