"""solve_steady_json with a tributary junction: the dispatcher, the three runs seen
from outside, the junction's panic messages, and a tributary in other units."""

import json
import math

import pytest

import _velmora
from documents import FT, G, rectangle

pytestmark = pytest.mark.skipif(
    not hasattr(_velmora, "solve_steady_json"), reason="the steady solver is not registered in this build"
)


# A 10 m wide main channel falling 1 m per km, sections every 100 m, given out of
# station order; the tributary (5 m wide) joins at station 100. Q = 20 m³/s above
# the junction, Qt = 10 m³/s from the tributary, 30 m³/s below it.
MAIN = [rectangle(s, 0.001 * s, 10.0) for s in (0.0, 300.0, 100.0, 200.0)]
TRIBUTARY = [rectangle(0.0, 0.1, 5.0), rectangle(150.0, 0.25, 5.0)]
JUNCTION_ROW = 2  # MAIN[2] is at station 100


def junction_document(**changes):
    doc = {
        "cross_sections": MAIN,
        "flow_rate": 20.0,
        "regime": 2,  # plays no part: all three runs are subcritical
        "downstream_wsel": 2.0,
        "tributary_cross_sections": TRIBUTARY,
        "tributary_flow_rate": 10.0,
        "junction_main_station": 100.0,
    }
    doc.update(changes)
    return doc


def solve(doc):
    return json.loads(_velmora.solve_steady_json(json.dumps(doc)))


def plain_run(sections, flow_rate, downstream_wsel):
    return solve({"cross_sections": sections, "flow_rate": flow_rate, "regime": 0, "downstream_wsel": downstream_wsel})


def test_rows_come_from_the_run_of_their_side_of_the_junction():
    result = solve(junction_document())
    assert list(result) == [
        "wsel", "critical_wsel", "velocity", "area", "froude", "top_width", "eg_slope",
        "tributary_wsel", "tributary_velocity", "tributary_froude",
    ]
    wj = result["wsel"][JUNCTION_ROW]
    # Below the junction (stations 0 and 100, the junction's own row included): one
    # run with Q + Qt from the known downstream elevation.
    below = plain_run([MAIN[0], MAIN[2]], 30.0, 2.0)
    # Above it (stations 100 to 300): one run with Q starting from wj at station 100.
    above = plain_run([MAIN[1], MAIN[2], MAIN[3]], 20.0, wj)
    for key in ["wsel", "critical_wsel", "velocity", "area", "froude", "top_width", "eg_slope"]:
        assert result[key] == [below[key][0], above[key][0], below[key][1], above[key][2]], key
    # The known downstream elevation lies above critical depth (q = 3 m²/s gives
    # yc = (9 / 9.80665)^(1/3) = 0.97 m), so the reach ends exactly there.
    assert result["wsel"][0] == 2.0
    # Continuity by hand: V = Q / (10 m × depth) on each side of the junction.
    depth_j = wj - 0.1
    assert result["velocity"][JUNCTION_ROW] == pytest.approx(30.0 / (10.0 * depth_j), rel=1e-9)
    depth_200 = result["wsel"][3] - 0.2
    assert result["velocity"][3] == pytest.approx(20.0 / (10.0 * depth_200), rel=1e-9)


def test_tributary_water_surface_starts_from_the_junction_elevation():
    result = solve(junction_document())
    wj = result["wsel"][JUNCTION_ROW]
    # The tributary's downstream section (its first, station 0) starts at wj exactly:
    # wj lies far above its critical depth ((10/5)² / g)^(1/3) = 0.74 m over a 0.1 m bed.
    assert result["tributary_wsel"][0] == wj
    depth = wj - 0.1
    v = 10.0 / (5.0 * depth)
    assert result["tributary_velocity"][0] == pytest.approx(v, rel=1e-9)
    assert result["tributary_froude"][0] == pytest.approx(v / math.sqrt(G * depth), rel=1e-9)
    # Upstream along the tributary the surface rises with friction.
    assert result["tributary_wsel"][1] > wj
    assert len(result["tributary_velocity"]) == len(result["tributary_froude"]) == 2


# The dispatcher: a tributary joins only when its sections (at least one), its
# discharge and the junction station are all given; otherwise the tributary keys play
# no part.
@pytest.mark.parametrize(
    "changes, removed",
    [
        pytest.param({"tributary_cross_sections": []}, (), id="tributary-sections-empty"),
        pytest.param({"tributary_cross_sections": None}, (), id="tributary-sections-null"),
        pytest.param({}, ("tributary_cross_sections",), id="tributary-sections-absent"),
        pytest.param({"tributary_flow_rate": None}, (), id="tributary-flow-null"),
        pytest.param({}, ("tributary_flow_rate",), id="tributary-flow-absent"),
        pytest.param({"junction_main_station": None}, (), id="junction-station-null"),
        pytest.param({}, ("junction_main_station",), id="junction-station-absent"),
    ],
)
def test_without_all_three_tributary_keys_the_plain_solver_runs(changes, removed):
    doc = junction_document(**changes)
    for key in removed:
        del doc[key]
    result = solve(doc)
    assert "tributary_wsel" not in result
    tributary_keys = ("tributary_cross_sections", "tributary_flow_rate", "junction_main_station")
    assert result == solve({k: v for k, v in junction_document().items() if k not in tributary_keys})
    assert len(result["wsel"]) == len(MAIN)


@pytest.mark.parametrize(
    "station, message",
    [
        pytest.param(150.0, "junction_main_station must match a main-channel cross-section station", id="no-match"),
        pytest.param(100.0001, "junction_main_station must match a main-channel cross-section station",
                     id="just-outside-the-tolerance"),
        pytest.param(0.0, "Need at least two main cross-sections at/below the junction", id="at-the-downstream-end"),
    ],
)
def test_junction_panics(station, message):
    with pytest.raises(BaseException) as info:
        solve(junction_document(junction_main_station=station))
    assert not isinstance(info.value, Exception)
    assert str(info.value) == message
    # Nothing of the failed call remains.
    assert "tributary_wsel" in solve(junction_document())


def test_junction_at_the_upstream_end_takes_every_row_from_the_downstream_run():
    result = solve(junction_document(junction_main_station=300.0))
    below = plain_run(MAIN, 30.0, 2.0)
    assert result["wsel"] == below["wsel"]
    # The tributary starts from the main surface at station 300.
    assert result["tributary_wsel"][0] == result["wsel"][1]


def test_empty_culvert_list_gives_no_culvert_keys():
    result = solve(junction_document(culvert_stations=[]))
    assert not any(key.startswith("culvert_") for key in result)


# The junction elevation is one water surface: a tributary surveyed in other units
# than the main channel starts from the same elevation, expressed in its own units.
@pytest.mark.parametrize(
    "main_units, tributary_units, to_tributary",
    [
        pytest.param("USCustomary", "Metric", lambda z: z * FT, id="feet-main-metric-tributary"),
        pytest.param("Metric", "USCustomary", lambda z: z / FT, id="metric-main-feet-tributary"),
    ],
)
def test_mixed_unit_junction_converts_the_junction_elevation(main_units, tributary_units, to_tributary):
    main = [rectangle(s["station"], s["y"][1], 10.0, main_units) for s in MAIN]
    tributary = [rectangle(s["station"], s["y"][1], 5.0, tributary_units) for s in TRIBUTARY]
    result = solve(junction_document(cross_sections=main, tributary_cross_sections=tributary, downstream_wsel=4.0))
    wj = result["wsel"][JUNCTION_ROW]
    assert result["tributary_wsel"][0] == pytest.approx(to_tributary(wj), rel=1e-12)
    # Not the bare number of the other unit system.
    assert abs(result["tributary_wsel"][0] - wj) > 0.5


def test_feet_to_metres_is_exact():
    main = [rectangle(s["station"], s["y"][1], 10.0, "USCustomary") for s in MAIN]
    result = solve(junction_document(cross_sections=main, downstream_wsel=4.0))
    # 0.3048 × wj in feet is the tributary's start in metres, written back unchanged.
    assert result["tributary_wsel"][0] == result["wsel"][JUNCTION_ROW] * FT


def test_culverts_take_their_values_from_the_main_run_that_holds_them():
    # Culvert 0 (station 250) lies above the junction, culvert 1 (station 50) below it.
    culverts = {
        "culvert_stations": [250.0, 50.0],
        "culvert_shape_types": [1, 1],  # boxes 4 wide, 2 high
        "culvert_spans": [4.0, 4.0],
        "culvert_rises": [2.0, 2.0],
    }
    result = solve(junction_document(**culverts))
    # Without a roadway every barrel carries its run's whole discharge: Q above the
    # junction, Q + Qt below it.
    assert result["culvert_q_barrels"] == [20.0, 30.0]
    # Both boxes run full (depth = rise 2 m): V = Q / (4 m × 2 m).
    assert result["culvert_barrel_velocities"] == pytest.approx([20.0 / 8.0, 30.0 / 8.0], rel=1e-12)
    # No culvert overtops, and a full barrel reports Froude number 0: lists whose
    # every value is 0 are left out rather than written as zeros.
    assert "culvert_q_weirs" not in result
    assert "culvert_barrel_froude" not in result
    assert all(text in ("inlet", "outlet") for text in result["culvert_control_types"])
    wj = result["wsel"][JUNCTION_ROW]
    below = solve({"cross_sections": [MAIN[0], MAIN[2]], "flow_rate": 30.0, "regime": 0, "downstream_wsel": 2.0,
                   **culverts})
    above = solve({"cross_sections": [MAIN[1], MAIN[2], MAIN[3]], "flow_rate": 20.0, "regime": 0,
                   "downstream_wsel": wj, **culverts})
    for key in ["culvert_control_types", "culvert_wsel_inlet", "culvert_wsel_outlet", "culvert_barrel_depths",
                "culvert_barrel_velocities"]:
        assert result[key] == [above[key][0], below[key][1]], key
    assert below["culvert_barrel_froude"] == above["culvert_barrel_froude"] == [0.0, 0.0]
