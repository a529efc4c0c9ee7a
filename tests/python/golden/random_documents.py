"""Seeded random documents for the four functions, many more and more varied than the
golden corpus, for comparing the results of two builds of the module.

`documents(count, seed)` gives `count` documents spread evenly over the four functions
and, within a function, over its families (culverts under a road, bridges with natural
faces, steady reaches with a tributary, ...). Document i depends only on the seed and
i, so a document named in a comparison can be made again alone (`document(name, seed)`).

The generators think in US units (ft, cfs) and convert where a document is metric, as
the golden corpus does, whose helpers they share. Every key is spelled as the reader
knows it: an unknown key would be ignored without a message and test nothing.
"""

import json
import random

from corpus import (CFS, CULVERT_INLETS, FT, _culvert_base, _culvert_discharges,
                    _pulse, _round, _scales, _section)

UNITS = ("USCustomary", "Metric")


def _units(rng):
    return rng.choice(UNITS)


def _maybe(rng, probability=0.5):
    return rng.random() < probability


# --------------------------------------------------------------------------- culverts


def _culvert_shape(rng, barrels=1):
    """A shape code, now and then one outside the table (circular). Several barrels of
    the shapes with curved walls cost up to 0.2 s per discharge: rarer there."""
    if barrels > 1 and _maybe(rng, 0.85):
        return rng.choice((0, 0, 1, 1, 2, 3))
    return rng.choice((0, 0, 1, 1, 2, 3, 4, 5, 6, 9))


def _culvert_shape_inlet(rng, barrels=1):
    """A shape code and an inlet code, usually of the barrel's family, sometimes of
    another family (picked automatically)."""
    shape = _culvert_shape(rng, barrels)
    family = (1, 2, 3, 4) if shape in (0, 9) else (10, 11, 12) if shape == 1 else (20, 21)
    inlet = rng.choice(family + (0,)) if _maybe(rng, 0.85) else rng.choice(CULVERT_INLETS)
    return shape, inlet


def _culvert_tailwater(rng, d):
    """Below the outlet invert, inside the barrel, above the crown, or far above."""
    z, rise = d["z_down"], d["rise"]
    where = rng.random()
    if where < 0.2:
        return _round(z - rng.uniform(0.0, 0.5) * rise)
    if where < 0.6:
        return _round(z + rng.uniform(0.0, 1.0) * rise)
    if where < 0.9:
        return _round(z + rng.uniform(1.0, 1.8) * rise)
    return _round(z + rng.uniform(1.8, 3.0) * rise)


def _culvert_common(rng, units, barrels=1):
    shape, inlet = _culvert_shape_inlet(rng, barrels)
    d = _culvert_base(rng, shape, units)
    d["inlet_type"] = inlet
    d["entrance_loss_coeff"] = rng.choice((0.1, 0.2, 0.4, 0.5, 0.7, 0.9))
    d["exit_loss_coeff"] = rng.choice((1.0, 1.0, 0.8, 0.5))
    d["tw_wsel"] = _culvert_tailwater(rng, d)
    return d


def _culvert_flows(rng, d, barrels, count):
    flows = _culvert_discharges(rng, d["span"] * barrels, d["rise"], d["units"], count)
    if _maybe(rng, 0.2):
        flows = [0.0] + flows
    if _maybe(rng, 0.2):
        rng.shuffle(flows)  # computed in the given order: the order is part of the curve
    return flows


def culvert_single(rng):
    """One barrel of any shape and inlet, no road."""
    d = _culvert_common(rng, _units(rng))
    d["q_values"] = _culvert_flows(rng, d, 1, rng.randint(2, 6))
    return d


def culvert_zones(rng):
    """Bottom roughness zones, a sediment layer, approach and exit velocities, skew."""
    d = _culvert_common(rng, _units(rng))
    rise = d["rise"]
    if _maybe(rng, 0.7):
        d["manning_n_bottom"] = rng.choice((0.0, 0.02, 0.03, 0.045))
        d["depth_bottom_n"] = _round(rise * rng.uniform(0.0, 0.5))
    if _maybe(rng, 0.7):
        # Now and then filled to the crown: no open area, results written as null.
        d["depth_blocked"] = _round(rise * rng.choice((0.0, 0.05, 0.1, 0.3, 1.0)))
    if _maybe(rng):
        d["ds_velocity"] = _round(rng.uniform(0.0, 6.0), 3)
    if _maybe(rng):
        d["us_velocity"] = _round(rng.uniform(0.0, 4.0), 3)
    if _maybe(rng, 0.7):
        d["skew_deg"] = rng.choice((-10.0, 0.0, 15.0, 30.0, 45.0, 59.0, 65.0))
    d["q_values"] = _culvert_flows(rng, d, 1, rng.randint(2, 5))
    return d


def _barrel_sizes(rng, d, barrels):
    """Lists of spans and rises that cover some barrels (the rest take span and rise)."""
    if _maybe(rng, 0.6):
        count = rng.randint(1, barrels + 1)
        d["barrel_spans"] = [_round(d["span"] * rng.choice((0.6, 0.8, 1.0, 1.25))) for _ in range(count)]
    if _maybe(rng, 0.5):
        count = rng.randint(1, barrels)
        d["barrel_rises"] = [_round(d["rise"] * rng.choice((0.7, 0.9, 1.0, 1.2))) for _ in range(count)]


def culvert_barrels(rng):
    """Several barrels, identical or of different sizes, some of them carrying no flow."""
    barrels = rng.randint(2, 4)
    d = _culvert_common(rng, _units(rng), barrels)
    d["num_barrels"] = barrels
    _barrel_sizes(rng, d, barrels)
    if _maybe(rng, 0.4):
        d["active_barrels"] = rng.randint(0, barrels + 1)
    if _maybe(rng, 0.3):
        d["skew_deg"] = rng.choice((20.0, 40.0))
    d["q_values"] = _culvert_flows(rng, d, barrels, rng.randint(1, 3))
    return d


def culvert_road(rng):
    """A road over one to three barrels: flows below, at and over the crest, the
    tailwater below or above the crest, default or given weir values."""
    barrels = rng.choice((1, 1, 2, 3))
    d = _culvert_common(rng, _units(rng), barrels)
    if barrels > 1:
        d["num_barrels"] = barrels
        if _maybe(rng, 0.4):
            _barrel_sizes(rng, d, barrels)
    crest = d["z_up"] + d["rise"] * rng.uniform(0.9, 2.0)
    d["crest_elev"] = _round(crest)
    if _maybe(rng, 0.3):
        d["tw_wsel"] = _round(crest + rng.uniform(0.1, 2.0) * (FT if d["units"] == "Metric" else 1.0))
    if _maybe(rng, 0.6):
        d["weir_length"] = _round(d["span"] * barrels * rng.uniform(1.0, 8.0))
    if _maybe(rng, 0.5):
        d["weir_coeff"] = rng.choice((2.6, 3.0, 1.44, -1.0, 0.0))
    if _maybe(rng, 0.2):
        d["skew_deg"] = 30.0
    flows = _culvert_flows(rng, d, barrels, rng.randint(1, 3) if barrels == 1 else 1)
    # Well over the road.
    flows.append(_round(d["span"] * barrels * d["rise"] * rng.uniform(20.0, 80.0)
                        * (1.0 if d["units"] == "USCustomary" else FT), 3))
    d["q_values"] = flows
    return d


# --------------------------------------------------------------------------- bridges


def _bridge_tailwater(rng, low, high, bed=0.0):
    """Below the low chord, between the chords, or above the high chord."""
    where = rng.random()
    if where < 0.5:
        return bed + rng.uniform(0.3, 0.95) * (low - bed)
    if where < 0.8:
        return rng.uniform(low, high)
    return high + rng.uniform(0.1, 2.0)


def _piers(rng, d, scale, width, keys=("num_piers", "pier_width", "pier_shape_type", "pier_stations")):
    num, pier_width, shape, stations = keys
    count = rng.choice((0, 1, 2, 3, 4))
    if count == 0 and _maybe(rng, 0.7):
        return
    d[num] = count
    d[pier_width] = _round(rng.uniform(0.3, 2.0) * scale)
    d[shape] = rng.choice((0, 1, 2, 3, 5))
    if count and _maybe(rng):
        d[stations] = sorted(_round(rng.uniform(0.2, 0.8) * width * scale) for _ in range(count))


def _coefficients(rng, d, units):
    if _maybe(rng, 0.3):
        d["weir_coeff"] = rng.choice((0.0, 2.6, 3.1) if units == "USCustomary" else (0.0, 1.44, 1.7))
    if _maybe(rng, 0.3):
        d["orifice_coeff"] = rng.choice((0.0, 0.5, 0.8))
    if _maybe(rng, 0.3):
        d["pressure_coeff_inlet"] = rng.choice((0.0, 0.3, 0.5))
    if _maybe(rng, 0.3):
        d["max_weir_submergence"] = rng.choice((0.7, 0.9, 0.98, 1.0))
    if _maybe(rng, 0.3):
        d["wspro_coeff"] = rng.choice((0.5, 0.8, 1.0))
    if _maybe(rng, 0.3):
        d["coeff_contraction"] = rng.choice((0.0, 0.1, 0.3))
        d["coeff_expansion"] = rng.choice((0.0, 0.3, 0.5))
    if _maybe(rng, 0.3):
        d["num_slices"] = rng.choice((2, 10, 30, 80))


def _bridge_flows(rng, top):
    """Three to seven discharges from a trickle to `top`, in the document's units."""
    flows = sorted(_round(top * rng.uniform(0.0, 1.0) ** 2, 3) for _ in range(rng.randint(3, 7)))
    if _maybe(rng, 0.2):
        flows[0] = 0.0
    return flows


def _metric_top(units, top):
    """A discharge thought in m³/s, in the document's units."""
    return top if units == "Metric" else top / CFS


def bridge_rectangle(rng):
    """The default rectangular channel (walls 10 high): every method, piers, a block
    width for the abutments, the tailwater below, between and above the chords."""
    units = _units(rng)
    d = {
        "low_chord": _round(rng.uniform(3.0, 7.0), 3),
        "z_down": 0.0,
        "z_up": _round(rng.choice((0.0, 0.05, 0.3)), 3),
        "units": units,
        "low_flow_method": rng.choice((0, 1, 2, 3, 4, 6)),
        "high_flow_method": rng.choice((0, 1, 2)),
    }
    d["high_chord"] = _round(d["low_chord"] + rng.uniform(0.3, 2.5), 3)
    d["tw_wsel"] = _round(_bridge_tailwater(rng, d["low_chord"], d["high_chord"]), 3)
    width = rng.choice((4.0, 10.0, 30.0, 60.0))
    if width != 10.0 or _maybe(rng):
        d["channel_width"] = width
    if _maybe(rng, 0.6):
        d["manning_n"] = rng.choice((0.0, 0.005, 0.03, 0.045))
    if _maybe(rng, 0.6):
        d["length"] = _round(rng.uniform(5.0, 60.0), 2)
    _piers(rng, d, 1.0, width)
    if _maybe(rng, 0.3):
        d["abutment_block_width"] = _round(width * rng.uniform(0.05, 0.4), 3)
    if _maybe(rng, 0.3):
        d["skew_deg"] = rng.choice((10.0, 30.0, 70.0))
    _coefficients(rng, d, units)
    # Velocities up to about 3 m/s (10 ft/s) over the whole wall height.
    d["q_values"] = _bridge_flows(rng, width * 10.0 * (3.0 if units == "Metric" else 10.0))
    return d


def _natural_face(rng, units, station):
    return _section(rng, units, station, obstructions=_maybe(rng, 0.3), ineffective=_maybe(rng, 0.3),
                    overbank=_maybe(rng, 0.3))


def _abutments(rng, d, scale):
    form = rng.choice(("none", "widths", "tops", "profiles", "block"))
    if form == "none":
        return
    if form == "block":
        d["abutment_block_width"] = _round(rng.uniform(2.0, 20.0) * scale)
        return
    d["abutment_left_station"] = _round(rng.uniform(20.0, 34.0) * scale)
    d["abutment_right_station"] = _round(rng.uniform(66.0, 80.0) * scale)
    d["abutment_left_width"] = _round(rng.uniform(1.0, 6.0) * scale)
    if _maybe(rng, 0.8):
        d["abutment_right_width"] = _round(rng.uniform(1.0, 6.0) * scale)
    if form == "tops":
        d["abutment_left_top_elevation"] = _round(rng.uniform(7.0, 12.0) * scale)
        d["abutment_right_top_elevation"] = _round(rng.uniform(7.0, 12.0) * scale)
    elif form == "profiles":
        d["abutment_left_top_profile_stations"] = [_round(15.0 * scale), _round(rng.uniform(25.0, 34.0) * scale)]
        d["abutment_left_top_profile_elevations"] = [_round(rng.uniform(8.0, 12.0) * scale) for _ in range(2)]
        d["abutment_right_top_profile_stations"] = [_round(rng.uniform(66.0, 75.0) * scale), _round(85.0 * scale)]
        d["abutment_right_top_profile_elevations"] = [_round(rng.uniform(8.0, 12.0) * scale) for _ in range(2)]


def _drawer(rng, lo, hi, scale):
    """A function drawing a value between lo and hi (US or metric thinking), scaled."""
    return lambda: _round(rng.uniform(lo, hi) * scale)


def _ineffective_keys(rng, d, scale):
    """Blocks in one of the forms the rating curve reads: one value or lists, for both
    faces or for one face."""
    form = rng.choice(("none", "single", "lists", "faces", "face-lists"))
    if form == "none":
        return
    left, right, level = (_drawer(rng, lo, hi, scale) for lo, hi in ((15.0, 34.0), (66.0, 85.0), (6.0, 11.0)))
    if form == "single":
        d["ineffective_left_station"], d["ineffective_left_elevation"] = left(), level()
        d["ineffective_right_station"], d["ineffective_right_elevation"] = right(), level()
    elif form == "lists":
        d["ineffective_left_stations"] = sorted(left() for _ in range(2))
        d["ineffective_left_elevations"] = [level(), level()]
        d["ineffective_right_stations"] = [right()]
        d["ineffective_right_elevations"] = [level()]
    elif form == "faces":
        d["ineffective_left_station_upstream"], d["ineffective_left_elevation_upstream"] = left(), level()
        d["ineffective_right_station_downstream"], d["ineffective_right_elevation_downstream"] = right(), level()
        if _maybe(rng):
            d["ineffective_left_station"], d["ineffective_left_elevation"] = left(), level()
    else:
        d["ineffective_left_stations_downstream"] = [left()]
        d["ineffective_left_elevations_downstream"] = [level()]
        d["ineffective_right_stations_upstream"] = [right(), right()]
        d["ineffective_right_elevations_upstream"] = [level()]


def bridge_natural(rng):
    """Natural faces (obstructions, ineffective areas, bank flags), piers at stations,
    abutments with tops or top profiles, a deck profile, ineffective blocks, skew,
    interior sections."""
    units = _units(rng)
    scale = 1.0 if units == "Metric" else 1.0 / FT
    low = rng.uniform(6.0, 9.0)
    high = low + rng.uniform(0.5, 3.0)
    d = {
        "low_chord": _round(low * scale),
        "high_chord": _round(high * scale),
        "z_down": 0.0,
        "z_up": _round(rng.choice((0.0, 0.05, 0.2)) * scale),
        "tw_wsel": _round(_bridge_tailwater(rng, low, high, bed=1.0) * scale),
        "units": units,
        "low_flow_method": rng.choice((0, 1, 2, 3, 4)),
        "high_flow_method": rng.choice((0, 1)),
    }
    faces = rng.choice(("both", "both", "up", "down"))
    if faces in ("both", "up"):
        d["xs_up"] = _natural_face(rng, rng.choice((units, units, "Metric")), 120.0)
    if faces in ("both", "down"):
        d["xs_down"] = _natural_face(rng, units, 80.0)
    if faces != "both":
        d["channel_width"] = _round(30.0 * scale)
    if _maybe(rng, 0.2):
        d["xs_internal"] = [_section(rng, units, 110.0, ineffective=_maybe(rng)),
                            _section(rng, units, 90.0, obstructions=_maybe(rng))][: rng.randint(1, 2)]
    if _maybe(rng, 0.7):
        d["length"] = _round(rng.uniform(8.0, 30.0) * scale)
    _piers(rng, d, scale, 100.0)
    _abutments(rng, d, scale)
    if _maybe(rng, 0.4):
        d["deck_stations"] = [0.0, _round(rng.uniform(30.0, 70.0) * scale), _round(100.0 * scale)]
        d["deck_low_elevations"] = [_round((low + rng.uniform(-0.5, 0.3)) * scale) for _ in range(3)]
        d["deck_high_elevations"] = [_round((high + rng.uniform(-0.3, 0.5)) * scale) for _ in range(3)]
    _ineffective_keys(rng, d, scale)
    if _maybe(rng, 0.3):
        d["skew_deg"] = rng.choice((15.0, 30.0, 45.0))
    if _maybe(rng, 0.1):
        d["opening_reach_station_origin"] = 1000.0
    _coefficients(rng, d, units)
    d["q_values"] = _bridge_flows(rng, _metric_top(units, rng.choice((300.0, 900.0, 1800.0))))
    return d


def bridge_narrow(rng):
    """A narrow vertical-walled face through the low-flow classes A, B and C into
    pressure and weir flow; the other face is the default rectangle."""
    units = _units(rng)
    scale = 1.0 if units == "Metric" else 1.0 / FT
    low = rng.uniform(3.0, 6.0)
    high = low + rng.uniform(0.5, 2.0)
    width = rng.uniform(3.0, 8.0)
    d = {
        "low_chord": _round(low * scale),
        "high_chord": _round(high * scale),
        "z_down": 0.0,
        "z_up": _round(rng.choice((0.0, 0.1)) * scale),
        "tw_wsel": _round(_bridge_tailwater(rng, low, high) * scale),
        "units": units,
        "low_flow_method": rng.choice((0, 1, 2, 3, 4)),
        "high_flow_method": rng.choice((0, 1)),
        "num_piers": rng.choice((0, 1, 2)),
        "pier_width": _round(rng.uniform(0.2, 0.8) * scale),
        "pier_shape_type": rng.choice((0, 1, 2, 3)),
    }
    face = {
        "station": 0,
        "x": [0, 0, _round(width * scale), _round(width * scale)],
        "y": [_round(10 * scale), 0, 0, _round(10 * scale)],
        "n_stations": [0],
        "n_values": [rng.choice((0.013, 0.03, 0.05))],
        "unit_system": units,
    }
    d["xs_up" if _maybe(rng, 0.7) else "xs_down"] = face
    d["channel_width"] = _round(width * rng.uniform(1.0, 3.0) * scale)
    _coefficients(rng, d, units)
    d["q_values"] = _bridge_flows(rng, _metric_top(units, width * high * rng.uniform(2.0, 8.0)))
    return d


# --------------------------------------------------------------------------- reaches


def _reach_section(rng, station, bed, units, channel):
    """A valley section in US thinking (ft): a main channel `channel` = (width, depth)
    with an uneven bottom, overbanks, valley walls 20 ft over the bed; roughness zones,
    now and then bank flags and an obstruction on an overbank."""
    scale = 1.0 if units == "USCustomary" else FT
    width, depth = channel
    left_bank = rng.uniform(80.0, 200.0)
    right_bank = left_bank + width
    bottom = sorted(rng.uniform(left_bank + 5.0, right_bank - 5.0) for _ in range(rng.randint(1, 4)))
    x = [0.0, left_bank * 0.5, left_bank] + bottom + [right_bank, right_bank + 60.0, right_bank + 150.0]
    y = [bed + 20.0, bed + depth + 1.0, bed + depth * rng.uniform(0.2, 0.4)]
    y += [bed + rng.uniform(0.0, 0.6) for _ in bottom]
    y[3 + rng.randrange(len(bottom))] = bed  # the lowest point is the bed
    y += [bed + depth * rng.uniform(0.2, 0.4), bed + depth + rng.uniform(0.5, 2.0), bed + 20.0]
    section = {
        "station": _round(station * scale),
        "x": [_round(v * scale) for v in x],
        "y": [_round(v * scale) for v in y],
        "n_stations": [0, _round(left_bank * scale), _round(right_bank * scale)],
        "n_values": [rng.choice((0.05, 0.06, 0.08)), rng.choice((0.03, 0.035, 0.04)), rng.choice((0.05, 0.07))],
        "unit_system": units,
    }
    if _maybe(rng, 0.15):
        section["is_overbank"] = [v < left_bank or v > right_bank for v in x]
    if _maybe(rng, 0.1):
        at = left_bank * rng.uniform(0.2, 0.6)
        section["blocked_obstructions"] = [
            {"stations": [_round(at * scale), _round((at + 20.0) * scale)],
             "elevations": [_round((bed + depth + 4.0) * scale)] * 2}]
    return section


class Reach:
    """Stations (ft, upstream first), bed elevations and sections of a river reach."""

    def __init__(self, rng, units, count, spacing=(200.0, 800.0)):
        self.units = units
        self.slope = rng.choice((0.0005, 0.001, 0.002, 0.004, 0.01))
        self.channel = (rng.uniform(30.0, 120.0), rng.uniform(4.0, 10.0))
        gaps = [_round(rng.uniform(*spacing), 1) for _ in range(count - 1)]
        stations = [1000.0]
        for gap in gaps:
            stations.append(stations[-1] + gap)
        self.stations = stations[::-1]
        self.rng = rng

    def bed(self, station):
        return 100.0 + self.slope * station

    def section(self, station, units=None):
        return _reach_section(self.rng, station, self.bed(station), units or self.units, self.channel)

    def sections(self):
        return [self.section(s) for s in self.stations]

    def between(self, k, fraction=None):
        """A station between sections k and k + 1 (ft)."""
        f = fraction if fraction is not None else self.rng.uniform(0.2, 0.8)
        return _round(self.stations[k + 1] + f * (self.stations[k] - self.stations[k + 1]), 1)

    def normal_depth(self, q):
        """Manning's depth of the main channel alone (wide-channel estimate), ft."""
        width = self.channel[0]
        return (q * 0.035 / (1.486 * width * self.slope ** 0.5)) ** 0.6


def _scaled(values, factor, digits=4):
    return [_round(v * factor, digits) for v in values]


def _culvert_lists(rng, reach, at_stations, scale, light=False):
    """Culvert lists for culverts at `at_stations` (ft); some lists cover only the first
    culverts, the rest take the defaults. A run solves its culverts many times (an
    unsteady run after every step: `light`), so mostly one barrel, and several of the
    cheaper shapes."""
    n = len(at_stations)
    d = {"culvert_stations": _scaled(at_stations, scale, 3)}
    barrels = [rng.choice((1, 1, 1, 2) if light else (1, 1, 1, 2, 3)) for _ in range(n)]
    shapes = [rng.choice((0, 1)) if light and b > 1 else _culvert_shape(rng, b) for b in barrels]
    rises = [rng.uniform(3.0, 8.0) for _ in range(n)]
    spans = [r if s == 0 else r * rng.uniform(1.0, 2.0) for s, r in zip(shapes, rises)]
    d["culvert_shape_types"] = shapes
    d["culvert_rises"] = _scaled(rises, scale)
    d["culvert_spans"] = _scaled(spans, scale)
    d["culvert_barrels"] = barrels
    d["culvert_lengths"] = _scaled([rng.uniform(40.0, 150.0) for _ in range(n)], scale)
    if _maybe(rng, 0.6):
        d["culvert_roughness_ns"] = [rng.choice((0.012, 0.013, 0.024)) for _ in range(n)]
    if _maybe(rng, 0.6):
        d["culvert_entrance_loss_coeffs"] = [rng.choice((0.2, 0.4, 0.5, 0.7)) for _ in range(n)]
    if _maybe(rng, 0.3):
        d["culvert_exit_loss_coeffs"] = [rng.choice((0.8, 1.0)) for _ in range(n)]
    if _maybe(rng, 0.3):
        d["culvert_inlet_types"] = [rng.choice(CULVERT_INLETS) for _ in range(n)]
    if _maybe(rng, 0.2):
        d["culvert_roughness_n_bottoms"] = [0.03] * n
        d["culvert_depth_bottom_ns"] = _scaled([r * 0.2 for r in rises], scale)
    if _maybe(rng, 0.2):
        d["culvert_depth_blockeds"] = _scaled([r * rng.choice((0.0, 0.1, 0.25)) for r in rises], scale)
    if _maybe(rng, 0.3):
        d["culvert_z_ups"] = _scaled([reach.bed(s) + rng.uniform(0.0, 1.0) for s in at_stations], scale)
        d["culvert_z_downs"] = _scaled([reach.bed(s) - rng.uniform(0.0, 1.0) for s in at_stations], scale)
    if _maybe(rng, 0.7):
        # The road: sometimes low enough to overtop at the run's flow.
        d["culvert_crest_elevs"] = _scaled([reach.bed(s) + r * rng.uniform(1.1, 2.5) for s, r in zip(at_stations, rises)],
                                           scale)
        if _maybe(rng, 0.6):
            d["culvert_weir_lengths"] = _scaled([rng.uniform(50.0, 400.0) for _ in range(n)], scale)
        if _maybe(rng, 0.3):
            d["culvert_weir_coeffs"] = [rng.choice((0.0, 2.6, 3.0)) for _ in range(n)]
    if _maybe(rng, 0.2):
        d["culvert_skew_angles"] = [rng.choice((0.0, 20.0, 45.0)) for _ in range(n)]
    if _maybe(rng, 0.2):
        d["culvert_active_barrels"] = [rng.randint(0, b) for b in barrels]
    if _maybe(rng, 0.2) and 0 not in shapes and not light:
        d["culvert_barrel_spans"] = [_scaled([sp, sp * 0.8][: b], scale) for sp, b in zip(spans, barrels)]
    if _maybe(rng, 0.15) and not light:
        d["culvert_barrel_rises"] = [_scaled([r * 0.9], scale) for r in rises]
    # Lists that stop short of the last culvert: it takes the defaults.
    if n > 1 and _maybe(rng, 0.2):
        for key in ("culvert_roughness_ns", "culvert_inlet_types", "culvert_lengths"):
            if key in d:
                d[key] = d[key][:-1]
    return d


def _block_list(rng, n, make, count):
    """A block list in the flat form (one block per bridge) or the nested form."""
    if _maybe(rng):
        return [make() for _ in range(n)]
    return [[make() for _ in range(rng.randint(0, count))] for _ in range(n)]


def _bridge_lists(rng, reach, at_stations, scale, faces):
    """Bridge lists for bridges whose upstream faces stand at `at_stations` (ft);
    `faces`: give each bridge its own face sections (and sometimes an interior one)."""
    n = len(at_stations)
    width, depth = reach.channel
    beds = [reach.bed(s) for s in at_stations]
    lows = [b + depth + rng.uniform(-1.0, 6.0) for b in beds]
    highs = [low + rng.uniform(1.0, 4.0) for low in lows]
    lengths = [rng.uniform(20.0, 120.0) for _ in range(n)]
    d = {
        "bridge_stations": _scaled(at_stations, scale, 3),
        "bridge_low_chords": _scaled(lows, scale),
        "bridge_high_chords": _scaled(highs, scale),
        "bridge_lengths": _scaled(lengths, scale) if faces or _maybe(rng) else [0.0] * n,
        "bridge_low_flow_methods": [rng.choice((0, 1, 2, 3, 4)) for _ in range(n)],
        "bridge_high_flow_methods": [rng.choice((0, 1)) for _ in range(n)],
    }
    if _maybe(rng, 0.8):
        piers = [rng.choice((1, 2, 3)) for _ in range(n)]
        d["bridge_num_piers"] = piers
        d["bridge_pier_widths"] = _scaled([rng.uniform(1.0, 4.0) for _ in range(n)], scale)
        d["bridge_pier_shapes"] = [rng.choice((0, 1, 2, 3)) for _ in range(n)]
        if _maybe(rng):
            # Piers across the main channel, which starts 80 to 200 ft from the left.
            d["bridge_pier_stations"] = [
                _scaled(sorted(rng.uniform(90.0, 80.0 + width) for _ in range(p)), scale) for p in piers]
    if _maybe(rng, 0.4):
        d["bridge_abutment_left_stations"] = _scaled([rng.uniform(40.0, 90.0) for _ in range(n)], scale)
        d["bridge_abutment_right_stations"] = _scaled([rng.uniform(230.0, 300.0) for _ in range(n)], scale)
        d["bridge_abutment_left_widths"] = _scaled([rng.uniform(5.0, 20.0) for _ in range(n)], scale)
        d["bridge_abutment_right_widths"] = _scaled([rng.uniform(5.0, 20.0) for _ in range(n)], scale)
        if _maybe(rng):
            d["bridge_abutment_left_top_elevations"] = _scaled([h + 1.0 for h in highs], scale)
            d["bridge_abutment_right_top_elevations"] = _scaled([h + 0.5 for h in highs], scale)
        elif _maybe(rng):
            d["bridge_abutment_left_top_profile_stations"] = [_scaled([20.0, 80.0], scale) for _ in range(n)]
            d["bridge_abutment_left_top_profile_elevations"] = [_scaled([h + 2.0, h], scale) for h in highs]
            d["bridge_abutment_right_top_profile_stations"] = [_scaled([240.0, 320.0], scale) for _ in range(n)]
            d["bridge_abutment_right_top_profile_elevations"] = [_scaled([h, h + 2.0], scale) for h in highs]
    elif _maybe(rng, 0.3):
        d["bridge_abutment_block_widths"] = _scaled([rng.uniform(10.0, 40.0) for _ in range(n)], scale)
    if _maybe(rng, 0.3):
        d["bridge_deck_stations"] = [_scaled([0.0, 150.0, 400.0], scale) for _ in range(n)]
        d["bridge_deck_low_elevations"] = [_scaled([low + 0.5, low, low + 0.3], scale) for low in lows]
        d["bridge_deck_high_elevations"] = [_scaled([h + 0.5, h, h + 0.3], scale) for h in highs]
    if _maybe(rng, 0.3):
        level = beds[0] + depth
        lefts, rights, levels = (_drawer(rng, lo, hi, scale)
                                 for lo, hi in ((30.0, 80.0), (240.0, 320.0), (level, level + 5.0)))
        suffix = rng.choice(("", "", "_upstream", "_downstream"))
        d["bridge_ineffective_left_stations" + suffix] = _block_list(rng, n, lefts, 2)
        d["bridge_ineffective_left_elevations" + suffix] = _block_list(rng, n, levels, 2)
        d["bridge_ineffective_right_stations" + suffix] = _block_list(rng, n, rights, 2)
        d["bridge_ineffective_right_elevations" + suffix] = _block_list(rng, n, levels, 2)
    if _maybe(rng, 0.2):
        d["bridge_skew_angles"] = [rng.choice((0.0, 20.0, 40.0)) for _ in range(n)]
    if _maybe(rng, 0.2):
        d["bridge_weir_coeffs"] = [rng.choice((2.6, 3.0)) for _ in range(n)]
        d["bridge_orifice_coeffs"] = [rng.choice((0.5, 0.7)) for _ in range(n)]
    if _maybe(rng, 0.2):
        d["bridge_wspro_coeffs"] = [rng.choice((0.6, 0.8)) for _ in range(n)]
        d["bridge_pressure_flow_coeffs_inlet"] = [rng.choice((0.0, 0.4)) for _ in range(n)]
        d["bridge_max_weir_submergence"] = [rng.choice((0.9, 0.98)) for _ in range(n)]
    if faces:
        d["bridge_upstream_cross_sections"] = [reach.section(s) for s in at_stations]
        d["bridge_downstream_cross_sections"] = [reach.section(s - ln) for s, ln in zip(at_stations, lengths)]
        if _maybe(rng, 0.3):
            d["bridge_internal_cross_sections"] = [[reach.section(s - ln / 2)] for s, ln in zip(at_stations, lengths)]
    if _maybe(rng, 0.1):
        d["bridge_opening_reach_station_origins"] = _scaled(at_stations, scale)
    return d


def _bridge_stations(rng, reach, count, exact):
    """Upstream faces of `count` bridges in different gaps of the reach, one of them at
    an input section's station when `exact`."""
    gaps = rng.sample(range(len(reach.stations) - 1), count)
    out = [reach.between(k) for k in gaps]
    if exact:
        out[0] = reach.stations[gaps[0]]
    return out


# --------------------------------------------------------------------------- steady


def _steady_boundary(rng, d, reach, end, scale, qscale, flow):
    """One end's boundary: known elevation (type absent, 0 or unknown code), critical
    depth, normal depth, or a rating curve; sometimes without its value."""
    station = reach.stations[-1] if end == "downstream" else reach.stations[0]
    normal = reach.bed(station) + reach.normal_depth(flow)
    kind = rng.choice((None, 0, 1, 2, 2, 3, 7))
    if kind is not None:
        d[f"{end}_bc_type"] = kind
    if kind in (None, 0, 7) and _maybe(rng, 0.85):
        d[f"{end}_wsel"] = _round((normal + rng.uniform(-2.0, 3.0)) * scale)
    elif kind == 2 and _maybe(rng, 0.8):
        d[f"{end}_bc_slope"] = rng.choice((reach.slope, 0.0005, 0.005))
    elif kind == 3 and _maybe(rng, 0.85):
        flows = sorted(rng.uniform(0.2, 2.0) * flow for _ in range(rng.randint(2, 5)))
        d[f"{end}_bc_rating_q"] = _scaled(flows, qscale, 3)
        d[f"{end}_bc_rating_wsel"] = _scaled(
            [reach.bed(station) + reach.normal_depth(q) + 0.3 * k for k, q in enumerate(flows)], scale)


def _steady_base(rng, count=None, units=None):
    units = units or _units(rng)
    scale, qscale = _scales(units)
    reach = Reach(rng, units, count or rng.randint(4, 8))
    flow = rng.choice((200.0, 800.0, 2500.0, 6000.0)) * rng.uniform(0.7, 1.3)
    sections = reach.sections()
    if _maybe(rng, 0.2):
        rng.shuffle(sections)  # the sections may come in any order
    d = {
        "cross_sections": sections,
        "flow_rate": _round(flow * qscale, 3),
        "regime": rng.choice((0, 0, 1, 2, 2, 3)),
    }
    _steady_boundary(rng, d, reach, "downstream", scale, qscale, flow)
    _steady_boundary(rng, d, reach, "upstream", scale, qscale, flow)
    if _maybe(rng, 0.3):
        d["max_spacing"] = _round(rng.choice((0.0, 150.0, 300.0)) * scale)
    if _maybe(rng, 0.3):
        d["num_slices"] = rng.choice((20, 50, 100))
    if _maybe(rng, 0.2):
        d["coeff_contraction"] = rng.choice((0.0, 0.3))
        d["coeff_expansion"] = rng.choice((0.1, 0.5))
    return d, reach, scale


def steady_open(rng):
    """The three regimes (and a code with no sweep), the four boundary types at either
    end, sections in any order, interpolated sections."""
    d, _, _ = _steady_base(rng)
    return d


def steady_culvert(rng):
    """One or two culverts between sections, with a road or without, now and then one
    outside the reach."""
    d, reach, scale = _steady_base(rng, count=rng.randint(4, 6))
    count = rng.choice((1, 1, 2))
    at = [reach.between(k) for k in rng.sample(range(len(reach.stations) - 1), count)]
    if _maybe(rng, 0.1):
        at.append(reach.stations[0] + 300.0)  # not between two sections: an empty row
    d.update(_culvert_lists(rng, reach, at, scale))
    return d


def steady_bridge(rng):
    """One or two bridges, with face sections or without, one at an input section's
    station now and then; interpolated nodes, also between a bridge's faces."""
    d, reach, scale = _steady_base(rng)
    faces = _maybe(rng)
    at = _bridge_stations(rng, reach, rng.choice((1, 1, 2)), exact=_maybe(rng, 0.3))
    d.update(_bridge_lists(rng, reach, at, scale, faces))
    if _maybe(rng, 0.4):
        d["max_spacing"] = _round(rng.choice((15.0, 40.0, 100.0)) * scale)
    return d


def steady_both(rng):
    """A culvert and a bridge in one reach."""
    d, reach, scale = _steady_base(rng, count=rng.randint(5, 7))
    gaps = rng.sample(range(len(reach.stations) - 1), 2)
    d.update(_culvert_lists(rng, reach, [reach.between(gaps[0])], scale))
    d.update(_bridge_lists(rng, reach, [reach.between(gaps[1])], scale, _maybe(rng)))
    return d


def steady_junction(rng):
    """A tributary joining at an interior section; sometimes in the other unit system,
    sometimes with a culvert in the main reach."""
    d, reach, scale = _steady_base(rng, count=rng.randint(4, 7))
    _, qscale = _scales(reach.units)
    at = reach.stations[rng.randint(1, len(reach.stations) - 2)]
    d["junction_main_station"] = _round(at * scale)
    units = reach.units if _maybe(rng, 0.8) else rng.choice(UNITS)
    tributary = Reach(rng, units, rng.randint(1, 4), spacing=(200.0, 500.0))
    d["tributary_cross_sections"] = tributary.sections()
    d["tributary_flow_rate"] = _round(d["flow_rate"] * rng.uniform(0.1, 1.5), 3)
    if _maybe(rng, 0.2):
        k = rng.randrange(len(reach.stations) - 1)
        d.update(_culvert_lists(rng, reach, [reach.between(k)], scale))
    return d


# --------------------------------------------------------------------------- unsteady


def _unsteady_base(rng, steps=(6, 30)):
    """A short reach, a small grid and tens of steps: a few milliseconds per document
    (a culvert, solved many times after every step, gets fewer steps)."""
    units = _units(rng)
    scale, qscale = _scales(units)
    reach = Reach(rng, units, rng.randint(3, 6), spacing=(300.0, 700.0))
    steps = rng.randint(*steps)
    base = rng.choice((300.0, 800.0, 2000.0))
    peak = base * rng.uniform(1.2, 3.0)
    flows = _pulse(base, peak, steps, rng.randint(1, max(1, steps // 4)))
    stage = reach.bed(reach.stations[-1]) + reach.normal_depth(base) * rng.uniform(0.9, 1.3)
    rise = reach.normal_depth(peak) - reach.normal_depth(base)
    stages = [stage + rise * (q - base) / (peak - base) for q in [base] * 2 + flows[: steps - 2]]
    d = {
        "cross_sections": reach.sections(),
        "initial_wsel": [0.0],
        "initial_q": [_round(base * qscale, 3)] * len(reach.stations),
        "dt": rng.choice((20.0, 60.0, 120.0)),
        "num_steps": steps,
        "upstream_q_hydrograph": _scaled(flows, qscale),
        "downstream_wsel_hydrograph": _scaled(stages, scale),
        "max_spacing": _round(rng.choice((150.0, 250.0, 400.0, 1000.0)) * scale),
    }
    if _maybe(rng, 0.3):
        d["theta"] = rng.choice((0.5, 0.85, 0.9, 1.0, 1.2))
    if _maybe(rng, 0.5):
        d["num_slices"] = rng.choice((20, 40, 60))
    if _maybe(rng, 0.2):
        d["coeff_contraction"] = 0.3
        d["coeff_expansion"] = 0.5
    if _maybe(rng, 0.3):
        d["structure_coupling_order"] = rng.choice((0, 1, 2, 5))
    return d, reach, scale


def unsteady_open(rng):
    d, _, _ = _unsteady_base(rng)
    return d


def unsteady_culvert(rng):
    d, reach, scale = _unsteady_base(rng, steps=(2, 7))
    k = rng.randrange(len(reach.stations) - 1)
    d.update(_culvert_lists(rng, reach, [reach.between(k)], scale, light=True))
    return d


def unsteady_bridge(rng):
    d, reach, scale = _unsteady_base(rng)
    at = _bridge_stations(rng, reach, 1, exact=_maybe(rng, 0.2))
    d.update(_bridge_lists(rng, reach, at, scale, _maybe(rng, 0.4)))
    return d


def unsteady_both(rng):
    d, reach, scale = _unsteady_base(rng, steps=(2, 7))
    gaps = rng.sample(range(len(reach.stations) - 1), 2)
    d.update(_culvert_lists(rng, reach, [reach.between(gaps[0])], scale, light=True))
    d.update(_bridge_lists(rng, reach, [reach.between(gaps[1])], scale, _maybe(rng, 0.3)))
    d["structure_coupling_order"] = rng.choice((0, 1, 2, 5))
    return d


# --------------------------------------------------------------------------- all

FUNCTIONS = (
    ("compute_culvert_rating_curve_json",
     (("culvert-single", culvert_single), ("culvert-zones", culvert_zones),
      ("culvert-barrels", culvert_barrels), ("culvert-road", culvert_road))),
    ("compute_bridge_rating_curve_json",
     (("bridge-rectangle", bridge_rectangle), ("bridge-natural", bridge_natural),
      ("bridge-narrow", bridge_narrow))),
    ("solve_steady_json",
     (("steady-open", steady_open), ("steady-culvert", steady_culvert), ("steady-bridge", steady_bridge),
      ("steady-both", steady_both), ("steady-junction", steady_junction))),
    ("solve_unsteady_json",
     (("unsteady-open", unsteady_open), ("unsteady-culvert", unsteady_culvert),
      ("unsteady-bridge", unsteady_bridge), ("unsteady-both", unsteady_both))),
)
PREFIX = "random"


def _function_of(index):
    return FUNCTIONS[index % len(FUNCTIONS)]


def _make(index, seed):
    function, families = _function_of(index)
    family, generate = families[(index // len(FUNCTIONS)) % len(families)]
    rng = random.Random(f"{seed}/{index}")
    return f"{PREFIX}-{family}-{index}", function, json.dumps(generate(rng))


def documents(count, seed=0, functions=None):
    """(name, function name, input text) of `count` documents. Document i depends only
    on the seed and i; with `functions` the first `count` documents of those functions
    (a document keeps its name and text whichever functions are chosen)."""
    indices = []
    index = 0
    while len(indices) < count and (functions is None or any(f in functions for f, _ in FUNCTIONS)):
        if functions is None or _function_of(index)[0] in functions:
            indices.append(index)
        index += 1
    return [_make(i, seed) for i in indices]


def document(name, seed=0):
    """The document of a name that `documents` gave for this seed."""
    made = _make(int(name.rsplit("-", 1)[1]), seed)
    if made[0] != name:
        raise KeyError(f"{name} is not a random document name (index {name.rsplit('-', 1)[1]} is {made[0]})")
    return made


def family(name):
    """The generator family of a random document's name (random-steady-bridge-17 ->
    steady-bridge)."""
    return name[len(PREFIX) + 1:].rsplit("-", 1)[0]
