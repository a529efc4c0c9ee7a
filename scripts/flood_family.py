"""A family of plausible floods checked as an engineer would check them at a glance:
prismatic and natural reaches, Froude numbers of normal flow up to 0.95 (drawn per flood
as the largest over its discharges and sections, on the sections the reach is built of),
up to three culverts and bridges over the higher bed of their cell, a stage fixed at
base flow or following the flood as it reaches the outlet (the outlet's rating of the
discharge that leaves the same reach under the fixed stage), in parallel processes.

    python3 scripts/flood_family.py [--runs 600] [--seed 5000] [--jobs 3] [--module DIR]
    python3 scripts/flood_family.py --case FILE.json ...

Per run it measures: the volume balance as a share of the flood (volume_imbalance of
tests/python/documents.py, with the storage widths the scheme uses below a node's
wetting floor); stage reversals, the largest count at a node of successive steps whose
changes alternate in sign with both more than 5 cm; the largest discharge as a multiple
of the inflow peak away from the last two nodes (counted apart under a following stage,
where a stage rising faster than the flood would rightly drive a surge up the reach; a
run past it fails either way); the rows where a node stands exactly at its wetting floor (bed + 0.05 m) while the flow has not been there from the start.
--case checks documents {"document": ...} as given (their reported sections are taken as
the grid). --module puts a directory holding another build's _velmora first on the path
(scripts/build_rev). Exit status 1 when any run fails a criterion.
"""

import argparse
import bisect
import itertools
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


def trapezoid_froude(width, side, n):
    """The largest Froude number of normal flow in the trapezoid over discharges from
    `base` to `peak` at slope `slope` (at the ends and 15 discharges between: the
    Froude number of a trapezoid has at most one bend over the depth)."""
    from documents import normal_depth

    def largest(base, peak, slope):
        flows = [peak, base] + [base + (peak - base) * k / 16 for k in range(1, 16)]
        return max(froude(q, width, side, normal_depth(q, width, n, slope, side)) for q in flows)
    return largest


class SectionTable:
    """A natural section's conveyance, area and top width level by level (`rise` m
    apart), as the scheme reads them: one subsection with Horton's composite n,
    K = A (A / sum(n^1.5 L))^(2/3), and the Froude number Q T^(1/2) / (g^(1/2) A^(3/2))."""

    def __init__(self, section, rise=0.01):
        x, y = section["x"], section["y"]
        self.bed, self.rise = min(y), rise
        top = min(y[0], y[-1]) - self.bed  # the lower of the two walls
        n_at = []
        for x0 in x[:-1]:  # a piece's roughness is that of the last break at or left of its start
            k = max([0] + [i for i, s in enumerate(section["n_stations"]) if s <= x0 + 1e-9])
            n_at.append(section["n_values"][k] ** 1.5)
        pieces = [(min(y0, y1), max(y0, y1), abs(x1 - x0), w * math.hypot(x1 - x0, y1 - y0))
                  for x0, y0, x1, y1, w in zip(x, y, x[1:], y[1:], n_at)]
        self.conveyance, self.factor = [0.0], [0.0]  # factor: K / (A c), Fr = factor S^(1/2) at normal flow
        for level in range(1, int(top / rise) + 1):
            h = self.bed + level * rise
            area = weight = width = 0.0
            for lo, hi, run, rough in pieces:
                if h <= lo:
                    continue
                if h >= hi:  # the whole piece under water
                    width += run
                    weight += rough
                    area += run * (h - (lo + hi) / 2.0)
                else:
                    share = (h - lo) / (hi - lo)
                    width += run * share
                    weight += rough * share
                    area += run * share * (h - lo) / 2.0
            k = area * (area / weight) ** (2.0 / 3.0)
            self.conveyance.append(k)
            self.factor.append(k * math.sqrt(width) / (math.sqrt(9.80665) * area ** 1.5))
        self.reached = list(itertools.accumulate(self.conveyance, max))  # the lowest level passing K
        # The stage's rating: where the conveyance falls as the water spreads over a bench,
        # normal depth leaps over the dip; the table's lower convex hull rises through it.
        self.hull = []
        for row, k in enumerate(self.conveyance):
            while len(self.hull) > 1:
                (r0, k0), (r1, k1) = self.hull[-2], self.hull[-1]
                if (k1 - k0) * (row - r0) < (k - k0) * (r1 - r0):
                    break
                self.hull.pop()
            self.hull.append((row, k))

    def level(self, k):
        """The lowest level (in rows, fractional) whose conveyance reaches k."""
        i = bisect.bisect_left(self.reached, k)
        if i >= len(self.reached):
            return float(len(self.reached) - 1)
        return i - (self.reached[i] - k) / (self.reached[i] - self.reached[i - 1]) if i else 0.0

    def at(self, values, row):
        i = min(int(row), len(values) - 2)
        return values[i] + (values[i + 1] - values[i]) * (row - i)

    def depth(self, q, slope):
        """The depth of discharge q at `slope` on the rating without leaps: normal depth
        where the conveyance rises convexly, a chord across a bench's dip."""
        k = q / math.sqrt(slope)
        rows, ks = zip(*self.hull)
        i = min(max(bisect.bisect_left(ks, k), 1), len(ks) - 1)
        return (rows[i - 1] + (rows[i] - rows[i - 1]) * (k - ks[i - 1]) / (ks[i] - ks[i - 1])) * self.rise

    def largest(self, base, peak, slope):
        """The largest Froude number of normal flow over discharges from base to peak."""
        lo, hi = self.level(base / math.sqrt(slope)), self.level(peak / math.sqrt(slope))
        inner = self.factor[math.ceil(lo):math.floor(hi) + 1]
        return math.sqrt(slope) * max([self.at(self.factor, lo), self.at(self.factor, hi)] + inner)


def froude_slope(largest, base, peak, target):
    """The slope whose largest Froude number of normal flow over the flood's discharges,
    over every section, is `target`; `largest` holds a function per section shape."""
    lo, hi = 1e-5, 0.1
    for _ in range(60):
        slope = math.sqrt(lo * hi)
        if max(f(base, peak, slope) for f in largest) < target:
            lo = slope
        else:
            hi = slope
    return slope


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
    """One flood of the family: a reach, a cosine flood, a stage, and up to three
    culverts and bridges. The slope is drawn on the sections the reach is built of:
    the largest Froude number of normal flow over the flood's discharges, at any
    section, is the drawn target."""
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
    dt = rng.choice([10.0, 20.0, 30.0, 60.0])
    steps = rng.randint(100, 250)
    rise = rng.randint(steps // 6, steps // 3)
    theta = rng.choice([0.85, 1.0])
    stations = [spacing * k for k in range(count - 1, -1, -1)]
    if natural:  # an uneven bed about the slope, the sections drawn on a level bed first
        uneven = [rng.uniform(-0.2, 0.2) for _ in stations]
        shapes = [natural_section(rng, st, 0.0, width, side, 20.0) for st in stations]
        tables = [SectionTable(s) for s in shapes]
        slope = froude_slope([t.largest for t in tables], base, peak, target)
        beds = [slope * st + u * min(slope * spacing, 0.5) for st, u in zip(stations, uneven)]
        sections = [dict(s, y=[b + v for v in s["y"]]) for s, b in zip(shapes, beds)]
        depths = [lambda q, t=t: t.depth(q, slope) for t in tables]
    else:
        slope = froude_slope([trapezoid_froude(width, side, n)], base, peak, target)
        beds = [slope * st for st in stations]
        run = side * 20.0
        sections = [{"station": st, "x": [0.0, run, run + width, 2 * run + width], "y": [b + 20.0, b, b, b + 20.0],
                     "n_stations": [0.0], "n_values": [n], "unit_system": "Metric"} for st, b in zip(stations, beds)]
        depths = [lambda q: normal_depth(q, width, n, slope, side)] * count
    inflow = [base + (peak - base) * 0.5 * (1.0 - math.cos(2.0 * math.pi * min(s, 2 * rise) / (2 * rise)))
              for s in range(steps)]
    following = rng.random() >= 0.5
    stages = [beds[-1] + depths[-1](base)] * steps  # the outlet's normal depth at base flow
    doc = {"cross_sections": sections, "initial_wsel": [0.0], "initial_q": [base] * count, "dt": dt,
           "num_steps": steps, "upstream_q_hydrograph": inflow, "downstream_wsel_hydrograph": stages,
           "max_spacing": 0.0, "theta": theta}
    total = rng.choice([0, 0, 1, 2, 3])
    cells = rng.sample(range(1, count - 3), min(total, count - 4))
    culverts = rng.randint(0, len(cells))
    # A structure's openings are drawn from the normal depths of the section above it,
    # over the higher of the cell's two beds: on a steep cell the mean of the beds can
    # stand below the upstream one, and a road or deck there would dam the channel.
    for c in sorted(cells[:culverts]):
        st = stations[c] - spacing / 2.0
        shallow, deep = depths[c](base), depths[c](peak)
        barrels = rng.randint(1, 3)
        crown = shallow + (deep - shallow) * rng.uniform(0.1, 0.9)
        keys = {"culvert_stations": st, "culvert_shape_types": rng.choice([0, 1, 1]), "culvert_barrels": barrels,
                "culvert_spans": width / (2.0 * barrels), "culvert_rises": crown,
                "culvert_lengths": rng.uniform(10.0, 30.0), "culvert_z_ups": beds[c], "culvert_z_downs": beds[c + 1],
                "culvert_crest_elevs": max(beds[c], beds[c + 1]) + crown + rng.uniform(0.3, 1.5),
                "culvert_weir_lengths": width + 2.0 * side * deep + rng.uniform(0.0, 20.0)}
        for key, value in keys.items():
            doc.setdefault(key, []).append(value)
    for c in sorted(cells[culverts:]):
        st = stations[c] - spacing / 2.0
        shallow, deep = depths[c](base), depths[c](peak)
        low = max(beds[c], beds[c + 1]) + shallow + (deep - shallow) * rng.uniform(0.2, 1.1)
        keys = {"bridge_stations": st, "bridge_low_chords": low, "bridge_high_chords": low + rng.uniform(0.5, 2.0),
                "bridge_num_piers": 2, "bridge_pier_widths": 0.05 * width, "bridge_pier_stations": [0.0, 0.0]}
        x = sections[c]["x"]
        keys["bridge_pier_stations"] = [x[0] + (x[-1] - x[0]) * 0.4, x[0] + (x[-1] - x[0]) * 0.6]
        for key, value in keys.items():
            doc.setdefault(key, []).append(value)
    if following:
        doc["downstream_wsel_hydrograph"] = following_stage(doc, depths[-1])
    kind = ("natural" if natural else "prismatic") + (", structures" if total else "")
    return {"doc": doc, "kind": kind, "froude": target, }


def following_stage(doc, depth):
    """A stage that follows the flood as it reaches the outlet: the outlet's rating
    `depth` at the discharge that leaves the same reach under its base stage. In step
    with the inflow, or lagged by one travel time, a stage rising metres in minutes
    reached the outlet before or after the flood did and drove a surge up the reach."""
    import io

    import _velmora

    old, sys.stdout = sys.stdout, io.StringIO()  # the step lines
    try:
        out = [row[-1] for row in json.loads(_velmora.solve_unsteady_json(json.dumps(doc)))["q"]]
    finally:
        sys.stdout = old
    bed = min(doc["cross_sections"][-1]["y"])
    if not all(math.isfinite(q) for q in out):
        return doc["downstream_wsel_hydrograph"]
    return [bed + depth(abs(q)) for q in out]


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
    fixed = len(set(doc["downstream_wsel_hydrograph"])) == 1
    return {"balance": balance, "reversals": reversals, "q_ratio": inner / peak, "at_floor": at_floor, "fixed": fixed}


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
          "| discharge > 1.5x peak, fixed stage (following) | rows at a wetting floor | slowest s |")
    print("|---|---|---|---|---|---|---|---|")
    for kind in kinds + ["all"]:
        sel = [r for r in rows if kind in ("all", r["kind"])]
        print(f"| {kind} | {len(sel)} | {sum(abs(r['balance']) > 1e-3 for r in sel)} "
              f"| {max(abs(r['balance']) for r in sel):.2g} | {sum(r['reversals'] >= 3 for r in sel)} "
              f"| {sum(r['q_ratio'] > 1.5 and r['fixed'] for r in sel)} "
              f"({sum(r['q_ratio'] > 1.5 and not r['fixed'] for r in sel)}) | {sum(r['at_floor'] > 0 for r in sel)} "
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
        print(f"seed {r['seed']} ({r['kind']}, Fr {r['froude']:.2f}, {'fixed' if r['fixed'] else 'following'} stage): "
              f"balance {r['balance']:.3g}, reversals {r['reversals']}, q/peak {r['q_ratio']:.3g}, "
              f"rows at floor {r['at_floor']}, {r['seconds']:.1f} s")
    slowest = max(rows, key=lambda r: r["seconds"])
    print(f"slowest: seed {slowest['seed']} ({slowest['kind']}), {slowest['seconds']:.1f} s")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
