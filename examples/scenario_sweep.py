"""A sweep of steady runs over worker processes: 1,000 scenarios of a road culvert
(box size x discharge x downstream stage), one of them with a broken survey, computed
by a concurrent.futures.ProcessPoolExecutor. The broken document is reported with its
error; every other scenario is computed.

The reach: 51 surveyed sections 100 ft apart on a bed slope of 0.002, computed every
50 ft, a road embankment at station 2,550 ft whose crest stands 9 ft above the bed,
and under it one box culvert 60 ft long. Each scenario is one solve_steady_json call.

    python3 examples/scenario_sweep.py [count] [workers]

count: scenarios (default 1,000); workers: worker processes (default: one per core).

Each document is independent, so the sweep scales with the worker processes up to the
cores that are free: a worker does the same work as a plain loop, and only the
documents and the few numbers returned cross between processes. On an 8-core machine
with other work holding about 4 of its cores, 1,000 scenarios (about 1.2 ms each) took
1.1 s over 1 worker, 0.56 s over 2, 0.33 s over 4 and 0.30 s over 8.

Any executor that takes a Python function and returns its result (a cluster's
futures, a job queue) runs the same run() unchanged.
"""

import itertools
import json
import os
import sys
import time
from concurrent.futures import ProcessPoolExecutor

import _velmora

SLOPE = 0.002
CULVERT_STATION = 2550.0
STATIONS = [5000.0 - 100.0 * i for i in range(51)]  # upstream first
CREST_HEIGHT = 9.0  # ft above the bed at the culvert
SPANS = [4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 14.0]  # ft, box 6 ft high
FLOWS = [100.0 * k for k in range(1, 11)]  # cfs
ABOVE_CULVERT = STATIONS.index(2600.0)
STAGES = [0.5 * k for k in range(2, 12)]  # ft above the bed at the downstream end


def bed_at(station):
    return 100.0 + SLOPE * station


def river_section(station):
    """A channel 20 ft wide at the bed and 8 ft deep with banks of 2 to 1, overbanks
    rising 2 ft to the valley walls; n 0.035 in the channel and 0.06 outside."""
    bed = bed_at(station)
    return {
        "station": station,
        "x": [0, 20, 36, 56, 72, 92],
        "y": [bed + 10, bed + 8, bed, bed, bed + 8, bed + 10],
        "n_stations": [0, 20, 72],
        "n_values": [0.06, 0.035, 0.06],
        "unit_system": "USCustomary",
    }


def scenario(span, flow, stage):
    """One steady run: the flow through the reach over a box `span` ft wide, from a
    known water surface `stage` ft above the bed at the downstream end."""
    return {
        "cross_sections": [river_section(s) for s in STATIONS],
        "flow_rate": flow,
        "max_spacing": 50.0,
        "regime": 0,  # subcritical
        "downstream_wsel": bed_at(0.0) + stage,
        "culvert_stations": [CULVERT_STATION],
        "culvert_shape_types": [1],  # box
        "culvert_spans": [span],
        "culvert_rises": [6.0],
        "culvert_lengths": [60.0],
        "culvert_z_ups": [bed_at(CULVERT_STATION + 30.0)],
        "culvert_z_downs": [bed_at(CULVERT_STATION - 30.0)],
        "culvert_crest_elevs": [bed_at(CULVERT_STATION) + CREST_HEIGHT],
        "culvert_weir_lengths": [200.0],
    }


def scenarios(count):
    """`count` scenarios of the grid of spans, flows and stages, in that order; the
    one in the middle has a section whose survey lost its last elevation (fewer y
    than x), a mistake that ends the call with the panic exception."""
    grid = itertools.cycle(itertools.product(SPANS, FLOWS, STAGES))
    out = [scenario(*next(grid)) for _ in range(count)]
    if count:
        out[count // 2]["cross_sections"][30]["y"].pop()
    return out


def run(text):
    """The worker: one steady run, reduced to what the sweep reports. Every error is
    caught here and returned, BaseException included: the panic exception derives from
    BaseException only, and a worker that lets an exception out loses its result."""
    try:
        result = json.loads(_velmora.solve_steady_json(text))
    except BaseException as error:
        return error
    # Rows follow the input order: the section at 2,600 ft stands just above the culvert.
    return {"headwater": result["wsel"][ABOVE_CULVERT], "control": result["culvert_control_types"][0],
            "q_road": result["culvert_q_weirs"][0]}


def main(count=1000, workers=None):
    workers = workers or os.cpu_count()
    documents = scenarios(count)
    texts = [json.dumps(d) for d in documents]
    started = time.perf_counter()
    with ProcessPoolExecutor(max_workers=workers) as pool:
        # Chunks of documents per task: fewer round trips between the processes.
        results = list(pool.map(run, texts, chunksize=max(1, count // (8 * workers))))
    seconds = time.perf_counter() - started

    failed = [(i, r) for i, r in enumerate(results) if isinstance(r, BaseException)]
    computed = count - len(failed)
    print(f"{computed} of {count} scenarios computed in {seconds:.2f} s by {workers} worker processes")
    for i, error in failed:
        print(f"scenario {i} failed: {type(error).__name__}: {error}")

    # Per box span: the highest headwater above the culvert and how many runs overtop the road.
    print(f"{'span (ft)':>9} {'runs':>5} {'highest HW (ft)':>15} {'road overtopped':>15}")
    for span in SPANS:
        rows = [r for d, r in zip(documents, results)
                if d["culvert_spans"][0] == span and not isinstance(r, BaseException)]
        if rows:
            highest = max(r["headwater"] for r in rows)
            over = sum(1 for r in rows if r["q_road"] > 0)
            print(f"{span:9.1f} {len(rows):5d} {highest:15.2f} {over:15d}")
    return documents, results


if __name__ == "__main__":
    args = [int(a) for a in sys.argv[1:3]]
    main(*args)
