"""A fixed corpus of input documents whose result texts must never change by a bit.

Every document is built from a seeded generator, so the corpus is the same on every
machine and every run. `python3 corpus.py --write` records the sha256 of each result
text in hashes.json next to this file, and the sha256 of each top-level value of the
text, key by key, in key_hashes.json; the golden test recomputes and compares the
first and names the first key that differs from the second. A call that raises is
recorded by its exception type and message instead (and has no keys).

Keep the corpus small: the whole of it runs in a few seconds.
"""

import hashlib
import json
import pathlib
import random
import sys

HASHES = pathlib.Path(__file__).with_name("hashes.json")
KEY_HASHES = pathlib.Path(__file__).with_name("key_hashes.json")

FT = 0.3048
CFS = 0.028316846592

CULVERT_SHAPES = range(7)  # circular, box, pipe arch, ellipse, arch, semicircle, conspan
CULVERT_INLETS = (0, 1, 2, 3, 4, 10, 11, 12, 20, 21)


def _scales(units):
    """Factors from the US quantities the generators think in to the document's units:
    (length, discharge)."""
    return (1.0, 1.0) if units == "USCustomary" else (FT, CFS)


def _round(x, digits=4):
    return round(x, digits)


# --------------------------------------------------------------------------- culverts


def _culvert_base(rng, shape, units):
    scale = 1.0 if units == "USCustomary" else FT
    rise = rng.choice((3.0, 4.0, 5.0, 6.0))
    span = rise if shape == 0 else rng.choice((rise, rise * 1.5, rise * 2.0))
    z_down = 100.0
    z_up = z_down + _round(rng.uniform(0.0, 1.5), 3)
    return {
        "shape_type": shape,
        "span": _round(span * scale),
        "rise": _round(rise * scale),
        "roughness_n": rng.choice((0.012, 0.013, 0.024)),
        "length": _round(rng.uniform(40.0, 150.0) * scale, 2),
        "entrance_loss_coeff": rng.choice((0.2, 0.5, 0.7)),
        "exit_loss_coeff": 1.0,
        "z_down": _round(z_down * scale),
        "z_up": _round(z_up * scale),
        "tw_wsel": _round((z_down + rng.uniform(0.5, rise * 1.3)) * scale),
        "units": units,
    }


def _culvert_discharges(rng, span, rise, units, count):
    # Full-barrel flows of the order of 5 ft/s times the barrel area, and beyond.
    scale = 1.0 if units == "USCustomary" else CFS / (FT * FT)
    top = span * rise * 12.0 * scale
    return sorted(_round(rng.uniform(0.02, 1.0) * top, 3) for _ in range(count))


def culvert_documents():
    rng = random.Random(20261214)
    docs = []
    # Every shape with every inlet code, one barrel, no road; both unit systems.
    for shape in CULVERT_SHAPES:
        for inlet in CULVERT_INLETS:
            units = "USCustomary" if (shape + inlet) % 2 == 0 else "Metric"
            d = _culvert_base(rng, shape, units)
            d["inlet_type"] = inlet
            d["q_values"] = [0.0] + _culvert_discharges(rng, d["span"], d["rise"], units, 5)
            docs.append((f"culvert-shape{shape}-inlet{inlet}", d))
    # Bottom roughness zones, sediment, approach and exit velocities, skew.
    for shape in CULVERT_SHAPES:
        units = "Metric" if shape % 2 == 0 else "USCustomary"
        d = _culvert_base(rng, shape, units)
        d["manning_n_bottom"] = 0.03
        d["depth_bottom_n"] = _round(d["rise"] * 0.2)
        d["depth_blocked"] = _round(d["rise"] * 0.1)
        d["ds_velocity"] = 1.5
        d["us_velocity"] = 0.8
        d["skew_deg"] = 20.0
        d["q_values"] = _culvert_discharges(rng, d["span"], d["rise"], units, 4)
        docs.append((f"culvert-shape{shape}-zones", d))
    # Several barrels, with and without a road; identical and differing barrels.
    for barrels in (2, 3):
        for road in (False, True):
            for shape in (0, 1, 2, 4):
                units = "USCustomary" if barrels == 2 else "Metric"
                d = _culvert_base(rng, shape, units)
                d["num_barrels"] = barrels
                d["q_values"] = _culvert_discharges(rng, d["span"] * barrels, d["rise"], units, 2 if road else 3)
                if road:
                    d["crest_elev"] = _round(d["z_up"] + d["rise"] * 1.3)
                    d["weir_length"] = _round(d["span"] * barrels * 4.0)
                    d["q_values"].append(_round(d["q_values"][-1] * 3.0, 3))
                if shape == 2:
                    d["barrel_spans"] = [d["span"], _round(d["span"] * 0.8)]
                if shape == 4:
                    d["barrel_rises"] = [_round(d["rise"] * 0.9)]
                    d["active_barrels"] = barrels - 1
                docs.append((f"culvert-{barrels}barrels-{'road' if road else 'noroad'}-shape{shape}", d))
    # One barrel under a road: below, at and well above the crest; default weir values.
    for units in ("USCustomary", "Metric"):
        d = _culvert_base(rng, 1, units)
        d["crest_elev"] = _round(d["z_up"] + d["rise"] * 1.1)
        d["q_values"] = _culvert_discharges(rng, d["span"], d["rise"], units, 4) + [
            _round(d["span"] * d["rise"] * 60.0, 3)
        ]
        docs.append((f"culvert-road-defaults-{units}", d))
    # A barrel blocked to its crown: no open area, non-finite results written as null.
    d = _culvert_base(rng, 1, "USCustomary")
    d["depth_blocked"] = d["rise"]
    d["q_values"] = [0.0, 10.0]
    docs.append(("culvert-blocked-to-crown", d))
    return [(name, "compute_culvert_rating_curve_json", d) for name, d in docs]


# Reals where an integer belongs: the message quotes the number in its shortest
# round-trip form, so these pin the notation of numbers inside messages.
MESSAGE_NUMBERS = ("2.0", "-0.0", "1e300", "2.5e-7", "123456789012345678.0", "0.1", "1.7976931348623157e308",
                   "5e-324", "1e16", "1e15", "123.456e5", "0.000001", "0.0000001")


def error_documents():
    out = []
    for i, number in enumerate(MESSAGE_NUMBERS):
        text = '{"q_values": [1], "num_barrels": ' + number + "}"
        out.append((f"message-number-{i}", "compute_culvert_rating_curve_json", text))
    return out


# --------------------------------------------------------------------------- bridges


def _section(rng, units, station, obstructions=False, ineffective=False, overbank=False):
    """A natural channel: overbanks at 10, a main channel down to 0, three roughness
    zones; lengths in the section's own unit."""
    scale = 1.0 if units == "Metric" else 1.0 / FT
    points = rng.randint(9, 16)
    xs = sorted(rng.sample(range(1, 99), points - 2))
    x = [0.0] + [float(v) for v in xs] + [100.0]
    y = []
    for i, v in enumerate(x):
        if i == 0 or i == len(x) - 1:
            y.append(12.0)
        elif 35.0 <= v <= 65.0:
            y.append(_round(rng.uniform(0.0, 1.5), 3))
        else:
            y.append(_round(rng.uniform(3.0, 6.0), 3))
    section = {
        "station": station,
        "x": [_round(v * scale) for v in x],
        "y": [_round(v * scale) for v in y],
        "n_stations": [0.0, _round(35.0 * scale), _round(65.0 * scale)],
        "n_values": [0.06, rng.choice((0.03, 0.035)), 0.08],
        "unit_system": units,
    }
    if overbank:
        section["is_overbank"] = [v < 35.0 or v > 65.0 for v in x]
    if obstructions:
        section["blocked_obstructions"] = [
            {"stations": [_round(20.0 * scale), _round(28.0 * scale)], "elevations": [_round(7.0 * scale)] * 2},
            {"stations": [_round(70.0 * scale), _round(74.0 * scale), _round(80.0 * scale)],
             "elevations": [_round(6.0 * scale), _round(8.0 * scale), _round(6.5 * scale)]},
        ]
    if ineffective:
        section["ineffective_flow_areas"] = {
            "left_blocks": [{"station": _round(30.0 * scale), "elevation": _round(7.5 * scale)}],
            "right_blocks": [{"station": _round(70.0 * scale), "elevation": _round(8.0 * scale)}],
        }
    return section


def _bridge_base(units, low_chord=8.0, high_chord=10.0, tw=4.0):
    scale = 1.0 if units == "Metric" else 1.0 / FT
    return {
        "low_chord": _round(low_chord * scale),
        "high_chord": _round(high_chord * scale),
        "z_down": 0.0,
        "z_up": _round(0.05 * scale),
        "tw_wsel": _round(tw * scale),
        "units": units,
    }


def _bridge_discharges(units, values):
    scale = 1.0 if units == "Metric" else 1.0 / CFS
    return [_round(v * scale, 3) for v in values]


def bridge_documents():
    rng = random.Random(5103)
    docs = []
    flows = [0.0, 5.0, 40.0, 150.0, 400.0, 900.0]
    # Every low-flow method with every pier shape, the default rectangle and a natural
    # channel, and every high-flow method.
    for low in range(5):
        for high in (0, 1):
            for units in ("Metric", "USCustomary"):
                d = _bridge_base(units, tw=rng.choice((1.5, 4.0, 9.0)))
                scale = 1.0 if units == "Metric" else 1.0 / FT
                d["low_flow_method"] = low
                d["high_flow_method"] = high
                d["num_piers"] = 2 + low % 2
                d["pier_width"] = _round(1.2 * scale)
                d["pier_shape_type"] = (low + high) % 4
                d["length"] = _round(12.0 * scale)
                if (low + high) % 2 == 0:
                    d["xs_up"] = _section(rng, units, 110.0, overbank=low == 2)
                    d["xs_down"] = _section(rng, units, 90.0)
                else:
                    d["channel_width"] = _round(30.0 * scale)
                    d["manning_n"] = 0.035
                d["q_values"] = _bridge_discharges(units, flows)
                docs.append((f"bridge-low{low}-high{high}-{units}", d))
    # Low-flow classes A, B and C, pressure and weir flow over a narrowed face.
    for units in ("Metric", "USCustomary"):
        scale = 1.0 if units == "Metric" else 1.0 / FT
        for tw in (1.0, 5.5, 8.0):
            d = _bridge_base(units, low_chord=5.0, high_chord=6.0, tw=tw)
            d["xs_up"] = {
                "station": 0,
                "x": [0, 0, _round(4 * scale), _round(4 * scale)],
                "y": [_round(10 * scale), 0, 0, _round(10 * scale)],
                "n_stations": [0],
                "n_values": [0.03],
                "unit_system": units,
            }
            d["num_piers"] = 1
            d["pier_width"] = _round(0.5 * scale)
            d["q_values"] = _bridge_discharges(units, [1, 5, 20, 25, 40, 80, 200, 400])
            docs.append((f"bridge-classes-tw{tw}-{units}", d))
    # Piers at stations, abutments with top profiles, a deck profile, ineffective
    # blocks on both faces and each face, skew; sections with obstructions,
    # ineffective areas and roughness zones; interior sections.
    for variant in range(6):
        units = "Metric" if variant % 2 == 0 else "USCustomary"
        scale = 1.0 if units == "Metric" else 1.0 / FT
        d = _bridge_base(units, tw=rng.choice((3.0, 6.0, 8.5)))
        d["xs_up"] = _section(rng, units, 120.0, obstructions=variant < 3, ineffective=variant % 3 != 2)
        d["xs_down"] = _section(rng, units, 80.0, obstructions=variant >= 3, ineffective=variant % 3 == 1,
                                overbank=variant == 4)
        d["low_flow_method"] = variant % 5
        d["high_flow_method"] = variant % 2
        d["pier_shape_type"] = variant % 4
        d["pier_width"] = _round(1.0 * scale)
        d["pier_stations"] = [_round(45.0 * scale), _round(55.0 * scale)]
        d["length"] = _round(15.0 * scale)
        d["skew_deg"] = (0.0, 15.0, 30.0)[variant % 3]
        d["abutment_left_station"] = _round(30.0 * scale)
        d["abutment_right_station"] = _round(72.0 * scale)
        d["abutment_left_width"] = _round(4.0 * scale)
        d["abutment_right_width"] = _round(5.0 * scale)
        if variant % 2:
            d["abutment_left_top_elevation"] = _round(11.0 * scale)
            d["abutment_right_top_elevation"] = _round(10.5 * scale)
        else:
            d["abutment_left_top_profile_stations"] = [_round(20.0 * scale), _round(34.0 * scale)]
            d["abutment_left_top_profile_elevations"] = [_round(11.0 * scale), _round(10.0 * scale)]
            d["abutment_right_top_profile_stations"] = [_round(70.0 * scale), _round(80.0 * scale)]
            d["abutment_right_top_profile_elevations"] = [_round(10.2 * scale), _round(11.5 * scale)]
        d["deck_stations"] = [0.0, _round(50.0 * scale), _round(100.0 * scale)]
        d["deck_low_elevations"] = [_round(7.6 * scale), _round(8.0 * scale), _round(7.7 * scale)]
        d["deck_high_elevations"] = [_round(9.6 * scale), _round(10.0 * scale), _round(9.8 * scale)]
        if variant == 1:
            d["ineffective_left_station"] = _round(32.0 * scale)
            d["ineffective_left_elevation"] = _round(9.0 * scale)
            d["ineffective_right_stations"] = [_round(68.0 * scale)]
            d["ineffective_right_elevations"] = [_round(9.5 * scale)]
        if variant == 2:
            d["ineffective_left_station_upstream"] = _round(33.0 * scale)
            d["ineffective_left_elevation_upstream"] = _round(8.5 * scale)
            d["ineffective_right_station_downstream"] = _round(69.0 * scale)
            d["ineffective_right_elevation_downstream"] = _round(8.8 * scale)
        if variant == 3:
            d["xs_internal"] = [
                _section(rng, units, 105.0, ineffective=True),
                _section(rng, units, 95.0, obstructions=True),
            ]
        if variant == 5:
            d["abutment_block_width"] = _round(2.0 * scale)
            d["weir_coeff"] = 1.5
            d["orifice_coeff"] = 0.7
            d["max_weir_submergence"] = 0.9
            d["num_slices"] = 80
        d["q_values"] = _bridge_discharges(units, [2.0, 30.0, 120.0, 350.0, 800.0, 1500.0])
        docs.append((f"bridge-full-{variant}-{units}", d))
    return [(name, "compute_bridge_rating_curve_json", d) for name, d in docs]


# --------------------------------------------------------------------------- steady


def _river_section(station, units, slope, rng):
    """A surveyed section: a main channel 60 wide and 7 deep, overbanks rising to the
    valley walls; roughness zones; the bed falling downstream by `slope`."""
    scale = 1.0 if units == "USCustomary" else FT
    bed = 100.0 + slope * station
    x = [0, 100, 160, 170, 230, 240, 300, 400]
    y = [bed + 14, bed + 8, bed + 7, bed + _round(rng.uniform(-0.3, 0.3), 3), bed, bed + 7, bed + 8, bed + 14]
    return {
        "station": _round(station * scale),
        "x": [_round(v * scale) for v in x],
        "y": [_round(v * scale) for v in y],
        "n_stations": [0, _round(160 * scale), _round(240 * scale)],
        "n_values": [0.06, 0.035, 0.06],
        "unit_system": units,
    }


def steady_documents():
    rng = random.Random(2500)
    docs = []
    slope = 0.002
    for units in ("USCustomary", "Metric"):
        scale, qscale = _scales(units)
        for regime in (0, 1, 2):
            for flow in (800.0, 6000.0):
                # Structures make a profile slow: a few of them cover the kinds.
                with_structures = flow == 800.0 if units == "USCustomary" else (regime == 2 and flow == 6000.0)
                for structures in (False, True) if with_structures else (False,):
                    stations = [4500.0 - 500.0 * i for i in range(10)]
                    d = {
                        "cross_sections": [_river_section(st, units, slope, rng) for st in stations],
                        "flow_rate": _round(flow * qscale, 3),
                        "regime": regime,
                        "downstream_bc_type": 2,
                        "downstream_bc_slope": slope,
                        "upstream_bc_type": 2,
                        "upstream_bc_slope": slope,
                    }
                    if structures:
                        bed = 100.0 + slope * 1250.0
                        d.update({
                            "culvert_stations": [_round(3250.0 * scale)],
                            "culvert_shape_types": [1],
                            "culvert_barrels": [3],
                            "culvert_spans": [_round(10.0 * scale)],
                            "culvert_rises": [_round(8.0 * scale)],
                            "culvert_lengths": [_round(80.0 * scale)],
                            "culvert_roughness_ns": [0.013],
                            "culvert_entrance_loss_coeffs": [0.4],
                            "culvert_exit_loss_coeffs": [1.0],
                            "culvert_crest_elevs": [_round(116.0 * scale)],
                            "culvert_weir_lengths": [_round(300.0 * scale)],
                            "bridge_stations": [_round(1250.0 * scale)],
                            "bridge_lengths": [_round(40.0 * scale)],
                            "bridge_low_chords": [_round((bed + 10.0) * scale)],
                            "bridge_high_chords": [_round((bed + 13.0) * scale)],
                            "bridge_num_piers": [2],
                            "bridge_pier_widths": [_round(3.0 * scale)],
                            "bridge_pier_shapes": [regime % 4],
                            "bridge_pier_stations": [[_round(190.0 * scale), _round(210.0 * scale)]],
                        })
                    name = f"steady-{units}-regime{regime}-q{int(flow)}-{'structures' if structures else 'open'}"
                    docs.append((name, d))
    return [(name, "solve_steady_json", d) for name, d in docs]


# --------------------------------------------------------------------------- unsteady


def _pulse(base, peak, steps, rise):
    """A triangular inflow: base to peak in `rise` steps, back to base in twice that."""
    out = []
    for k in range(steps):
        if k <= rise:
            out.append(base + (peak - base) * k / rise)
        elif k <= 3 * rise:
            out.append(peak - (peak - base) * (k - rise) / (2 * rise))
        else:
            out.append(base)
    return [_round(v, 3) for v in out]


def unsteady_documents():
    rng = random.Random(3100)
    docs = []
    slope = 0.002
    for units in ("USCustomary", "Metric"):
        scale, qscale = _scales(units)
        for kind in ("open", "culvert", "bridge", "both"):
            # Every time step of an overtopped culvert costs many culvert solutions.
            steps = 8 if kind == "both" else 24
            stations = [4500.0 - 500.0 * i for i in range(10)]
            base, peak = 800.0, (3000.0 if kind == "open" else 1800.0)
            flows = _pulse(base, peak, steps, 2 if kind == "both" else 6)
            d = {
                "cross_sections": [_river_section(st, units, slope, rng) for st in stations],
                "initial_wsel": [0.0],
                "initial_q": [_round(base * qscale, 3)] * len(stations),
                "dt": 60.0,
                "num_steps": steps,
                "upstream_q_hydrograph": [_round(q * qscale, 4) for q in flows],
                # The stage rises a little with the wave's arrival downstream.
                "downstream_wsel_hydrograph": [
                    _round((105.2 + 1.5 * (q - base) / (peak - base)) * scale, 4) for q in [base] * 4 + flows[: steps - 4]
                ],
                "max_spacing": _round(300.0 * scale),
            }
            if units == "Metric":
                d["theta"] = 0.6  # used as 0.85
                d["num_slices"] = 60
            if kind in ("culvert", "both"):
                d.update({
                    "culvert_stations": [_round(3250.0 * scale)],
                    "culvert_shape_types": [0 if (kind, units) == ("both", "Metric") else 1],
                    # Two barrels overtop the road at the peak; three carry it all.
                    "culvert_barrels": [2 if kind == "both" else 3],
                    "culvert_spans": [_round(10.0 * scale)],
                    "culvert_rises": [_round(8.0 * scale)],
                    "culvert_lengths": [_round(80.0 * scale)],
                    "culvert_roughness_ns": [0.013],
                    "culvert_entrance_loss_coeffs": [0.4],
                    "culvert_crest_elevs": [_round(119.0 * scale)],
                    "culvert_weir_lengths": [_round(300.0 * scale)],
                })
            if kind in ("bridge", "both"):
                bed = 100.0 + slope * 1250.0
                d.update({
                    "bridge_stations": [_round(1250.0 * scale)],
                    # Without face sections the faces are the nodes around the station.
                    "bridge_lengths": [0.0],
                    "bridge_low_chords": [_round((bed + 6.0) * scale)],
                    "bridge_high_chords": [_round((bed + 9.0) * scale)],
                    "bridge_num_piers": [2],
                    "bridge_pier_widths": [_round(3.0 * scale)],
                    "bridge_pier_shapes": [1],
                    "bridge_pier_stations": [[_round(190.0 * scale), _round(210.0 * scale)]],
                    "bridge_low_flow_methods": [1 if units == "USCustomary" else 2],
                    "bridge_high_flow_methods": [1 if units == "USCustomary" else 0],
                })
                if units == "Metric":
                    d["bridge_lengths"] = [_round(40.0 * scale)]
                    d["bridge_upstream_cross_sections"] = [_river_section(1250.0, units, slope, rng)]
                    d["bridge_downstream_cross_sections"] = [_river_section(1210.0, units, slope, rng)]
            if kind == "both":
                d["structure_coupling_order"] = 2 if units == "USCustomary" else 1
            docs.append((f"unsteady-{units}-{kind}", d))
    return [(name, "solve_unsteady_json", d) for name, d in docs]


# --------------------------------------------------------------------------- all


def documents():
    """(name, function name, input text) for every document of the corpus."""
    out = []
    for name, function, d in culvert_documents() + bridge_documents() + steady_documents() + unsteady_documents():
        out.append((name, function, json.dumps(d)))
    out += error_documents()
    names = [name for name, _, _ in out]
    assert len(names) == len(set(names)), "document names must be unique"
    return out


def result_text(module, function, text):
    """The result text, or "ExceptionType: message" when the call raised."""
    try:
        return getattr(module, function)(text)
    except BaseException as e:  # the panic exception derives from BaseException only
        if isinstance(e, (KeyboardInterrupt, SystemExit)):
            raise
        return f"{type(e).__name__}: {e}"


def digest(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def top_level_values(result):
    """(key, value text) of each key of a compact JSON object, in the order written,
    the value exactly as written; none for a text that is not an object (an exception)."""
    if not result.startswith("{"):
        return []
    out = []
    depth, in_string, escaped = 0, False, False
    key_start, value_start, key = 1, None, None
    for i, ch in enumerate(result):
        if in_string:
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
        elif ch in "[{":
            depth += 1
        elif ch in "]}":
            depth -= 1
            if depth == 0 and value_start is not None:
                out.append((key, result[value_start:i]))
        elif depth == 1 and ch == ":":
            key, value_start = json.loads(result[key_start:i]), i + 1
        elif depth == 1 and ch == ",":
            out.append((key, result[value_start:i]))
            key_start, value_start = i + 1, None
    return out


def key_digests(result):
    """{key: the first 16 digits of the sha256 of its value text} of every top-level
    key, in the order written: enough to tell which key changed."""
    return {key: digest(value)[:16] for key, value in top_level_values(result)}


def first_difference(result, recorded_keys):
    """A sentence naming the first key whose value differs from the recorded one."""
    if not result.startswith("{"):
        return f"the call now ends with {result!r}"
    now = list(key_digests(result).items())
    recorded = list(recorded_keys.items())
    for i, (key, value_digest) in enumerate(now):
        if i >= len(recorded):
            return f"key `{key}` is written after the last recorded key"
        if recorded[i][0] != key:
            return f"key `{key}` is written where `{recorded[i][0]}` was"
        if recorded[i][1] != value_digest:
            return f"first key that differs: `{key}`"
    if len(recorded) > len(now):
        return f"key `{recorded[len(now)][0]}` is no longer written"
    return "every key's value is as recorded, yet the text differs (its separators or layout)"


def compute_hashes(module):
    """(whole-text hashes, key hashes) of every document, from one call each."""
    hashes, keys = {}, {}
    for name, function, text in documents():
        if not hasattr(module, function):
            continue
        result = result_text(module, function, text)
        hashes[name] = digest(result)
        keys[name] = key_digests(result)
    return hashes, keys


if __name__ == "__main__":
    import _velmora

    if sys.argv[1:] != ["--write"]:
        sys.exit("usage: corpus.py --write   (records the result hashes of the module on the path)")
    hashes, keys = compute_hashes(_velmora)
    HASHES.write_text(json.dumps(hashes, indent=1, sort_keys=True) + "\n")
    # Documents sorted by name, each one's keys in the order written.
    KEY_HASHES.write_text(json.dumps({name: keys[name] for name in sorted(keys)}, indent=1) + "\n")
    print(f"{len(hashes)} hashes written to {HASHES} and {KEY_HASHES}")
