"""solve_unsteady_json end to end: routing in prismatic rectangular channels checked
against Manning's normal depth and the kinematic wave, boundary values, the step
lines on standard output, the Courant estimate, structure series and failures."""
import contextlib
import io
import json
import math
import os
import re
import subprocess
import sys
import textwrap

import pytest

import _velmora
from documents import CFS, FT, G, UNSTEADY_KEYS, channel, normal_depth, normal_depth_ft, rectangle, volume_imbalance
from documents import unsteady_document as document

PANIC = BaseException  # the module's panic exception derives from BaseException only


def solve(doc):
    return json.loads(_velmora.solve_unsteady_json(json.dumps(doc)))


def panic_message(doc):
    with pytest.raises(BaseException) as info:
        _velmora.solve_unsteady_json(json.dumps(doc))
    assert not isinstance(info.value, Exception)
    return str(info.value)


# A 100 ft wide rectangle on slope 0.001 with n 0.045 carries 250 cfs at about 1.69 ft
# and 500 cfs at about 2.56 ft (Manning, SI form Q = A R^(2/3) S^(1/2) / n).
WIDTH, SLOPE, N = 100.0, 0.001, 0.045
US = "USCustomary"


def uniform_reach(length, q, steps, dt=60.0, **extra):
    sections = channel(length, 1000.0, SLOPE, width=WIDTH, units=US, n=N)
    return document(sections, q, [normal_depth_ft(q if not isinstance(q, list) else q[0], WIDTH, N, SLOPE)] * steps,
                    dt, steps, **extra)


def test_constant_inflow_over_uniform_start_stays_steady(capfd):
    y = normal_depth_ft(250.0, WIDTH, N, SLOPE)
    result = solve(uniform_reach(10000.0, 250.0, 60))
    capfd.readouterr()
    beds = [SLOPE * s for s in range(10000, -1, -1000)]
    assert len(result["wsel"]) == 60
    for row_h, row_q in zip(result["wsel"], result["q"]):
        for h, bed in zip(row_h, beds):
            # The table's conveyance is interpolated between levels 0.1 ft apart: the
            # engine's normal depth differs from the exact one by well under 0.01 ft.
            assert h - bed == pytest.approx(y, abs=0.01)
        for q in row_q:
            assert q == pytest.approx(250.0, abs=0.25)
    # Nothing drifts: the last row equals the first to a thousandth of a foot.
    for a, b in zip(result["wsel"][0], result["wsel"][-1]):
        assert b == pytest.approx(a, abs=1e-3)


def test_step_change_in_inflow_settles_to_the_new_uniform_flow(capfd):
    y500 = normal_depth_ft(500.0, WIDTH, N, SLOPE)
    doc = uniform_reach(10000.0, 250.0, 400)
    doc["upstream_q_hydrograph"] = [500.0] * 400
    doc["downstream_wsel_hydrograph"] = [y500] * 400
    result = solve(doc)
    capfd.readouterr()
    beds = [SLOPE * s for s in range(10000, -1, -1000)]
    for h, bed in zip(result["wsel"][-1], beds):
        assert h - bed == pytest.approx(y500, abs=0.01)
    for q in result["q"][-1]:
        assert q == pytest.approx(500.0, abs=0.5)
    v = result["velocity"][-1][5]
    assert v == pytest.approx(500.0 / (WIDTH * y500), rel=1e-2)


def test_boundary_values_are_the_hydrographs_exactly(capfd):
    # Metric: the reported numbers are the given ones, bit for bit.
    sections = channel(3000.0, 1000.0, 0.001, width=30.0, units="Metric", n=0.035)
    flows = [10.0, 12.5, 15.0, 13.25, 11.0]
    stages = [1.1, 1.2, 1.3, 1.25, 1.15]
    result = solve(document(sections, flows, stages, 30.0))
    capfd.readouterr()
    assert [row[0] for row in result["q"]] == flows
    assert [row[-1] for row in result["wsel"]] == stages
    # US: converted to SI and back, which Python's doubles reproduce.
    sections = channel(3000.0, 1000.0, SLOPE, width=WIDTH, units=US, n=N)
    flows = [250.0, 260.1, 270.3]
    stages = [1.7, 1.71, 1.73]
    result = solve(document(sections, flows, stages, 30.0))
    capfd.readouterr()
    assert [row[0] for row in result["q"]] == [q * CFS / CFS for q in flows]
    assert [row[-1] for row in result["wsel"]] == [h * FT / FT for h in stages]


def test_a_stage_below_the_bed_floor_is_raised_to_it(capfd):
    """0.001 m³/s in a 30 m rectangle pass critical depth 0.0005 m, below the floor."""
    sections = channel(2000.0, 1000.0, 0.001, width=30.0, units="Metric", n=0.035)
    result = solve(document(sections, [0.001, 0.001], [-3.0, -3.0], 30.0))
    capfd.readouterr()
    assert [row[-1] for row in result["wsel"]] == [0.05, 0.05]


def test_a_stage_below_critical_depth_acts_as_critical_depth(capfd):
    """10 m³/s into a 30 m rectangle on the bed 0 against a stage of -3 m: each step the
    last section passes the critical discharge of its depth, q(d) = b g^½ d^(3/2), on the
    line through the depth d0 it held at the step's start with the slope of a 1 mm
    difference, q(d0) + (q(d0 + 0.001) - q(d0)) / 0.001 (d - d0); the run settles where the steady profile starts, at the critical depth of the
    inflow, (q² / g b²)^(1/3) = 0.2246 m, with the inflow leaving the reach."""
    sections = channel(2000.0, 1000.0, 0.001, width=30.0, units="Metric", n=0.035)
    result = solve(document(sections, [10.0] * 300, [-3.0] * 300, 30.0))
    capfd.readouterr()

    def critical(d):
        return 30.0 * math.sqrt(G) * d**1.5

    for before, after, q in zip(result["wsel"], result["wsel"][1:], result["q"][1:]):
        d0, d = before[-1], after[-1]
        assert q[-1] == pytest.approx(critical(d0) + (critical(d0 + 0.001) - critical(d0)) / 0.001 * (d - d0), rel=1e-6)
    assert result["wsel"][-1][-1] == pytest.approx((10.0**2 / (G * 30.0**2)) ** (1 / 3), rel=1e-5)
    assert result["q"][-1][-1] == pytest.approx(10.0, rel=1e-5)


def test_a_sudden_rise_against_a_low_stage_leaves_the_reach_as_it_comes_in(capfd):
    """20 -> 120 m³/s into a 200-m reach of three rectangles 10 m wide (slope 0.0005, n
    0.03) against the normal depth of 20 m³/s, 2.078 m, with steps of a minute: the
    outlet passes critical depth, (12² / g)^(1/3) = 2.449 m, and from the sixth step every
    section carries the 120 m³/s that comes in (within 0.2 m³/s). With the critical depth held at the
    discharge of the step's start, the outflow alternated from step to step and grew:
    140, 91, 153, 78, ... 184 m³/s after nine steps."""
    sections = channel(200.0, 100.0, 0.0005, width=10.0, units="Metric", n=0.03)
    d0 = normal_depth(20.0, 10.0, 0.03, 0.0005)
    assert d0 == pytest.approx(2.078, abs=1e-3)
    result = solve(document(sections, [120.0] * 12, [d0] * 12, 60.0, initial_q=[20.0] * 3))
    capfd.readouterr()
    for q, h in zip(result["q"][5:], result["wsel"][5:]):
        assert q == pytest.approx([120.0] * 3, abs=0.2)
        assert h[-1] == pytest.approx((12.0**2 / G) ** (1 / 3), abs=2e-3)


STEP_LINE = re.compile(r"^Step (\d+): densified (WSEL \(ft\) =|Q \(cfs\)    =) \[(.*)\]$")


def small_run(steps=7):
    """Three grid nodes (two metric sections 30 m apart, 15 m spacing), 5 m³/s against a
    stage of 1 m, `steps` steps."""
    sections = [rectangle(30.0, 0.03, 10.0, "Metric", n=0.035), rectangle(0.0, 0.0, 10.0, "Metric", n=0.035)]
    return document(sections, [5.0] * steps, [1.0] * steps, 10.0)


def test_step_lines_on_standard_output(capfd):
    result = solve(small_run())
    out = capfd.readouterr().out.splitlines()
    assert len(out) == 10  # steps 0 to 4, two lines each
    for k, line in enumerate(out):
        m = STEP_LINE.match(line)
        assert m, line
        assert int(m.group(1)) == k // 2
        assert m.group(2).startswith("WSEL" if k % 2 == 0 else "Q")
        values = [float(v) for v in m.group(3).split(", ")]
        assert len(values) == 3
        step = k // 2
        if k % 2 == 0:
            # Feet also in a metric run: the last node holds the stage, 1 m.
            assert m.group(3).split(", ")[2] == repr(1.0 / FT)
            assert values[0] == pytest.approx(result["wsel"][step][0] / FT)
        else:
            assert m.group(3).split(", ")[0] == repr(5.0 / CFS)


@pytest.mark.parametrize("spacing, nodes", [(500.0, 301), (1000.0, 151), (999.0, 301)])
def test_spacing_that_divides_the_gaps_keeps_their_count(capfd, spacing, nodes):
    # 151 sections 1,000 ft apart: an exact multiple keeps its whole count of
    # intervals, although each gap and spacing converted to metres may come out a hair
    # above it.
    solve(uniform_reach(150000.0, 250.0, 1, max_spacing=spacing))
    first = capfd.readouterr().out.splitlines()[0]
    m = STEP_LINE.match(first)
    assert m, first
    assert len(m.group(3).split(", ")) == nodes


def test_step_lines_keep_their_place_among_python_prints():
    doc = json.dumps(small_run(steps=2))
    script = (
        "import sys, _velmora\n"
        "print('before')\n"
        f"_velmora.solve_unsteady_json({doc!r})\n"
        "print('after')\n"
    )
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    out = subprocess.run([sys.executable, "-c", script], stdout=subprocess.PIPE, env=env, check=True).stdout
    lines = out.decode().splitlines()
    assert lines[0] == "before"
    assert [l.split(":")[0] for l in lines[1:5]] == ["Step 0", "Step 0", "Step 1", "Step 1"]
    assert lines[5] == "after"
    assert len(lines) == 6


def test_step_lines_follow_redirect_stdout_and_never_reach_the_descriptor(capfd):
    text = json.dumps(small_run())
    captured = io.StringIO()
    with contextlib.redirect_stdout(captured):
        _velmora.solve_unsteady_json(text)
    lines = captured.getvalue().splitlines()
    assert [STEP_LINE.match(l).group(1) for l in lines] == [str(k // 2) for k in range(10)]
    assert capfd.readouterr().out == ""


class FailingStream:
    """Takes two lines, then fails as a full disk would."""

    def __init__(self):
        self.lines = []

    def write(self, text):
        if len(self.lines) == 2:
            raise OSError(28, "No space left on device")
        self.lines.append(text)
        return len(text)


def test_a_failing_write_ends_the_call_with_its_exception():
    text = json.dumps(small_run())
    stream = FailingStream()
    with contextlib.redirect_stdout(stream):
        with pytest.raises(OSError) as info:
            _velmora.solve_unsteady_json(text)
    assert info.value.errno == 28
    assert [l.split(":")[0] for l in stream.lines] == ["Step 0", "Step 0"]
    # Nothing of the ended call remains: the next call runs as usual.
    with contextlib.redirect_stdout(io.StringIO()):
        assert json.loads(_velmora.solve_unsteady_json(text))["wsel"]


@pytest.mark.parametrize("remove", [pytest.param(False, id="stdout-None"), pytest.param(True, id="no-stdout")])
def test_without_sys_stdout_the_lines_are_dropped(monkeypatch, capfd, remove):
    text = json.dumps(small_run())
    with contextlib.redirect_stdout(io.StringIO()):
        expected = _velmora.solve_unsteady_json(text)
    if remove:
        monkeypatch.delattr(sys, "stdout")
    else:
        monkeypatch.setattr(sys, "stdout", None)
    assert _velmora.solve_unsteady_json(text) == expected
    monkeypatch.undo()
    assert capfd.readouterr().out == ""


# A host that reads its own standard output through a pipe, from a thread of the same
# process, as notebook kernels do. 3,000 grid nodes make lines of about 60 kB, ten
# times a pipe's buffer in all: written past the interpreter, they would block with the
# interpreter lock held and the reading thread could never empty the pipe.
PIPE_HOST = textwrap.dedent(
    """
    import json, os, sys, threading, _velmora
    text = sys.stdin.read()
    r, w = os.pipe()
    os.dup2(w, 1)
    os.close(w)
    sys.stdout = open(1, "w", closefd=False)
    chunks = []

    def drain():
        while data := os.read(r, 1 << 16):
            chunks.append(data)

    reader = threading.Thread(target=drain)
    reader.start()
    result = json.loads(_velmora.solve_unsteady_json(text))
    sys.stdout.flush()
    os.close(1)
    reader.join()
    lines = b"".join(chunks).decode().splitlines()
    sys.stderr.write(json.dumps({"lines": lines, "rows": len(result["wsel"])}))
    """
)


def test_a_pipe_drained_by_a_thread_of_the_same_process_does_not_block_the_run():
    sections = [rectangle(2999.0, 3.0, 10.0, "Metric", n=0.035), rectangle(0.0, 0.0, 10.0, "Metric", n=0.035)]
    doc = document(sections, [5.0] * 5, [1.0] * 5, 10.0, max_spacing=1.0)  # 3,000 nodes
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    done = subprocess.run([sys.executable, "-c", PIPE_HOST], input=json.dumps(doc), capture_output=True,
                          text=True, env=env, timeout=60)
    assert done.returncode == 0, done.stderr
    report = json.loads(done.stderr)
    assert report["rows"] == 5
    lines = report["lines"]
    assert len(lines) == 10
    for k, line in enumerate(lines):
        m = STEP_LINE.match(line)
        assert m and int(m.group(1)) == k // 2
        assert len(m.group(3).split(", ")) == 3000


def test_courant_estimate_worked_by_hand(capfd):
    # Uniform 250 cfs: every node has depth y and velocity V. Sections 1000 ft apart
    # with a 600 ft limit get one node between them (ceil(1000 / 600) = 2): spacing
    # 500 ft. A limit of exactly 500 ft would not do: in metres the gaps divide by it
    # to a hair above 2 for some stations, and ceil makes those 3.
    # c = sqrt(g A / T) + Q / A = sqrt(g y) + V; Courant dt c / dx, recommended 5 dx / c.
    y = normal_depth(250.0 * CFS, WIDTH * FT, N, SLOPE)
    v = 250.0 * CFS / (WIDTH * FT * y)
    c = math.sqrt(G * y) + v
    dx = 500.0 * FT
    doc = uniform_reach(5000.0, 250.0, 2, dt=20.0, max_spacing=600.0)
    result = solve(doc)
    capfd.readouterr()
    assert result["max_courant"] == pytest.approx(20.0 * c / dx, rel=2e-3)
    assert result["recommended_dt"] == pytest.approx(5.0 * dx / c, rel=2e-3)


def test_a_single_section_has_no_courant_estimate(capfd):
    doc = document([rectangle(0.0, 0.0, 10.0, "Metric", n=0.035)], [1.0], [1.0], 10.0)
    result = solve(doc)
    capfd.readouterr()
    assert result["max_courant"] is None and result["recommended_dt"] is None
    assert len(result["wsel"]) == 1  # the step is skipped, its row is written


def test_no_sections_and_no_steps_give_empty_lists():
    doc = {"cross_sections": [], "initial_wsel": [], "initial_q": [], "dt": 1.0, "num_steps": 0,
           "upstream_q_hydrograph": [], "downstream_wsel_hydrograph": []}
    assert _velmora.solve_unsteady_json(json.dumps(doc)) == (
        '{"wsel":[],"q":[],"velocity":[],"max_courant":null,"recommended_dt":null}')


CULVERT_KEYS = ["culvert_control_types", "culvert_wsel_inlet", "culvert_wsel_outlet", "culvert_q_barrels",
                "culvert_q_weirs", "culvert_barrel_depths", "culvert_barrel_velocities", "culvert_barrel_froude"]
BRIDGE_KEYS = ["bridge_flow_regimes", "bridge_wsel_upstream", "bridge_wsel_downstream", "bridge_head_losses"]


@pytest.mark.parametrize(
    "structures, keys",
    [
        pytest.param({}, UNSTEADY_KEYS, id="none"),
        pytest.param({"culvert_stations": [2500.0], "culvert_spans": [6.0], "culvert_rises": [4.0]},
                     UNSTEADY_KEYS + CULVERT_KEYS, id="culvert"),
        pytest.param({"culvert_stations": [9000.0]}, UNSTEADY_KEYS, id="culvert-outside-the-reach"),
        pytest.param({"bridge_stations": [2500.0], "bridge_low_chords": [10.0], "bridge_high_chords": [12.0]},
                     UNSTEADY_KEYS + BRIDGE_KEYS, id="bridge"),
        pytest.param({"culvert_stations": [2500.0, 9000.0], "bridge_stations": [1500.0],
                      "bridge_low_chords": [10.0], "bridge_high_chords": [12.0]},
                     UNSTEADY_KEYS + CULVERT_KEYS + BRIDGE_KEYS, id="both"),
    ],
)
def test_structure_series_exist_exactly_when_a_structure_is_placed(capfd, structures, keys):
    doc = uniform_reach(5000.0, 250.0, 4, **structures)
    result = solve(doc)
    capfd.readouterr()
    assert list(result) == keys
    for key in keys[5:]:
        assert len(result[key]) == 4  # one row per successful step
    if "culvert_control_types" in result:
        rows = result["culvert_control_types"]
        assert all(r[0] in ("inlet", "outlet", "overtopping") for r in rows)
        if len(structures["culvert_stations"]) == 2:
            assert all(r[1] == "" for r in rows)  # listed, not placed
            assert all(r[1] == 0.0 for r in result["culvert_q_barrels"])


def test_skipped_steps_add_no_structure_rows(capfd):
    # Two sections at one station give a cell without length: every step is skipped.
    sections = [rectangle(2000.0, 2.0, WIDTH, US), rectangle(2000.0, 2.0, WIDTH, US), rectangle(0.0, 0.0, WIDTH, US)]
    doc = document(sections, 250.0, [1.7] * 3, 60.0, 3, max_spacing=0.0, culvert_stations=[1000.0])
    result = solve(doc)
    capfd.readouterr()
    assert result["culvert_control_types"] == []
    assert len(result["wsel"]) == 3
    assert result["wsel"][0] == result["wsel"][2]


@pytest.mark.parametrize(
    "edit, message",
    [
        pytest.param({"upstream_q_hydrograph": [250.0, 250.0]},
                     "upstream_q_hydrograph has no value for time step 2 (it holds 2)", id="discharges"),
        pytest.param({"downstream_wsel_hydrograph": [1.7]},
                     "downstream_wsel_hydrograph has no value for time step 1 (it holds 1)", id="stages"),
        pytest.param({"upstream_q_hydrograph": [250.0], "downstream_wsel_hydrograph": [1.7]},
                     "upstream_q_hydrograph has no value for time step 1 (it holds 1)", id="both-discharges-first"),
        pytest.param({"initial_q": [250.0]}, "initial_q has no value for cross-section 1 (it holds 1)",
                     id="initial-q"),
        pytest.param({"initial_wsel": []},
                     "initial_wsel is empty: no start water surface for cross-section 0", id="no-start-run"),
    ],
)
def test_broken_invariants(capfd, edit, message):
    doc = uniform_reach(2000.0, 250.0, 3)
    doc.update(edit)
    assert panic_message(doc) == message
    capfd.readouterr()


def test_an_empty_grid_with_steps_to_run_is_a_broken_invariant():
    doc = {"cross_sections": [], "initial_wsel": [], "initial_q": [], "dt": 1.0, "num_steps": 1,
           "upstream_q_hydrograph": [1.0], "downstream_wsel_hydrograph": [1.0]}
    assert panic_message(doc) == "the unsteady reach grid has no nodes to step"


def test_a_spacing_limit_too_small_for_memory_raises_memory_error():
    doc = uniform_reach(2000.0, 250.0, 1, max_spacing=1e-300)
    with pytest.raises(MemoryError):
        _velmora.solve_unsteady_json(json.dumps(doc))


def test_mixed_unit_reach_matches_the_same_reach_in_one_unit_system(capfd):
    # The middle section given in metres in a US run: it is found at its own station,
    # so its rows are those of the all-US reach (to the conversion's round-off).
    us = channel(2000.0, 1000.0, SLOPE, width=WIDTH, units=US, n=N)
    mixed = [dict(s) for s in us]
    mid = mixed[1]
    mixed[1] = rectangle(1000.0 * FT, mid["y"][1] * FT, WIDTH * FT, "Metric", wall=10.0 * FT, n=N)
    y = normal_depth_ft(250.0, WIDTH, N, SLOPE)
    a = solve(document(us, 250.0, [y] * 3, 60.0, 3))
    b = solve(document(mixed, 250.0, [y] * 3, 60.0, 3))
    capfd.readouterr()
    for key in ("wsel", "q", "velocity"):
        for row_a, row_b in zip(a[key], b[key]):
            assert row_b == pytest.approx(row_a, rel=1e-9, abs=1e-9)


def flood_document():
    """150,000 ft of a 100 ft rectangle (slope 0.001, n 0.045) carrying 250 cfs at normal
    depth, sections every 1,000 ft densified to 500 ft (a 600 ft limit: one node per
    gap), 1,500 steps of 20 s, and a cosine pulse of 3 h that doubles the inflow at
    its crest (1.5 h)."""
    sections = channel(150000.0, 1000.0, SLOPE, width=WIDTH, units=US, n=N)
    dt, steps, period = 20.0, 1500, 10800.0
    flows = [250.0 + 125.0 * (1.0 - math.cos(2.0 * math.pi * min((s + 1) * dt, period) / period))
             for s in range(steps)]
    y = normal_depth_ft(250.0, WIDTH, N, SLOPE)
    doc = document(sections, flows, [y] * steps, dt, steps, max_spacing=600.0)
    doc["initial_q"] = [250.0] * len(sections)
    return doc, dt, period


def kinematic_celerity_fps(q_cfs):
    """dQ/dA of the Manning rectangle at discharge q: with Q ∝ A R^(2/3),
    dQ/dA = (Q / A) (5/3 - (4/3) y / (B + 2y)); 5/3 V for a wide channel."""
    y = normal_depth_ft(q_cfs, WIDTH, N, SLOPE)
    v = q_cfs / (WIDTH * y)
    return v * (5.0 / 3.0 - (4.0 / 3.0) * y / (WIDTH + 2.0 * y))


def test_flood_pulse_conserves_volume_and_travels_at_the_kinematic_speed(capfd):
    """Volume: in a rectangle the top width is constant and the area linear in the
    water surface, so the box scheme's continuity rows balance the trapezoid storage of
    its 500 ft grid against the theta-weighted boundary discharges up to solver
    round-off (no increment limit or guard acts on this gentle pulse). We sample the
    storage at the 1,000 ft sections only, which misses the surface's curvature between
    them, a few times 1e-7 of the pulse volume here; 1e-5 of it leaves room for that and
    catches any real loss or gain of water (a lost or double-counted cell would be
    about 1e-2).

    Travel: a flood peak moves at about the kinematic wave speed dQ/dA of its
    discharge, 5/3 V in a wide channel. The peak also attenuates by diffusion, and an
    attenuating peak travels somewhat slower than the kinematic speed of its own
    discharge; theta = 0.85 adds a little numerical damping. We accept 15 % below to 5 %
    above the kinematic speed at the mean of the two peaks, and require the peak to fall
    from section to section."""
    doc, dt, period = flood_document()
    result = solve(doc)
    capfd.readouterr()
    q, h = result["q"], result["wsel"]
    theta = 0.85
    stations = [1000.0 * k for k in range(150, -1, -1)]
    pulse_volume = 125.0 * period  # mean excess of the cosine pulse times its length, ft³
    imbalance = volume_imbalance(q, h, stations, lambda i, z: WIDTH, dt, theta)
    assert abs(imbalance) < 1e-5 * pulse_volume

    def peak(distance_ft):  # (discharge, time) of the largest discharge at that section
        col = round(distance_ft / 1000.0)
        step = max(range(len(q)), key=lambda s: q[s][col])
        return q[step][col], (step + 1) * dt

    (q20, t20), (q40, t40), (q60, t60) = peak(20000.0), peak(40000.0), peak(60000.0)
    assert 500.0 > q20 > q40 > q60 > 250.0
    for (qa, ta), (qb, tb) in (((q20, t20), (q40, t40)), ((q40, t40), (q60, t60))):
        speed = 20000.0 / (tb - ta)
        c = kinematic_celerity_fps(0.5 * (qa + qb))
        assert 0.85 * c < speed < 1.05 * c
