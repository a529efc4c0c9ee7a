"""Input documents for the tests: rectangular channel sections and prismatic reaches
of them, unsteady runs over them, the unit factors, and the Manning relations the tests
check the engine against, worked independently of the engine."""

import math

FT = 0.3048  # m per ft
CFS = 0.028316846592  # m³/s per ft³/s
G = 9.80665  # m/s²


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


def normal_depth(q, width, n, slope):
    """Normal depth (m) of a rectangle by bisection on Q = A R^(2/3) S^(1/2) / n, SI."""
    lo, hi = 1e-6, 50.0
    for _ in range(200):
        y = (lo + hi) / 2
        a = width * y
        r = a / (width + 2 * y)
        if a * r ** (2 / 3) * math.sqrt(slope) / n < q:
            lo = y
        else:
            hi = y
    return (lo + hi) / 2


def normal_depth_ft(q_cfs, width_ft, slope, n):
    return normal_depth(q_cfs * CFS, width_ft * FT, n, slope) / FT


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
