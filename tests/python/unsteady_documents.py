"""Unsteady input documents of prismatic rectangular channels, and the Manning
relations the tests check them against, worked independently of the engine."""
from channels import normal_depth, rectangle

FT = 0.3048  # m per ft
CFS = 0.028316846592  # m³/s per ft³/s
G = 9.80665  # m/s²


def channel(length, spacing, width, slope, units="USCustomary", n=0.045):
    """Sections every `spacing` from station `length` (upstream) down to 0; the bed falls
    by `slope` per unit length and lies at 0 at station 0."""
    count = int(round(length / spacing))
    return [rectangle(k * spacing, slope * k * spacing, width, units, n=n) for k in range(count, -1, -1)]


def normal_depth_ft(q_cfs, width_ft, slope, n):
    return normal_depth(q_cfs * CFS, width_ft * FT, n, slope) / FT


def document(sections, q, stages, dt, steps=None, **extra):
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
