"""Every unsteady run keeps its water: the storage of its sections changes by what the
boundaries let in and out, weighted as the box scheme weighs a step (volume_imbalance),
to within 1e-3 of the flood's volume, whatever structure, boundary or limit acts.

The runs: a rectangle 10 m wide (n 0.035, walls 15 m), sections every 250 m from
2,000 m down to 0 and no interpolated nodes, so that the result rows hold the whole
grid; a flood of 10 to 40 m³/s over 100 one-minute steps (the cosine pulse) against
the normal depth of the inflow, unless a case says otherwise. Each case is one way the
water used to appear or vanish: a structure whose relation cannot be met, flow running
upstream through a structure, a stage below critical depth, increments past the step's
limits."""

import math

import pytest

from documents import (G, flood_balance, flood_run, normal_depth, rectangle, solve_unsteady, storage_width,
                       unsteady_document)

WIDTH, N, SLOPE = 10.0, 0.035, 0.001
STATIONS = [2000.0 - 250.0 * i for i in range(9)]
STEPS, DT = 160, 60.0
STRUCTURE = 1125.0  # between the sections at 1,250 m (grid node 3) and 1,000 m (node 4)


def pulse(base, peak):
    return [base + (peak - base) * 0.5 * (1.0 - math.cos(2.0 * math.pi * min(s, 100) / 100)) for s in range(STEPS)]


def reach_run(structures=None, base=10.0, peak=40.0, stages=None, beds=None, tail_slope=SLOPE):
    """The run and what volume_imbalance needs of it; the flood is the inflow's volume
    above its base."""
    beds = beds or [SLOPE * s for s in STATIONS]
    inflow = pulse(base, peak)
    if stages is None:
        stages = [beds[-1] + normal_depth(q, WIDTH, N, tail_slope) for q in inflow]
    sections = [rectangle(s, b, WIDTH, n=N, wall=15.0) for s, b in zip(STATIONS, beds)]
    doc = unsteady_document(sections, inflow, stages, DT, initial_q=[base] * len(sections), max_spacing=0.0,
                            **(structures or {}))
    return {"doc": doc, "stations": STATIONS, "top_width": lambda i, h: storage_width(WIDTH, 0.0, h - beds[i]),
            "dt": DT, "theta": 0.85,
            "flood": sum(DT * (q - base) for q in inflow)}


def bridge(low, high):
    """Chords above the bed at the bridge; two piers 0.5 m wide."""
    return {"bridge_stations": [STRUCTURE], "bridge_low_chords": [SLOPE * STRUCTURE + low],
            "bridge_high_chords": [SLOPE * STRUCTURE + high], "bridge_num_piers": [2],
            "bridge_pier_widths": [0.5], "bridge_pier_stations": [[3.0, 7.0]]}


def culvert(**inverts):
    """Two boxes 3 m wide and 1.5 m high, 20 m long, under a road 2.5 m above the bed."""
    keys = {"culvert_stations": [STRUCTURE], "culvert_shape_types": [1], "culvert_barrels": [2],
            "culvert_spans": [3.0], "culvert_rises": [1.5], "culvert_lengths": [20.0],
            "culvert_crest_elevs": [SLOPE * STRUCTURE + 2.5], "culvert_weir_lengths": [30.0]}
    keys.update({key: [value] for key, value in inverts.items()})
    return keys


def tide(rise, base=5.0):
    """The normal depth of 5 m³/s at the outlet, rising by `rise` and back over 120 steps."""
    calm = normal_depth(base, WIDTH, N, SLOPE)
    return [calm + rise * 0.5 * (1.0 - math.cos(2.0 * math.pi * min(s, 120) / 120)) for s in range(STEPS)]


def dropped_culvert():
    """The bed upstream of the culvert 3 m above the tail's, the tail ten times as steep
    (supercritical at the peak: normal depth 1.62 m under critical 1.86 m at 80 m³/s),
    against a stage at the bed."""
    beds = [SLOPE * s + 3.0 if s > STRUCTURE else 0.01 * s for s in STATIONS]
    return reach_run(culvert(culvert_z_ups=beds[3], culvert_z_downs=beds[4], culvert_rises=2.0,
                             culvert_crest_elevs=SLOPE * STRUCTURE + 6.5),
                     peak=80.0, stages=[0.0] * STEPS, beds=beds, tail_slope=0.01)


# Each case lost or made water on the build before these rules (imbalance as a share of
# the flood): the bridge held at its low chord +0.11, at its high chord +0.07, backflow
# through the culvert under its road +4.7 (it sent up to 58 m³/s back over the road at
# zero head) and through the bridge -0.04, the stage at the bed +1.5 (the discharge cap
# held the outflow at 3.75 m³/s), below critical depth +0.02, the dropped culvert +1.3;
# a base flow 12 cm deep against a stage at the bed -0.009 (its nodes stored water by
# the top width of the table's lowest bracket, read up from a dry bed row, short of the
# rectangle's 10 m); the same flood against the normal depth of its inflow, which rises
# at the outlet before the flood arrives and drains a node to the wetting floor, -0.026
# (the floor raised it by water no cell took in), and under a bridge -0.088.
CASES = {
    "bridge-at-low-chord": lambda: reach_run(bridge(2.2, 5.0)),
    "bridge-at-high-chord": lambda: reach_run(bridge(1.2, 2.6)),
    "culvert-backflow": lambda: reach_run(culvert(), base=5.0, peak=15.0, stages=tide(5.0)),
    "bridge-backflow": lambda: reach_run(bridge(1.5, 2.5), base=5.0, peak=15.0, stages=tide(4.0)),
    "stage-at-bed": lambda: reach_run(stages=[0.0] * STEPS),
    "stage-below-critical-depth": lambda: reach_run(stages=[0.5 * (10.0**2 / (G * WIDTH**2)) ** (1 / 3)] * STEPS),
    "supercritical-tail-below-dropped-culvert": dropped_culvert,
    "shallow-base-flow-against-a-stage-at-the-bed": lambda: reach_run(base=0.3, peak=3.0, stages=[0.0] * STEPS),
    "shallow-flood-draining-a-node-to-the-wetting-floor": lambda: reach_run(base=0.3, peak=3.0),
    "shallow-flood-under-a-bridge": lambda: reach_run(bridge(0.4, 1.0), base=0.3, peak=6.0),
}


def structure_columns(result):
    """The upstream and downstream node of the structure: the sections at 1,250 and 1,000 m."""
    return 3, 4


@pytest.mark.parametrize("case", list(CASES))
def test_each_source_closes_its_volume_balance(case):
    run = CASES[case]()
    result = solve_unsteady(run["doc"])
    assert abs(flood_balance(run, result)) < 1e-3


@pytest.mark.parametrize("case", [name for name in CASES if "bridge" in name or "culvert" in name])
def test_the_water_above_a_structure_never_stands_below_the_water_below_it(case):
    """Whichever way the flow runs through the structure, the side it comes from stands
    no more than 1 mm below the side it goes to."""
    result = solve_unsteady(CASES[case]()["doc"])
    up, down = structure_columns(result)
    for h, q in zip(result["wsel"], result["q"]):
        if q[up] > 0.0:
            assert h[up] >= h[down] - 0.001
        elif q[up] < 0.0:
            assert h[down] >= h[up] - 0.001


def test_backflow_meets_the_culvert_from_its_outlet():
    """While the tide drives water upstream through the culvert, its rows report the
    flow with the flow's sign, the barrels and the road together carrying the discharge
    of the node above, and never a discharge over the road while the water below stands
    under the crest."""
    run = CASES["culvert-backflow"]()
    result = solve_unsteady(run["doc"])
    crest = SLOPE * STRUCTURE + 2.5
    backflow = 0
    for h, q, barrels, weir in zip(result["wsel"], result["q"], result["culvert_q_barrels"],
                                   result["culvert_q_weirs"]):
        if q[3] < 0.0:
            backflow += 1
            assert barrels[0] + weir[0] == pytest.approx(q[3], rel=1e-3, abs=1e-6)
            if h[4] < crest:
                assert weir[0] == 0.0
    assert backflow > 10


# A family of runs drawn from a seed: prismatic rectangles and trapezoids of 20 to 40
# sections, a cosine flood of 2 to 8 times the base flow against a fixed stage or the
# inflow's normal depth, and up to three culverts whose barrels and road crests the
# flood crosses (flood_run).
@pytest.mark.parametrize("seed", range(24))
def test_a_generated_family_closes_its_volume_balance(seed):
    run = flood_run(seed, sections=(20, 40), bridges=(0, 0))
    result = solve_unsteady(run["doc"])
    assert abs(flood_balance(run, result)) < 1e-3


# The same family with one to three bridges whose chords the flood crosses, and up to
# two culverts beside them: relations that jump between answers (low flow and a choked
# answer, low flow and pressure), whose steps keep the best of their solves or take
# back their cells' inertia.
@pytest.mark.parametrize("seed", range(24))
def test_a_generated_family_with_bridges_closes_its_volume_balance(seed):
    run = flood_run(seed, sections=(20, 40), culverts=(0, 2), bridges=(1, 3))
    result = solve_unsteady(run["doc"])
    assert abs(flood_balance(run, result)) < 1e-3
    assert_headwater_above_tailwater(run, result)


def assert_headwater_above_tailwater(run, result):
    """The sections just above and below each structure of a generated run (the runs
    hold no interpolated nodes): with the flow running downstream, the upper stands no
    more than 1 mm below the lower."""
    stations = run["stations"]
    for key in ("culvert_stations", "bridge_stations"):
        for station in run["doc"].get(key, []):
            up = max(i for i, s in enumerate(stations) if s > station)
            for h, q in zip(result["wsel"], result["q"]):
                if q[up] > 0.0:
                    assert h[up] >= h[up + 1] - 0.001


# Runs of the wider family that left the water above a structure below the water under
# it while the flow ran downstream: steps that met their structure rows with the cells'
# inertia while the discharge fell (up to 2 cm below in seed 115), and steps whose only
# solves within the limits stood below (up to 0.5 m in seed 275), kept before a solve
# past the limits that the sub-steps would have taken again. And runs where holding one
# structure's head moved another below: a culvert upstream of a bridge pulled to the
# other branch of its jump (seed 187, the bridge 3 to 6 cm below), bridges in
# neighbouring cells whose inertia drew the shared node down as the discharge fell
# (seed 201, 10 cm), and culverts in the last of 32 clipped sub-steps (seed 309, 2.5 mm).
@pytest.mark.parametrize("seed", [91, 115, 187, 201, 221, 262, 275, 278, 309, 326, 359, 488, 506, 573])
def test_wider_runs_leave_no_headwater_below_its_tailwater(seed):
    run = flood_run(seed, sections=(20, 200))
    result = solve_unsteady(run["doc"])
    assert abs(flood_balance(run, result)) < 1e-3
    assert_headwater_above_tailwater(run, result)


# Runs of the wider family (up to 200 sections) with a node drawn down between
# bridges into the table's lowest bracket or to the wetting floor: the node stored by
# a top width read up from its dry bed row (13 m of 24.7 at 11 cm of depth in seed
# 173), and the floor raised another by water no cell took in (seed 178: -0.03 and
# -0.076 of the flood before; 559 and 579 of the next hundreds -0.028 and -0.0055).
@pytest.mark.parametrize("seed", [173, 178, 559, 579])
def test_runs_with_a_nearly_dry_node_close_their_volume_balance(seed):
    run = flood_run(seed, sections=(20, 200))
    result = solve_unsteady(run["doc"])
    assert abs(flood_balance(run, result)) < 1e-3
