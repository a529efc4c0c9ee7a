"""What an engineer checks first on a culvert rating: with flow downstream the headwater
never stands below the tailwater; it never falls as the discharge rises nor as the
tailwater rises, and does not step as the tailwater reaches the crown; barrels and road
carry the discharge between them, no more and no less."""

import json

import pytest

import _velmora
from documents import CFS, FT
from test_culvert_rating import BOX as RATED_BOX

# The 4 ft x 4 ft box of the rating tests, its inlet picked by the entrance loss.
BOX = {**RATED_BOX, "inlet_type": 0}
# Two wide, rough parabolic arches: the outlet losses fall steeply as the tailwater
# deepens the outlet section just above critical depth.
ARCHES = {**BOX, "shape_type": 2, "num_barrels": 2, "roughness_n": 0.024, "rise": 6, "span": 10}
# Three tabulated arches: the template's perimeter closes quickly near the crown.
TABULATED = {**BOX, "shape_type": 3, "num_barrels": 3, "roughness_n": 0.024, "rise": 5, "span": 10}


def metric(document):
    out = {**document, "units": "Metric"}
    for key in ("span", "rise", "length", "z_down", "z_up", "crest_elev", "weir_length"):
        if key in out:
            out[key] = out[key] * FT
    if "barrel_spans" in out:
        out["barrel_spans"] = [s * FT for s in out["barrel_spans"]]
    return out


def rating(document, tw, q_values):
    text = json.dumps({**document, "tw_wsel": tw, "q_values": list(q_values)})
    return json.loads(_velmora.compute_culvert_rating_curve_json(text))


def headwater(document, tw, q):
    return rating(document, tw, [q])["wsel"][0]


# Every shape, one to three barrels, barrels of different spans, roads, both units.
SCANNED = {
    "circular": {**BOX, "shape_type": 0, "rise": 3, "span": 3},
    "box": BOX,
    "parabolic-arches": ARCHES,
    "tabulated-arches": TABULATED,
    "crowned-box": {**BOX, "shape_type": 4, "span": 6, "rise": 4, "length": 200},
    "elliptical": {**BOX, "shape_type": 5, "span": 5, "rise": 3, "roughness_n": 0.024},
    "round-invert-crowned-box": {**BOX, "shape_type": 6, "span": 5, "rise": 4},
    "pipes-under-road": {**BOX, "shape_type": 0, "span": 3, "rise": 3, "num_barrels": 2, "roughness_n": 0.024,
                         "crest_elev": 105.0, "weir_length": 40.0},
    "boxes-under-road-metric": metric({**BOX, "num_barrels": 2, "barrel_spans": [4, 3], "crest_elev": 105.5,
                                       "weir_length": 30.0}),
}


@pytest.mark.parametrize("document", SCANNED.values(), ids=SCANNED.keys())
def test_headwater_against_discharge_and_tailwater(document):
    si = document["units"] == "Metric"
    length, discharge = (FT, CFS) if si else (1.0, 1.0)
    # Tolerances of the invariants: 0.01 ft (0.003 m) of fall as q rises; tailwaters
    # 0.05 ft (0.015 m) apart, between which the headwater rises by at most 0.3 ft (0.1 m).
    fall_q, step, rise_tw = (0.003, 0.015, 0.1) if si else (0.01, 0.05, 0.3)
    z_down, rise = document["z_down"], document["rise"]
    barrels = document.get("num_barrels", 1)
    # Up to about 12 ft/s through the barrels' span x rise, from a trickle.
    top = 12.0 * document["span"] / length * rise / length * barrels * discharge
    qs = [top * (i + 1) / 30 for i in range(30)]
    # From half a foot below the outlet invert to 1.4 rises above it.
    tws = [z_down - 0.5 * length + step * i for i in range(int((1.4 * rise + 0.5 * length) / step))]
    grid = [rating(document, tw, qs) for tw in tws]
    for j, (tw, out) in enumerate(zip(tws, grid)):
        hw = out["wsel"]
        for i, q in enumerate(qs):
            where = f"q {q:.4g}, tailwater {tw:.4g}"
            if tw > z_down:
                assert hw[i] >= tw, where
            assert abs(out["q_barrel"][i] + out["q_weir"][i] - q) <= 1e-9 * q, where
            if i:
                assert hw[i] >= hw[i - 1] - fall_q, where
            if j:
                # The searches of several barrels end within a few units in the last place.
                below = grid[j - 1]["wsel"][i]
                assert below - 1e-9 <= hw[i] <= below + rise_tw, where


def test_arches_leave_the_free_outfall_smoothly_as_the_tailwater_passes_critical():
    # 50 cfs in two arches, critical at about 0.58 ft: the outlet section's losses once
    # fell faster than the tailwater rose beyond it (102.174 ft at tailwater 100.6 and
    # 101.731 at 100.7). Below the critical level the water leaves over a free outfall and
    # the tailwater does not matter; above it the profile starts at the tailwater, and the
    # headwater rises from the free outfall's without a step.
    yc = rating(ARCHES, 100.0, [50])["barrel_depth"][0]
    free = headwater(ARCHES, 100.0, 50)
    assert headwater(ARCHES, 100.0 + yc - 0.05, 50) == free
    hw = [headwater(ARCHES, 100.0 + yc + 0.01 * i, 50) for i in range(31)]
    assert hw[0] == pytest.approx(free, abs=1e-9)
    assert all(b >= a for a, b in zip(hw, hw[1:]))
    assert hw[1] - hw[0] < 1e-4
    assert hw[-1] > free


def test_tabulated_arches_reach_the_crown_without_a_step():
    # 1,400 cfs in three arches: the last 0.05 ft below the crown once lifted the
    # headwater by 0.40 ft (110.499 to 110.896). Under the crown the profile rises to it
    # along the barrel and runs full from there; at the crown the barrel runs full
    # throughout, and the headwater rises on by the tailwater's rise.
    hw = [headwater(TABULATED, 104.9 + 0.01 * i, 1400) for i in range(12)]
    assert all(0.0 < b - a < 0.011 for a, b in zip(hw, hw[1:]))
    assert hw[11] - hw[10] == pytest.approx(0.01, abs=1e-7)


def test_barrels_and_road_carry_the_discharge_exactly():
    # A metric ellipse under a drowned road: the split of barrels and road stopped
    # within its tolerance, 0.104348 + 0.032741 = q + 0.000089 m³/s at 0.137 m³/s.
    # The road carries what the barrels leave.
    ellipse = {"shape_type": 5, "span": 0.9144, "rise": 0.9144, "roughness_n": 0.024, "length": 32.24,
               "entrance_loss_coeff": 0.5, "exit_loss_coeff": 1.0, "z_down": 30.48, "z_up": 30.8549,
               "units": "Metric", "inlet_type": 21, "crest_elev": 31.9995, "weir_length": 1.5312,
               "weir_coeff": 1.44}
    out = rating(ellipse, 32.4822, [0.137, 6.948])
    for q, q_barrel, q_weir in zip(out["q"], out["q_barrel"], out["q_weir"]):
        assert q_barrel > 0.0 and q_weir > 0.0
        assert q_barrel + q_weir == pytest.approx(q, rel=1e-12)
    assert out["q_barrel"][0] == pytest.approx(0.1043479816, abs=1e-9)
    assert out["control_types"] == ["overtopping", "overtopping"]


def test_approach_velocity_never_puts_the_headwater_below_the_tailwater():
    # 10 cfs in the 4 x 4 box under a tailwater of 103 ft with 6 ft/s of approach: the
    # credited 1.3 x 6² / 2g = 0.727 ft put the headwater at 102.293 ft.
    out = rating({**BOX, "us_velocity": 6}, 103.0, [10, 40])
    assert out["wsel"] == [103.0, 103.0]
    assert out["wsel_inlet"][0] < 103.0


def test_a_shallow_free_outlet_does_not_lift_the_headwater_as_the_flow_falls():
    # A wide, rough box over a tailwater below its outlet: friction at the critical
    # depth of a trickle grows without bound, and taken over the whole barrel it lifted
    # the headwater as the discharge fell. A trickle's barrel is steep: its profile falls
    # to critical depth, and the headwater rises with the discharge from the first
    # trickle.
    box = {**BOX, "span": 7.5, "rise": 6.0, "roughness_n": 0.024, "length": 140.19, "z_up": 101.034,
           "entrance_loss_coeff": 0.4, "exit_loss_coeff": 0.8, "inlet_type": 12}
    hw = rating(box, 99.6028, [0.05 * i for i in range(1, 401)])["wsel"]
    assert all(b >= a for a, b in zip(hw, hw[1:]))
