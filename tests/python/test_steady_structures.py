"""solve_steady_json with structures in the reach: a culvert and a bridge (with and
without sections of its own) in one reach, each checked against an independent
computation, and a mixed-regime run through a hydraulic jump checked against the
two single-regime profiles by specific force."""

import json

import pytest

import _velmora
from documents import COMPOUND_RIVER, G, normal_depth, rectangle, surveyed

pytestmark = pytest.mark.skipif(
    not hasattr(_velmora, "solve_steady_json"),
    reason="the steady solver is not registered in this build of the module",
)

def steady(document):
    return json.loads(_velmora.solve_steady_json(json.dumps(document)))


# Stations and beds of the reach: the culvert drops from 1.0 at 500 to 0.3 at 400;
# the bridge opening between 200 and 100 is flat on a bed at 0.
STATIONS = [500, 400, 300, 200, 100, 0]
BEDS = [1.0, 0.3, 0.0, 0.0, 0.0, 0.0]
Q = 20.0
CULVERT = {
    "culvert_stations": [450],
    "culvert_shape_types": [1],  # box
    "culvert_spans": [4.0],
    "culvert_rises": [2.0],
}
# Two square piers 1 wide, Yarnell's method, deck far above the water.
BRIDGE = {
    "bridge_stations": [150],
    "bridge_low_chords": [6.0],
    "bridge_high_chords": [7.0],
    "bridge_num_piers": [2],
    "bridge_pier_widths": [1.0],
    "bridge_low_flow_methods": [1],
}


def reach_document(units="Metric", **extra):
    return {
        "cross_sections": [rectangle(s, b, units=units) for s, b in zip(STATIONS, BEDS)],
        "flow_rate": Q,
        "regime": 0,
        "downstream_wsel": 2.0,
        **extra,
    }


def culvert_headwater(units, tw, q):
    """The subcritical culvert step done by hand with the culvert rating curve: the
    exit velocity at the tailwater, then three passes in which the approach velocity
    follows the headwater (channel 10 wide, inverts the two beds)."""
    params = {
        "units": units,
        "shape_type": 1,
        "span": 4.0,
        "rise": 2.0,
        "roughness_n": 0.013,
        "length": 100.0,
        "entrance_loss_coeff": 0.5,
        "exit_loss_coeff": 1.0,
        "z_up": 1.0,
        "z_down": 0.3,
        "tw_wsel": tw,
        "ds_velocity": q / (10 * (tw - 0.3)),
    }
    h = tw
    for _ in range(3):
        params["us_velocity"] = q / (10 * (h - 1.0))
        out = json.loads(_velmora.compute_culvert_rating_curve_json(json.dumps({"q_values": [q], **params})))
        h = out["wsel"][0]
    return out


@pytest.mark.parametrize("units", [pytest.param("Metric", id="metric"), pytest.param("USCustomary", id="us")])
def test_culvert_headwater_is_three_passes_of_the_culvert(units):
    # Every number in the run's units: the same drawing in feet or in metres.
    out = steady(reach_document(units, **CULVERT))
    tw = out["wsel"][1]
    by_hand = culvert_headwater(units, tw, Q)
    assert out["wsel"][0] == pytest.approx(by_hand["wsel"][0], abs=1e-7)
    assert out["culvert_control_types"] == by_hand["control_types"]
    for key, hand in [
        ("culvert_wsel_inlet", "wsel_inlet"),
        ("culvert_wsel_outlet", "wsel_outlet"),
        ("culvert_q_barrels", "q_barrel"),
        ("culvert_q_weirs", "q_weir"),
        ("culvert_barrel_depths", "barrel_depth"),
        ("culvert_barrel_velocities", "barrel_velocity"),
        ("culvert_barrel_froude", "barrel_froude"),
    ]:
        assert out[key] == pytest.approx(by_hand[hand], abs=1e-7), key
    assert out["wsel"][0] > tw


def yarnell_rise(depth, q=Q, width=10.0, pier_width=1.0, piers=2, k=1.25):
    """Yarnell's pier equation in SI for square piers (K 1.25): gross area w y, pier
    area n b y, alpha the pier share of the net area, omega = h_v / y."""
    a_g = width * depth
    a_p = piers * pier_width * depth
    alpha = a_p / (a_g - a_p)
    h_v = (q / a_g) ** 2 / 19.6133
    return 2 * k * (k + 10 * h_v / depth - 0.6) * (alpha + 15 * alpha**4) * h_v


# The bridge's own faces at the stations of the input sections around it (so the
# rows show both faces) and one internal section halfway: the internal section
# shapes the interior only, the faces stay neighbouring nodes and the bridge is
# stepped like a bridge without sections of its own.
OWN_SECTIONS = {
    "bridge_upstream_cross_sections": [rectangle(200, 0.0)],
    "bridge_downstream_cross_sections": [rectangle(100, 0.0)],
    "bridge_internal_cross_sections": [[rectangle(150, 0.0)]],
}


@pytest.mark.parametrize(
    "sections",
    [pytest.param({}, id="no-sections"), pytest.param(OWN_SECTIONS, id="faces-and-internal-section")],
)
def test_bridge_with_piers_raises_the_water_by_yarnell(sections):
    out = steady(reach_document(**CULVERT, **BRIDGE, **sections))
    tw = out["wsel"][4]  # station 100, bed 0: the depth at the downstream face
    assert out["wsel"][3] == pytest.approx(tw + yarnell_rise(tw), abs=1e-9)
    # Without the bridge the same step is a standard step with a much smaller rise.
    # Without the bridge the same interval is a standard step (the result of a
    # bridge that the sweeps pass by), with its friction loss over 100 m.
    plain = steady(reach_document(**CULVERT))
    assert out["wsel"][4:] == plain["wsel"][4:]
    assert abs(out["wsel"][3] - plain["wsel"][3]) > 1e-3


def specific_force(q, width, depth):
    """Momentum function of a rectangle: Q² / (g A) + the first moment w y² / 2."""
    return q * q / (G * width * depth) + width * depth * depth / 2


def jump_document(regime):
    """A steep reach (slope 0.02) running into a mild one (slope 0.0005) at station
    1000, every 50 m, 10 m wide, n 0.03; critical depth at the upstream end, the
    mild normal depth at the downstream end."""
    stations = list(range(2000, -1, -50))
    beds = [0.0005 * 1000 + 0.02 * (s - 1000) if s > 1000 else 0.0005 * s for s in stations]
    return {
        "cross_sections": [rectangle(s, b) for s, b in zip(stations, beds)],
        "flow_rate": Q,
        "regime": regime,
        "upstream_bc_type": 1,
        "downstream_wsel": normal_depth(Q, 10.0, 0.03, 0.0005),
    }, beds


def test_mixed_regime_jumps_where_the_subcritical_force_wins():
    document, beds = jump_document(2)
    mixed = steady(document)["wsel"]
    sub = steady({**document, "regime": 0})["wsel"]
    sup = steady({**document, "regime": 1})["wsel"]
    depths = []
    for z_mix, z_sub, z_sup, bed in zip(mixed, sub, sup, beds):
        m_sub = specific_force(Q, 10.0, z_sub - bed)
        m_sup = specific_force(Q, 10.0, z_sup - bed)
        assert z_mix == (z_sub if m_sub >= m_sup else z_sup)
        depths.append(z_mix - bed)
    yc = (Q * Q / (G * 100)) ** (1 / 3)
    # Upstream of the jump the flow runs shallow towards the steep normal depth,
    # downstream of it deep at the mild normal depth; it jumps once, where the
    # backwater of the mild reach first carries the larger force: at the foot of
    # the steep reach.
    steep, mild = normal_depth(Q, 10.0, 0.03, 0.02), normal_depth(Q, 10.0, 0.03, 0.0005)
    assert steep < yc < mild
    supercritical = [d < yc for d in depths]
    jump = supercritical.index(False)
    assert all(supercritical[:jump]) and not any(supercritical[jump:])
    stations = list(range(2000, -1, -50))
    assert 1000 <= stations[jump] <= 1100
    # 900 m below the critical start the steep reach runs near its normal depth.
    assert depths[stations.index(1100)] == pytest.approx(steep, rel=0.02)
    for station in range(1000, -1, -50):
        assert depths[stations.index(station)] == pytest.approx(mild, abs=1e-3)


def four_box_culvert_reach(q, slope, road=True):
    """Three sections of the compound river (ft) 100 and 500 ft apart, four 12 by 10 ft
    boxes 80 ft long at station 1050, optionally under a road 600 ft long with its crest
    at 612.65 ft; the downstream boundary at normal depth on `slope`."""
    document = {
        "cross_sections": [
            surveyed(500, 600.75, *COMPOUND_RIVER),
            surveyed(1000, 601.5, *COMPOUND_RIVER),
            surveyed(1100, 601.65, *COMPOUND_RIVER),
        ],
        "flow_rate": q,
        "regime": 0,
        "downstream_bc_type": 2,
        "downstream_bc_slope": slope,
        "culvert_stations": [1050],
        "culvert_shape_types": [1],
        "culvert_spans": [12],
        "culvert_rises": [10],
        "culvert_lengths": [80],
        "culvert_barrels": [4],
    }
    if road:
        document.update({"culvert_crest_elevs": [612.65], "culvert_weir_lengths": [600], "culvert_weir_coeffs": [2.6]})
    return document


@pytest.mark.parametrize("slope", [0.0015, 0.004])
@pytest.mark.parametrize("q", [4000, 8000, 14000, 20000, 30000])
def test_overtopped_culvert_follows_its_tailwater(q, slope):
    # The sections in input order: 500 (downstream), 1000 (below the culvert), 1100.
    out = steady(four_box_culvert_reach(q, slope))
    downstream, below, above = out["wsel"]
    # The section below the culvert is stepped from the boundary: above the next
    # section downstream and clear of its own critical elevation.
    assert below > downstream
    assert below > out["critical_wsel"][1] + 0.1
    # The headwater stands above the tailwater, the outlet-control headwater never
    # above the governing one, and the barrels keep flowing under the overtopped road.
    assert above > below
    assert out["culvert_wsel_outlet"][0] <= above
    assert out["culvert_q_barrels"][0] > 0.9 * min(q, 4000)
    assert out["culvert_q_barrels"][0] + out["culvert_q_weirs"][0] == pytest.approx(q, abs=1e-3)


@pytest.mark.parametrize("slope", [0.0005, 0.0015, 0.004])
def test_section_below_a_culvert_keeps_its_whole_area(slope):
    # Without a road, 16,000 cfs: the section below the culvert follows the boundary
    # instead of falling to its critical elevation below the next section downstream.
    out = steady(four_box_culvert_reach(16000, slope, road=False))
    downstream, below, _ = out["wsel"]
    assert below > downstream
    assert below > out["critical_wsel"][1] + 0.5


# A metric valley 220 m wide with its channel (80-120 m) marked by is_overbank, at a
# slope of 0.001 with sections every 100 m over 1,400 m, and a bridge between faces at
# 825 and 800 m: abutments 15 m wide from 5 and 215 m (the opening 180 m wide), six
# square piers 1 m wide, low chord 86 m, normal depth below.
VALLEY_X = [0, 10, 75, 80, 84, 116, 120, 125, 210, 220]
VALLEY_Y = [90.2, 82.5, 82.2, 82.0, 79.2, 79.2, 82.1, 82.4, 82.7, 90.2]
VALLEY_BANKS = [True, True, True, False, False, False, False, True, True, True]


def valley_section(station):
    return {"station": station, "x": VALLEY_X, "y": [y + 0.001 * station for y in VALLEY_Y],
            "n_stations": [0, 80, 120], "n_values": [0.06, 0.03, 0.05], "unit_system": "Metric",
            "is_overbank": VALLEY_BANKS}


def valley_reach(q, bridge=True):
    stations = list(range(0, 900, 100)) + [825] + list(range(900, 1500, 100))
    document = {"cross_sections": [valley_section(s) for s in stations], "flow_rate": q, "regime": 0,
                "downstream_bc_type": 2, "downstream_bc_slope": 0.001}
    if bridge:
        document.update({
            "bridge_stations": [812.5], "bridge_lengths": [25.0], "bridge_low_chords": [86.0],
            "bridge_high_chords": [87.5], "bridge_pier_widths": [1.0], "bridge_num_piers": [6],
            "bridge_pier_stations": [[40.0, 65.0, 94.0, 106.0, 150.0, 185.0]],
            "bridge_abutment_left_stations": [5.0], "bridge_abutment_left_widths": [15.0],
            "bridge_abutment_left_top_elevations": [87.5], "bridge_abutment_right_stations": [215.0],
            "bridge_abutment_right_widths": [15.0], "bridge_abutment_right_top_elevations": [87.5],
            "bridge_upstream_cross_sections": [valley_section(825)],
            "bridge_downstream_cross_sections": [valley_section(800)]})
    return steady(document)["wsel"]


@pytest.mark.parametrize("q", [300.0, 800.0, 1200.0])
def test_bridge_faces_join_the_river_whose_banks_are_marked(q):
    # The steps to a bridge's faces charge the discharge to the whole flow area, as
    # every other step does, and the opening spans the floodplain between the
    # abutments: the downstream face stands where the river stands without the bridge
    # (the channel's area alone put it 1.2 m below at 800 m³/s), and the afflux 600 m
    # upstream stays under a drowned orifice's head. The net opening under the chord
    # at the downstream face is 616.9 m² between the abutments less 23.1 m² of piers,
    # 593.9 m²; with a discharge coefficient of 0.5 it passes 1,200 m³/s on
    # (1200 / (0.5 × 593.9))² / 2g = 0.83 m (2.92 m of afflux before).
    with_bridge, without = valley_reach(q), valley_reach(q, bridge=False)
    face, upstream = 8, 15  # the sections at 800 and 1,400 m
    assert with_bridge[face] == pytest.approx(without[face], abs=0.05)
    orifice_head = (q / (0.5 * 593.9)) ** 2 / (2 * G)
    assert -0.01 <= with_bridge[upstream] - without[upstream] <= orifice_head


def test_water_above_the_valley_bridge_rises_with_the_discharge():
    # Before, the downstream face fell from 83.92 to 83.83 m as q rose from 700 to 800 m³/s.
    flows = [5.0, 10.0, 20.0, 50.0] + [100.0 * k for k in range(1, 21)]
    profiles = [valley_reach(q) for q in flows]
    for column in (8, 9, 15):  # the downstream face, the upstream face, 1,400 m
        levels = [p[column] for p in profiles]
        assert all(b > a for a, b in zip(levels, levels[1:])), (column, levels)


def triple_box_reach(q):
    """A rectangle 5.80 m wide, n 0.041, slope 0.003355, sections 200 m apart, three
    0.97 m x 3.45 m boxes 11.4 m long between 5600 and 5400 m under a road at 23.66 m;
    the stage at 20.3 m at 5200 m. Above the boxes the channel runs 0.67 m shallower
    than below them, faster by a velocity head of about 0.1 m. (A generated flood's
    numbers, kept to the digit: the leap hangs on them.)"""
    stations = [5800, 5600, 5400, 5200]
    slope = (18.790695659365046 - 18.119599385816294) / 200
    sections = [rectangle(s, 17.44850311226754 + slope * (s - 5200), width=5.802622806576819, n=0.04066320663292551)
                for s in stations]
    return {"cross_sections": sections, "flow_rate": q, "regime": 0, "downstream_wsel": 20.3,
            "culvert_stations": [5500], "culvert_shape_types": [0], "culvert_barrels": [3],
            "culvert_spans": [0.9671038010961365], "culvert_rises": [3.4486698015768154],
            "culvert_lengths": [11.395598112669397], "culvert_z_ups": [18.790695659365046],
            "culvert_z_downs": [18.119599385816294], "culvert_crest_elevs": [23.65647115563633],
            "culvert_weir_lengths": [8.311014023611488]}


def test_culvert_headwater_follows_the_discharge_smoothly():
    # The approach velocity head credited at the tailwater exceeds the barrels' losses,
    # so each barrel's headwater stands at the tailwater over its share: the culvert's
    # headwater follows the tailwater as the discharge rises, never leaping to one
    # barrel's inlet control of the whole discharge (22.4 m at 30.9 m³/s).
    qs = sorted([29.0 + 0.3 * k for k in range(9)] + [30.9])
    rows = [steady(triple_box_reach(q)) for q in qs]
    above = [r["wsel"][1] for r in rows]
    below = [r["wsel"][2] for r in rows]
    for a, b in zip(above, below):
        assert b - 1e-9 <= a < b + 0.05
    rises = [y - x for x, y in zip(above, above[1:])]
    assert min(rises) >= 0.0 and max(rises) < 0.03
    assert all(r["culvert_control_types"] == ["outlet"] for r in rows)
