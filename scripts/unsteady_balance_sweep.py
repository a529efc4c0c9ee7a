"""Volume balance of many generated unsteady runs, as an engineer validating a model
would check them: the storage change of the reported sections against the
theta-weighted inflow less outflow (volume_imbalance of tests/python/documents.py), as a
share of each run's flood volume, tabled by the structures the runs hold.

    python3 scripts/unsteady_balance_sweep.py [--runs 400] [--seed 0] [--module DIR]

The runs are flood_run's family (prismatic rectangles and trapezoids of 20 to 200
sections, a cosine flood of 2 to 8 times the base flow, a fixed or rating stage, up to
three culverts and three bridges crossing their barrels, crests and chords), drawn from
consecutive seeds; the structures of a run decide its row. --module puts a directory
holding another build's _velmora first on the path (scripts/build_rev). Besides the
table it counts the rows in which a structure's upstream section stands more than 1 mm
below its downstream one while the flow there runs downstream, and names the runs over
1e-3 of their flood. Exit status 1 when any run is over 1e-3 or any such row is found.
"""

import argparse
import pathlib
import statistics
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]


def structure_sections(run):
    """Pairs of result columns (upstream, downstream) around each structure: the
    sections just above and below its station (the runs hold no interpolated nodes)."""
    doc, stations = run["doc"], run["stations"]
    pairs = []
    for key in ("culvert_stations", "bridge_stations"):
        for station in doc.get(key, []):
            up = max(i for i, s in enumerate(stations) if s > station)
            pairs.append((up, up + 1))
    return pairs


def headwater_breaks(run, result):
    rows = 0
    for h, q in zip(result["wsel"], result["q"]):
        for up, down in structure_sections(run):
            if q[up] > 0.0 and h[up] < h[down] - 0.001:
                rows += 1
    return rows


def row_name(doc):
    culverts, bridges = bool(doc.get("culvert_stations")), bool(doc.get("bridge_stations"))
    return {(False, False): "no structure", (True, False): "culverts only", (False, True): "bridges only",
            (True, True): "culverts and bridges"}[(culverts, bridges)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=400)
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--module", help="directory holding the _velmora to run")
    args = parser.parse_args()
    if args.module:
        sys.path.insert(0, str(pathlib.Path(args.module).resolve()))
    sys.path.insert(1 if args.module else 0, str(ROOT / "tests" / "python"))
    from documents import flood_balance, flood_run, solve_unsteady

    shares, over, breaks = {}, [], 0
    for seed in range(args.seed, args.seed + args.runs):
        run = flood_run(seed, sections=(20, 200))
        result = solve_unsteady(run["doc"])
        share = abs(flood_balance(run, result))
        shares.setdefault(row_name(run["doc"]), []).append(share)
        if not share <= 1e-3:
            over.append((seed, share))
        breaks += headwater_breaks(run, result)

    print("| runs | n | median | p99 | worst | over 1e-3 | over 1 % of the flood |")
    print("|---|---|---|---|---|---|---|")
    for name in ("no structure", "culverts only", "bridges only", "culverts and bridges"):
        values = sorted(shares.get(name, []))
        if not values:
            continue
        p99 = values[min(len(values) - 1, int(0.99 * len(values)))]
        print(f"| {name} | {len(values)} | {statistics.median(values):.2g} | {p99:.2g} | {values[-1]:.2g} "
              f"| {sum(v > 1e-3 for v in values)} | {sum(v > 1e-2 for v in values)} |")
    print(f"rows with a structure's upstream section over 1 mm below its downstream one: {breaks}")
    if over:
        print("over 1e-3 of the flood (seed: share): " + ", ".join(f"{s}: {v:.3g}" for s, v in over))
    return 1 if over or breaks else 0


if __name__ == "__main__":
    sys.exit(main())
