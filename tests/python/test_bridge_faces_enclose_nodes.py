"""A bridge is located by its two faces whatever lies between them, in steady and
unsteady runs: nodes strictly between the faces (an input section at the bridge's
station, an interpolated node) are taken out before the faces are placed.

The reach: rectangles 10 m wide (n 0.035, bed slope 0.001) from 500 m down to 0 every
100 m (400 to 200 m as one 200 m gap where an interpolated node is wanted); the
bridge is centred on 300 m and 20 m long, so its faces are 310 and 290 m."""

import json

import pytest

import _velmora
from documents import STEADY_KEYS, UNSTEADY_SERIES, rectangle, solve_unsteady, unsteady_document

WIDTH, N, SLOPE = 10.0, 0.035, 0.001


def bed(station):
    return SLOPE * station


BRIDGE_300 = {
    "bridge_stations": [300.0],
    "bridge_lengths": [20.0],
    "bridge_low_chords": [2.6],
    "bridge_high_chords": [4.0],
    "bridge_num_piers": [3],
    "bridge_pier_widths": [1.0],
}


def small_reach(stations):
    return [rectangle(s, bed(s), WIDTH, n=N) for s in stations]


def steady_document(stations, max_spacing, bridge_keys):
    doc = {"cross_sections": small_reach(stations), "flow_rate": 20.0, "regime": 0, "downstream_wsel": 1.5,
           "max_spacing": max_spacing}
    doc.update(bridge_keys)
    return doc


def unsteady_bridge_document(stations, max_spacing, bridge_keys):
    """20 one-minute steps, the inflow rising from 20 m³/s by 1 m³/s a step."""
    return unsteady_document(small_reach(stations), [20.0 + s for s in range(20)], [1.5] * 20, 60.0,
                             max_spacing=max_spacing, **bridge_keys)


def without_columns(result, solver, columns):
    """The result with the given sections' entries left out of every row."""
    out = dict(result)
    for key in STEADY_KEYS if solver == "steady" else UNSTEADY_SERIES:
        drop = lambda row: [v for i, v in enumerate(row) if i not in columns]  # noqa: E731
        out[key] = drop(result[key]) if solver == "steady" else [drop(row) for row in result[key]]
    return out


# (name, stations with the node, max spacing with it, stations without it, max spacing
# without it). Absent from the reach: the section at 300 left out; or the gap not
# densified (a spacing of 200 leaves a 200 m gap whole, 150 splits it at 300).
ENCLOSED = [
    ("input-section", [500.0, 400.0, 300.0, 200.0, 100.0, 0.0], 0.0, [500.0, 400.0, 200.0, 100.0, 0.0], 0.0),
    ("interpolated-node", [500.0, 400.0, 200.0, 100.0, 0.0], 150.0, [500.0, 400.0, 200.0, 100.0, 0.0], 200.0),
]


def run(solver, stations, max_spacing, bridge_keys):
    if solver == "steady":
        return json.loads(_velmora.solve_steady_json(json.dumps(steady_document(stations, max_spacing, bridge_keys))))
    return solve_unsteady(unsteady_bridge_document(stations, max_spacing, bridge_keys))


@pytest.mark.parametrize("solver", ["steady", "unsteady"])
@pytest.mark.parametrize("name, with_node, spacing, without_node, spacing_without", ENCLOSED,
                         ids=[c[0] for c in ENCLOSED])
def test_a_bridge_is_found_by_its_faces_whatever_lies_between_them(
        solver, name, with_node, spacing, without_node, spacing_without):
    got = run(solver, with_node, spacing, BRIDGE_300)
    absent = [i for i, s in enumerate(with_node) if s not in without_node]
    # Every other section, and the bridge's own series, as in the reach without the node.
    assert without_columns(got, solver, absent) == run(solver, without_node, spacing_without, BRIDGE_300)
    # The bridge holds the water up: the section at 400 m stands higher than without it.
    plain = run(solver, with_node, spacing, {})
    if solver == "steady":
        assert got["wsel"][1] > plain["wsel"][1] + 0.01
    else:
        assert got["wsel"][-1][1] > plain["wsel"][-1][1] + 0.01


@pytest.mark.parametrize("solver", ["steady", "unsteady"])
def test_a_section_between_the_faces_reports_the_upstream_face(solver):
    stations = ENCLOSED[0][1]
    result = run(solver, stations, 0.0, BRIDGE_300)
    # The upstream face at 310 m: a blend of the sections at 400 and 200 m, a
    # rectangle 10 m wide on the bed 0.31.
    face_bed = bed(310.0)
    if solver == "steady":
        z, area = result["wsel"][2], result["area"][2]
        assert area == pytest.approx(WIDTH * (z - face_bed), rel=1e-9)
        assert area != pytest.approx(WIDTH * (z - bed(300.0)), rel=1e-6)
    else:
        # Each step's solve holds the face at the bridge's headwater, to the 0.0003 m
        # within which the structure's relation counts as met.
        for wsel_row, headwater_row in zip(result["wsel"], result["bridge_wsel_upstream"]):
            assert wsel_row[2] == pytest.approx(headwater_row[0], abs=3e-4)
