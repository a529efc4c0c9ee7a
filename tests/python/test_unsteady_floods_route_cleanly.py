"""Floods an engineer would accept at a glance: no node that saws up and down from step
to step, no water taken from the reach to wet a node, no step whose increments are
clipped outside the continuity of its cells.

The runs: Manning rectangles and trapezoids with sections every dx and no interpolated
nodes, a cosine flood from the base flow to its peak against the normal depth of the
inflow (documents.normal_depth), started from the steady profile of the base flow."""

import json
import math
import pathlib

import pytest

from documents import (WETTING_FLOOR, flood_balance, normal_depth, solve_unsteady, storage_width, trapezoid,
                       unsteady_document)

CASES = pathlib.Path(__file__).resolve().parent / "cases"


def flood(width, side, slope, n, dx, count, dt, theta, base, peak, rise, steps, stage=None):
    """The run and what volume_imbalance needs of it: `count` sections `dx` apart, the
    inflow rising from `base` to `peak` over `rise` steps and holding it, against
    stage(q) of the inflow (the normal depth by default)."""
    stations = [dx * k for k in range(count - 1, -1, -1)]
    sections = [trapezoid(st, slope * st, width, side, wall=20.0, n=n) for st in stations]
    inflow = [base + (peak - base) * 0.5 * (1.0 - math.cos(math.pi * min(s, rise) / rise)) for s in range(steps)]
    stages = [(stage or (lambda q: normal_depth(q, width, n, slope, side)))(q) for q in inflow]
    doc = unsteady_document(sections, inflow, stages, dt, max_spacing=0.0, theta=theta)

    def top_width(i, h):
        return storage_width(width, side, h - slope * stations[i])

    return {"doc": doc, "stations": stations, "top_width": top_width, "dt": dt, "theta": theta,
            "flood": sum(dt * (q - base) for q in inflow)}


def reversals(column, size=0.05):
    """Steps at which a node's water surface turns, having moved more than `size` one
    way and then more than `size` the other."""
    changes = [b - a for a, b in zip(column, column[1:])]
    return sum(1 for a, b in zip(changes, changes[1:]) if a * b < 0.0 and abs(a) > size and abs(b) > size)


def worst_reversals(result):
    return max(reversals([row[i] for row in result["wsel"]]) for i in range(len(result["wsel"][0])))


def test_a_rectangle_at_froude_074_routes_its_flood_without_a_sawtooth():
    """13.1 m wide, slope 0.0029, n 0.021: the normal flow of 281 m³/s is 2.36 m deep at
    3.6 m/s (Froude 0.75). The convective term the partial-inertia factor kept at that
    Froude number fed a two-cell mode: neighbouring nodes alternated high and low by
    up to 0.67 m from step to step. The flood rises smoothly at every node."""
    run = flood(13.1, 0.0, 0.0029, 0.021, 100.0, 60, 20.0, 1.0, 57.0, 281.0, 60, 120)
    depth = normal_depth(281.0, 13.1, 0.021, 0.0029)
    assert 281.0 / (13.1 * depth) / math.sqrt(9.80665 * depth) == pytest.approx(0.75, abs=0.01)
    result = solve_unsteady(run["doc"])
    assert worst_reversals(result) < 3
    assert abs(flood_balance(run, result)) < 1e-3


def test_a_flood_whose_steps_pass_the_limits_keeps_its_water():
    """10.7 m wide, slope 0.00255, n 0.0207, 40 m cells and steps of two minutes, the
    flood from 16 to 103 m³/s against the normal depth of a wide channel,
    (n Q / (B S^0.5))^0.6, up to 0.35 m below the rectangle's: the water falls towards
    the outlet at Froude 0.7 and more, and steps there pass the limits even in 32
    sub-steps. They used to be clipped, the water of the clipped increments lost
    (0.13 of the flood); they are now taken in shorter sub-steps, each keeping every
    cell's balance, and no discharge inside the reach passes the inflow's peak by half."""

    def wide(q):
        return (0.0207 * q / (10.7 * math.sqrt(0.00255))) ** 0.6

    run = flood(10.7, 0.0, 0.00255, 0.0207, 40.0, 51, 120.0, 0.9, 16.0, 103.0, 80, 92, stage=wide)
    result = solve_unsteady(run["doc"])
    assert abs(flood_balance(run, result)) < 1e-3
    assert max(abs(v) for row in result["q"] for v in row[:-2]) < 1.5 * 103.0


def test_a_node_drawn_below_its_wetting_floor_keeps_its_water():
    """A wide shallow trapezoid (40 m at the bed, banks 2:1, slope 0.0046, n 0.023)
    carrying 15.6 m³/s 0.46 m deep, a flood front to 61 m³/s in steps of 10 s over
    300-m cells: the front draws the nodes ahead of it down towards the bed. Such a node
    was raised to bed + 0.05 m by water taken from every discharge below it; it now
    sinks into the slot under its floor, holding its own balance, and nothing in the
    reach stands exactly at a floor."""
    run = flood(40.0, 2.0, 0.0046, 0.023, 300.0, 25, 10.0, 0.85, 15.6, 61.2, 60, 180)
    result = solve_unsteady(run["doc"])
    beds = [0.0046 * st for st in run["stations"]]
    for row in result["wsel"][1:]:
        assert all(abs(h - (b + WETTING_FLOOR)) > 1e-9 for h, b in zip(row[:-1], beds))
    assert abs(flood_balance(run, result)) < 1e-3
    assert max(abs(v) for row in result["q"] for v in row[:-2]) < 1.5 * 61.2


def test_uniform_flow_at_froude_095_stays_at_its_normal_depth():
    """A rectangle 20 m wide, slope 0.004, n 0.02 carrying 60 m³/s: Manning's normal depth
    is 1.007 m, at 2.98 m/s (Froude 0.95), and the inflow and the stage below hold it. The
    step held the partial-inertia factor at its start state, so the linearised convective
    discharge term kept its sign where the flux falls as the discharge rises: each step
    overshot and a node swung high and low from step to step (91 reversals, 5 cm, 1.9 m³/s).
    Linearised with the factor's own change, the flow stands still at its normal depth."""
    run = flood(20.0, 0.0, 0.004, 0.02, 50.0, 60, 10.0, 1.0, 60.0, 60.0, 1, 120)
    depth = normal_depth(60.0, 20.0, 0.02, 0.004)
    assert 60.0 / (20.0 * depth) / math.sqrt(9.80665 * depth) == pytest.approx(0.95, abs=0.01)
    result = solve_unsteady(run["doc"])
    assert worst_reversals(result) == 0
    for row in result["wsel"]:
        assert all(abs(h - (0.004 * st + depth)) < 0.005 for h, st in zip(row, run["stations"]))
    assert max(abs(v - 60.0) for row in result["q"] for v in row) < 0.1


def test_a_steep_front_near_froude_09_leaves_the_node_ahead_of_it_wet():
    """A trapezoid 15.6 m wide at the bed with banks of 1 to 1, slope 0.0068, n 0.032,
    sections every 200 m and steps of 10 s: 168 m³/s is 1.98 m deep at normal flow
    (Froude 0.87). The flood rises from 32 m³/s over 59 steps against the normal depth
    of the base flow. With the local inertia at full weight the steep front raised its
    own node's discharge by lowering the next one's, drew the node ahead of it below
    its bed, and the reach ran away (discharges 7e4 times the peak). The flood keeps
    its water, no discharge passes the peak by half, and no node saws."""
    depth = normal_depth(168.0, 15.6, 0.032, 0.0068, 1.0)
    area, top = (15.6 + depth) * depth, 15.6 + 2.0 * depth
    assert 168.0 / area / math.sqrt(9.80665 * area / top) == pytest.approx(0.87, abs=0.01)
    base = normal_depth(32.0, 15.6, 0.032, 0.0068, 1.0)
    run = flood(15.6, 1.0, 0.0068, 0.032, 200.0, 77, 10.0, 1.0, 32.0, 168.0, 59, 200, stage=lambda q: base)
    result = solve_unsteady(run["doc"])
    assert abs(flood_balance(run, result)) < 1e-3
    assert max(abs(v) for row in result["q"] for v in row[:-2]) < 1.5 * 168.0
    assert worst_reversals(result) < 3


def benched(station, bed):
    """A channel 10 m wide and 2 m deep with benches 40 m wide on both sides rising 1 m to
    walls 10 m high, one roughness (n 0.03)."""
    return {"station": station, "x": [0.0, 0.0, 40.0, 40.0, 50.0, 50.0, 90.0, 90.0],
            "y": [bed + 10.0, bed + 3.0, bed + 2.0, bed, bed, bed + 2.0, bed + 3.0, bed + 10.0],
            "n_stations": [0.0], "n_values": [0.03], "unit_system": "Metric"}


def benched_run(slope, dt, theta, base, peak, rise, steps, stage, count=20, **extra):
    """The run over `count` benched sections 200 m apart on `slope` and what
    volume_imbalance needs of it: a cosine flood from `base` to `peak` over `rise` steps
    and back against a fixed `stage`."""
    stations = [200.0 * k for k in range(count - 1, -1, -1)]
    inflow = [base + (peak - base) * 0.5 * (1.0 - math.cos(math.pi * min(s, 2 * rise) / rise)) for s in range(steps)]
    doc = unsteady_document([benched(st, slope * st) for st in stations], inflow, [stage] * steps, dt,
                            max_spacing=0.0, theta=theta, **extra)

    def top_width(i, h):
        depth = h - slope * stations[i]
        if depth < WETTING_FLOOR:
            return 10.0 * math.exp(10.0 * (depth - WETTING_FLOOR) / (10.0 * WETTING_FLOOR))
        return 10.0 + 80.0 * min(max(depth - 2.0, 0.0), 1.0)

    return {"doc": doc, "stations": stations, "top_width": top_width, "dt": dt, "theta": theta,
            "flood": sum(dt * (q - base) for q in inflow)}


@pytest.mark.parametrize("stage", [0.3, 2.2])
def test_an_outlet_whose_critical_level_jumps_passes_the_flood_without_a_sawtooth(stage):
    """The benched channel (slope 0.004, 200-m cells, steps of 30 s), a flood from 40 to
    160 m³/s against a stage below critical depth. At the bench level the critical
    discharge, (g A³ / T)^½, is 10 g^½ 2^1.5 = 88.6 m³/s, and it falls as the water
    spreads onto the benches: for the discharges of that dip the critical level jumps by
    half a metre. Held at the critical level of its discharge, the outlet swung across
    the jump from step to step (21 reversals of more than 5 cm at the last section under
    a stage of 0.3 m); passing the critical discharge of its level, never less than a
    lower level passed, it holds 88.6 m³/s while the node fills across the dip. A stage
    of 2.2 m stands in the dip: the outlet switched between the stage and the critical
    discharge from step to step (6 reversals); the control a step ends under is now
    the one its state stands under, and the outlet never stands below the stage."""
    run = benched_run(0.004, 30.0, 1.0, 40.0, 160.0, 60, 200, stage)
    result = solve_unsteady(run["doc"])
    assert worst_reversals(result) < 3
    assert abs(flood_balance(run, result)) < 1e-3
    assert max(abs(v) for row in result["q"] for v in row[:-2]) < 1.5 * 160.0
    # In the dip the outlet passes the bench level's critical discharge.
    assert any(row[-1] == pytest.approx(10.0 * math.sqrt(9.80665) * 2.0**1.5, rel=1e-3) for row in result["q"])
    assert min(row[-1] for row in result["wsel"]) >= stage


def test_steps_past_the_limits_beside_a_culvert_keep_their_water():
    """25 benched sections on a slope of 0.01 with steps of a minute, a flood from 30 to
    140 m³/s against a stage of 0.3 m, and two boxes 4 by 1.5 m under a road 2.5 m above
    the bed in the last cell but one. Steps there pass the limits even in their
    shortest sub-steps; with a structure in the reach those sub-steps were clipped,
    losing 0.013 of the flood. They are taken as solved, each keeping every cell's
    continuity, and no discharge inside the reach passes the peak by half."""
    culvert = {"culvert_stations": [300.0], "culvert_shape_types": [1], "culvert_barrels": [2],
               "culvert_spans": [4.0], "culvert_rises": [1.5], "culvert_lengths": [20.0], "culvert_z_ups": [4.0],
               "culvert_z_downs": [2.0], "culvert_crest_elevs": [5.5], "culvert_weir_lengths": [60.0]}
    run = benched_run(0.01, 60.0, 0.85, 30.0, 140.0, 40, 150, 0.3, count=25, **culvert)
    result = solve_unsteady(run["doc"])
    assert abs(flood_balance(run, result)) < 1e-3
    assert max(abs(v) for row in result["q"] for v in row[:-2]) < 1.5 * 140.0


def test_a_stage_that_leaps_for_one_step_below_a_bridge_leaves_the_reach_as_it_was():
    """Ten sections of a 20 m rectangle 100 m apart (slope 0.001, n 0.03) carrying 30 m³/s
    through a bridge at their middle, the stage raised 9 m above normal depth for one
    step of a minute. No sub-step, however short, keeps that step within the limits,
    and its increments taken as solved ran the reach away (211,000 m³/s). A step past
    the discharge caps is skipped: the reach carries its 30 m³/s throughout."""
    slope, width, n = 0.001, 20.0, 0.03
    stations = [100.0 * k for k in range(9, -1, -1)]
    sections = [trapezoid(st, slope * st, width, 0.0, wall=20.0, n=n) for st in stations]
    depth = normal_depth(30.0, width, n, slope, 0.0)
    stages = [depth] * 12
    stages[4] = depth + 9.0
    doc = unsteady_document(sections, [30.0] * 12, stages, 60.0, max_spacing=0.0, theta=1.0)
    doc.update({"bridge_stations": [450.0], "bridge_low_chords": [slope * 450 + 3.0],
                "bridge_high_chords": [slope * 450 + 4.0], "bridge_num_piers": [2], "bridge_pier_widths": [1.0],
                "bridge_pier_stations": [[8.0, 12.0]], "bridge_low_flow_methods": [1], "bridge_high_flow_methods": [1]})
    result = solve_unsteady(doc)
    assert max(abs(q) for row in result["q"] for q in row) < 1.5 * 30.0

def test_an_outlet_crossing_the_edge_of_a_level_bench_holds_no_sawtooth():
    """The channel 10 m wide and 2 m deep with level benches 20 m wide on both sides
    (slope 0.002, 200-m cells, steps of a minute), a flood from 40 to 160 m³/s against a
    stage below critical depth. The outlet passes 10 g^½ 2^1.5 = 88.6 m³/s, the critical
    discharge at the bench's edge, while the water stands on the benches; below the edge
    the rating falls steeply. Linearised at the step's start alone, a level on the bench
    passed 88.6 m³/s whatever it fell to and drained the last node below the edge, and
    the next step filled it back (4 reversals of more than 5 cm). A step that crosses
    the edge is taken again along the rating's chord over its crossing."""
    stations = [200.0 * k for k in range(19, -1, -1)]

    def level_benched(station, bed):
        return {"station": station, "x": [0.0, 0.0, 20.0, 20.0, 30.0, 30.0, 50.0, 50.0],
                "y": [bed + 10.0, bed + 2.0, bed + 2.0, bed, bed, bed + 2.0, bed + 2.0, bed + 10.0],
                "n_stations": [0.0], "n_values": [0.03], "unit_system": "Metric"}

    inflow = [40.0 + 60.0 * (1.0 - math.cos(math.pi * min(s, 120) / 60)) for s in range(200)]
    doc = unsteady_document([level_benched(st, 0.002 * st) for st in stations], inflow, [0.3] * 200, 60.0,
                            max_spacing=0.0, theta=1.0)
    result = solve_unsteady(doc)
    assert worst_reversals(result) < 3
    assert any(row[-1] == pytest.approx(10.0 * math.sqrt(9.80665) * 2.0**1.5, rel=1e-3) for row in result["q"])
    assert max(abs(v) for row in result["q"] for v in row[:-2]) < 1.5 * 160.0


def test_a_bridge_whose_rating_jumps_passes_its_flood_without_swinging_across_the_jump():
    """Seventeen natural sections 300 m apart on a slope of 0.0073, steps of 20 s, a flood
    rising from 4.7 m³/s, and three bridges whose decks lie below the beds of their
    upstream sections, so that each dams the channel and passes its flow over a weir. The
    lowest one's headwater jumps by 0.52 m as its discharge passes 5.9 m³/s (the answer
    moves from one branch of its hydraulics to the other); no state meets the relation
    there. Linearised at the latest state alone, the solves swung across the jump, the
    discharge through the bridge leapt from 5 to 27 m³/s in one step and the reach ran
    away until a step had to be skipped (its start state kept, the inflow of that step
    lost). Following the relation's chord between two solves that swing, every step is
    taken."""
    doc = json.loads((CASES / "decks-below-their-upstream-beds.json").read_text())
    result = solve_unsteady(doc)
    rows = list(zip(result["q"], result["wsel"]))
    assert len(rows) == doc["num_steps"]
    assert all(now != before for before, now in zip(rows, rows[1:]))
