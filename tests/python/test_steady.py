"""solve_steady_json end to end: boundary values against hand formulas, profiles
against an independent integration of the gradually varied flow equation, the two
unit systems, mixed-unit reaches, result layout and the dispatcher."""

import json
import math

import pytest

import _velmora
from documents import CFS, FT, G, STEADY_KEYS, channel, normal_depth, rectangle, surveyed

pytestmark = pytest.mark.skipif(
    not hasattr(_velmora, "solve_steady_json"),
    reason="the steady solver is not registered in this build of the module",
)


CULVERT_KEYS = [
    "culvert_control_types",
    "culvert_wsel_inlet",
    "culvert_wsel_outlet",
    "culvert_q_barrels",
    "culvert_q_weirs",
    "culvert_barrel_depths",
    "culvert_barrel_velocities",
    "culvert_barrel_froude",
]


def solve(document):
    return json.loads(_velmora.solve_steady_json(json.dumps(document)))


# The property tables interpolate conveyance linearly between levels 10 cm apart;
# depths found from them agree with the closed forms to about a millimetre.
TABLE_TOLERANCE = 2e-3  # m


def test_normal_depth_boundary_matches_manning():
    q, n, s = 20.0, 0.03, 0.001
    result = solve(
        {
            "cross_sections": [rectangle(0, 0, n=n)],
            "flow_rate": q,
            "regime": 0,
            "downstream_bc_type": 2,
            "downstream_bc_slope": s,
        }
    )
    assert result["wsel"][0] == pytest.approx(normal_depth(q, 10, n, s), abs=TABLE_TOLERANCE)


@pytest.mark.parametrize(
    "q, width",
    [
        pytest.param(10.0, 10.0, id="one-square-metre-per-metre"),
        pytest.param(50.0, 5.0, id="ten-per-metre"),
        pytest.param(0.5, 2.0, id="shallow"),
    ],
)
def test_critical_elevation_of_a_rectangle(q, width):
    """yc = (q² / g)^(1/3) with q the discharge per metre of width, above the bed."""
    bed = 3.0
    result = solve({"cross_sections": [rectangle(0, bed, width=width)], "flow_rate": q, "regime": 0})
    yc = ((q / width) ** 2 / G) ** (1.0 / 3.0)
    assert result["critical_wsel"][0] == pytest.approx(bed + yc, abs=TABLE_TOLERANCE)
    # Without a downstream value the subcritical sweep starts at critical depth.
    assert result["wsel"][0] == result["critical_wsel"][0]
    assert result["froude"][0] == pytest.approx(1.0, abs=1e-3)


def test_known_downstream_elevation_is_reproduced():
    result = solve(
        {"cross_sections": [rectangle(100, 0.1), rectangle(0, 0)], "flow_rate": 10.0, "regime": 0, "downstream_wsel": 2.5}
    )
    assert result["wsel"][1] == 2.5
    # The row at 2.5 m: area 25 m², velocity 0.4 m/s, Froude 0.4 / sqrt(g × 2.5).
    assert result["area"][1] == pytest.approx(25.0, rel=1e-12)
    assert result["velocity"][1] == pytest.approx(0.4, rel=1e-12)
    assert result["top_width"][1] == pytest.approx(10.0, rel=1e-12)
    assert result["froude"][1] == pytest.approx(0.4 / math.sqrt(G * 2.5), rel=1e-12)


@pytest.mark.parametrize(
    "bc, value",
    [
        pytest.param({"downstream_wsel": 0.1}, "critical", id="known-below-critical-is-raised"),
        pytest.param({"downstream_bc_type": 1, "downstream_wsel": 4.0}, "critical", id="critical-type"),
        pytest.param({"downstream_bc_type": 7, "downstream_wsel": 4.0}, 4.0, id="unknown-type-is-known-wsel"),
        pytest.param(
            {"downstream_bc_type": 3, "downstream_bc_rating_q": [20, 5], "downstream_bc_rating_wsel": [3, 1.5]},
            2.5,
            id="rating-descending",
        ),
        pytest.param({"downstream_bc_type": 3, "downstream_wsel": 4.0}, "critical", id="rating-without-lists"),
    ],
)
def test_downstream_boundary_types(bc, value):
    doc = {"cross_sections": [rectangle(0, 0)], "flow_rate": 15.0, "regime": 0, **bc}
    result = solve(doc)
    expected = result["critical_wsel"][0] if value == "critical" else value
    assert result["wsel"][0] == expected


def test_rating_curve_in_feet_is_read_in_cubic_feet_per_second():
    """101 ft found at 15 cfs, between (10, 100) and (20, 102), and returned in feet."""
    doc = {
        "cross_sections": [rectangle(0, 90 * FT, units="USCustomary", scale=FT)],
        "flow_rate": 15.0,
        "regime": 0,
        "downstream_bc_type": 3,
        "downstream_bc_rating_q": [10, 20],
        "downstream_bc_rating_wsel": [100, 102],
    }
    assert solve(doc)["wsel"][0] == pytest.approx(101.0, rel=1e-15)


def test_regime_above_two_runs_no_sweep():
    result = solve({"cross_sections": [rectangle(100, 1), rectangle(0, 0)], "flow_rate": 10.0, "regime": 3})
    assert result["wsel"] == [0.0, 0.0]


def test_rows_follow_the_input_order():
    sections = [rectangle(0, 0), rectangle(200, 0.2), rectangle(100, 0.1)]
    result = solve({"cross_sections": sections, "flow_rate": 10.0, "regime": 0, "downstream_wsel": 2.0})
    assert result["wsel"][0] == 2.0
    beds = [0, 0.2, 0.1]
    for row, bed in enumerate(beds):
        yc = (1.0 / G) ** (1.0 / 3.0)
        assert result["critical_wsel"][row] == pytest.approx(bed + yc, abs=TABLE_TOLERANCE)


def test_sections_at_one_station_share_a_row():
    sections = [rectangle(100, 0.1), rectangle(100, 0.5), rectangle(0, 0)]
    result = solve({"cross_sections": sections, "flow_rate": 10.0, "regime": 0, "downstream_wsel": 2.0})
    for key in STEADY_KEYS:
        assert result[key][0] == result[key][1]


def test_key_order_and_number_notation():
    text = _velmora.solve_steady_json(
        json.dumps({"cross_sections": [rectangle(0, 0)], "flow_rate": 10.0, "regime": 0, "downstream_wsel": 2})
    )
    assert list(json.loads(text)) == STEADY_KEYS
    # Compact, integral values with a fraction part, shortest round-trip digits.
    assert text.startswith('{"wsel":[2.0],"critical_wsel":[')
    assert " " not in text
    assert '"area":[20.0]' in text and '"velocity":[0.5]' in text


def test_culvert_lists_present_exactly_with_culvert_stations():
    base = {"cross_sections": [rectangle(0, 0)], "flow_rate": 10.0, "regime": 0}
    assert list(solve({**base, "culvert_spans": [3.0]})) == STEADY_KEYS
    empty = solve({**base, "culvert_stations": []})
    assert list(empty) == STEADY_KEYS + CULVERT_KEYS
    assert all(empty[key] == [] for key in CULVERT_KEYS)
    # A culvert outside the reach keeps "" and 0 in every list.
    outside = solve({**base, "culvert_stations": [500.0]})
    assert outside["culvert_control_types"] == [""]
    assert all(outside[key] == [0.0] for key in CULVERT_KEYS[1:])


def test_empty_reach_ends_with_the_panic_exception():
    with pytest.raises(BaseException) as info:
        _velmora.solve_steady_json(json.dumps({"cross_sections": [], "flow_rate": 1.0, "regime": 0}))
    assert not isinstance(info.value, Exception)
    assert "no downstream node" in str(info.value)


@pytest.mark.parametrize(
    "text, message",
    [
        pytest.param("", "EOF while parsing a value at line 1 column 0", id="empty"),
        pytest.param('{"flow_rate": 1, "regime": 0}', "missing field `cross_sections` at line 1 column 29", id="missing"),
        pytest.param('{"cross_sections": [], "flow_rate": 1, "regime": 0} x', "trailing characters at line 1 column 53", id="trailing"),
    ],
)
def test_reading_errors(text, message):
    with pytest.raises(ValueError) as info:
        _velmora.solve_steady_json(text)
    assert str(info.value) == "Failed to parse SteadyInputs JSON: " + message


def test_spacing_no_memory_can_hold_raises_memory_error():
    doc = {"cross_sections": [rectangle(1e300, 0), rectangle(0, 0)], "flow_rate": 1.0, "regime": 0, "max_spacing": 1e-300}
    with pytest.raises(MemoryError):
        _velmora.solve_steady_json(json.dumps(doc))
    # The module is usable afterwards.
    assert solve({"cross_sections": [rectangle(0, 0)], "flow_rate": 1.0, "regime": 0, "downstream_wsel": 1.0})["wsel"] == [1.0]


# Bank flags of a section of eighteen points whose channel lies between the eighth and
# the eleventh.
OUTSIDE_THE_BANKS = [not 7 <= i <= 10 for i in range(18)]

# Two sections of a natural river 370 ft apart at 10,000 cfs. Just above its critical
# elevation (618.104 ft) the upstream section holds more energy than the balance asks,
# then less as its broad overbanks fill, then more again.
TWO_NATURAL_SECTIONS = [
    surveyed(
        6350,
        0,
        [0.0, 20.0, 108.2, 196.4, 284.6, 372.8, 461.0, 549.2, 557.2, 634.2, 642.2, 710.7, 779.1, 847.6, 916.1, 984.6, 1053.0, 1073.0],
        [629.8, 620.3, 615.8, 615.9, 616.5, 615.9, 617.6, 617.8, 609.5, 609.5, 617.8, 617.5, 616.1, 617.1, 617.1, 618.0, 620.3, 629.8],
        [0.061, 0.034, 0.096],
        OUTSIDE_THE_BANKS,
    ),
    surveyed(
        6720,
        0,
        [0.0, 20.0, 87.4, 154.7, 222.1, 289.5, 356.8, 424.2, 432.2, 506.6, 514.6, 562.5, 610.3, 658.1, 705.9, 753.7, 801.5, 821.5],
        [631.9, 622.4, 619.3, 618.9, 618.5, 619.3, 619.1, 619.9, 610.1, 610.1, 619.9, 619.4, 618.5, 618.3, 618.5, 618.9, 622.4, 631.9],
        [0.069, 0.036, 0.05],
        OUTSIDE_THE_BANKS,
    ),
]


@pytest.mark.parametrize(
    "downstream, upstream",
    [
        # The subcritical root where the residual rises through zero last, not the
        # critical elevation.
        pytest.param(620.56, 620.775, id="root-above-a-dip"),
        pytest.param(620.0, 620.259, id="lower-root-above-a-dip"),
        # Below the energy of the dip the section chokes: its critical elevation.
        pytest.param(619.0, None, id="choked"),
    ],
)
def test_step_finds_the_subcritical_root_past_a_dip(downstream, upstream):
    doc = {"cross_sections": TWO_NATURAL_SECTIONS, "flow_rate": 10000, "regime": 0, "downstream_wsel": downstream}
    out = solve(doc)
    if upstream is None:
        assert out["wsel"][1] == out["critical_wsel"][1]
    else:
        assert out["wsel"][1] == pytest.approx(upstream, abs=1e-3)
        assert out["froude"][1] < 0.8


@pytest.mark.parametrize(
    "spacing, same_as",
    [
        # 1,000 ft gaps: two intervals under 500 ft as under 600 ft, four under 250 ft
        # as under 300 ft, one under 1,000 ft as without a limit, although each gap and
        # spacing converted to metres may come out a hair above its multiple.
        pytest.param(500.0, 600.0, id="two-intervals"),
        pytest.param(250.0, 300.0, id="four-intervals"),
        pytest.param(1000.0, None, id="one-interval"),
    ],
)
def test_spacing_that_divides_the_gaps_keeps_their_count(spacing, same_as):
    sections = channel(150000.0, 1000.0, 0.001, width=100.0, units="USCustomary")
    doc = {"cross_sections": sections, "flow_rate": 500.0, "regime": 0, "downstream_wsel": 4.0}
    other = dict(doc) if same_as is None else {**doc, "max_spacing": same_as}
    assert solve({**doc, "max_spacing": spacing}) == solve(other)


@pytest.mark.parametrize(
    "run_units, other_units",
    [pytest.param("Metric", "USCustomary", id="feet-in-a-metric-run"), pytest.param("USCustomary", "Metric", id="metres-in-a-feet-run")],
)
def test_mixed_unit_reach_rows_match_their_own_sections(run_units, other_units):
    """Each section is matched to its row by its own station in metres: the middle
    section, given in the other unit system, reports its own bed + critical depth
    rather than the values of the upstream section."""
    run_scale = FT if run_units == "USCustomary" else 1.0
    other_scale = FT if other_units == "USCustomary" else 1.0
    sections = [
        rectangle(200, 0.4, units=run_units, scale=run_scale),
        rectangle(100, 0.2, units=other_units, scale=other_scale),
        rectangle(0, 0, units=run_units, scale=run_scale),
    ]
    q_si = 10.0
    result = solve({"cross_sections": sections, "flow_rate": q_si / (CFS if run_units == "USCustomary" else 1.0), "regime": 0})
    yc = ((q_si / 10) ** 2 / G) ** (1.0 / 3.0)
    for row, bed in enumerate([0.4, 0.2, 0.0]):
        assert result["critical_wsel"][row] * run_scale == pytest.approx(bed + yc, abs=TABLE_TOLERANCE)


def test_prismatic_channel_stays_at_normal_depth():
    """A uniform rectangle on a uniform slope, started at normal depth: every section
    of the subcritical profile lies at normal depth above its own bed."""
    q, n, s = 20.0, 0.03, 0.001
    sections = channel(2000, 100, s, n=n)
    result = solve(
        {"cross_sections": sections, "flow_rate": q, "regime": 0, "downstream_bc_type": 2, "downstream_bc_slope": s}
    )
    yn = normal_depth(q, 10, n, s)
    for section, wsel in zip(sections, result["wsel"]):
        assert wsel - section["y"][1] == pytest.approx(yn, abs=TABLE_TOLERANCE)
    for eg_slope in result["eg_slope"]:
        assert eg_slope == pytest.approx(s, rel=0.01)


def gvf_profile(q, width, n, slope, y_start, distances, substeps=200):
    """Depths of the gradually varied flow equation dy/dx = -(S0 - Sf) / (1 - Fr²),
    x measured upstream, by fourth-order Runge-Kutta from y_start at x = 0."""

    def dydx(y):
        area = width * y
        radius = area / (width + 2 * y)
        sf = (q * n) ** 2 / (area**2 * radius ** (4.0 / 3.0))
        fr2 = q**2 * width / (G * area**3)
        return -(slope - sf) / (1 - fr2)

    depths, y, x = [y_start], y_start, 0.0
    for target in distances[1:]:
        h = (target - x) / substeps
        for _ in range(substeps):
            k1 = dydx(y)
            k2 = dydx(y + 0.5 * h * k1)
            k3 = dydx(y + 0.5 * h * k2)
            k4 = dydx(y + h * k3)
            y += h / 6 * (k1 + 2 * k2 + 2 * k3 + k4)
        x = target
        depths.append(y)
    return depths


def test_m1_backwater_curve_follows_the_gvf_equation():
    """Behind a raised downstream level (1.5 m above normal depth) the surface falls
    off upstream towards normal depth. Without eddy losses the standard step is a
    discretisation of the same energy balance; over 50 m steps and 10 cm table levels
    the two agree to a few millimetres."""
    q, n, s = 20.0, 0.03, 0.001
    sections = channel(3000, 50, s, n=n)
    yn = normal_depth(q, 10, n, s)
    result = solve(
        {
            "cross_sections": sections,
            "flow_rate": q,
            "regime": 0,
            "downstream_wsel": yn + 1.5,
            "coeff_contraction": 0.0,
            "coeff_expansion": 0.0,
        }
    )
    distances = [sec["station"] for sec in reversed(sections)]
    expected = gvf_profile(q, 10, n, s, yn + 1.5, distances)
    depths = [w - sec["y"][1] for w, sec in zip(result["wsel"], sections)]
    for got, want in zip(reversed(depths), expected):
        assert got == pytest.approx(want, abs=5e-3)
    # An M1 curve: deeper than normal everywhere, falling monotonically upstream.
    assert all(yn < d for d in depths)
    assert all(a < b for a, b in zip(depths, depths[1:]))


def test_us_and_metric_runs_agree_after_conversion():
    q, n, s = 20.0, 0.03, 0.002
    metric = channel(1000, 100, s, n=n)
    feet = [rectangle(sec["station"], sec["y"][1], n=n, units="USCustomary", scale=FT) for sec in metric]
    common = {"regime": 2, "downstream_wsel": 1.8, "upstream_bc_type": 1, "max_spacing": 40.0}
    m = solve({**common, "cross_sections": metric, "flow_rate": q})
    u = solve({**common, "cross_sections": feet, "flow_rate": q / CFS, "downstream_wsel": 1.8 / FT, "max_spacing": 40.0 / FT})
    scale = {"wsel": FT, "critical_wsel": FT, "velocity": FT, "area": FT * FT, "top_width": FT, "froude": 1, "eg_slope": 1}
    for key, factor in scale.items():
        for a, b in zip(m[key], u[key]):
            # The feet sections come back to metres through one product each: the
            # searches then stop at neighbouring doubles of the same solution.
            assert b * factor == pytest.approx(a, rel=1e-6, abs=1e-9), key


def specific_force(q, width, y):
    """Momentum function of a rectangle per unit weight: Q² / (g b y) + b y² / 2."""
    return q**2 / (G * width * y) + width * y * y / 2


def test_mixed_regime_through_a_hydraulic_jump():
    """A steep reach (supercritical) runs onto a mild one (subcritical): the mixed
    profile is supercritical above the jump and subcritical below it, and each row
    carries the value of greater specific force of the two sweeps."""
    q, n, width = 30.0, 0.015, 10.0
    # Beds: 0.0002 × station below 2000 m, rising 1 in 50 above it.
    steep = [rectangle(3000 - i * 100, 0.4 + (10 - i) * 100 * 0.02, n=n, width=width) for i in range(0, 11)]
    mild = [rectangle(2000 - i * 100, (20 - i) * 100 * 0.0002, n=n, width=width) for i in range(1, 21)]
    sections = steep + mild
    common = {"cross_sections": sections, "flow_rate": q, "downstream_bc_type": 2, "downstream_bc_slope": 0.0002, "upstream_bc_type": 1}
    mixed, sub, sup = (solve({**common, "regime": r}) for r in (2, 0, 1))
    froude = mixed["froude"]
    # The first row starts at critical depth (Froude 1 within the search tolerance).
    jump = next(i for i, f in enumerate(froude) if i > 0 and f < 1)
    assert all(f > 1 for f in froude[1:jump]) and all(f < 1 for f in froude[jump:])
    # The mild reach's depth exceeds the sequent depth y1 (sqrt(1 + 8 Fr1²) - 1) / 2 of
    # the steep reach's flow, so the jump is pushed up to the foot of the steep reach.
    y1 = mixed["wsel"][jump - 1] - sections[jump - 1]["y"][1]
    sequent = y1 * (math.sqrt(1 + 8 * froude[jump - 1] ** 2) - 1) / 2
    assert jump == 10
    assert mixed["wsel"][jump] - sections[jump]["y"][1] > sequent
    for i, sec in enumerate(sections):
        bed = sec["y"][1]
        m_sub = specific_force(q, width, sub["wsel"][i] - bed)
        m_sup = specific_force(q, width, sup["wsel"][i] - bed)
        chosen = sub["wsel"][i] if m_sub >= m_sup else sup["wsel"][i]
        assert mixed["wsel"][i] == chosen
