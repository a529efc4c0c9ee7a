"""Small documents with huge counts: each call ends quickly, with a result or with
MemoryError, and never takes the interpreter down. Each runs in a child interpreter
with a time limit, so that a regression kills the child, not the test run."""

import json
import subprocess
import sys
import textwrap

import pytest

import _velmora
from documents import rectangle

# A child that exits 0 after printing the outcome ("result" or the exception's type)
# and the seconds the call took.
CHILD = textwrap.dedent(
    """
    import contextlib, io, sys, time, _velmora
    function, text = sys.argv[1], sys.stdin.read()
    start = time.perf_counter()
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            getattr(_velmora, function)(text)
        outcome = "result"
    except MemoryError:
        outcome = "MemoryError"
    print(outcome, time.perf_counter() - start)
    """
)

# Each call here must end within this, even on a loaded machine; the counts below
# took minutes or were killed by the operating system before they were planned.
TIME_LIMIT_S = 10

BOX = {
    "shape_type": 1, "inlet_type": 10, "span": 4, "rise": 4, "roughness_n": 0.013, "length": 100,
    "entrance_loss_coeff": 0.5, "exit_loss_coeff": 1, "z_down": 100, "z_up": 100.5, "tw_wsel": 100,
    "units": "USCustomary", "q_values": [50],
}
BRIDGE = {
    "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "tw_wsel": 2, "num_piers": 2, "pier_width": 1,
    "units": "Metric", "q_values": [20],
}
CULVERT = "compute_culvert_rating_curve_json"
BRIDGE_RATING = "compute_bridge_rating_curve_json"


def outcome(function, document):
    """The child's outcome and the seconds its call took."""
    done = subprocess.run(
        [sys.executable, "-c", CHILD, function],
        input=json.dumps(document), capture_output=True, text=True, timeout=TIME_LIMIT_S,
    )
    assert done.returncode == 0, done.stderr
    result, seconds = done.stdout.split()
    return result, float(seconds)


@pytest.mark.parametrize(
    "function, document, expected",
    [
        # Two lists of a few hundred bytes per barrel: 50 million barrels ask for some
        # 26 GB and 2^31 - 1 for over a terabyte, more than any machine this runs on.
        pytest.param(CULVERT, {**BOX, "num_barrels": 50_000_000}, "MemoryError", id="tens-of-millions-of-barrels"),
        pytest.param(CULVERT, {**BOX, "num_barrels": 2**31 - 1}, "MemoryError", id="largest-barrel-count"),
        # A road without a length is as long as the barrels are wide, summed barrel by
        # barrel: the records are planned before that sum, not after 2^31 additions.
        pytest.param(CULVERT, {**BOX, "num_barrels": 2**31 - 1, "crest_elev": 104}, "MemoryError",
                     id="largest-barrel-count-under-a-road"),
        # Identical barrels are solved once per trial headwater: ten thousand took many
        # seconds when each was solved on its own.
        pytest.param(CULVERT, {**BOX, "num_barrels": 10_000}, "result", id="ten-thousand-barrels"),
        # Two face tables of 300 million levels, 72 bytes each: 43 GB.
        pytest.param(BRIDGE_RATING, {**BRIDGE, "num_slices": 300_000_000}, "MemoryError", id="hundreds-of-millions-of-slices"),
        pytest.param(BRIDGE_RATING, {**BRIDGE, "num_slices": 2**64 - 1}, "MemoryError", id="largest-slice-count"),
        # Evenly spaced piers are counted by bisection, not one by one at every trial.
        pytest.param(BRIDGE_RATING, {**BRIDGE, "num_piers": 2**31 - 1}, "result", id="largest-pier-count"),
    ],
)
def test_huge_counts_end_quickly(function, document, expected):
    if not hasattr(_velmora, function):
        pytest.skip(f"{function} is not registered in this build of the module")
    assert outcome(function, document)[0] == expected


# Five sections with 100 million slices: tables of 6.4 GB each (64 bytes a row), 33 GB
# for a steady reach, 66 GB for an unsteady run with its steady start run. Each run is
# planned whole before anything is built; each used to build tables for half a minute,
# each table planned alone, before a later plan refused the reach or the grid. Of a
# junction's three steady runs the first, the same five sections below the junction,
# is refused before any work.
SECTIONS = [rectangle(s, 0, width=9, wall=9, n=None) for s in (40, 30, 20, 10, 0)]
STEADY_HUGE = {"cross_sections": SECTIONS, "flow_rate": 1, "regime": 0, "downstream_wsel": 1,
               "num_slices": 100_000_000}
JUNCTION_HUGE = {
    **STEADY_HUGE, "cross_sections": [rectangle(s, 0, width=9, wall=9, n=None) for s in (60, 50)] + SECTIONS,
    "tributary_cross_sections": SECTIONS[:2], "tributary_flow_rate": 1, "junction_main_station": 40,
}
UNSTEADY_HUGE = {
    "cross_sections": SECTIONS, "initial_wsel": [1], "initial_q": [1] * 5, "dt": 1, "num_steps": 1,
    "upstream_q_hydrograph": [1], "downstream_wsel_hydrograph": [1], "num_slices": 100_000_000,
}


@pytest.mark.parametrize(
    "function, document",
    [
        pytest.param("solve_steady_json", STEADY_HUGE, id="steady"),
        pytest.param("solve_steady_json", JUNCTION_HUGE, id="junction"),
        pytest.param("solve_unsteady_json", UNSTEADY_HUGE, id="unsteady"),
    ],
)
def test_an_impossible_reach_is_refused_at_once(function, document):
    result, seconds = outcome(function, document)
    assert result == "MemoryError"
    assert seconds < 1.0


def test_an_invert_at_two_to_the_53_ends_within_the_budget():
    # An invert at 2^53 m under a deck at 5 m: the balance over a tailwater there
    # stepped towards its closing by 0.1 m, a step lost in rounding at that level, and
    # never ended (killed after 150 s). The bridge rating budget: 1 s plus 20 ms per
    # element of the document.
    for low in range(5):
        for high in range(2):
            document = {**BRIDGE, "z_down": 2.0**53, "q_values": [0, 20, 200], "low_flow_method": low,
                        "high_flow_method": high}
            result, seconds = outcome(BRIDGE_RATING, document)
            assert result == "result"
            assert seconds < 1.0, (low, high, seconds)
