"""compute_bridge_rating_curve_json end to end: a curve checked by hand in both unit
systems, the regime labels over a range of discharges, reading errors and the panic
exception for a malformed section."""

import json

import pytest

import _velmora
from documents import CFS, COMPOUND_BRIDGE, FT, load_example

pytestmark = pytest.mark.skipif(
    not hasattr(_velmora, "compute_bridge_rating_curve_json"),
    reason="the bridge rating curve is not registered in this build of the module",
)

KEYS = ["q", "wsel", "wsel_down", "flow_regimes", "head_losses"]

# A rectangular channel 10 wide (the default rectangle), bed 0 at both faces, deck
# 5 to 6, tailwater 2, two square piers 1 wide (Yarnell K = 1.25).
PIERS = {
    "low_chord": 5,
    "high_chord": 6,
    "z_down": 0,
    "z_up": 0,
    "tw_wsel": 2,
    "num_piers": 2,
    "pier_width": 1,
}


def rating(document):
    return json.loads(_velmora.compute_bridge_rating_curve_json(json.dumps(document)))


def yarnell_wsel(q, width, depth, pier_width):
    """Yarnell's pier equation in SI: gross area 10 y, pier area 2 w y, alpha the pier
    share of the unobstructed area (0.25 here), omega = h_v / y."""
    a_g = width * depth
    a_p = 2 * pier_width * depth
    alpha = a_p / (a_g - a_p)
    h_v = (q / a_g) ** 2 / 19.6133
    k = 1.25
    return depth + 2 * k * (k + 10 * h_v / depth - 0.6) * (alpha + 15 * alpha**4) * h_v


@pytest.mark.parametrize(
    "units, factor_length, factor_q",
    [
        pytest.param("Metric", 1.0, 1.0, id="metric"),
        pytest.param("USCustomary", FT, CFS, id="us"),
    ],
)
def test_piers_in_a_rectangle_follow_yarnell(units, factor_length, factor_q):
    # Metric, Q = 20 m³/s: V = 1 m/s, h_v = 0.05099 m, W = 2.03560 m. The US run is
    # the same drawing in feet, computed in metres and answered in feet.
    out = rating({"q_values": [20, 5], "units": units, **PIERS})
    assert list(out) == KEYS
    assert out["q"] == [20.0, 5.0]
    assert out["wsel_down"] == [2.0, 2.0]
    assert out["flow_regimes"] == ["low_a", "low_a"]
    for q, wsel, loss in zip(out["q"], out["wsel"], out["head_losses"]):
        w = yarnell_wsel(q * factor_q, 10 * factor_length, 2 * factor_length, factor_length)
        assert wsel == pytest.approx(w / factor_length, abs=1e-10)
        assert loss == pytest.approx(wsel - 2, abs=1e-12)


def test_empty_discharges_give_five_empty_lists():
    text = _velmora.compute_bridge_rating_curve_json(json.dumps({"q_values": [], "units": "Metric", **PIERS}))
    assert text == '{"q":[],"wsel":[],"wsel_down":[],"flow_regimes":[],"head_losses":[]}'


NARROW_UPSTREAM = {
    "xs_up": {
        "station": 0,
        "x": [0, 0, 4, 4],
        "y": [10, 0, 0, 10],
        "n_stations": [0],
        "n_values": [0.03],
        "unit_system": "Metric",
    }
}


@pytest.mark.parametrize(
    "extra, q_values, regimes",
    [
        # Tailwater 1 m below the deck, the opening narrowed to 4 m upstream: the
        # 4 m face chokes once its critical specific force passes the tailwater's
        # (class B), and from about 31 m³/s the tailwater itself is supercritical
        # (Fr = (Q / 10) / sqrt(g) >= 1, class C).
        pytest.param(
            {"tw_wsel": 1, **NARROW_UPSTREAM},
            [1, 5, 20, 25, 40, 80],
            ["low_a", "low_a", "low_b", "low_b", "low_c", "low_c"],
            id="low-flow-classes",
        ),
        # Tailwater between the chords: pressure flow until the upstream elevation
        # reaches the deck top at 6 m, then weir flow.
        pytest.param(
            {"tw_wsel": 5.5},
            [1, 20, 80, 200, 400],
            ["pressure", "pressure", "pressure", "weir", "weir"],
            id="pressure-then-weir",
        ),
        # A tailwater exactly at the low chord is high flow; with the energy method
        # every discharge is labelled "energy".
        pytest.param(
            {"tw_wsel": 5, "high_flow_method": 1},
            [1, 20, 200],
            ["energy", "energy", "energy"],
            id="energy",
        ),
    ],
)
def test_regime_labels_over_a_range_of_discharges(extra, q_values, regimes):
    document = {"q_values": q_values, "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "units": "Metric"}
    out = rating({**document, **extra})
    assert out["flow_regimes"] == regimes
    assert out["wsel_down"] == [float(extra["tw_wsel"])] * len(q_values)
    assert all(h >= 0 for h in out["head_losses"])


REQUIRED = '"low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "tw_wsel": 2, "units": "Metric"'


@pytest.mark.parametrize(
    "text, message",
    [
        pytest.param("[]", "invalid type: sequence, expected struct BridgeRatingCurveInputs at line 1 column 0", id="array"),
        pytest.param("{}", "missing field `q_values` at line 1 column 2", id="empty"),
        pytest.param('{"q_values": []}', "missing field `low_chord` at line 1 column 16", id="only-q-values"),
        pytest.param(
            '{"q_values": [], "q_values": [1]}', "duplicate field `q_values` at line 1 column 27", id="q-values-twice"
        ),
        pytest.param(
            '{"q_values": [1, null]}', "invalid type: null, expected f64 at line 1 column 21", id="q-values-null"
        ),
        pytest.param(
            '{"q_values": [], ' + REQUIRED + ', "low_chord": 1}',
            "duplicate field `low_chord` at line 1 column 122",
            id="duplicate-at-closing-brace",
        ),
        pytest.param(
            '{"q_values": [], "num_piers": 2.0}',
            "invalid type: floating point `2.0`, expected i32 at line 1 column 34",
            id="wrong-kind-before-missing",
        ),
        pytest.param(
            '{"q_values": [], ' + REQUIRED + ', "num_slices": null}',
            "invalid type: null, expected usize at line 1 column 126",
            id="defaulted-key-null",
        ),
        pytest.param(
            '{"q_values": [], "units": {}}',
            "invalid value: map, expected map with a single key at line 1 column 29",
            id="units-empty-map",
        ),
        pytest.param(
            '{"q_values": [], ' + REQUIRED + ', "xs_internal": [null]}',
            "invalid type: null, expected struct CrossSection at line 1 column 129",
            id="null-section",
        ),
        pytest.param(
            '{"q_values": [], ' + REQUIRED + ', "low_chord": 1, "x": [1,]}',
            "trailing comma at line 1 column 132",
            id="syntax-before-duplicate",
        ),
    ],
)
def test_reading_errors(text, message):
    with pytest.raises(ValueError) as info:
        _velmora.compute_bridge_rating_curve_json(text)
    assert str(info.value) == "Failed to parse BridgeRatingCurveInputs JSON: " + message


@pytest.mark.parametrize(
    "section",
    [
        pytest.param("xs_up", id="upstream"),
        pytest.param("xs_down", id="downstream"),
    ],
)
def test_section_with_fewer_elevations_than_stations_panics(section):
    short = {"station": 0, "x": [0, 0, 4, 4], "y": [10, 0, 0], "n_stations": [0], "n_values": [0.03],
             "unit_system": "Metric"}
    document = {"q_values": [20], "units": "Metric", **PIERS, section: short}
    with pytest.raises(BaseException) as info:
        rating(document)
    assert not isinstance(info.value, Exception)
    assert type(info.value).__bases__ == (BaseException,)
    assert str(info.value) == "index out of bounds: the len is 3 but the index is 3"
    # Nothing of the failed call remains.
    assert rating({"q_values": [20], "units": "Metric", **PIERS})["flow_regimes"] == ["low_a"]


# The two-pier bridge of examples/bridge_rating.py: a 60 ft channel 7 ft deep with
# grassed overbanks, low chord 106 ft, deck top 109 ft.
TWO_PIERS = {key: value for key, value in load_example("bridge_rating").BRIDGE.items() if key != "q_values"}

# The compound river with three piers and abutments 100 ft wide on both sides, low
# chord 622.4 ft, deck top 627.4 ft.
THREE_PIERS = COMPOUND_BRIDGE


@pytest.mark.parametrize(
    "bridge, tw, step, last, crossed",
    [
        # The tailwater below the deck: classes A, B and C, each choked class never below
        # the unchoked answer, then the opening shares the discharge with the weir over
        # the deck, then pressure and weir flow.
        pytest.param(TWO_PIERS, 103.5, 50, 15000, ["low_chord", "high_chord"], id="two-piers-free-outlet"),
        pytest.param(THREE_PIERS, 617.0, 50, 25000, ["low_chord"], id="compound-free-outlet"),
        # The tailwater against the deck: orifice flow, then weir flow on its energy
        # head, which starts before the water surface reaches the deck top (on the
        # two-pier bridge about 6,500 cfs, where every 10 cfs is looked at).
        pytest.param(TWO_PIERS, 107.0, 10, 15000, ["high_chord"], id="two-piers-drowned-outlet"),
        pytest.param(THREE_PIERS, 623.0, 50, 25000, ["high_chord"], id="compound-drowned-outlet"),
    ],
)
def test_rating_rises_through_the_chords(bridge, tw, step, last, crossed):
    q_values = list(range(step, last + 1, step))
    wsel = rating({**bridge, "tw_wsel": tw, "q_values": q_values})["wsel"]
    assert all(min(wsel) < bridge[chord] < max(wsel) for chord in crossed)
    # Neighbouring discharges never stand together at either chord, and the curve never
    # falls by more than 0.05 ft.
    for level in (bridge["low_chord"], bridge["high_chord"]):
        at_chord = [abs(w - level) < 1e-3 for w in wsel]
        assert not any(a and b for a, b in zip(at_chord, at_chord[1:]))
    assert all(b > a - 0.05 for a, b in zip(wsel, wsel[1:]))


G_US = 32.17404856


def yarnell_us(q, width, depth, piers, pier_width, k=1.25):
    """Yarnell's pier equation in a rectangle, feet: gross area b y, pier area n w y."""
    a_g = width * depth
    a_p = piers * pier_width * depth
    alpha = a_p / (a_g - a_p)
    h_v = (q / a_g) ** 2 / (2 * G_US)
    return depth + 2 * k * (k + 10 * h_v / depth - 0.6) * (alpha + 15 * alpha**4) * h_v


def sluice_gate_level(q, width, bed, opening, coeff=0.5):
    """The free-outlet gate by hand, feet: Q = A_o C sqrt(2g (Y - Z/2 + h_v)), with A_o
    = b Z, C = 0.27 + 0.23 min(1, Y / Z) and h_v on the whole upstream face b Y; the
    level Y solved by bisection."""
    lo, hi = opening, opening + 60
    for _ in range(200):
        y = (lo + hi) / 2
        h_v = (q / (width * y)) ** 2 / (2 * G_US)
        c = 0.27 + 0.23 * min(1, y / opening)
        passed = width * opening * c * (2 * G_US * (y - opening / 2 + h_v)) ** 0.5
        lo, hi = (y, hi) if passed < q else (lo, y)
    return bed + y


def rectangle_us(width, low_chord, high_chord, tw, **extra):
    return {"units": "USCustomary", "channel_width": width, "z_up": 100, "z_down": 100, "low_chord": low_chord,
            "high_chord": high_chord, "tw_wsel": tw, **extra}


SQUARE_PIERS = {"pier_shape_type": 0, "pier_width": 3}


@pytest.mark.parametrize(
    "bridge, q, expected",
    [
        # Class A (Froude 0.53 and 0.64 on the net opening, 0.39): Yarnell at the
        # tailwater itself; at 2,000 cfs the critical-momentum level 107.265 lies within
        # 0.003 ft of it and stands.
        pytest.param(rectangle_us(40, 115, 118, 106, num_piers=2, **SQUARE_PIERS), 1500,
                     100 + yarnell_us(1500, 40, 6, 2, 3), id="yarnell-40ft-1500cfs"),
        pytest.param(rectangle_us(40, 115, 118, 106, num_piers=2, **SQUARE_PIERS), 2000,
                     100 + yarnell_us(2000, 40, 6, 2, 3), id="yarnell-40ft-2000cfs"),
        pytest.param(rectangle_us(60, 115, 118, 108, num_piers=4, **SQUARE_PIERS), 3000,
                     100 + yarnell_us(3000, 60, 8, 4, 3), id="yarnell-60ft-3000cfs"),
        # Free outlet (tailwater under the low chord): the sluice gate on the upstream
        # depth, not the orifice against a tailwater raised to critical depth.
        pytest.param(rectangle_us(40, 110, 113, 104), 4500, sluice_gate_level(4500, 40, 100, 10),
                     id="sluice-40ft-4500cfs"),
        pytest.param(rectangle_us(60, 106, 200, 102), 3000, sluice_gate_level(3000, 60, 100, 6),
                     id="sluice-60x6-3000cfs"),
        pytest.param(rectangle_us(60, 106, 200, 102), 6000, sluice_gate_level(6000, 60, 100, 6),
                     id="sluice-60x6-6000cfs"),
    ],
)
def test_each_regime_follows_its_hand_method(bridge, q, expected):
    level = rating({**bridge, "q_values": [q]})["wsel"][0]
    assert level == pytest.approx(expected, abs=0.005)


def test_free_outlet_with_the_weir_over_the_deck():
    # The 40 ft rectangle under a deck at 110 to 113 ft, tailwater 104 ft: at 9,000 cfs
    # the sluice gate and the weir over the deck share the discharge at 119.23 ft.
    assert rating({**rectangle_us(40, 110, 113, 104), "q_values": [9000]})["wsel"][0] == pytest.approx(119.23, abs=0.01)


def test_a_drowned_deck_hands_over_to_the_energy_balance():
    # Chords 5 / 6 m, tailwater 10 m: past the weir's submergence limit (0.98) the energy
    # balance over the opening takes the flow; with next to no flow the water above the
    # bridge stands at the tailwater, not 2 % of the depth over the deck above it.
    out = rating({"q_values": [0.01, 0.1, 1.0, 20.0], "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0,
                  "tw_wsel": 10.0, "units": "Metric", "num_piers": 2, "pier_width": 1})
    assert out["wsel"][:3] == pytest.approx([10.0] * 3, abs=1e-4)
    assert all(b >= a for a, b in zip(out["wsel"], out["wsel"][1:]))
    assert out["wsel"][3] < 10.01


def drowned_weir_limit(q, width=10.0, low_chord=5.0, deck_top=6.0, weir=1.44, orifice=0.5, limit=0.98):
    """The deck weir drowned just to its limit by hand, metres, rectangle on a bed at 0:
    the tailwater stands at deck_top + limit H for the energy head H over the deck, where
    the orifice and the weir (factor 0.08 at 98 %) pass b Z C_o sqrt(2g (1 - limit) H)
    + b 0.08 C H^1.5 = q; the level W has W + h_v(W) = deck_top + H. Returns (that
    tailwater, W), each solved by bisection."""
    def solve(f, lo, hi):
        for _ in range(200):
            mid = (lo + hi) / 2
            lo, hi = (mid, hi) if f(mid) < 0 else (lo, mid)
        return mid

    g2 = 19.6133
    h = solve(lambda h: width * low_chord * orifice * (g2 * (1 - limit) * h) ** 0.5 + width * 0.08 * weir * h**1.5 - q,
              0, 20)
    level = solve(lambda z: z + (q / (width * z)) ** 2 / g2 - deck_top - h, deck_top, deck_top + h)
    return deck_top + limit * h, level


def test_a_drowned_deck_holds_the_weirs_level_at_its_limit():
    # Chords 5 / 6 m, 20 m³/s: the weir drowns to its limit at a tailwater of 7.3230 with
    # the water above at 7.3463. A higher tailwater never lowers it: the level stands
    # there until the energy balance, a few tenths of a millimetre over the tailwater,
    # rises through it; a rising discharge never lowers it either.
    drowning, held = drowned_weir_limit(20.0)
    bridge = {"low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "units": "Metric"}
    for tw in (drowning + 0.005, drowning + 0.015):
        assert rating({**bridge, "tw_wsel": tw, "q_values": [20.0]})["wsel"][0] == pytest.approx(held, abs=1e-4)
    tailwaters = [round(drowning - 0.02 + 0.001 * i, 4) for i in range(int((held - drowning) / 0.001) + 40)]
    wsel = [rating({**bridge, "tw_wsel": tw, "q_values": [20.0]})["wsel"][0] for tw in tailwaters]
    assert all(b >= a for a, b in zip(wsel, wsel[1:]))
    assert all(w >= tw for w, tw in zip(wsel, tailwaters))
    by_discharge = rating({**bridge, "tw_wsel": drowning + 0.01, "q_values": [15 + 0.1 * i for i in range(101)]})["wsel"]
    assert all(b >= a for a, b in zip(by_discharge, by_discharge[1:]))
