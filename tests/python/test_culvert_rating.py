"""compute_culvert_rating_curve_json end to end: result documents, reading errors and
the units forms."""

import json
import math

import pytest

import _velmora

# A 4 ft x 4 ft box, 100 ft long on a slope of 0.005, square-edged wingwalls
# (K 0.061, M 0.75), low tailwater: inlet control with closed-form critical depth.
BOX = {
    "shape_type": 1,
    "inlet_type": 10,
    "span": 4,
    "rise": 4,
    "roughness_n": 0.013,
    "length": 100,
    "entrance_loss_coeff": 0.5,
    "exit_loss_coeff": 1,
    "z_down": 100,
    "z_up": 100.5,
    "tw_wsel": 100,
    "units": "USCustomary",
}

KEYS = [
    "q",
    "wsel",
    "control_types",
    "wsel_inlet",
    "wsel_outlet",
    "q_barrel",
    "q_weir",
    "barrel_depth",
    "barrel_velocity",
    "barrel_froude",
]

G = 32.17404856


def rating(document):
    return json.loads(_velmora.compute_culvert_rating_curve_json(json.dumps(document)))


def test_box_under_inlet_control():
    # q = 64 cfs: X = 64 / (16 x 2) = 2, yc = (64² / (16 g))^(1/3), Hc = 1.5 yc,
    # HW = 100.5 + Hc + 4 (0.061 x 2^0.75 - 0.0025).
    out = rating({"q_values": [64], **BOX})
    assert list(out) == KEYS
    yc = (64.0**2 / (16.0 * G)) ** (1.0 / 3.0)
    assert out["q"] == [64.0]
    assert out["control_types"] == ["inlet"]
    assert out["wsel"][0] == pytest.approx(100.5 + 1.5 * yc + 4 * (0.061 * 2**0.75 - 0.0025), abs=1e-9)
    assert out["wsel"] == out["wsel_inlet"]
    assert out["wsel_outlet"][0] < out["wsel"][0]
    assert out["q_barrel"] == [64.0] and out["q_weir"] == [0.0]
    assert out["barrel_depth"][0] == pytest.approx(yc, abs=1e-9)
    assert out["barrel_velocity"][0] == pytest.approx(64.0 / (4 * yc), abs=1e-9)
    assert out["barrel_froude"][0] == pytest.approx(1.0, abs=1e-9)


def test_empty_and_repeated_discharges():
    text = _velmora.compute_culvert_rating_curve_json(json.dumps({"q_values": [], **BOX}))
    assert text == "{" + ",".join(f'"{k}":[]' for k in KEYS) + "}"
    out = rating({"q_values": [112, 0, 112], "q": 5, **BOX})
    assert out["q"] == [112.0, 0.0, 112.0]
    assert all(out[k][0] == out[k][2] for k in KEYS)


def test_road_carries_everything():
    # 2.6 x 100 x 1^1.5 = 260 cfs over a road at 103 ft: one foot of head.
    out = rating({"q_values": [260], **BOX, "crest_elev": 103, "weir_coeff": 2.6, "weir_length": 100})
    assert out["control_types"] == ["overtopping"]
    assert out["wsel"][0] == pytest.approx(104.0, abs=1e-12)
    assert out["q_barrel"] == [0.0] and out["q_weir"] == [260.0]


def test_barrels_and_road_never_lose_discharge():
    # A 3 ft pipe under a 10 ft road at 104 ft: the barrels and the road share one
    # headwater and carry the whole 60 cfs between them.
    pipe = {**BOX, "shape_type": 0, "inlet_type": 1, "span": 3, "rise": 3}
    out = rating({"q_values": [60], **pipe, "crest_elev": 104, "weir_length": 10})
    head = out["wsel"][0] - 104
    assert out["q_barrel"][0] + out["q_weir"][0] == pytest.approx(60.0, abs=1e-4)
    assert out["q_weir"][0] == pytest.approx(2.6 * 10 * head**1.5, abs=1e-3)
    assert out["control_types"] == ["overtopping"]


@pytest.mark.parametrize(
    "units",
    [
        pytest.param("Metric", id="text"),
        pytest.param({"Metric": None}, id="key-null"),
        pytest.param({"Metric": {}}, id="key-empty-map"),
    ],
)
def test_metric_forms(units):
    metric = {**BOX, "units": units}
    for key in ("span", "rise", "length", "z_down", "z_up", "tw_wsel"):
        metric[key] = BOX[key] * 0.3048
    us = rating({"q_values": [64], **BOX})
    si = rating({"q_values": [64 * 0.028316846592], **metric})
    assert si["q"] == [64 * 0.028316846592]
    assert si["wsel"][0] == pytest.approx(us["wsel"][0] * 0.3048, abs=1e-9)
    assert si["barrel_depth"][0] == pytest.approx(us["barrel_depth"][0] * 0.3048, abs=1e-9)
    assert si["barrel_velocity"][0] == pytest.approx(us["barrel_velocity"][0] * 0.3048, abs=1e-9)


PREFIX = "Failed to parse CulvertRatingCurveInputs JSON: "


@pytest.mark.parametrize(
    ("text", "message"),
    [
        pytest.param("", "EOF while parsing a value at line 1 column 0", id="empty"),
        pytest.param("{}", "missing field `q_values` at line 1 column 2", id="no-q-values"),
        pytest.param('{"q_values":[]}', "missing field `shape_type` at line 1 column 15", id="no-parameters"),
        pytest.param(
            '{"q_values":[],\n "num_barrels": 2.0}',
            "invalid type: floating point `2.0`, expected i32 at line 2 column 20",
            id="integer-as-real",
        ),
        pytest.param(
            '{"q_values":[],"units":"SI"}',
            "unknown variant `SI`, expected `USCustomary` or `Metric` at line 1 column 28",
            id="units-unknown",
        ),
        pytest.param(
            '{"q_values":[],"units":null}',
            "invalid type: null, expected string or map at line 1 column 28",
            id="units-null",
        ),
        pytest.param(
            '{"q_values":[],"units":{}}',
            "invalid value: map, expected map with a single key at line 1 column 26",
            id="units-empty-map",
        ),
        pytest.param(
            '{"q_values":[],"q_values" :[]}', "duplicate field `q_values` at line 1 column 26", id="duplicate-q-values"
        ),
        pytest.param("[]", "invalid type: sequence, expected struct CulvertRatingCurveInputs at line 1 column 0", id="array"),
        pytest.param(json.dumps({"q_values": [], **BOX}) + " 1", "trailing characters at line 1 column 232", id="trailing"),
    ],
)
def test_reading_errors(text, message):
    with pytest.raises(ValueError) as caught:
        _velmora.compute_culvert_rating_curve_json(text)
    assert str(caught.value) == PREFIX + message


def test_non_finite_results_are_null():
    # A barrel blocked to its crown has no open area: the inlet headwater is infinite.
    out = rating({"q_values": [10], **BOX, "depth_blocked": 4})
    assert out["wsel"] == [None] and out["wsel_inlet"] == [None]
    assert not math.isnan(out["wsel_outlet"][0])
