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


def volume_imbalance(q, start_areas, end_areas, spacing, dt, theta):
    """Inflow less outflow less the water stored over an unsteady run of sections
    `spacing` apart: the discharges at the first and last section (q, a row per step)
    taken as the box scheme weights a step, dt (Q_old + θ ΔQ), and each cell's storage
    spacing (A_j + A_k) / 2 from its two sections' flow areas at the start and the end,
    which is what the scheme's continuity rows balance in a channel of constant top
    width."""

    def boundary_volume(col):
        return sum(dt * (q[s - 1][col] + theta * (q[s][col] - q[s - 1][col])) for s in range(1, len(q)))

    def storage(areas):
        return sum(spacing * (areas[i] + areas[i + 1]) / 2.0 for i in range(len(areas) - 1))

    return boundary_volume(0) - boundary_volume(-1) - (storage(end_areas) - storage(start_areas))


def load_example(name):
    """The example as a module, with examples/ importable for its plotting helper."""
    if str(EXAMPLES) not in sys.path:
        sys.path.insert(0, str(EXAMPLES))
    spec = importlib.util.spec_from_file_location(f"example_{name}", EXAMPLES / f"{name}.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module
