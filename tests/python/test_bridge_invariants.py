"""What an engineer checks first on a bridge rating, scanned over every low-flow method
(codes 0 to 4) and both high-flow methods (0 and 1) on bridges with piers, abutments,
a deck and natural faces: the headwater never stands below the tailwater, never falls
as the discharge rises, never falls as the tailwater rises and rises with it without
leaps, and its label names the flow at its level. Then one case for each fault these
rules mend, at its own numbers, worked by hand where the answer allows it."""

import json
import pathlib
import sys

import pytest

import _velmora
from documents import COMPOUND_BRIDGE, G, load_example, rectangle

pytestmark = pytest.mark.skipif(
    not hasattr(_velmora, "compute_bridge_rating_curve_json"),
    reason="the bridge rating curve is not registered in this build of the module",
)

LOW_FLOW_METHODS = range(5)
HIGH_FLOW_METHODS = range(2)


def rating(document):
    return json.loads(_velmora.compute_bridge_rating_curve_json(json.dumps(document)))


# The two-pier bridge of examples/bridge_rating.py: piers at stations 190 and 210 ft,
# outside the 0 to 10 m that a bridge without a deck profile used to span.
README_BRIDGE = {key: value for key, value in load_example("bridge_rating").BRIDGE.items() if key != "q_values"}


def natural_section(station, bed):
    """A natural section in feet: a thalweg 10 ft wide between stations 95 and 105 with
    banks rising over 15 ft to 5 and 6 ft, then to 12 and 13 ft and walls at 20 ft."""
    return {
        "station": station,
        "x": [0, 40, 80, 95, 105, 120, 160, 200],
        "y": [bed + r for r in (20, 12, 6, 0, 0.5, 5, 13, 20)],
        "n_stations": [0, 80, 120],
        "n_values": [0.05, 0.035, 0.05],
        "unit_system": "USCustomary",
    }


# Two piers on the banks of the thalweg (ground 2 ft above the bed), without a deck:
# at low water they stand dry.
NATURAL_BRIDGE = {
    "units": "USCustomary",
    "xs_up": natural_section(1050, 500.2),
    "xs_down": natural_section(1000, 500.0),
    "z_up": 500.2,
    "z_down": 500.0,
    "low_chord": 512.0,
    "high_chord": 516.0,
    "length": 30.0,
    "num_piers": 2,
    "pier_width": 2.0,
    "pier_stations": [90, 110],
}
# The same river under a deck that sags to its chords in the middle.
DECKED_BRIDGE = {
    **NATURAL_BRIDGE,
    "deck_stations": [0, 60, 140, 200],
    "deck_low_elevations": [513, 512, 512, 513],
    "deck_high_elevations": [517, 516, 516, 517],
    "pier_stations": [96, 104],
}


def trapezoid(station, bed):
    """A trapezoid in feet: a bed 30 ft wide, banks rising 10 ft over 10 ft, walls to 12 ft."""
    return {
        "station": station,
        "x": [0, 10, 20, 50, 60, 70],
        "y": [bed + 12, bed + 10, bed, bed, bed + 10, bed + 12],
        "n_stations": [0],
        "n_values": [0.03],
        "unit_system": "USCustomary",
    }


# No piers; a left abutment 12 ft wide reaching onto the bed; chords 606 and 608 ft.
TRAPEZOID_BRIDGE = {
    "units": "USCustomary",
    "xs_up": trapezoid(1040, 600.2),
    "xs_down": trapezoid(1000, 600.0),
    "z_up": 600.2,
    "z_down": 600.0,
    "low_chord": 606.0,
    "high_chord": 608.0,
    "length": 40.0,
    "abutment_left_station": 10,
    "abutment_left_width": 12,
}
# The default 3 m rectangle with its deck at 2 to 3 m.
METRIC_CHANNEL = {"units": "Metric", "channel_width": 3.0, "low_chord": 2.0, "high_chord": 3.0, "z_up": 0.0, "z_down": 0.0}
# Surveyed metric faces whose lowest ground (0.08 and 0.783 m) stands above the inverts
# given for the bridge (0.05 and 0 m), with two piers laid out without stations: one
# stands in the channel, the other on a bank.
SURVEYED_BRIDGE = {
    "units": "Metric",
    "xs_up": {"station": 110.0, "x": [0, 10, 24, 44, 46, 49, 54, 71, 72, 83, 96, 100],
              "y": [12, 4.32, 3.432, 1.025, 0.08, 1.264, 0.925, 5.896, 3.856, 3.47, 4.125, 12],
              "n_stations": [0, 35, 65], "n_values": [0.06, 0.035, 0.08], "unit_system": "Metric"},
    "xs_down": {"station": 90.0, "x": [0, 5, 8, 20, 21, 34, 39, 62, 80, 84, 89, 91, 100],
                "y": [12, 5.77, 4.95, 4.616, 5.563, 4.144, 1.286, 0.783, 5.056, 3.312, 3.039, 4.688, 12],
                "n_stations": [0, 35, 65], "n_values": [0.06, 0.035, 0.08], "unit_system": "Metric"},
    "z_up": 0.05, "z_down": 0.0, "low_chord": 8.0, "high_chord": 10.0, "length": 12.0,
    "num_piers": 2, "pier_width": 1.2,
}


def steps(first, last, step):
    count = int(round((last - first) / step))
    return [round(first + i * step, 6) for i in range(count + 1)]


# Each bridge with discharges from a trickle to deep over the deck, and tailwaters from
# just above the bed to above the deck top in steps of 0.05 ft (0.015 m).
SCANS = [
    pytest.param(README_BRIDGE, steps(500, 15000, 1000), steps(96.0, 111.0, 0.05), LOW_FLOW_METHODS, id="readme"),
    pytest.param(COMPOUND_BRIDGE, steps(1000, 29000, 2000), steps(606.5, 629.5, 0.05), LOW_FLOW_METHODS, id="compound"),
    pytest.param(NATURAL_BRIDGE, steps(200, 6000, 400), steps(500.05, 518.0, 0.05), LOW_FLOW_METHODS, id="natural"),
    pytest.param(DECKED_BRIDGE, steps(200, 6000, 400), steps(500.05, 518.0, 0.05), LOW_FLOW_METHODS, id="natural-deck"),
    pytest.param(TRAPEZOID_BRIDGE, steps(200, 5000, 600), steps(600.05, 610.0, 0.05), LOW_FLOW_METHODS, id="trapezoid-abutment"),
    pytest.param(METRIC_CHANNEL, steps(2, 60, 6), steps(0.015, 4.0, 0.015), LOW_FLOW_METHODS, id="metric-rectangle"),
    # Where the energy low-flow methods (3, 4) close their balance at the upstream
    # critical level at one discharge and far above it at the next, the choke's hold
    # keeps the rating from falling between the two.
    pytest.param(SURVEYED_BRIDGE, steps(30, 900, 90), steps(0.798, 11.0, 0.015), LOW_FLOW_METHODS,
                 id="surveyed-unplaced-piers"),
    # Abutment halves of a 240 ft block width at the section ends, on floodplains the
    # water reaches from 103.7 ft.
    pytest.param({**README_BRIDGE, "abutment_block_width": 240.0}, steps(500, 15000, 1500), steps(96.0, 111.0, 0.05),
                 LOW_FLOW_METHODS, id="readme-block-width"),
]


def label_matches(level, label, low_chord, high_chord):
    if label.startswith("low_"):
        return level < high_chord
    if label == "pressure":
        return low_chord <= level < high_chord
    if label == "weir":
        return level >= high_chord
    return label == "energy"


@pytest.mark.parametrize("bridge, q_values, tailwaters, low_flow_methods", SCANS)
def test_rating_meets_the_engineers_checks(bridge, q_values, tailwaters, low_flow_methods):
    metric = bridge["units"] == "Metric"
    fall = 0.003 if metric else 0.01  # what the searches' tolerances may leave
    rise = 0.1 if metric else 0.3  # per tailwater step
    # The deck's lowest chords, where a deck profile gives them.
    lc = min(bridge.get("deck_low_elevations", [bridge["low_chord"]]))
    hc = min(bridge.get("deck_high_elevations", [bridge["high_chord"]]))
    for low in low_flow_methods:
        for high in HIGH_FLOW_METHODS:
            rows = []
            for tw in tailwaters:
                out = rating({**bridge, "tw_wsel": tw, "q_values": q_values, "low_flow_method": low,
                              "high_flow_method": high})
                rows.append(list(zip(out["wsel"], out["flow_regimes"])))
            case = f"low {low}, high {high}"
            for tw, row in zip(tailwaters, rows):
                levels = [level for level, _ in row]
                # 1: never below the tailwater.
                assert min(levels) >= tw, (case, tw)
                # 2: never falling as the discharge rises.
                for q, a, b in zip(q_values[1:], levels, levels[1:]):
                    assert b >= a - fall, (case, tw, q, a, b)
                # 4: the label names the flow at the level.
                for q, (level, label) in zip(q_values, row):
                    assert label_matches(level, label, lc, hc), (case, tw, q, level, label)
            # 3: never falling as the tailwater rises, and rising without leaps, also
            # where low flow hands over to pressure flow or to the energy balance.
            for tw, before, after in zip(tailwaters[1:], rows, rows[1:]):
                for q, (a, _), (b, _) in zip(q_values, before, after):
                    assert b >= a - fall, (case, tw, q, a, b)
                    assert b - a <= rise, (case, tw, q, a, b)


def one(bridge, tw, q, **methods):
    out = rating({**bridge, "tw_wsel": tw, "q_values": [q], **methods})
    return out["wsel"][0], out["flow_regimes"][0]


def levels(bridge, tw, q_values, **methods):
    return rating({**bridge, "tw_wsel": tw, "q_values": q_values, **methods})["wsel"]


def corpus_bridge(name):
    """A bridge rating document of the golden corpus, by its name."""
    sys.path.insert(0, str(pathlib.Path(__file__).with_name("golden")))
    import corpus

    return next(json.loads(t) for n, _, t in corpus.documents() if n == name)


def test_piers_anywhere_in_the_opening_narrow_it():
    # A metric rectangle 30 m wide without a deck profile, two piers 1 m wide at
    # stations 12 and 20 m, tailwater 2.5 m against the chord at 2 m, 40 m³/s: drowned
    # orifice flow through A_o = (30 - 2) x 2 = 56 m² with the coefficient 0.5, the
    # approach velocity head over the whole face 30 z wide:
    # 40 = 56 x 0.5 sqrt(2g (z + (40 / 30 z)² / 2g - 2.5)).
    bridge = {"units": "Metric", "channel_width": 30, "low_chord": 2, "high_chord": 10, "z_up": 0, "z_down": 0,
              "num_piers": 2, "pier_width": 1, "pier_stations": [12, 20]}
    lo, hi = 2.5, 4.0
    for _ in range(100):
        z = (lo + hi) / 2
        passed = 56 * 0.5 * (2 * G * (z + (40 / (30 * z)) ** 2 / (2 * G) - 2.5)) ** 0.5
        lo, hi = (z, hi) if passed < 40 else (lo, z)
    level, label = one(bridge, 2.5, 40)
    assert level == pytest.approx(z, abs=1e-7)
    assert label == "pressure"
    # The README bridge's piers at 190 and 210 ft now narrow its opening as well (the
    # momentum method's choke just over the chord; Yarnell's methods pass onto the deck
    # there).
    assert one({**README_BRIDGE, "low_flow_method": 2}, 103.5, 7000)[0] == pytest.approx(106.108, abs=5e-4)


def critical_momentum_level(q, width, piers, pier_width, drag=1.0, g=G):
    """The choke by hand in a rectangle of the given width with square piers (C_D 1.0):
    the upstream force on the net opening, less the pier drag, equals the critical force
    of the net opening, M(y) - D(y) = M_c, on the subcritical branch."""
    b = width - piers * pier_width
    p = piers * pier_width
    force = lambda y: q * q / (g * b * y) + b * y * y / 2
    drag_force = lambda y: (q / (b * y)) ** 2 * p * y * drag / g + 0.5 * p * y * y
    y_c = (q * q / (g * b * b)) ** (1 / 3)
    lo, hi = y_c, 20 * y_c
    for _ in range(200):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if force(mid) - drag_force(mid) < force(y_c) else (lo, mid)
    return mid


def test_supercritical_tailwater_holds_as_critical_depth():
    # Two square piers 1 m wide (K = 1.25) in the default 10 m rectangle, Yarnell's
    # method, 20 m³/s. Below critical depth in the 8 m between the piers,
    # y_c = (20² / (g 8²))^(1/3) = 0.8606 m, the tailwater is supercritical and the
    # opening chokes: the answer is the critical-momentum level, 1.4416 m, the same for
    # every lower tailwater (Yarnell's least level within its range, 1.383 m, lies
    # lower; Yarnell's level with the tailwater at y_c, 1.679 m, is not asked).
    bridge = {"units": "Metric", "low_chord": 5, "high_chord": 6, "z_up": 0, "z_down": 0, "num_piers": 2,
              "pier_width": 1, "low_flow_method": 1}
    choked = critical_momentum_level(20, 10, 2, 1)
    assert choked == pytest.approx(1.4416, abs=1e-4)
    for tw in (0.3, 0.5, 0.7):
        level, label = one(bridge, tw, 20)
        assert level == pytest.approx(choked, abs=1e-5)
        assert label == "low_c"
    # The README bridge at 1,825 cfs: tailwaters of 96, 97 and 99 ft all stand below
    # critical depth and give one answer, under the deck.
    at = [one(README_BRIDGE, tw, 1825)[0] for tw in (96.0, 97.0, 99.0)]
    assert at[0] == at[1] == at[2] < 106.0


def test_yarnell_is_taken_within_its_range():
    # A 40 ft rectangle, bed 100 ft, two square 3 ft piers, 2,000 cfs: Yarnell's level
    # falls as the tailwater rises from critical depth in the 34 ft between the piers
    # (4.75 ft) to its least, 107.256 ft at a depth of 5.87 ft, where
    # 1 = 2 c (K - 0.6) h / y³ + 50 c h² / y⁶. Over that stretch, class A by the
    # momentum test, the answer is the choke: critical momentum, 107.265 ft, above that
    # least level (Yarnell's own level there runs from 108.25 to 107.26 ft). Deeper,
    # Yarnell's level at the tailwater itself, once it passes the choke.
    bridge = {"units": "USCustomary", "channel_width": 40, "z_up": 100, "z_down": 100, "low_chord": 115,
              "high_chord": 118, "num_piers": 2, "pier_width": 3, "pier_shape_type": 0, "low_flow_method": 1}
    g = 32.17404856
    choke = 100 + critical_momentum_level(2000, 40, 2, 3, g=g)
    assert choke == pytest.approx(107.265, abs=1e-3)

    def yarnell(depth):
        h_v = (2000 / (40 * depth)) ** 2 / (2 * g)
        alpha = 6 / 34
        return 100 + depth + 2.5 * (0.65 + 10 * h_v / depth) * (alpha + 15 * alpha**4) * h_v

    for tw in (104.8, 105.2, 105.6, 106.0):
        level, label = one(bridge, tw, 2000)
        assert label == "low_a"
        assert level == pytest.approx(choke, abs=2e-3)
    for tw in (107.0, 108.0):
        assert one(bridge, tw, 2000)[0] == pytest.approx(yarnell(tw - 100), abs=1e-6)


def test_yarnell_hands_over_to_the_choke_without_a_fall():
    # An upstream face 8 m wide 20 m above a downstream one 10 m wide, beds at 0, one
    # square pier 0.5 m wide (K = 1.25), tailwater 0.5 m: as the discharge rises the
    # narrower upstream face chokes the opening and class A passes into class B, then C.
    # Slow flow takes Yarnell's level on the downstream face (gross area 5 m², pier
    # 0.25 m², alpha = 0.25 / 4.75). The choked opening takes the momentum method's own
    # level: critical momentum on the upstream face's 7.5 m between walls and pier, held
    # up by that method's class A balance, whose friction over the 20 m raises it 0.02 to
    # 0.06 m (the choke took critical momentum alone, up to 0.14 m under the momentum
    # method's level). Between the two the rating rises from one to the other.
    bridge = {"units": "Metric", "xs_up": rectangle(20, 0, 8), "xs_down": rectangle(0, 0, 10), "z_up": 0, "z_down": 0,
              "low_chord": 8, "high_chord": 9, "num_piers": 1, "pier_width": 0.5, "pier_shape_type": 0}
    q_values = steps(0.5, 12, 0.25)
    out = rating({**bridge, "tw_wsel": 0.5, "q_values": q_values, "low_flow_method": 1})
    momentum = levels(bridge, 0.5, q_values, low_flow_method=2)
    assert all(b >= a for a, b in zip(out["wsel"], out["wsel"][1:])), out["wsel"]
    assert {"low_a", "low_b", "low_c"} <= set(out["flow_regimes"])

    def yarnell(q):
        h_v = (q / 5) ** 2 / (2 * G)
        alpha = 0.25 / 4.75
        return 0.5 + 2.5 * (0.65 + 10 * h_v / 0.5) * (alpha + 15 * alpha**4) * h_v

    for q, level, label, by_momentum in zip(q_values, out["wsel"], out["flow_regimes"], momentum):
        if q <= 4.5:
            assert level == pytest.approx(yarnell(q), abs=1e-9), q
        if label != "low_a":
            assert level == by_momentum, q
            assert level >= critical_momentum_level(q, 8, 1, 0.5) - 1e-4, q


@pytest.mark.parametrize("method", [0, 1])
def test_a_trickle_where_the_piers_first_wet_rises_with_the_discharge(method):
    # The compound bridge 0.1 ft deep at its tailwater: where Yarnell's level is asked
    # over water that has not yet reached the piers' full depth it fell as the water
    # rose, and the rating fell 1.4 ft where the class changed (0.4 ft before).
    wsel = levels(COMPOUND_BRIDGE, 606.5, list(range(10, 200, 10)), low_flow_method=method)
    assert all(b >= a for a, b in zip(wsel, wsel[1:])), wsel


def test_dry_piers_take_nothing():
    # 20 cfs at a tailwater of 500.6 ft, 0.6 ft deep in the thalweg: the piers stand on
    # ground 2 ft above the bed, dry, and the answer is that of the same piers moved up
    # the valley walls (stations 10 and 190 ft, 13 ft above the bed), where no water
    # reaches them. Yarnell's answer was 10 ft of afflux.
    on_the_walls = {**NATURAL_BRIDGE, "pier_stations": [10, 190]}
    for method in (0, 1):
        level, label = one(NATURAL_BRIDGE, 500.6, 20, low_flow_method=method)
        assert level == one(on_the_walls, 500.6, 20, low_flow_method=method)[0]
        assert level < 501.5
        assert label == "low_c"


@pytest.mark.parametrize(
    "bridge, tw, q, methods",
    [
        pytest.param(README_BRIDGE, 107.0, 3000, {"high_flow_method": 1}, id="energy-high-flow"),
        pytest.param(NATURAL_BRIDGE, 514.0, 3000, {}, id="drowned-deck"),
        pytest.param(COMPOUND_BRIDGE, 628.0, 13776, {}, id="drowned-weir"),
        pytest.param(METRIC_CHANNEL, 3.5, 50, {"low_flow_method": 1}, id="metric-over-the-deck"),
    ],
)
def test_tailwater_above_the_chord_is_never_above_the_headwater(bridge, tw, q, methods):
    level, label = one(bridge, tw, q, **methods)
    assert level >= tw
    assert label_matches(level, label, bridge["low_chord"], bridge["high_chord"])


def test_choked_trapezoid_stays_near_its_deck():
    # 4,480 cfs through the trapezoid at a tailwater of 601.65 ft used to end at the
    # search's limit, 20 m above the low chord (671.6 ft), labelled low_c.
    level, label = one(TRAPEZOID_BRIDGE, 601.65, 4480, low_flow_method=1)
    assert 608.0 <= level < 620.0
    assert label == "weir"


@pytest.mark.parametrize(
    "bridge, tw, q_values, methods",
    [
        # The energy high-flow hand-over on the compound bridge.
        pytest.param(COMPOUND_BRIDGE, 617.0, [14470, 14480], {"high_flow_method": 1}, id="energy-hand-over"),
        # The energy low-flow methods where class B hands over to class C.
        pytest.param(README_BRIDGE, 103.5, [8760, 8770], {"low_flow_method": 3}, id="energy-b-to-c"),
        pytest.param(README_BRIDGE, 103.5, [8760, 8770], {"low_flow_method": 4}, id="wspro-b-to-c"),
        pytest.param(README_BRIDGE, 102.25, [8760, 8770], {"low_flow_method": 4}, id="wspro-b-to-c-lower"),
        # Weir flow over the compound deck against a tailwater of 623 ft.
        pytest.param(COMPOUND_BRIDGE, 623.0, [23000, 26000, 30000], {}, id="weir-level"),
        # Weir flow over a deck lowest at one end, its first segment short: the weir's
        # length grows with the head from the low point, so the rating rises through
        # the range where whole segments, counted by their midpoints, made it fall.
        pytest.param({**NATURAL_BRIDGE, "deck_stations": [0, 20, 200], "deck_low_elevations": [512, 512.5, 513.5],
                      "deck_high_elevations": [516, 516.6, 517.8]}, 510.0, list(range(6700, 7300, 100)), {},
                     id="weir-over-a-sloping-deck"),
        # Yarnell's methods where the opening chokes on natural faces: the choke took
        # Yarnell's level at the lowest class A tailwater, which stood above critical
        # momentum over a band of discharges and then fell back (1.175 to 0.991 m).
        pytest.param(corpus_bridge("bridge-low3-high1-Metric"), 0.015, [4, 5, 9, 12, 14], {"low_flow_method": 0},
                     id="yarnell-choke-metric"),
        pytest.param(corpus_bridge("bridge-low2-high0-USCustomary"), 9.65, [3000, 3357.1, 3500, 3900],
                     {"low_flow_method": 1}, id="yarnell-choke-us"),
        # Momentum over the 0.1 ft bed step of the README bridge as it was computed
        # with its piers dropped, through classes A and B.
        pytest.param({**README_BRIDGE, "num_piers": 0, "pier_stations": []}, 103.8, [6000, 6100, 6300, 6325],
                     {"low_flow_method": 2}, id="momentum-a-to-b"),
    ],
)
def test_rating_rises_with_the_discharge(bridge, tw, q_values, methods):
    wsel = levels(bridge, tw, q_values, **methods)
    assert all(b > a for a, b in zip(wsel, wsel[1:])), wsel


def test_momentum_class_a_leaves_the_bed_step():
    # Without piers the momentum balance over the README bridge's 0.1 ft bed step gave
    # the tailwater plus the step for every discharge up to 6,300 cfs. The weight of the
    # water along the falling bed takes the step back, and friction raises the water.
    bridge = {**README_BRIDGE, "num_piers": 0, "pier_stations": []}
    wsel = levels(bridge, 103.8, [3000, 4000, 5000, 6000], low_flow_method=2)
    assert all(abs(w - 103.9) > 0.05 for w in wsel)
    assert all(b > a for a, b in zip(wsel, wsel[1:]))


def test_momentum_over_a_barely_wetted_upstream_face_rises_with_the_discharge():
    # Two 20 m rectangles, the upstream one with its bed 1 m above the downstream one,
    # two piers 1 m wide: a tailwater of 1.1 m stands 0.1 m deep at the upstream face.
    # The flow past the piers was read there, 60 m³/s through 18 x 0.1 = 1.8 m² at
    # 33 m/s, and that drag, falling fast as the water at the upstream face deepened,
    # carried the rating from 3.30 m at 60 m³/s down to 2.81 m at 70 m³/s. The
    # subcritical flow can pass that face no faster than at its critical depth,
    # (60² / (g 18²))^(1/3) = 1.04 m deep, 3.2 m/s.
    def rectangle(station, bed):
        return {"station": station, "x": [0, 0, 20, 20], "y": [bed + 8, bed, bed, bed + 8], "n_stations": [0],
                "n_values": [0.03], "unit_system": "Metric"}

    bridge = {"units": "Metric", "xs_up": rectangle(112, 1.0), "xs_down": rectangle(100, 0.0), "z_up": 0.05,
              "z_down": 0.0, "low_chord": 6.0, "high_chord": 7.0, "length": 12.0, "num_piers": 2, "pier_width": 1.0,
              "pier_stations": [7, 13], "low_flow_method": 2}
    q_values = steps(5, 100, 2.5)
    tailwaters = steps(1.01, 1.7, 0.015)
    for high in HIGH_FLOW_METHODS:
        rows = [levels(bridge, tw, q_values, high_flow_method=high) for tw in tailwaters]
        for tw, row in zip(tailwaters, rows):
            assert min(row) >= tw, (high, tw)
            for q, a, b in zip(q_values[1:], row, row[1:]):
                assert b >= a - 0.003, (high, tw, q, a, b)
        for tw, before, after in zip(tailwaters[1:], rows, rows[1:]):
            for q, a, b in zip(q_values, before, after):
                assert -0.003 <= b - a <= 0.1, (high, tw, q, a, b)


def rectangle_face(station, bed, width):
    return {"station": station, "x": [0, 0, width, width], "y": [bed + 10, bed, bed, bed + 10], "n_stations": [0],
            "n_values": [0.03], "unit_system": "Metric"}


# A narrow upstream face whose bed lies lower than that of a wide downstream one: the
# upstream face controls the choke, and still water there carries more force than at
# the downstream face.
SLOT_INTO_WIDE = {"units": "Metric", "xs_up": rectangle_face(112, 0.0, 10), "xs_down": rectangle_face(100, 0.5, 30),
                  "z_up": 0.0, "z_down": 0.0, "low_chord": 9.0, "high_chord": 10.0, "length": 12.0,
                  "num_piers": 2, "pier_width": 1.0, "low_flow_method": 2}
# Surveyed faces in feet of the same kind: a slot about 55 ft wide upstream, its banks
# marked as overbanks, a wide shallow section downstream, two piers.
SURVEYED_SLOT = {
    "units": "USCustomary", "z_up": 0.164, "z_down": 0.0, "low_chord": 26.2467, "high_chord": 32.8084,
    "length": 39.3701, "num_piers": 2, "pier_width": 3.937, "pier_shape_type": 2, "low_flow_method": 2,
    "xs_up": {"station": 110.0, "x": [0.0, 6.5617, 68.8976, 88.5827, 91.8635, 131.2336, 141.0761, 144.357, 160.7612,
                                      200.1312, 226.378, 246.063, 291.9948, 301.8373, 328.084],
              "y": [39.3701, 18.0479, 13.6581, 14.8392, 15.0656, 4.8688, 2.2539, 3.8386, 2.336, 0.9121, 12.7001,
                    12.149, 17.5755, 12.5361, 39.3701],
              "n_stations": [0.0, 114.8294, 213.2546], "n_values": [0.06, 0.03, 0.08], "unit_system": "USCustomary",
              "is_overbank": [True] * 5 + [False] * 5 + [True] * 5},
    "xs_down": {"station": 90.0, "x": [0.0, 49.2126, 59.0551, 95.1444, 111.5486, 160.7612, 311.6798, 321.5223, 328.084],
                "y": [39.3701, 12.7067, 13.2251, 17.5722, 19.5669, 2.9331, 18.7631, 19.0026, 39.3701],
                "n_stations": [0.0, 114.8294, 213.2546], "n_values": [0.06, 0.035, 0.08], "unit_system": "USCustomary"},
}


@pytest.mark.parametrize(
    "bridge, tailwaters, q_values, fall",
    [
        pytest.param(SLOT_INTO_WIDE, [0.01, 0.6], steps(10, 40, 1), 0.003, id="rectangles"),
        pytest.param(SURVEYED_SLOT, [2.983, 14.5], steps(14000, 17000, 100), 0.01, id="surveyed"),
        # The energy methods on the same faces: the balance with the tailwater at
        # critical depth slid down from 17.01 ft at 13,000 cfs to 15.41 ft at 15,600
        # (code 3, tailwater 14.633 ft), the WSPRO balance by 0.47 ft.
        pytest.param({**SURVEYED_SLOT, "low_flow_method": 3}, [14.5, 14.633], steps(13000, 17000, 200), 0.01,
                     id="surveyed-energy"),
        pytest.param({**SURVEYED_SLOT, "low_flow_method": 4}, [14.633, 16.433], steps(13000, 17000, 200), 0.01,
                     id="surveyed-wspro"),
    ],
)
def test_choke_at_the_upstream_face_holds_the_water_as_the_discharge_rises(bridge, tailwaters, q_values, fall):
    # Below the downstream face's critical level the answer is the choke's: critical
    # momentum, held up by class A with the tailwater at critical depth. Near the
    # upstream face's own choke that class A level draws down towards the face's
    # critical level as the discharge rises (0.14 ft on the surveyed faces, from
    # 14,800 to 15,900 cfs) before critical momentum takes over: the highest class A
    # level of the smaller discharges holds the answer. The energy methods choke by
    # their balance alone, and the same hold holds them.
    for high in HIGH_FLOW_METHODS:
        for tw in tailwaters:
            wsel = levels(bridge, tw, q_values, high_flow_method=high)
            for q, a, b in zip(q_values[1:], wsel, wsel[1:]):
                assert b >= a - fall, (high, tw, q, a, b)


def shelf_face(station):
    """A rectangular main channel 20 m wide and 2 m deep (n 0.03) with a flat shelf 200 m
    wide at its top (n 0.08), walls to 10 m."""
    return {"station": station, "x": [0, 0, 20, 20, 220, 220], "y": [10, 0, 0, 2, 2, 10], "n_stations": [0, 20],
            "n_values": [0.03, 0.08], "unit_system": "Metric"}


# The same shelf at both faces, two 1-m piers. As the tailwater spreads over the shelf,
# its specific force dips under the critical force of the main channel: at 160 m³/s
# the tailwaters from 2.0 to 2.6 m are of class B.
SHELF_BRIDGE = {"units": "Metric", "xs_up": shelf_face(150), "xs_down": shelf_face(100), "z_up": 0.0, "z_down": 0.0,
                "low_chord": 6.0, "high_chord": 7.0, "length": 30.0, "num_piers": 2, "pier_width": 1.0}


@pytest.mark.parametrize(
    "bridge, method, q_values, tailwaters, fall, chokes",
    [
        # The momentum method's class A balance, asked below its range, rose 0.04 m
        # above the choke over the first class B tailwaters and fell back as the
        # tailwater rose (0.0079 m per 0.01-m step at 200 m³/s); the energy balance
        # likewise at 120 m³/s (0.012 m per step).
        pytest.param(SHELF_BRIDGE, 2, [120, 160, 200], steps(1.9, 2.7, 0.01), 1e-3, True,
                     id="shelf-momentum"),
        pytest.param(SHELF_BRIDGE, 3, [120], steps(1.9, 2.7, 0.01), 1e-3, True, id="shelf-energy"),
        # README bridge, momentum: 105.963 ft over 103.35 ft, 105.874 over 104.15 at
        # 6,300 cfs. Near the class change class A's least over the higher tailwaters
        # stands above the choke.
        pytest.param(README_BRIDGE, 2, [6000, 6300], steps(102.5, 104.2, 0.05), 3e-3, False, id="readme-momentum"),
        # A surveyed bridge, WSPRO: 5.961 m over 3.817 m, 5.879 over 3.867 at 240 m³/s.
        pytest.param(corpus_bridge("bridge-full-2-Metric"), 4, [230, 240], steps(3.6, 4.2, 0.015), 1e-3, True,
                     id="surveyed-wspro"),
        pytest.param(corpus_bridge("bridge-full-2-Metric"), 3, [240], steps(2.5, 4.5, 0.05), 1e-3, True,
                     id="surveyed-energy"),
    ],
)
def test_class_b_takes_the_choke_and_never_falls_as_the_tailwater_rises(bridge, method, q_values, tailwaters, fall,
                                                                       chokes):
    # A class A balance holds only where the flow passes the bridge subcritical: it is
    # taken as its least level over the tailwater and every higher one, so it never
    # falls as the tailwater rises, and class B stands at the choke or at that least.
    # Where the scan starts in class C (the tailwater under critical depth, the answer
    # the choke's) and class A's least stands lower, every class B answer is the choke
    # itself.
    rows = [rating({**bridge, "tw_wsel": tw, "q_values": q_values, "low_flow_method": method}) for tw in tailwaters]
    for j, q in enumerate(q_values):
        column = [(row["wsel"][j], row["flow_regimes"][j]) for row in rows]
        for tw, (a, _), (b, _) in zip(tailwaters[1:], column, column[1:]):
            assert b >= a - fall, (q, tw, a, b)
        labels = [label for _, label in column]
        assert "low_b" in labels, q
        if chokes and labels[0] == "low_c":
            choke = column[0][0]
            for tw, (level, label) in zip(tailwaters, column):
                if label == "low_b":
                    assert level == pytest.approx(choke, abs=fall), (q, tw)


@pytest.mark.parametrize(
    "method, q_values, tailwaters",
    [
        # Momentum, 80 m³/s: the class A balance closes narrowly in the channel just
        # under the shelf (1.96 m) and again on it (2.30 m). Found at some tailwaters and
        # missed at others, the answer fell from 2.304 m over 1.74 m to 1.961 m over 1.75.
        pytest.param(2, [80], steps(1.6, 1.9, 0.01), id="momentum"),
        # Yarnell, 120-170 m³/s: the tailwater turns from class C to A at critical depth
        # in the channel, back to B on the shelf and to A above it. The choke under the
        # lowest class A tailwater was taken at the turn on the shelf: 2.662 m over
        # 1.54 m, then 2.563 m over 1.55 m at 120 m³/s.
        pytest.param(0, [120, 140, 170], steps(1.4, 2.4, 0.01), id="yarnell"),
        pytest.param(1, [120, 140, 170], steps(1.4, 2.4, 0.01), id="yarnell-momentum"),
    ],
)
def test_shelf_bridge_never_falls_as_the_tailwater_rises(method, q_values, tailwaters):
    rows = [rating({**SHELF_BRIDGE, "tw_wsel": tw, "q_values": q_values, "low_flow_method": method})["wsel"]
            for tw in tailwaters]
    for j, q in enumerate(q_values):
        for tw, row, above in zip(tailwaters[1:], rows, rows[1:]):
            assert above[j] >= row[j] - 1e-3, (q, tw, row[j], above[j])
            assert above[j] >= tw, (q, tw)


def test_tailwater_reaching_the_chord_moves_the_headwater_by_little():
    # README bridge, 7,000 cfs: the tailwater at the chord (106 ft) drowns the outlet;
    # just under it the orifice on the head across the bridge already governs.
    below, _ = one(README_BRIDGE, 105.999, 7000)
    at, label = one(README_BRIDGE, 106.0, 7000)
    assert 0 <= at - below < 0.01
    assert label == "pressure"


@pytest.mark.parametrize(
    "bridge, tw, q, methods",
    [
        # Energy low flow on the compound bridge (chord 622.4 ft) stood at 618.29 ft
        # over a tailwater of 618.1 ft, and at 622.41 ft, pressure flow, over 618.15.
        pytest.param(COMPOUND_BRIDGE, 618.1, 11000, {"low_flow_method": 3}, id="compound"),
        # Yarnell on the README bridge (chord 106 ft): 104.86 ft, then 106.01 ft.
        pytest.param(README_BRIDGE, 104.6, 5500, {}, id="readme"),
    ],
)
def test_low_flow_rises_to_pressure_flow_without_a_leap(bridge, tw, q, methods):
    # Pressure flow at the chord passes less than q once the tailwater (or q) passes
    # the point of the hand-over: the water must then stand above the chord. Short of
    # that point the answer rises to the chord as the pressure relation's level does,
    # so every step of 0.05 ft in the tailwater, or of 100 cfs, moves it by little,
    # and it runs from below the chord (low flow) to above it (pressure flow).
    lc = bridge["low_chord"]
    tailwaters = steps(tw - 1.0, tw + 1.0, 0.05)
    by_tailwater = [one(bridge, t, q, **methods) for t in tailwaters]
    q_values = steps(q - 1500, q + 1500, 100)
    out = rating({**bridge, "tw_wsel": tw, "q_values": q_values, **methods})
    by_discharge = list(zip(out["wsel"], out["flow_regimes"]))
    for answers in (by_tailwater, by_discharge):
        wsel = [level for level, _ in answers]
        assert all(0 <= b - a <= 0.3 for a, b in zip(wsel, wsel[1:])), wsel
        assert answers[0][1].startswith("low_") and wsel[0] < lc - 0.5
        assert answers[-1][1] == "pressure" and wsel[-1] > lc


def test_short_of_the_hand_over_the_answer_rises_with_the_pressure_relation():
    # The default 3 m rectangle under a chord at 2 m, momentum low flow, 8 m³/s over a
    # tailwater of 1.7 m: pressure flow at the chord (orifice 3 x 2 m², coefficient 0.5,
    # on the head across the bridge, or the free sluice gate where it passes less)
    # passes more than 8 m³/s, so the water stays under the deck; read on below the
    # chord that relation passes 8 m³/s at z_p, and the answer stands at z_p less its
    # distance from the chord, above the momentum level, still labelled low flow.
    lo, hi = 1.7, 32.0
    for _ in range(100):
        z = (lo + hi) / 2
        h_v = (8 / (3 * z)) ** 2 / (2 * G)
        sluice = 6 * (0.27 + 0.23 * min(1, z / 2)) * (2 * G * (z - 1 + h_v)) ** 0.5
        orifice = 6 * 0.5 * (2 * G * (z + h_v - 1.7)) ** 0.5
        lo, hi = (z, hi) if min(sluice, orifice) < 8 else (lo, z)
    assert 1.9 < z < 2.0
    level, label = one(METRIC_CHANNEL, 1.7, 8, low_flow_method=2)
    assert level == pytest.approx(2 * z - 2.0, abs=1e-6)
    assert label == "low_a"
    # Further from the hand-over the momentum level stands: z_p less its distance from the
    # chord (1.25 m at 1.5 m and 6 m³/s) lies under it.
    level, _ = one(METRIC_CHANNEL, 1.5, 6, low_flow_method=2)
    assert 1.5 < level < 1.55


def test_weir_starts_without_a_leap():
    # Against a tailwater between the chords of the metric rectangle the level rises
    # through the deck top (3 m) as the weir starts on the energy head.
    q_values = steps(10.0, 30.0, 0.25)
    wsel = levels(METRIC_CHANNEL, 2.5, q_values)
    assert min(wsel) < 3.0 < max(wsel)
    assert all(0 <= b - a < 0.05 for a, b in zip(wsel, wsel[1:]))


# A deck lying under the upstream bed, as at a low-water crossing: 10 m rectangles, the
# upstream bed at 1 m, the downstream one at 0, the low chord 0.6 and the deck top 0.9
# under the upstream bed, a free tailwater at 0.3.
DECK_UNDER_THE_BED = {"units": "Metric", "xs_up": rectangle(110, 1.0), "xs_down": rectangle(100, 0.0),
                      "z_up": 1.0, "z_down": 0.0, "low_chord": 0.6, "high_chord": 0.9, "tw_wsel": 0.3}


def deck_under_the_bed_by_hand(q, width=10.0, bed=1.0, deck_top=0.9, coeff=1.44):
    """The weir over the deck, L C (E - 0.9)^1.5 = Q with E = z + Q² / (2g (B (z - 1))²),
    holds the subcritical pool above the upstream face's critical depth
    d_c = (Q² / (g B²))^(1/3); where the weir passes more than Q on the least energy
    1 + 1.5 d_c, it holds nothing and the face runs critical."""
    d_c = (q * q / (G * width * width)) ** (1 / 3)
    energy = deck_top + (q / (coeff * width)) ** (2 / 3)
    if energy <= bed + 1.5 * d_c:
        return bed + d_c
    lo, hi = bed + d_c, energy
    for _ in range(100):
        mid = 0.5 * (lo + hi)
        lo, hi = (mid, hi) if mid + q * q / (2 * G * (width * (mid - bed)) ** 2) < energy else (lo, mid)
    return lo


def critical_level_over_the_bed(q, width=10.0, bed=1.0):
    """The upstream face running critical: bed + (Q² / (g B²))^(1/3)."""
    return bed + (q * q / (G * width * width)) ** (1 / 3)


@pytest.mark.parametrize(
    "high, by_hand",
    [
        # Before, the searches started at the chord or the deck top, under the bed, where
        # the approach energy is huge: the weir's level came out on the rush towards the
        # bed (1.972 m at 30 m³/s, by hand 2.226), and the chord under the bed lent the face
        # a gate of 0.5 m² (the table's 5-cm floor).
        pytest.param(0, deck_under_the_bed_by_hand, id="weir"),
        # The energy method has no weir to hold a pool: the water falls from the upstream
        # bed over the deck, and the upstream face runs critical. The WSPRO-type loss took
        # the upstream face's area under the chord, under its ground: no closing, and the
        # answer was the top of the search, 8.32 m at 5 m³/s, 22.54 m at 60.
        pytest.param(1, critical_level_over_the_bed, id="energy"),
    ],
)
def test_a_deck_under_the_upstream_bed_answers_by_its_hand_method(high, by_hand):
    q_values = [2, 5, 10, 14, 20, 30, 40, 60]
    for low in LOW_FLOW_METHODS:
        wsel = levels(DECK_UNDER_THE_BED, 0.3, q_values, low_flow_method=low, high_flow_method=high)
        assert wsel == pytest.approx([by_hand(q) for q in q_values], abs=1e-4), low
        assert all(b > a for a, b in zip(wsel, wsel[1:])), low


def crossing_of_the_case(index, upstream, downstream):
    """Bridge `index` of the case document whose decks lie under their upstream beds, as a
    rating document between its two neighbouring sections."""
    doc = json.loads((pathlib.Path(__file__).with_name("cases") / "decks-below-their-upstream-beds.json").read_text())
    sections = {section["station"]: section for section in doc["cross_sections"]}
    up, down = sections[upstream], sections[downstream]
    return {"units": "Metric", "xs_up": up, "xs_down": down, "z_up": min(up["y"]), "z_down": min(down["y"]),
            "low_chord": doc["bridge_low_chords"][index], "high_chord": doc["bridge_high_chords"][index],
            "pier_width": doc["bridge_pier_widths"][index], "pier_stations": doc["bridge_pier_stations"][index]}


@pytest.mark.parametrize(
    "index, upstream, downstream, tw, q_values",
    [
        # 6.847 m (Froude 1.23 upstream) at 5.9 m³/s, 7.367 at 6.
        pytest.param(2, 900.0, 600.0, 4.48, steps(5.5, 6.5, 0.1), id="deck-top-under-the-bed"),
        # 17.842 m at 5 m³/s, 17.609 at 6, 17.805 at 15: the rating fell.
        pytest.param(1, 2400.0, 2100.0, 15.236, [4, 5, 6, 8, 10, 15, 20], id="chord-under-the-bed"),
    ],
)
def test_surveyed_crossings_under_their_upstream_beds_rise_with_the_discharge(index, upstream, downstream, tw,
                                                                             q_values):
    bridge = crossing_of_the_case(index, upstream, downstream)
    for low in LOW_FLOW_METHODS:
        wsel = levels(bridge, tw, q_values, low_flow_method=low, high_flow_method=0)
        assert all(0 < b - a < 0.3 for a, b in zip(wsel, wsel[1:])), (low, wsel)


@pytest.mark.parametrize(
    "index, upstream, downstream, tw",
    [
        pytest.param(0, 4200.0, 3900.0, 31.955, id="first"),
        pytest.param(1, 2400.0, 2100.0, 18.421, id="second"),
        pytest.param(2, 900.0, 600.0, 6.622, id="third"),
    ],
)
def test_wspro_over_a_deck_under_its_upstream_bed_answers_as_the_energy_balance(index, upstream, downstream, tw):
    # The tailwater over the deck top. The WSPRO-type loss read the upstream face's area
    # under the chord, under its ground, and the balance never closed: the answer was the
    # top of its search, 20 m above the chord, and fell back as the discharge rose
    # (first crossing, high flow by weir: 33.59 m at 0.6 m³/s, 51.96 at 2.4, 31.98 at
    # 3.75). Over the dammed channel its loss takes the upstream face's own water, and
    # the answers stand with those of the contraction and expansion losses.
    bridge = crossing_of_the_case(index, upstream, downstream)
    q_values = [0.6, 1.35, 2.4, 3.75, 5.4, 10]
    for high in HIGH_FLOW_METHODS:
        wspro = levels(bridge, tw, q_values, low_flow_method=4, high_flow_method=high)
        energy = levels(bridge, tw, q_values, low_flow_method=3, high_flow_method=high)
        assert wspro == pytest.approx(energy, abs=0.01), high
        assert all(b >= a for a, b in zip(wspro, wspro[1:])), (high, wspro)


def test_label_names_the_level_on_the_readme_bridge():
    # 109.07 ft was labelled "low_c" over the deck top (109 ft) with the weir flowing.
    out = rating({**README_BRIDGE, "tw_wsel": 96.0, "q_values": steps(500, 15000, 250)})
    for level, label in zip(out["wsel"], out["flow_regimes"]):
        assert label_matches(level, label, 106.0, 109.0), (level, label)


def test_notched_bed_critical_level_from_the_invert():
    # The downstream face's table starts in a notch 0.5 m below the opening's invert:
    # the critical level is the invert plus critical depth, and every supercritical
    # tailwater below it gives the one choked answer.
    notch = {"station": 0.0, "x": [0, 0, 4.5, 4.5, 5.5, 5.5, 10, 10], "y": [10, 0, 0, -0.5, -0.5, 0, 0, 10],
             "n_stations": [0.0], "n_values": [0.03], "unit_system": "Metric"}
    bridge = {"units": "Metric", "xs_down": notch, "low_chord": 5, "high_chord": 6, "z_up": 0, "z_down": 0,
              "num_piers": 2, "pier_width": 1, "low_flow_method": 1}
    at = [one(bridge, tw, 20)[0] for tw in (0.2, 0.4, 0.6)]
    assert at[0] == at[1] == at[2]


def test_inverts_below_the_faces_ground_change_no_low_flow_answer():
    # Two 10 m rectangles with their bed at 0.5 m: the bridge's inverts given at the
    # bed or 0.5 m below it (no piers, no abutments, the deck far above) describe the
    # same water. Measured from the lower invert, the critical level once lay below the
    # bed and 5 m³/s stood over the deck.
    def rectangle(station):
        return {"station": station, "x": [0, 0, 10, 10], "y": [6.5, 0.5, 0.5, 6.5], "n_stations": [0],
                "n_values": [0.03], "unit_system": "Metric"}

    bridge = {"units": "Metric", "xs_up": rectangle(110), "xs_down": rectangle(100), "low_chord": 5.0,
              "high_chord": 6.0, "length": 10.0, "tw_wsel": 0.55}
    q_values = [0.5, 1, 2, 5, 20]
    for method in LOW_FLOW_METHODS:
        at_bed = levels({**bridge, "z_up": 0.5, "z_down": 0.5}, 0.55, q_values, low_flow_method=method)
        below = levels({**bridge, "z_up": 0.0, "z_down": 0.0}, 0.55, q_values, low_flow_method=method)
        assert below == pytest.approx(at_bed, abs=1e-9), method
        assert max(at_bed) < 2.0, method


def test_piers_without_stations_stand_on_their_own_ground():
    # Two piers 2 ft wide laid out over the natural faces' 200 ft stand at stations 67
    # and 133 ft, on banks 7.6 ft and more above the bed: at a tailwater of 500.6 ft they
    # are dry and block what piers placed there block, which is nothing.
    unplaced = {key: value for key, value in NATURAL_BRIDGE.items() if key != "pier_stations"}
    for method in LOW_FLOW_METHODS:
        laid_out = levels(unplaced, 500.6, [20, 100, 400], low_flow_method=method)
        placed = levels({**unplaced, "pier_stations": [67, 133]}, 500.6, [20, 100, 400], low_flow_method=method)
        assert laid_out == placed, method
        assert laid_out[0] < 501.5, method


def test_energy_methods_choke_under_the_deck():
    # The surveyed faces with the tailwater below critical depth: the energy balance
    # over the choked tailwater once failed to close (the WSPRO loss on the opening's
    # area at the downstream level, under the upstream ground) and returned the end of
    # its search, 20 m above the chord.
    for method in (3, 4):
        for high in HIGH_FLOW_METHODS:
            out = levels(SURVEYED_BRIDGE, 0.8, [5, 30, 60], low_flow_method=method, high_flow_method=high)
            assert all(0.8 < level < SURVEYED_BRIDGE["low_chord"] for level in out), (method, high, out)


def test_choke_hands_over_without_a_leap_where_the_upstream_bed_is_higher():
    # Surveyed faces in feet: the upstream ground (3.67 ft) stands above the downstream
    # face's critical level at 1,059 cfs (3.49 ft), and the downstream face controls the
    # choke. The class B momentum search once started on the upstream face's dry,
    # supercritical side and stopped there: 3.49 ft below the critical tailwater, then
    # 6.65 ft just above it.
    bridge = {
        "units": "USCustomary", "z_up": 0.164, "z_down": 0.0, "low_chord": 26.2467, "high_chord": 32.8084,
        "length": 39.3701, "num_piers": 2, "pier_width": 3.937,
        "xs_up": {"station": 110.0, "x": [0, 3.2808, 32.8084, 59.0551, 82.021, 91.8635, 98.4252, 160.7612, 177.1654,
                                          242.7822, 278.8714, 328.084],
                  "y": [39.3701, 10.5052, 9.9081, 17.6936, 16.7684, 14.3602, 18.2874, 3.6713, 3.7566, 10.4692, 17.8609,
                        39.3701],
                  "n_stations": [0, 114.8294, 213.2546], "n_values": [0.06, 0.03, 0.08], "unit_system": "USCustomary"},
        "xs_down": {"station": 90.0, "x": [0, 6.5617, 91.8635, 95.1444, 144.357, 177.1654, 229.6588, 232.9396, 262.4672,
                                            265.748, 282.1522, 328.084],
                    "y": [39.3701, 16.519, 10.607, 10.8596, 2.1621, 0.0525, 18.2119, 15.8957, 16.7651, 10.1148, 12.1522,
                          39.3701],
                    "n_stations": [0, 114.8294, 213.2546], "n_values": [0.06, 0.035, 0.08], "unit_system": "USCustomary"},
    }
    tailwaters = steps(3.0, 6.0, 0.05)
    for method in (0, 1, 2):
        row = [levels(bridge, tw, [1059.44], low_flow_method=method)[0] for tw in tailwaters]
        for tw, a, b in zip(tailwaters[1:], row, row[1:]):
            assert -0.01 <= b - a <= 0.3, (method, tw, a, b)


def test_still_water_stands_level_through_the_bridge():
    # No discharge: the water above the bridge stands at the tailwater, whatever the
    # shapes of the two faces and the piers between them. The momentum balance once
    # left the difference of the faces' hydrostatic forces (and the piers' faces) to be
    # carried by a rise of the water: 0.39 m on the surveyed faces.
    for method in LOW_FLOW_METHODS:
        for tw in (1.5, 4.0, 7.0):
            level = levels(SURVEYED_BRIDGE, tw, [0.0], low_flow_method=method)[0]
            assert tw <= level < tw + 1e-5, (method, tw, level)  # the balance's tolerance


def test_energy_hand_over_meets_the_balance_where_the_low_flow_level_reaches_the_chord():
    # A surveyed bridge of the golden corpus (lowest low chord 24.93 ft, highest 26.25
    # ft), Yarnell's low flow handed to the energy balance: at 37,080 cfs the Yarnell
    # level reaches the lowest chord while its energy line is still under the highest,
    # and there high flow stands on its own. The approach counts that distance too, so
    # the answer arrives at the balance without the 0.81 ft leap it made.
    bridge = corpus_bridge("bridge-full-5-USCustomary")
    tailwaters = [24.0 + 0.05 * i for i in range(9)]
    wsel = [one(bridge, tw, 37080.4, low_flow_method=1, high_flow_method=1)[0] for tw in tailwaters]
    rises = [b - a for a, b in zip(wsel, wsel[1:])]
    assert all(0 <= r <= 0.3 for r in rises), wsel


def test_wspro_balance_does_not_leap_between_its_closings():
    # A surveyed golden-corpus bridge, WSPRO, tailwater 2.283 m: just above the upstream
    # face's critical level the loss grows faster than the water, so the balance closes
    # at that level and again about a metre higher. The answer leaped between them:
    # 3.78 m at 100 m³/s, 2.283 m at 105, 4.47 m at 130. Held by the highest answer of
    # the smaller discharges, it no longer falls.
    bridge = corpus_bridge("bridge-low0-high0-Metric")
    q_values = steps(60, 200, 5)
    wsel = levels(bridge, 2.283, q_values, low_flow_method=4)
    assert all(b >= a - 0.003 for a, b in zip(wsel, wsel[1:])), wsel


def test_wspro_balance_about_the_end_of_its_energy_to_spare_neither_falls_nor_leaps():
    # A surveyed golden-corpus bridge, WSPRO, 330 m³/s. Up to a tailwater of about 4.54 m
    # the balance has energy to spare at the tailwater itself; just above, the opening's
    # small area there makes the loss grow as the upstream water rises, and the balance
    # closes 0.58 m higher. The answer leaped there (4.532 m, then 5.1155 m over 4.547
    # m), and that closing then fell as the tailwater rose: 5.0921 m over 4.577 m, 5.067
    # m over 4.66 m. Now it rises towards that closing and stays level past it until the
    # balance rises again.
    bridge = corpus_bridge("bridge-low1-high1-Metric")
    tailwaters = steps(4.3, 5.0, 0.015)
    for method in (3, 4):
        wsel = [one(bridge, tw, 330.0, low_flow_method=method)[0] for tw in tailwaters]
        assert all(-1e-9 <= b - a <= 0.1 for a, b in zip(wsel, wsel[1:])), (method, wsel)
    assert one(bridge, 4.577, 330.0, low_flow_method=4)[0] > 5.12
    # At 480 m³/s the approach starts at the downstream critical level itself, where
    # class C below it, held at the balance over that level, meets class B: it leaped
    # from 4.3961 m (class C over 3.76 m) to 4.7414 m (class B over 3.767 m).
    wsel = [one(bridge, tw, 480.0, low_flow_method=4)[0] for tw in steps(3.7, 3.82, 0.015)]
    assert all(-1e-9 <= b - a <= 0.1 for a, b in zip(wsel, wsel[1:])), wsel


def test_low_flow_does_not_approach_a_closing_above_the_chord():
    # A 4 m rectangle under a deck at 5 m (golden corpus), WSPRO with the energy high
    # flow. Below the chord, a discharge whose balance has energy to spare rose towards
    # a closing that lies above the chord, where the larger discharge, without one,
    # stood lower: 10.2516 m at 293.33 m³/s, 8.4314 m at 306.67 m³/s over 4.605 m.
    bridge = corpus_bridge("bridge-classes-tw1.0-Metric")
    q_values = [280.0 + 40.0 * i / 30 for i in range(31)]
    for tw in (4.605, 4.7):
        wsel = levels(bridge, tw, q_values, low_flow_method=4, high_flow_method=1)
        assert all(b >= a - 0.003 for a, b in zip(wsel, wsel[1:])), (tw, wsel)


@pytest.mark.parametrize("name, q", [
    # A 4 m rectangle under a deck at 5 m: 306.67 m³/s stood at its critical level,
    # ((306.67 / 4)² / g)^(1/3) = 8.431 m, over every tailwater under the chord, and at
    # 15.52 m over the chord itself.
    ("bridge-classes-tw1.0-Metric", 306.6666666666667),
    # A surveyed bridge, deck at 8 m: 10.32 m over 7.99 m, 14.16 m over 8.0 m.
    ("bridge-low2-high0-Metric", 900.0),
])
def test_energy_high_flow_is_approached_as_the_tailwater_nears_the_chord(name, q):
    # WSPRO with the energy high flow. Over a tailwater at or above the chord the balance
    # stands metres higher than under it, where it looks for nothing past the chord: the
    # answer now rises towards it, at most three times as fast as the tailwater.
    bridge = corpus_bridge(name)
    chord = bridge["low_chord"]
    tailwaters = steps(chord - 0.3, chord + 0.06, 0.015)
    wsel = [one(bridge, tw, q, low_flow_method=4, high_flow_method=1)[0] for tw in tailwaters]
    assert all(0 <= b - a <= 0.1 for a, b in zip(wsel, wsel[1:])), wsel


@pytest.mark.parametrize("name, methods, q, tailwaters", [
    # Left block at 29.5276 ft on both faces: the energy high flow fell 2.13 ft, from
    # 32.8241 ft over 29.50 ft to 30.6903 ft over 29.55 ft.
    ("bridge-full-1-USCustomary", {"low_flow_method": 3, "high_flow_method": 1}, 28000.0, steps(29.4, 29.7, 0.05)),
    # Downstream right block at 8.8 m: 8.8768 m over 8.790 m, 8.8529 m over 8.805 m.
    ("bridge-full-2-Metric", {"low_flow_method": 2, "high_flow_method": 1}, 1200.0, steps(8.745, 8.835, 0.015)),
    # The downstream piece wet from station 203.4 ft moves its middle across the right
    # block's station (223.1 ft) at about 12.1 ft and turns ineffective: Yarnell leaped
    # 1.35 ft there and fell back 0.5 ft over the next 0.75 ft of tailwater.
    ("bridge-full-1-USCustomary", {"low_flow_method": 0, "high_flow_method": 0}, 10594.4, steps(11.0, 13.2, 0.05)),
    # Upstream left block at 29.5276 ft: the energy high flow closed just under it and,
    # as the tailwater rose, could no longer close just above it, where the face widens
    # at once: 29.5271 ft over 26.55 ft, then 30.2323 ft over 26.60 ft.
    ("bridge-full-1-USCustomary", {"low_flow_method": 1, "high_flow_method": 1}, 26486.0, steps(26.3, 26.9, 0.05)),
    # No block: the energy high flow over a tailwater above the chord (lowest 7.6 m) had
    # energy to spare up to 8.41 m and then closed 0.19 m higher (8.494 m over 8.41 m,
    # 8.6818 m over 8.425 m).
    ("bridge-full-2-Metric", {"low_flow_method": 0, "high_flow_method": 1}, 700.0, steps(8.3, 8.6, 0.015)),
    # The downstream piece wet from station 51 m moves its middle across the roughness
    # break at 65 m at 3.4755 m and takes n = 0.08 for 0.035: the face's conveyance falls
    # by two fifths at once. WSPRO leaped from the choke's 5.3377 m (over 3.47 m) to
    # 5.4509 m (over 3.50 m) and fell back to it by 3.59 m.
    ("bridge-full-2-Metric", {"low_flow_method": 3, "high_flow_method": 0}, 350.0, steps(3.35, 3.65, 0.015)),
])
def test_tailwater_passing_an_area_jump_neither_lowers_nor_leaps(name, methods, q, tailwaters):
    # A face's effective area jumps where a block of ineffective flow turns effective (the
    # tailwater passes its elevation) or a wet piece turns effective or not (its middle
    # crosses a block's station), and its conveyance where a wet piece takes another
    # roughness (its middle crosses a break): the balances on it dropped the water above
    # at once, or leaped and let it fall back as the face widened above. An energy
    # balance leaps too where its energy to spare ends, at its start or at such a level.
    # Approaching a leap, the answer rises towards the answer past it, at most three
    # times as fast as the tailwater.
    bridge = corpus_bridge(name)
    rise = 0.1 if bridge["units"] == "Metric" else 0.3
    wsel = [one(bridge, tw, q, **methods)[0] for tw in tailwaters]
    assert all(-1e-9 <= b - a <= rise for a, b in zip(wsel, wsel[1:])), wsel


def test_energy_high_flow_finds_the_same_closing_at_every_tailwater():
    # A surveyed golden-corpus bridge whose left ineffective block turns effective
    # at 9.0 m: above the chord the balance closes just under that level and again
    # 0.2 m higher. Steps counted from the tailwater found the lower closing over 26.235
    # ft and passed over it at 26.285 ft (29.33 ft, then 30.04 ft); steps at fixed
    # levels find it at both.
    bridge = corpus_bridge("bridge-full-1-USCustomary")
    tailwaters = steps(26.0, 26.5, 0.05)
    wsel = [one(bridge, tw, 26486.0, low_flow_method=2, high_flow_method=1)[0] for tw in tailwaters]
    rises = [b - a for a, b in zip(wsel, wsel[1:])]
    assert all(0 <= r <= 0.3 for r in rises), wsel


def levee_face(station, x, y, banks):
    """A natural face in feet behind levee-like banks; overbank flags outside the banks."""
    return {
        "station": station, "x": x, "y": y, "n_stations": [0, banks[0], banks[1]],
        "n_values": [0.07, 0.035, 0.065], "unit_system": "USCustomary",
        "is_overbank": [not banks[0] <= v <= banks[1] for v in x],
    }


LEVEE_UP_X = [0, 60, 150, 175, 185, 200, 212, 228, 245, 258, 270, 280, 300, 430, 520]
LEVEE_UP_Y = [326.3, 309.3, 308.7, 312.8, 312.8, 306.3, 300.3, 300.7, 300.5, 306.8, 313.1, 313.1, 309.5, 309.0, 326.3]
LEVEE_DOWN_X = [0, 40, 140, 168, 178, 196, 210, 222, 240, 252, 262, 272, 295, 440, 520]
LEVEE_DOWN_Y = [326.0, 308.8, 308.2, 312.3, 312.3, 305.5, 300.3, 300.0, 300.5, 305.8, 312.6, 312.6, 309.0, 308.5, 326.0]
# A trickle channel between levees (crests 312.3 to 313.1 ft), ineffective blocks behind
# both levees (313.0 and 313.2 ft), two round piers 3 ft wide on the channel's bed and
# abutments whose tops stand at the deck top.
LEVEE_BRIDGE = {
    "units": "USCustomary",
    "xs_up": levee_face(1100.0, LEVEE_UP_X, LEVEE_UP_Y, (200, 270)),
    "xs_down": levee_face(1050.0, LEVEE_DOWN_X, LEVEE_DOWN_Y, (196, 262)),
    "z_up": 300.3, "z_down": 300.0, "low_chord": 312.5, "high_chord": 316.5, "length": 50.0,
    "num_piers": 2, "pier_width": 3.0, "pier_shape_type": 1, "pier_stations": [215.0, 240.0],
    "abutment_left_station": 110.0, "abutment_left_width": 65.0, "abutment_left_top_elevation": 316.5,
    "abutment_right_station": 360.0, "abutment_right_width": 75.0, "abutment_right_top_elevation": 316.5,
    "ineffective_left_stations": [185.0], "ineffective_left_elevations": [313.0],
    "ineffective_right_stations": [270.0], "ineffective_right_elevations": [313.2],
}


def test_trickle_past_a_pier_wider_than_the_water_stays_a_trickle():
    # At 1 to 10 cfs the water in the levee bridge is a few inches deep and narrower
    # than the pier on the toe of the bank. The pier took its whole width from the
    # open surface, the top width fell to its floor, and the opening looked critical
    # at the wrong depth: the WSPRO balance then closed on an area a tenth of the real
    # one and the answer leaped to the deck top, 316.5 ft, for 8.1 to 9 cfs over every
    # tailwater. A pier takes only the water standing over its footprint.
    q_values = [1.0, 2.0, 4.0, 8.0, 8.1, 8.5, 9.0, 10.0]
    for tw in (300.05, 300.5, 305.0, 310.0):
        wsel = levels(LEVEE_BRIDGE, tw, q_values, low_flow_method=4)
        assert max(wsel) < tw + 0.9, (tw, wsel)
        assert all(b >= a - 1e-6 for a, b in zip(wsel, wsel[1:])), (tw, wsel)
    # Over 300.5 ft the energy method (code 3) stands at 300.86 to 300.88 ft for 8 to 9
    # cfs; WSPRO's opening loss adds hundredths.
    energy = levels(LEVEE_BRIDGE, 300.5, [8.0, 9.0], low_flow_method=3)
    wspro = levels(LEVEE_BRIDGE, 300.5, [8.0, 9.0], low_flow_method=4)
    assert 300.84 < energy[0] < energy[1] < 300.9, energy
    assert all(0 <= w - e < 0.05 for w, e in zip(wspro, energy)), (wspro, energy)


def test_trickle_through_the_levee_bridge_in_a_reach():
    # The levee bridge in a reach 2,000 ft long at 9 cfs: the water above the bridge
    # stood at the deck top, 316.5 ft, all the way up. It now stands inches deep.
    def sections(shape_x, shape_y, base, stations, banks):
        return [levee_face(s, shape_x, [v + 0.0005 * (s - base) for v in shape_y], banks) for s in stations]

    document = {
        "cross_sections": sections(LEVEE_UP_X, LEVEE_UP_Y, 1100.0, range(2000, 1099, -100), (200, 270))
        + sections(LEVEE_DOWN_X, LEVEE_DOWN_Y, 1050.0, range(1000, -1, -100), (196, 262)),
        "flow_rate": 9.0, "regime": 0, "downstream_bc_type": 2, "downstream_bc_slope": 0.0005,
        "bridge_stations": [1075.0], "bridge_lengths": [50.0], "bridge_low_chords": [312.5],
        "bridge_high_chords": [316.5], "bridge_pier_widths": [3.0], "bridge_num_piers": [2],
        "bridge_pier_shapes": [1], "bridge_pier_stations": [[215.0, 240.0]],
        "bridge_abutment_left_stations": [110.0], "bridge_abutment_left_widths": [65.0],
        "bridge_abutment_left_top_elevations": [316.5], "bridge_abutment_right_stations": [360.0],
        "bridge_abutment_right_widths": [75.0], "bridge_abutment_right_top_elevations": [316.5],
        "bridge_ineffective_left_stations": [[185.0]], "bridge_ineffective_left_elevations": [[313.0]],
        "bridge_ineffective_right_stations": [[270.0]], "bridge_ineffective_right_elevations": [[313.2]],
        "bridge_low_flow_methods": [4], "bridge_high_flow_methods": [0],
        "bridge_upstream_cross_sections": [levee_face(1100.0, LEVEE_UP_X, LEVEE_UP_Y, (200, 270))],
        "bridge_downstream_cross_sections": [levee_face(1050.0, LEVEE_DOWN_X, LEVEE_DOWN_Y, (196, 262))],
    }
    result = json.loads(_velmora.solve_steady_json(json.dumps(document)))
    for section, level in zip(document["cross_sections"], result["wsel"]):
        assert level < min(section["y"]) + 1.5, (section["station"], level)


# The README bridge, energy method (code 3), tailwater 103.5 ft: the floodplains stand
# at 104 ft and rise to 110 ft at the section ends (stations 0 and 400 ft).
@pytest.mark.parametrize("abutments", [
    # A right abutment 30 ft wide at the right end, without a top: +0.48, +2.73 and
    # +3.00 ft at 2,000, 4,000 and 6,000 cfs, taking the full depth above the invert.
    {"abutment_right_width": 30.0, "abutment_right_station": 400.0},
    # A block width of 60 ft, halves without stations: they stood at 0 and 10 m, on the
    # left floodplain, and took the full depth there (+6.5 ft); now at the section ends.
    {"abutment_block_width": 60.0},
])
def test_abutment_on_dry_ground_takes_nothing(abutments):
    # An abutment takes the water standing over its footprint on the face's ground: on
    # ground the water does not reach, nothing. A placed abutment bounds the opening, whose
    # face is then cut there and tabled afresh: its slices may move the answer by the
    # tables' interpolation, a hundredth of a foot, where main moved it by feet.
    bridge = {**README_BRIDGE, "low_flow_method": 3}
    q_values = [2000.0, 4000.0, 6000.0]
    with_abutments = levels({**bridge, **abutments}, 103.5, q_values)
    assert with_abutments == pytest.approx(levels(bridge, 103.5, q_values), abs=0.02)


def face(station, x, y, banks, units, channel=None, **extra):
    """A natural face: roughness breaks at the banks, overbank flags outside them (or
    outside `channel`)."""
    low, high = channel or banks
    return {"station": station, "x": x, "y": y, "n_stations": [0, *banks], "unit_system": units,
            "is_overbank": [not low <= v <= high for v in x], **extra}


PIERS_X = [0, 10, 75, 80, 84, 116, 120, 125, 210, 220]
PIERS_Y = [91.0, 83.3, 83.0, 82.8, 80.0, 80.0, 82.9, 83.2, 83.5, 91.0]
# A metric river bridge: a channel 32 m wide between floodplains, six square piers (two
# in the channel, four on the floodplains), abutments with tops at the deck top.
METRIC_PIERS_BRIDGE = {
    "units": "Metric",
    "xs_up": face(825.0, PIERS_X, [y + 0.06 for y in PIERS_Y], (80, 120), "Metric", n_values=[0.06, 0.03, 0.05]),
    "xs_down": face(800.0, PIERS_X, PIERS_Y, (80, 120), "Metric", n_values=[0.06, 0.03, 0.05]),
    "z_up": 80.06, "z_down": 80.0, "low_chord": 86.0, "high_chord": 87.5, "length": 15.0,
    "num_piers": 6, "pier_width": 1.0, "pier_stations": [40.0, 65.0, 94.0, 106.0, 150.0, 185.0],
    "abutment_left_station": 5.0, "abutment_left_width": 15.0, "abutment_left_top_elevation": 87.5,
    "abutment_right_station": 215.0, "abutment_right_width": 15.0, "abutment_right_top_elevation": 87.5,
}
SAG_X = [0, 30, 250, 480, 500, 520, 560, 580, 600, 800, 1170, 1200]
SAG_Y = [225.0, 207.0, 206.2, 206.1, 205.0, 200.0, 200.0, 205.2, 205.9, 206.4, 207.0, 225.0]
SAG_UP_Y = [225.2, 207.2, 206.4, 206.0, 205.2, 200.2, 200.2, 205.4, 206.1, 206.6, 207.2, 225.2]
# A floodplain bridge 1,200 ft long with eight piers, a wall pier surveyed as an
# obstruction and a deck sagging to its chords in the middle.
SAGGING_DECK_BRIDGE = {
    "units": "USCustomary",
    "xs_up": face(2080.0, SAG_X, SAG_UP_Y, (480, 600), "USCustomary", (500, 580), n_values=[0.08, 0.032, 0.07],
                  blocked_obstructions=[{"stations": [300.0, 306.0], "elevations": [213.2, 213.2]}]),
    "xs_down": face(2000.0, SAG_X, SAG_Y, (480, 600), "USCustomary", (500, 580), n_values=[0.08, 0.032, 0.07],
                    blocked_obstructions=[{"stations": [300.0, 306.0], "elevations": [213.0, 213.0]}]),
    "z_up": 200.2, "z_down": 200.0, "low_chord": 210.0, "high_chord": 213.0, "length": 40.0,
    "num_piers": 8, "pier_width": 2.5, "pier_shape_type": 2,
    "pier_stations": [150.0, 380.0, 510.0, 540.0, 570.0, 700.0, 900.0, 1050.0],
    "deck_stations": [0.0, 300.0, 600.0, 900.0, 1200.0], "deck_low_elevations": [212.0, 210.8, 210.0, 210.8, 212.0],
    "deck_high_elevations": [215.0, 213.8, 213.0, 213.8, 215.0], "weir_coeff": 2.6,
}


@pytest.mark.parametrize("bridge, tw, q_values", [
    # Over a tailwater far below the choke the energy balance at the choke has a dip
    # short of zero just above the upstream critical level (the expansion loss grows
    # faster than the upstream energy there) and closes past it; as the discharge
    # rises the start gains energy to spare and the lowest closing fell to the start:
    # 86.97 m held to 1,600 m³/s, then 86.04 m at 1,620 m³/s.
    (METRIC_PIERS_BRIDGE, 80.0, steps(1300, 1800, 10)),
    # The same over 85.775 m: 86.92 m at 1,460 m³/s, 86.14 m at 1,480 m³/s.
    (METRIC_PIERS_BRIDGE, 85.775, steps(1300, 1800, 10)),
    # The sagging deck: 2.5 to 2.9 ft falls within 200 cfs, from 10,000 cfs on.
    (SAGGING_DECK_BRIDGE, 200.0, steps(9000, 14000, 50)),
])
def test_energy_high_flow_follows_the_closing_past_the_dip(bridge, tw, q_values):
    metric = bridge["units"] == "Metric"
    for low in (2, 3):
        wsel = levels(bridge, tw, q_values, low_flow_method=low, high_flow_method=1)
        assert all(b >= a - (0.003 if metric else 0.01) for a, b in zip(wsel, wsel[1:])), (low, wsel)


def test_a_trickle_under_a_drowned_deck_stands_at_the_stage():
    # A steady reach of 10 m rectangles falling 0.1 m per 100 m, a bridge at station 150
    # with its deck at 104 to 105 m and the stage 106 m over it: with 0.01 m³/s the
    # water stands level at the stage all the way up (it stood at the beds upstream of
    # the bridge, 5.6 m under the stage, where the critical depth of a trickle lay
    # within the downstream face's first row of ground).
    sections = [{"station": s, "x": [0, 0, 10, 10], "y": [bed + 5, bed, bed, bed + 5], "n_stations": [0],
                 "n_values": [0.03], "unit_system": "Metric"}
                for s, bed in ((400, 100.4), (300, 100.3), (200, 100.2), (100, 100.1), (0, 100.0))]
    document = {
        "cross_sections": sections, "flow_rate": 0.01, "regime": 0, "downstream_wsel": 106.0,
        "bridge_stations": [150.0], "bridge_lengths": [10.0], "bridge_low_chords": [104.0],
        "bridge_high_chords": [105.0], "bridge_num_piers": [2], "bridge_pier_widths": [0.5],
        "bridge_pier_shapes": [1], "bridge_pier_stations": [[3.0, 7.0]], "bridge_deck_stations": [[0, 5, 10]],
        "bridge_deck_low_elevations": [[104, 103.8, 104]], "bridge_deck_high_elevations": [[105, 105, 105]],
        "bridge_abutment_left_widths": [0.5], "bridge_abutment_right_widths": [0.5],
        "bridge_abutment_left_stations": [0.25], "bridge_abutment_right_stations": [9.75],
        "bridge_ineffective_left_stations": [1.0], "bridge_ineffective_left_elevations": [103.0],
    }
    for stage in (102.0, 104.5, 106.0):
        out = json.loads(_velmora.solve_steady_json(json.dumps({**document, "downstream_wsel": stage})))
        assert out["wsel"] == pytest.approx([stage] * 5, abs=1e-3)


# A face's table answers no shallower than 5 cm above its first level. Three 1.2-m piers
# in a 30-m rectangle leave 26.4 m: 0.5625 m³/s has a critical depth of
# (q² / (g b²))^(1/3) = 0.036 m there, under that floor. Over the upstream bed at 0.05 m
# a supercritical tailwater (0.005 m) chokes the opening: the water above it stands at
# least at the upstream critical level, 0.086 m, and about its critical energy,
# 0.05 + 1.5 × 0.036 = 0.104 m. Critical depth searched down the floor's unchanging
# answers ended at the bed, and the trickle stood on the upstream bed (codes 3 and 4)
# or 3 mm above it (codes 0 and 1).
TRICKLE_RECTANGLE = {"units": "Metric", "channel_width": 30.0, "manning_n": 0.035, "low_chord": 8.0, "high_chord": 10.0,
                     "z_up": 0.05, "z_down": 0.0, "length": 12.0, "num_piers": 3, "pier_width": 1.2, "pier_shape_type": 1}


@pytest.mark.parametrize("method", LOW_FLOW_METHODS)
def test_trickle_choked_under_the_tables_floor_stands_at_its_critical_level(method):
    q, b = 0.5625, 30.0 - 3 * 1.2
    yc = (q * q / (G * b * b)) ** (1 / 3)
    level, _ = one(TRICKLE_RECTANGLE, 0.005, q, low_flow_method=method)
    assert 0.05 + yc <= level <= 0.05 + 1.5 * yc + 0.01


# The same bridge in feet: as the tailwater rose past the floor (0.164 ft) the trickle
# was taken as subcritical there, and the energy methods' rating fell 0.011 ft.
@pytest.mark.parametrize("method", [3, 4])
def test_trickle_rating_does_not_fall_as_the_tailwater_rises_past_the_tables_floor(method):
    bridge = corpus_bridge("bridge-low1-high0-USCustomary")
    tailwaters = steps(0.05, 0.4, 0.05)
    answers = [one(bridge, tw, 19.8645, low_flow_method=method)[0] for tw in tailwaters]
    for tw, a, b in zip(tailwaters[1:], answers, answers[1:]):
        assert b >= a - 0.001, (tw, a, b)


# The class A balance over a tailwater is the least of its balances over that tailwater
# and every higher one. Where it dips narrower than the fixed levels it is tried at, a
# tailwater whose own balance stood above the dip kept its own and a step higher found
# the dip: the rating fell as the tailwater rose.
@pytest.mark.parametrize("bridge, method, q, tailwaters", [
    # WSPRO on the trickle rectangle: critical depth (q² / (g 26.4²))^(1/3) = 0.132 m,
    # the upstream critical level 0.182 m. Just above it the balance rises, then falls
    # back to the choke (0.2799 m) between tailwaters 0.195 and 0.23 m: it stood at
    # 0.2819 m over 0.18 m and 0.2800 m over 0.19 m.
    (TRICKLE_RECTANGLE, 4, 3.96954, steps(0.15, 0.23, 0.005)),
    # The momentum balance on the six-pier bridge as its downstream floodplain wets: a
    # dip between the fixed levels 83.36 and 83.48 m, both above the balance over
    # 82.95 m (83.6037 m), whose bottom (83.6013 m) a tailwater of 82.955 m found.
    (METRIC_PIERS_BRIDGE, 2, 405.265664, steps(82.92, 82.97, 0.005)),
])
def test_rating_does_not_fall_as_the_tailwater_rises_over_a_narrow_dip_of_the_balance(bridge, method, q, tailwaters):
    for high in (0, 1):
        answers = [one(bridge, tw, q, low_flow_method=method, high_flow_method=high)[0] for tw in tailwaters]
        for tw, a, b in zip(tailwaters[1:], answers, answers[1:]):
            assert b >= a - 1e-4, (high, tw, a, b)


def test_trickle_stands_at_its_choke_while_the_balance_over_higher_tailwaters_lies_lower():
    # The same trickle: from a supercritical tailwater up to 0.23 m the WSPRO answer stays
    # at the choke (class C and the dip of class A alike).
    answers = [one(TRICKLE_RECTANGLE, tw, 3.96954, low_flow_method=4)[0] for tw in steps(0.10, 0.23, 0.01)]
    assert answers == pytest.approx([answers[0]] * len(answers), abs=1e-5)
