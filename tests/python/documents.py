"""Input documents for the tests: rectangular channel sections and prismatic reaches
of them, surveyed natural sections, unsteady runs over them, the programs in examples/
with the documents they define, the unit factors, the keys of results, and the Manning
relations and volume balance the tests check the engine against, worked independently
of the engine; solve_unsteady runs a document and drops its step lines."""

import contextlib
import importlib.util
import io
import json
import math
import pathlib
import sys

import _velmora

FT = 0.3048  # m per ft
CFS = 0.028316846592  # m³/s per ft³/s
G = 9.80665  # m/s²

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"


def rectangle(station, bed, width=10.0, units="Metric", wall=10.0, n=0.03, scale=1.0):
    """A rectangular channel section: vertical walls `wall` high over a flat bed `width`
    wide, one roughness zone of Manning n (none: no roughness breaks). `scale` divides
    every length: 1 / 0.3048 turns a section given in metres into the same one in feet."""
    return {
        "station": station / scale,
        "x": [0.0, 0.0, width / scale, width / scale],
        "y": [(bed + wall) / scale, bed / scale, bed / scale, (bed + wall) / scale],
        "n_stations": [] if n is None else [0.0],
        "n_values": [] if n is None else [n],
        "unit_system": units,
    }


def channel(length, spacing, slope, **shape):
    """Sections every `spacing` from station `length` (upstream) down to 0, the bed at 0
    at station 0 and rising by `slope` per unit length upstream; `shape` as for
    rectangle."""
    count = int(round(length / spacing))
    return [rectangle(k * spacing, slope * k * spacing, **shape) for k in range(count, -1, -1)]


def surveyed(station, bed, x, rise, n, overbank=None):
    """A natural section in feet: points x at elevations bed + rise, roughness n left
    of, within and right of the channel (whose banks are the inner two of the four
    points around the middle), with optional overbank flags per point."""
    section = {
        "station": station,
        "x": x,
        "y": [bed + r for r in rise],
        "n_stations": [0, x[len(x) // 2 - 2], x[len(x) // 2 + 1]],
        "n_values": n,
        "unit_system": "USCustomary",
    }
    if overbank:
        section["is_overbank"] = overbank
    return section


# A river in feet: a channel 80 ft wide at the bed and 9 ft deep, with benches at 10
# ft and 270 ft overbanks rising to 12 ft, walls to 25 ft; the channel 100 ft wide at
# its banks, n 0.035 in it and 0.07 outside.
COMPOUND_RIVER = (
    [0, 20, 300, 305, 315, 395, 405, 410, 680, 700],
    [25, 12, 10, 9, 0, 0, 9, 10, 12, 25],
    [0.07, 0.035, 0.07],
    [True, True, True, False, False, False, False, True, True, True],
)


# The compound river with three piers and abutments 100 ft wide on both sides, low
# chord 622.4 ft, deck top 627.4 ft: a bridge rating curve document without its
# tailwater and discharges.
COMPOUND_BRIDGE = {
    "units": "USCustomary",
    "xs_up": surveyed(1040, 606.46, *COMPOUND_RIVER),
    "xs_down": surveyed(1000, 606.4, *COMPOUND_RIVER),
    "z_up": 606.46,
    "z_down": 606.4,
    "low_chord": 622.4,
    "high_chord": 627.4,
    "length": 40.0,
    "num_piers": 3,
    "pier_width": 4.0,
    "pier_shape_type": 1,
    "pier_stations": [330, 355, 380],
    "abutment_left_station": 200,
    "abutment_left_width": 100,
    "abutment_left_top_elevation": 627.4,
    "abutment_right_station": 510,
    "abutment_right_width": 100,
    "abutment_right_top_elevation": 627.4,
}


def normal_depth(q, width, n, slope, side=0.0):
    """Normal depth (m) of a trapezoid `width` wide at the bed with banks of `side`
    horizontal to 1 vertical (0: a rectangle), by bisection on
    Q = A R^(2/3) S^(1/2) / n, SI."""
    lo, hi = 1e-6, 50.0
    for _ in range(200):
        y = (lo + hi) / 2
        a = (width + side * y) * y
        r = a / (width + 2 * y * math.sqrt(1.0 + side * side))
        if a * r ** (2 / 3) * math.sqrt(slope) / n < q:
            lo = y
        else:
            hi = y
    return (lo + hi) / 2


def normal_depth_ft(q_cfs, width_ft, n, slope):
    return normal_depth(q_cfs * CFS, width_ft * FT, n, slope) / FT


# The keys of results without structures, in their order; an unsteady run's series
# hold a row per step with an entry per node.
STEADY_KEYS = ["wsel", "critical_wsel", "velocity", "area", "froude", "top_width", "eg_slope"]
UNSTEADY_SERIES = ["wsel", "q", "velocity"]
UNSTEADY_KEYS = UNSTEADY_SERIES + ["max_courant", "recommended_dt"]


def unsteady_document(sections, q, stages, dt, steps=None, **extra):
    """Constant initial discharge q at every section, the discharge series `q` when a
    list, and the stage series `stages`; a steady start run (initial_wsel non-empty)."""
    flows = q if isinstance(q, list) else [q] * (steps or len(stages))
    doc = {
        "cross_sections": sections,
        "initial_wsel": [0.0],
        "initial_q": [flows[0]] * len(sections),
        "dt": dt,
        "num_steps": steps if steps is not None else len(stages),
        "upstream_q_hydrograph": flows,
        "downstream_wsel_hydrograph": stages,
    }
    doc.update(extra)
    return doc


def solve_unsteady(doc):
    """The result of an unsteady run; the step lines it writes to sys.stdout are
    collected and dropped."""
    with contextlib.redirect_stdout(io.StringIO()):
        return json.loads(_velmora.solve_unsteady_json(json.dumps(doc)))


def volume_imbalance(q, wsel, stations, top_width, dt, theta):
    """Inflow less outflow less the water stored over an unsteady run whose reported
    sections are the whole grid, upstream first: q and wsel a row per step, `stations`
    one per section, top_width(i, h) the top width of section i at water surface h.
    Each step's discharges at the first and last section are taken as the box scheme
    weights a step, dt (Q_old + θ ΔQ), and each cell's storage changes by
    dx (T_j Δh_j + T_k Δh_k) / 2 with the top widths at the step's start: what the
    scheme's continuity rows balance (in a rectangle, the change of dx (A_j + A_k) / 2).
    Sections fewer than the grid's nodes sample the storage between them."""
    inflow = outflow = stored = 0.0
    for s in range(1, len(q)):
        inflow += dt * (q[s - 1][0] + theta * (q[s][0] - q[s - 1][0]))
        outflow += dt * (q[s - 1][-1] + theta * (q[s][-1] - q[s - 1][-1]))
        rise = [top_width(i, h0) * (h1 - h0) for i, (h0, h1) in enumerate(zip(wsel[s - 1], wsel[s]))]
        stored += sum((stations[i] - stations[i + 1]) * (rise[i] + rise[i + 1]) / 2.0 for i in range(len(rise) - 1))
    return inflow - outflow - stored


def trapezoid(station, bed, width, side, units="Metric", wall=10.0, n=0.03):
    """A trapezoidal channel section: a bed `width` wide and banks of `side` horizontal
    to 1 vertical rising `wall` above it (side 0: the rectangle)."""
    run = side * wall
    return {
        "station": station,
        "x": [0.0, run, run + width, 2.0 * run + width],
        "y": [bed + wall, bed, bed, bed + wall],
        "n_stations": [0.0],
        "n_values": [n],
        "unit_system": units,
    }


def flood_run(seed, sections=(20, 60), culverts=(0, 3), bridges=(0, 3), structures=None):
    """One run of the generated family, metric: a prismatic rectangle or trapezoid of
    `sections` (a range) sections with no interpolated nodes, a cosine flood of 2 to
    8 times the base flow, a fixed downstream stage or one that follows the inflow by
    its normal depth, and up to three culverts and up to three bridges (`structures`:
    a fixed total instead) whose barrels, road crests and chords the flood crosses.
    Returns the document and what volume_imbalance needs of it, with the flood's
    volume above the base flow."""
    import random

    rng = random.Random(seed)
    count = rng.randint(*sections)
    spacing = rng.choice([100.0, 200.0, 300.0, 500.0])
    slope = rng.uniform(0.0005, 0.003)
    width = rng.uniform(5.0, 30.0)
    side = rng.choice([0.0, 0.0, 1.0, 2.0])
    n = rng.uniform(0.03, 0.05)
    base = rng.uniform(5.0, 40.0)
    peak = base * rng.uniform(2.0, 8.0)
    dt = rng.choice([30.0, 60.0, 120.0])
    steps = rng.randint(150, 300)
    rise = rng.randint(steps // 6, steps // 3)
    theta = rng.choice([0.85, 0.85, 1.0])
    stations = [spacing * k for k in range(count - 1, -1, -1)]

    def bed(station):
        return slope * station

    def depth(q):
        return normal_depth(q, width, n, slope, side)

    doc_sections = [trapezoid(st, bed(st), width, side, wall=20.0, n=n) for st in stations]
    inflow = [base + (peak - base) * 0.5 * (1.0 - math.cos(2.0 * math.pi * min(s, 2 * rise) / (2 * rise)))
              for s in range(steps)]
    if rng.random() < 0.5:
        stages = [depth(base)] * steps
    else:
        stages = [depth(q) for q in inflow]
    extra = {"max_spacing": 0.0, "theta": theta}
    if structures is None:
        n_culverts, n_bridges = rng.randint(*culverts), rng.randint(*bridges)
    else:
        n_culverts = rng.randint(0, structures)
        n_bridges = structures - n_culverts
    cells = rng.sample(range(1, count - 2), min(n_culverts + n_bridges, count - 3))
    shallow, deep = depth(base), depth(peak)
    for c in sorted(cells[:n_culverts]):
        st = stations[c] - spacing / 2.0
        barrels = rng.randint(1, 3)
        crown = shallow + (deep - shallow) * rng.uniform(0.1, 0.9)
        drop = rng.choice([0.0, 0.0, rng.uniform(0.5, 2.0)])
        keys = {"culvert_stations": st, "culvert_shape_types": rng.choice([0, 1, 1]),
                "culvert_barrels": barrels, "culvert_spans": width / (2.0 * barrels), "culvert_rises": crown,
                "culvert_lengths": rng.uniform(10.0, 30.0), "culvert_z_ups": bed(stations[c]),
                "culvert_z_downs": bed(stations[c + 1]) - drop,
                "culvert_crest_elevs": bed(st) + crown + rng.uniform(0.3, 1.5),
                "culvert_weir_lengths": width + 2.0 * side * deep + rng.uniform(0.0, 20.0)}
        for key, value in keys.items():
            extra.setdefault(key, []).append(value)
    for c in sorted(cells[n_culverts:]):
        st = stations[c] - spacing / 2.0
        low = bed(st) + shallow + (deep - shallow) * rng.uniform(0.2, 1.1)
        keys = {"bridge_stations": st, "bridge_low_chords": low, "bridge_high_chords": low + rng.uniform(0.5, 2.0),
                "bridge_num_piers": 2, "bridge_pier_widths": 0.05 * width,
                "bridge_pier_stations": [width / 3.0, 2.0 * width / 3.0]}
        for key, value in keys.items():
            extra.setdefault(key, []).append(value)
    doc = unsteady_document(doc_sections, inflow, [bed(0.0) + d for d in stages], dt,
                            initial_q=[base] * count, **extra)
    flood = sum(dt * (q - base) for q in inflow)

    def top_width(i, h):
        return storage_width(width, side, h - bed(stations[i]))

    return {"doc": doc, "stations": stations, "top_width": top_width, "dt": dt, "theta": theta, "flood": flood}


WETTING_FLOOR = 0.05  # m above a node's bed: the shallowest water its table answers for


def storage_width(width, side, depth):
    """The width by which the box scheme stores a rise of a trapezoid's water `depth`
    above its bed (`width` at the bed, banks of `side` horizontal to 1 vertical): its top
    width, and under the wetting floor the slot's, T_f exp(T_f (depth - 0.05) / A_f)
    with T_f and A_f the top width and area at the floor."""
    if depth >= WETTING_FLOOR:
        return width + 2.0 * side * depth
    floor_width = width + 2.0 * side * WETTING_FLOOR
    floor_area = (width + side * WETTING_FLOOR) * WETTING_FLOOR
    return floor_width * math.exp(floor_width * (depth - WETTING_FLOOR) / floor_area)


def flood_balance(run, result):
    """The run's volume imbalance as a share of its flood's volume."""
    return volume_imbalance(result["q"], result["wsel"], run["stations"], run["top_width"], run["dt"],
                            run["theta"]) / run["flood"]


def load_example(name):
    """The example as a module, with examples/ importable for its plotting helper."""
    if str(EXAMPLES) not in sys.path:
        sys.path.insert(0, str(EXAMPLES))
    spec = importlib.util.spec_from_file_location(f"example_{name}", EXAMPLES / f"{name}.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module
