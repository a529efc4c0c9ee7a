"""The programs in examples/ run as a user runs them: each prints its table and, when
matplotlib is installed, saves its plot; without matplotlib it says where the plot would
have gone and how to get it, and still succeeds. Both ways are run: without matplotlib in
a child interpreter that cannot import it, with it where it is installed (scripts/test
installs it; in CI its absence fails the tests that need it)."""

import importlib.util
import itertools
import math
import os
import subprocess
import sys

import pytest

from documents import EXAMPLES, normal_depth
from documents import load_example as load

HAVE_MATPLOTLIB = importlib.util.find_spec("matplotlib") is not None
SCRIPTS = ["bridge_rating", "culvert_rating", "steady_profile", "unsteady_flood"]
# Runs an example as `python3 examples/NAME.py` does, with or without matplotlib.
RUNNER = """
import runpy, sys
script, hide = sys.argv[1], sys.argv[2] == "hide"
if hide:
    sys.modules["matplotlib"] = None  # import matplotlib raises ImportError
sys.path.insert(0, script.rsplit("/", 1)[0])
sys.argv = [script]
runpy.run_path(script, run_name="__main__")
"""


def need_matplotlib():
    """Skips without matplotlib, except in CI (CI=true), where scripts/test installs it:
    there a missing matplotlib would hide every plot from the tests."""
    if HAVE_MATPLOTLIB:
        return
    if os.environ.get("CI") == "true":
        pytest.fail("matplotlib is missing in CI: scripts/test installs it with the Python tools")
    pytest.skip("matplotlib is not installed")


def run_main(name, tmp_path, capsys):
    """Runs main() with the plot directed into tmp_path; returns what it returns and
    the printed text."""
    plot = tmp_path / f"{name}.png"
    result = load(name).main(str(plot))
    out = capsys.readouterr().out
    assert plot.exists() == HAVE_MATPLOTLIB
    assert ("plot saved to" in out) == HAVE_MATPLOTLIB
    return result, out


def table_rows(out):
    """Printed lines that start with a number: the rows of the example's tables."""
    rows = []
    for line in out.splitlines():
        first = line.split()[0] if line.split() else ""
        try:
            float(first)
        except ValueError:
            continue
        rows.append(line)
    return rows


@pytest.mark.parametrize("matplotlib", ["hidden", "installed"])
@pytest.mark.parametrize("script", SCRIPTS)
def test_example_runs_as_a_script(script, matplotlib, tmp_path):
    if matplotlib == "installed":
        need_matplotlib()
    done = subprocess.run(
        [sys.executable, "-c", RUNNER, str(EXAMPLES / f"{script}.py"), "hide" if matplotlib == "hidden" else "use"],
        cwd=tmp_path,
        capture_output=True,
        text=True,
        timeout=120,
    )
    assert done.returncode == 0, done.stderr
    assert table_rows(done.stdout)
    assert "Traceback" not in done.stderr
    # Run from elsewhere, the plot lands in the working directory; without matplotlib
    # one line says so and how to get it.
    png = f"{script}.png"
    last = done.stdout.splitlines()[-1]
    if matplotlib == "installed":
        assert (tmp_path / png).exists()
        assert last == f"plot saved to {png}"
    else:
        assert not (tmp_path / png).exists()
        assert last == f"no plot: matplotlib is not installed (python3 -m pip install matplotlib), so {png} was not saved"


# What each example's draw() is called with besides pyplot.
DRAW_ARGS = {
    "culvert_rating": lambda m: (m.main(None),),
    "bridge_rating": lambda m: (m.main(None),),
    "steady_profile": lambda m: (m.document(), m.main(None)),
    "unsteady_flood": lambda m: m.route_to_normal_depth()[:2],
}


@pytest.mark.parametrize("script", SCRIPTS)
def test_plot_labels_never_overlap(script, capsys):
    """Every text of the figure (titles, axis and tick labels, legends) stands clear of
    every other; the plots are saved with all of them inside (bbox_inches="tight")."""
    need_matplotlib()
    plt = load("plotting").pyplot()  # the examples' own: the file-only backend
    from matplotlib.text import Text

    module = load(script)
    fig = module.draw(plt, *DRAW_ARGS[script](module))
    try:
        fig.canvas.draw()
        renderer = fig.canvas.get_renderer()
        # Ticks outside an axis's view keep labels that are never drawn.
        undrawn = set()
        for ax in fig.axes:
            for axis in (ax.xaxis, ax.yaxis):
                lo, hi = sorted(axis.get_view_interval())
                for tick in axis.get_major_ticks() + axis.get_minor_ticks():
                    if not lo <= tick.get_loc() <= hi:
                        undrawn.update((id(tick.label1), id(tick.label2)))
        texts = [t for t in fig.findobj(Text) if t.get_visible() and t.get_text().strip() and id(t) not in undrawn]
        # Labels that only touch read as one ("pressurepressure"): each keeps a point clear.
        clear = fig.dpi / 72.0
        boxes = [(t.get_text(), t.get_window_extent(renderer).padded(clear / 2)) for t in texts]
        overlapping = [(a, b) for (a, box_a), (b, box_b) in itertools.combinations(boxes, 2) if box_a.overlaps(box_b)]
        assert overlapping == []
    finally:
        plt.close(fig)
    capsys.readouterr()


def test_bridge_example_prints_one_row_per_discharge_and_tailwater(tmp_path, capsys):
    results, out = run_main("bridge_rating", tmp_path, capsys)
    example = load("bridge_rating")
    q_values = example.BRIDGE["q_values"]
    assert len(table_rows(out)) == len(q_values) * len(example.TAILWATERS)
    for tw, result in zip(example.TAILWATERS, results):
        assert result["q"] == [float(q) for q in q_values]
        assert result["wsel_down"] == [tw] * len(q_values)
        # The upstream water surface never lies below the tailwater, and the loss is
        # the difference of the two.
        for wsel, loss in zip(result["wsel"], result["head_losses"]):
            assert wsel >= tw
            assert loss == pytest.approx(wsel - tw, abs=1e-12)
    # Each label names the flow at its level: with the tailwater below the deck,
    # low-flow classes while the water stays under the deck (106 ft) and pressure
    # once it reaches it; against the deck pressure, then weir over the road (109 ft).
    low, high = results
    for wsel, regime in zip(low["wsel"], low["flow_regimes"]):
        assert regime == ("pressure" if wsel >= 106.0 else regime)
        assert (regime in {"low_a", "low_b", "low_c"}) == (wsel < 106.0)
    assert high["flow_regimes"][0] == "pressure" and high["flow_regimes"][-1] == "weir"


def test_culvert_example_prints_one_row_per_discharge(tmp_path, capsys):
    result, out = run_main("culvert_rating", tmp_path, capsys)
    q_values = load("culvert_rating").CULVERT["q_values"]
    assert len(table_rows(out)) == len(q_values)
    # The road crest at 106 ft: the headwater passes it only where the road carries flow.
    for wsel, q_weir in zip(result["wsel"], result["q_weir"]):
        assert (q_weir > 0) == (wsel > 106.0)


def test_steady_example_profile_lies_above_the_bed(tmp_path, capsys):
    result, out = run_main("steady_profile", tmp_path, capsys)
    example = load("steady_profile")
    sections = example.document()["cross_sections"]
    assert len(table_rows(out)) == len(sections)
    for section, wsel, critical in zip(sections, result["wsel"], result["critical_wsel"]):
        bed = min(section["y"])
        assert math.isfinite(wsel) and wsel > bed
        assert critical > bed
    # One culvert in the reach: its results are present, one entry each.
    assert len(result["culvert_control_types"]) == 1
    assert result["culvert_control_types"][0] in ("inlet", "outlet", "overtopping")


def test_unsteady_example_holds_the_outlet_at_normal_depth(tmp_path, capsys):
    (document, result, runs), out = run_main("unsteady_flood", tmp_path, capsys)
    example = load("unsteady_flood")
    # The routing settled, the table is of that routing, and the document is the one
    # that gave the result: its stages are the result's last section, bit for bit.
    assert runs < example.MAX_ROUTINGS
    assert f"downstream stage settled after {runs} runs" in out.splitlines()
    assert [row[-1] for row in result["wsel"]] == document["downstream_wsel_hydrograph"]
    steps = document["num_steps"]
    assert len(result["wsel"]) == len(result["q"]) == steps
    assert all(len(row) == len(document["cross_sections"]) for row in result["wsel"])
    assert len(table_rows(out)) == steps // 10
    # Every step's outlet stage is the normal depth of its outflow, to within 1 cm: the
    # example interpolates normal depths 10 m³/s apart and settles the stages to 1 mm.
    # Its flows stay within the channel (30 m wide at the bed, banks 2 to 1, 3 m deep;
    # n 0.035 on a slope of 0.001), so the trapezoid gives the normal depth.
    outflow = [row[-1] for row in result["q"]]
    for stage, q in zip(document["downstream_wsel_hydrograph"], outflow):
        depth = normal_depth(q, 30.0, 0.035, 0.001, side=2.0)
        assert stage == pytest.approx(example.bed_at(0.0) + depth, abs=0.01)
    # One smooth wave leaves the reach: the outflow rises to a single peak, lower and
    # later than the inflow's, and falls from it without a second hump.
    rises = [b > a for a, b in zip(outflow, outflow[1:]) if b != a]
    assert rises == sorted(rises, reverse=True) and rises[0] and not rises[-1]
    inflow = document["upstream_q_hydrograph"]
    assert max(outflow) < max(inflow)
    assert outflow.index(max(outflow)) > inflow.index(max(inflow))


def test_scenario_sweep_reports_the_bad_document_and_computes_the_rest(tmp_path):
    # A small sweep over two worker processes, run as a user runs it: the scenario in
    # the middle has a section with fewer elevations than stations.
    count = 24
    done = subprocess.run(
        [sys.executable, str(EXAMPLES / "scenario_sweep.py"), str(count), "2"],
        cwd=tmp_path,
        capture_output=True,
        text=True,
        timeout=120,
    )
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0].startswith(f"{count - 1} of {count} scenarios computed in ")
    assert lines[0].endswith(" s by 2 worker processes")
    assert lines[1] == f"scenario {count // 2} failed: PanicException: index out of bounds: the len is 5 but the index is 5"
    # The table accounts for every computed scenario; the road crest stands 9 ft above
    # a bed of about 105 ft, so no headwater of a subcritical run lies below the bed.
    header = next(i for i, line in enumerate(lines) if line.split()[:2] == ["span", "(ft)"])
    rows = [row.split() for row in lines[header + 1 :]]
    assert sum(int(row[1]) for row in rows) == count - 1
    assert all(float(row[2]) > 105.0 for row in rows)
    # The broken run's report on standard error, and nothing else there.
    assert "panicked at" in done.stderr and "Traceback" not in done.stderr
