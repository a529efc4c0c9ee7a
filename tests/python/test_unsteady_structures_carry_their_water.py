"""Culverts and bridges in unsteady runs pass on exactly the water they are given: a
structure's cell steps by the structure's own stage-discharge relation, so no cell
gains or loses water that no boundary supplied.

The reach: a rectangle 10 m wide (n 0.035, bed slope 0.001, walls 10 m high) with
sections every 250 m from 2,000 m down to 0, no interpolated nodes, the same drawing
in metres and in feet. Its culvert holds two boxes 3 m by 2 m, 20 m long, under a road
4 m above the bed; its bridge has two piers 1 m wide. With sections as the only nodes,
each structure's cell has input sections at both ends, and the result rows hold the
whole grid state."""

import json
import math

import pytest

import _velmora
from documents import CFS, FT, G, rectangle, solve_unsteady, unsteady_document, volume_imbalance

WIDTH, N, SLOPE = 10.0, 0.035, 0.001
STATIONS = [2000.0 - 250.0 * i for i in range(9)]
DOWNSTREAM_STAGE = 1.6  # m, on the bed at 0


def bed(station):
    return SLOPE * station


def culvert(station):
    return {
        "culvert_stations": [station],
        "culvert_shape_types": [1],
        "culvert_barrels": [2],
        "culvert_spans": [3.0],
        "culvert_rises": [2.0],
        "culvert_lengths": [20.0],
        "culvert_crest_elevs": [bed(station) + 4.0],
        "culvert_weir_lengths": [30.0],
    }


def bridge(station, low_chord=5.5, high_chord=7.0):
    """Chords above the bed at the station; by default the flood stays below the deck.
    Without a length or face sections of its own the bridge spans the two sections
    around its station."""
    return {
        "bridge_stations": [station],
        "bridge_low_chords": [bed(station) + low_chord],
        "bridge_high_chords": [bed(station) + high_chord],
        "bridge_num_piers": [2],
        "bridge_pier_widths": [1.0],
        "bridge_pier_stations": [[3.0, 7.0]],
    }


# Structure keys in metres. The default deck stays above every flow here, the deck of
# "bridge-deck-under-water" below every tailwater (pressure and weir flow throughout).
# Neither lets the tailwater cross the low chord, where the bridge's own rating jumps
# (low flow holds the headwater at the chord, high flow starts well above it): no
# state satisfies a relation with a jump, and the coupling's final write there moves
# the headwater by the jump.
STRUCTURES = {
    "culvert": culvert(1125.0),
    "bridge": bridge(1125.0),
    "bridge-deck-under-water": bridge(1125.0, 1.0, 2.0),
    "both-in-one-cell": {**culvert(1125.0), **bridge(1125.0)},
    "both-in-two-cells": {**culvert(1625.0), **bridge(625.0)},
}
LENGTH_KEYS = {"culvert_stations", "culvert_spans", "culvert_rises", "culvert_lengths", "culvert_crest_elevs",
               "culvert_weir_lengths", "bridge_stations", "bridge_low_chords", "bridge_high_chords",
               "bridge_pier_widths", "bridge_pier_stations"}


def in_units(metric_value, units, kind="length"):
    if units == "Metric":
        return metric_value
    factor = FT if kind == "length" else CFS
    if isinstance(metric_value, list):
        return [in_units(v, units, kind) for v in metric_value]
    return metric_value / factor


def reach_document(units, structures, inflow, initial_q, dt=60.0):
    """The reach in `units` with `structures` (keys in metres) and no interpolated
    nodes: `inflow` per step in m³/s against the fixed downstream stage; the steady
    start profile carries `initial_q`. Every length of the drawing in metres is
    converted on its own."""
    sections = [rectangle(in_units(s, units), in_units(bed(s), units), in_units(WIDTH, units), units, n=N,
                          wall=in_units(10.0, units)) for s in STATIONS]
    structures = {key: in_units(value, units) if key in LENGTH_KEYS else value for key, value in structures.items()}
    return unsteady_document(sections, in_units(inflow, units, "discharge"),
                             [in_units(DOWNSTREAM_STAGE, units)] * len(inflow), dt,
                             initial_q=[in_units(initial_q, units, "discharge")] * len(sections), max_spacing=0.0,
                             **structures)


UNITS = [pytest.param("Metric", id="metric"), pytest.param("USCustomary", id="us")]


@pytest.mark.parametrize("units", UNITS)
@pytest.mark.parametrize("kind", list(STRUCTURES))
def test_constant_inflow_settles_to_one_discharge_at_every_section(kind, units):
    """From the steady profile of 10 m³/s, 20 m³/s flow in against a fixed stage for
    6 h in two-minute steps. Once the pond behind the structures has filled, every
    section carries the inflow: the structures take water out of no cell and put none
    in."""
    inflow = 20.0
    result = solve_unsteady(reach_document(units, STRUCTURES[kind], [inflow] * 180, 10.0, 120.0))
    q_in = in_units(inflow, units, "discharge")
    for q in result["q"][-1]:
        assert q == pytest.approx(q_in, rel=0.005)


def triangle(base, peak, rise, fall, steps):
    return [base + (peak - base) * min(s / rise, max(0.0, (rise + fall - s) / fall)) for s in range(steps)]


@pytest.mark.parametrize("units", UNITS)
@pytest.mark.parametrize("kind", list(STRUCTURES))
def test_flood_wave_volume_balances_through_the_structures(kind, units):
    """A wave from 20 to 60 m³/s and back (rise 1 h, fall 2 h: 216,000 m³ above the
    base flow) in 4 h of two-minute steps. Inflow less outflow equals the change of
    storage to round-off: 1e-9 of the wave's volume.

    The discharges are integrated as the scheme weights a step, dt (Q_old + θ ΔQ);
    in a rectangle the storage of a cell is dx (A_j + A_k) / 2 with A = w (h - bed),
    which is what the scheme's continuity rows balance. The solved state stands after
    the structures' relations are met, and no limit acts on this wave."""
    dt, theta = 120.0, 0.85
    inflow = triangle(20.0, 60.0, 30, 60, 120)
    result = solve_unsteady(reach_document(units, STRUCTURES[kind], inflow, 20.0, dt))
    length, discharge = in_units(1.0, units), in_units(1.0, units, "discharge")
    q = [[v / discharge for v in row] for row in result["q"]]
    h = [[v / length for v in row] for row in result["wsel"]]
    wave = 0.5 * 40.0 * 90 * dt
    imbalance = volume_imbalance(q, h, STATIONS, lambda i, z: WIDTH, dt, theta)
    assert abs(imbalance) < 1e-9 * wave


def culvert_rating_headwater(units, q, tw, h_estimate, upstream, downstream, station):
    """The headwater of the culvert at `station` (between the sections at `upstream`
    and `downstream`) for discharge q over tailwater tw, run units, from the culvert
    rating curve; the approach velocity follows the headwater, as in the coupling."""
    z_up, z_down = in_units(bed(upstream), units), in_units(bed(downstream), units)
    width = in_units(WIDTH, units)
    params = {
        "units": units, "shape_type": 1, "num_barrels": 2, "span": in_units(3.0, units),
        "rise": in_units(2.0, units), "roughness_n": 0.013, "length": in_units(20.0, units),
        "entrance_loss_coeff": 0.5, "exit_loss_coeff": 1.0, "z_up": z_up, "z_down": z_down,
        "crest_elev": in_units(bed(station) + 4.0, units), "weir_length": in_units(30.0, units),
        "tw_wsel": tw, "ds_velocity": q / (width * (tw - z_down)),
    }
    h = h_estimate
    for _ in range(12):
        params["us_velocity"] = q / (width * (h - z_up))
        out = json.loads(_velmora.compute_culvert_rating_curve_json(json.dumps({"q_values": [q], **params})))
        h = out["wsel"][0]
    return h


@pytest.mark.parametrize("units", UNITS)
def test_culvert_headwater_tracks_its_rating_curve_under_a_slow_rise(units):
    """The inflow rises from 10 to 30 m³/s over 6 h through the culvert at 1,625 m. The
    water above it (section 1,750 m) stands where the culvert's rating curve puts the
    headwater of the inflow over the water below it (section 1,500 m), to within what
    the pond above the culvert keeps back as it fills: about 375 m of a 10 m channel
    rising some 1.3 m in 6 h store 0.23 m³/s, some 0.015 m of headwater on a rating
    that climbs 0.065 m per m³/s. We allow 0.02 m."""
    steps, station = 180, 1625.0
    inflow = [10.0 + 20.0 * s / steps for s in range(steps)]
    result = solve_unsteady(reach_document(units, culvert(station), inflow, 10.0, 120.0))
    tolerance = in_units(0.02, units)
    for s in range(10, steps, 10):
        h, tw = result["wsel"][s][1], result["wsel"][s][2]
        q_in = in_units(inflow[s], units, "discharge")
        rated = culvert_rating_headwater(units, q_in, tw, h, 1750.0, 1500.0, station)
        assert h == pytest.approx(rated, abs=tolerance), s


def test_a_road_overtopped_below_the_critical_level_above_it_starts_the_run_without_a_pond():
    """Rectangles 10 m wide 300 m apart on a slope of 0.012 (n 0.03), 13.4 m³/s, and two
    boxes 3.3 by 0.8 m between the sections at 600 and 300 m under a road whose crest,
    6.9 m, lies below the upstream invert, 7.2 m: the road passes the flow at a
    headwater of 7.37 m, below the critical water surface of the section above it,
    7.2 + (13.4² / (g 10²))^(1/3) = 7.768 m. The start profile stepped upstream from that
    headwater, 0.17 m deep at 8 m/s, and put 1.46 m of water in the next section up
    (its critical depth is 0.57 m); the first step let it go, 30 m³/s for 13.4 coming
    in. The start profile now passes critical depth above the road, and the run carries
    its inflow."""
    sections = [rectangle(900.0, 10.8), rectangle(600.0, 7.2), rectangle(300.0, 3.6), rectangle(0.0, 0.0)]
    culvert = {"culvert_stations": [450.0], "culvert_shape_types": [1], "culvert_barrels": [2],
               "culvert_spans": [3.3], "culvert_rises": [0.8], "culvert_lengths": [20.0], "culvert_z_ups": [7.2],
               "culvert_z_downs": [3.6], "culvert_crest_elevs": [6.9], "culvert_weir_lengths": [27.5]}
    start = json.loads(_velmora.solve_steady_json(json.dumps(
        {"cross_sections": sections, "flow_rate": 13.4, "regime": 0, "downstream_wsel": 0.6, **culvert})))
    critical = 7.2 + (13.4**2 / (G * 100.0)) ** (1 / 3)
    assert start["culvert_wsel_inlet"][0] < critical
    assert start["wsel"][1] == pytest.approx(critical, abs=1e-3)
    assert start["wsel"][0] < start["critical_wsel"][0] + 0.1
    result = solve_unsteady(unsteady_document(sections, [13.4] * 20, [0.6] * 20, 10.0, max_spacing=0.0, **culvert))
    assert max(abs(v) for row in result["q"] for v in row) < 1.5 * 13.4


def test_the_section_above_a_road_overtopped_below_its_critical_level_passes_critical_depth():
    """Eight rectangles 10 m wide 300 m apart on a slope of 0.008 (n 0.03), two boxes 3.3
    by 0.8 m between the sections at 600 and 300 m under a road 0.3 m below their upstream
    invert, and a flood from 13.4 to 50 m³/s and back in steps of 20 s against a stage of
    0.6 m. The road passes the flow at a headwater below the critical water surface of
    the section above it; held at that headwater, the section stood up to 0.6 m below
    its critical depth, flowing supercritical into the road, and the water behind it
    piled up (in a natural reach the same ran away, 57,500 times the inflow's peak). The
    section passes critical depth instead, (q² / g b²)^(1/3) for the discharge it
    carries."""
    stations = [300.0 * k for k in range(7, -1, -1)]
    inflow = [13.4 + 36.6 * 0.5 * (1.0 - math.cos(math.pi * min(s, 80) / 40.0)) for s in range(120)]
    doc = unsteady_document([rectangle(st, 0.008 * st) for st in stations], inflow, [0.6] * 120, 20.0,
                            max_spacing=0.0, theta=1.0, culvert_stations=[450.0], culvert_shape_types=[1],
                            culvert_barrels=[2], culvert_spans=[3.3], culvert_rises=[0.8], culvert_lengths=[20.0],
                            culvert_z_ups=[4.8], culvert_z_downs=[2.4], culvert_crest_elevs=[4.5],
                            culvert_weir_lengths=[27.5])
    result = solve_unsteady(doc)
    for h, q in zip(result["wsel"], result["q"]):
        assert h[5] - 4.8 >= (q[5] ** 2 / (G * 100.0)) ** (1 / 3) - 1e-4
    assert max(abs(v) for row in result["q"] for v in row) < 1.5 * 50.0
