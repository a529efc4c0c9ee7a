"""The result tables of docs/reference.md against what the functions write: the keys of
every result, in the order they are written, stand in the reference in that order.
(The input tables are checked against the readers' key tables by a C++ test.)"""

import json
import pathlib
import re

import pytest

import _velmora
from documents import rectangle

REFERENCE = pathlib.Path(__file__).resolve().parents[2] / "docs" / "reference.md"


def result_tables():
    """Record name -> keys of its "Result keys of" table, in order."""
    tables, current = {}, None
    for line in REFERENCE.read_text(encoding="utf-8").splitlines():
        if line.startswith("#"):
            m = re.search(r"Result keys of `(\w+)`", line)
            current = m.group(1) if m else None
            if current:
                tables[current] = []
        elif current:
            m = re.match(r"\| `([a-z0-9_]+)` \|", line)
            if m:
                tables[current].append(m.group(1))
    return tables


def in_order(written, documented):
    """The written keys are documented and stand in the documented order."""
    positions = [documented.index(k) for k in written if k in documented]
    return all(k in documented for k in written) and positions == sorted(positions)


def test_every_result_record_has_a_table():
    assert set(result_tables()) == {
        "CulvertRatingCurveResult",
        "BridgeRatingCurveResult",
        "SteadyResult",
        "UnsteadyResult",
    }


# A box culvert and a bridge in the default rectangle, both metric.
CULVERT = {
    "q_values": [1.0],
    "shape_type": 1,
    "span": 2.0,
    "rise": 1.5,
    "roughness_n": 0.013,
    "length": 20.0,
    "entrance_loss_coeff": 0.5,
    "exit_loss_coeff": 1.0,
    "z_up": 0.1,
    "z_down": 0.0,
    "tw_wsel": 0.5,
    "units": "Metric",
}
BRIDGE = {"q_values": [5.0], "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "tw_wsel": 2, "units": "Metric"}


@pytest.mark.parametrize(
    "function, document, record",
    [
        ("compute_culvert_rating_curve_json", CULVERT, "CulvertRatingCurveResult"),
        ("compute_bridge_rating_curve_json", BRIDGE, "BridgeRatingCurveResult"),
    ],
)
def test_rating_curves_write_exactly_the_documented_keys(function, document, record):
    written = list(json.loads(getattr(_velmora, function)(json.dumps(document))))
    assert written == result_tables()[record]


# A metric rectangular channel 10 m wide with walls 5 m high, no roughness breaks.
REACH = [rectangle(station, bed, wall=5.0, n=None) for station, bed in ((200.0, 0.2), (100.0, 0.1), (0.0, 0.0))]


@pytest.mark.skipif(not hasattr(_velmora, "solve_steady_json"), reason="solve_steady_json is not in this build")
@pytest.mark.parametrize("culverts", [False, True], ids=["plain", "with-culvert-lists"])
def test_steady_results_follow_the_documented_keys(culverts):
    document = {"cross_sections": REACH, "flow_rate": 10.0, "regime": 0, "downstream_wsel": 1.5}
    if culverts:
        document["culvert_stations"] = []
    written = list(json.loads(_velmora.solve_steady_json(json.dumps(document))))
    documented = result_tables()["SteadyResult"]
    assert in_order(written, documented)
    assert written[:7] == documented[:7]
    assert len(written) == (15 if culverts else 7)


@pytest.mark.skipif(not hasattr(_velmora, "solve_unsteady_json"), reason="solve_unsteady_json is not in this build")
def test_unsteady_results_follow_the_documented_keys():
    document = {
        "cross_sections": REACH,
        "initial_wsel": [1.5, 1.5, 1.5],
        "initial_q": [10.0, 10.0, 10.0],
        "dt": 60.0,
        "num_steps": 2,
        "upstream_q_hydrograph": [10.0, 10.0],
        "downstream_wsel_hydrograph": [1.5, 1.5],
    }
    written = list(json.loads(_velmora.solve_unsteady_json(json.dumps(document))))
    documented = result_tables()["UnsteadyResult"]
    assert written == documented[:5]
