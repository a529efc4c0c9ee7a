"""compute_culvert_rating_curve_json end to end: result documents, reading errors and
the units forms."""

import json
import math
import pathlib
import sys

import pytest

import _velmora
from documents import CFS, FT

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


# Outlet control is the energy along the barrel: checked against HDS-5's full-flow
# equation, and elsewhere against a fourth-order Runge-Kutta integration of the gradually
# varied flow equation dE/dx = Sf - S0 up the barrel (6,000 steps, pressure flow where the
# barrel runs full).
METAL_PIPE = {"shape_type": 0, "inlet_type": 4, "span": 3, "rise": 3, "roughness_n": 0.024, "length": 300,
              "entrance_loss_coeff": 0.9, "exit_loss_coeff": 1, "z_down": 100, "z_up": 101.5,
              "units": "USCustomary"}
EMBEDDED_BOX = {"shape_type": 1, "span": 6, "rise": 4, "roughness_n": 0.012, "manning_n_bottom": 0.035,
                "depth_bottom_n": 1.0, "length": 250, "entrance_loss_coeff": 0.5, "exit_loss_coeff": 1,
                "z_down": 98, "z_up": 100, "units": "USCustomary"}
# HDS-5 full flow for the pipe under a tailwater at its crown: TW + (1 + ke + L Sf / hv) hv.
_AREA = 2.25 * math.pi
_HV = (30 / _AREA) ** 2 / (2 * G)
_SF = (0.024 * 30 / (1.486 * _AREA * 0.75 ** (2 / 3))) ** 2
PROFILE_ROWS = {
    # 30 cfs is over the pipe's capacity at its slope: full throughout under the crown.
    "pipe-tailwater-at-the-crown": (METAL_PIPE, 103.0, 103.0 + (1 + 0.9 + 300 * _SF / _HV) * _HV, 0.01),
    # Full from about mid-length under a tailwater 2 ft deep; from critical depth over
    # a free outfall.
    "pipe-tailwater-2-ft-deep": (METAL_PIPE, 102.0, 104.856513, 0.005),
    "pipe-free-outfall": (METAL_PIPE, 100.5, 104.851471, 0.005),
    # An M1 curve; full at the outlet and free again where the crown rises over the grade
    # line.
    "embedded-box": (EMBEDDED_BOX, 101.0, 101.732256, 0.005),
    "embedded-box-over-the-crown": (EMBEDDED_BOX, 103.0, 103.126437, 0.005),
}


@pytest.mark.parametrize("document, tw, expected, tolerance", PROFILE_ROWS.values(), ids=PROFILE_ROWS.keys())
def test_outlet_control_from_the_profile_along_the_barrel(document, tw, expected, tolerance):
    out = rating({**document, "tw_wsel": tw, "q_values": [30]})
    assert out["wsel_outlet"][0] == pytest.approx(expected, abs=tolerance)
    assert out["control_types"] == ["outlet"]


def test_empty_and_repeated_discharges():
    text = _velmora.compute_culvert_rating_curve_json(json.dumps({"q_values": [], **BOX}))
    assert text == "{" + ",".join(f'"{k}":[]' for k in KEYS) + "}"
    out = rating({"q_values": [112, 0, 112], "q": 5, **BOX})
    assert out["q"] == [112.0, 0.0, 112.0]
    assert all(out[k][0] == out[k][2] for k in KEYS)


def test_overtopped_road_leaves_the_barrels_flowing():
    # 2.6 x 100 x 1^1.5 = 260 cfs: the road alone would need 104 ft. The box keeps
    # flowing under it, so the shared headwater stays below 104 ft; the weir share
    # follows from it by hand and the two shares add up to q.
    out = rating({"q_values": [260], **BOX, "crest_elev": 103, "weir_coeff": 2.6, "weir_length": 100})
    hw = out["wsel"][0]
    assert out["control_types"] == ["overtopping"]
    assert 103.0 < hw < 104.0
    assert out["q_weir"][0] == pytest.approx(2.6 * 100 * (hw - 103) ** 1.5, abs=1e-9)
    assert out["q_barrel"][0] + out["q_weir"][0] == pytest.approx(260.0, abs=1e-6)
    bare = rating({"q_values": [out["q_barrel"][0]], **BOX})
    assert bare["wsel"][0] == pytest.approx(hw, abs=1e-5)


# The example's culvert: two 3 ft pipes under a road at 106 ft, 40 ft of weir.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "examples"))
from culvert_rating import CULVERT  # noqa: E402

EXAMPLE = {k: v for k, v in CULVERT.items() if k != "q_values"}


@pytest.mark.parametrize(
    "document, q_values",
    [
        # The example's road over one pipe, and over its two pipes.
        pytest.param({**EXAMPLE, "num_barrels": 1}, range(60, 140, 2), id="one-pipe"),
        pytest.param(EXAMPLE, range(135, 215, 4), id="two-pipes"),
        # A box under a road skewed 30 degrees, its weir as long as the skewed span.
        pytest.param({**BOX, "crest_elev": 104, "skew_deg": 30}, range(150, 300, 5), id="box-skewed-road"),
    ],
)
def test_rating_curve_is_continuous_through_overtopping(document, q_values):
    qs = [float(q) for q in q_values]
    out = rating({**document, "q_values": qs})
    hw = out["wsel"]
    rises = [b - a for a, b in zip(hw, hw[1:])]
    # The headwater never falls as the discharge rises ...
    assert min(rises) >= -0.001
    # ... and no step jumps out of proportion to its neighbours.
    for i in range(1, len(rises) - 1):
        assert rises[i] <= 3 * max(rises[i - 1], rises[i + 1]) + 0.001, qs[i]
    # The barrels keep flowing under the road, barrels and road carrying q together.
    assert "overtopping" in out["control_types"]
    for q, q_barrel, q_weir in zip(qs, out["q_barrel"], out["q_weir"]):
        assert q_barrel > 0.0
        assert q_barrel + q_weir == pytest.approx(q, abs=1e-4)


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
        metric[key] = BOX[key] * FT
    us = rating({"q_values": [64], **BOX})
    si = rating({"q_values": [64 * CFS], **metric})
    assert si["q"] == [64 * CFS]
    assert si["wsel"][0] == pytest.approx(us["wsel"][0] * FT, abs=1e-9)
    assert si["barrel_depth"][0] == pytest.approx(us["barrel_depth"][0] * FT, abs=1e-9)
    assert si["barrel_velocity"][0] == pytest.approx(us["barrel_velocity"][0] * FT, abs=1e-9)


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


# Three alike 1 m x 3.5 m boxes 11 m long, dropping 0.67 m, under a road at 23.7 m.
TRIPLE = {"shape_type": 0, "span": 1.0, "rise": 3.5, "roughness_n": 0.013, "length": 11.0,
          "entrance_loss_coeff": 0.5, "exit_loss_coeff": 1.0, "z_up": 18.79, "z_down": 18.12,
          "tw_wsel": 20.95, "units": "Metric", "num_barrels": 3, "crest_elev": 23.7, "weir_length": 8.0}


@pytest.mark.parametrize("us_velocity", [0.0, 1.0, 2.0, 2.4, 3.0])
def test_alike_barrels_share_the_discharge_equally(us_velocity):
    # Alike barrels carry a third of q each, whatever approach velocity head is
    # credited: where it exceeds a barrel's losses every headwater stands at the
    # tailwater, and the culvert's with it, never one barrel carrying all of q.
    qs = [3.0, 15.0, 29.0, 30.5, 31.5]
    three = rating({**TRIPLE, "us_velocity": us_velocity, "q_values": qs})
    one = rating({**TRIPLE, "us_velocity": us_velocity, "num_barrels": 1, "q_values": [q / 3 for q in qs]})
    for key in ("wsel", "wsel_inlet", "wsel_outlet", "control_types"):
        assert three[key] == pytest.approx(one[key], abs=1e-5), key
    assert min(three["wsel"]) >= TRIPLE["tw_wsel"]
