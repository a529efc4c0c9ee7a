"""The programs in examples/ run as a user runs them: each prints its table and, when
matplotlib is installed, saves its plot (without matplotlib it saves nothing and still
succeeds). An example whose function is not in this build of the module is skipped."""

import importlib.util
import math
import pathlib
import subprocess
import sys

import pytest

import _velmora

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"
HAVE_MATPLOTLIB = importlib.util.find_spec("matplotlib") is not None


def load(name):
    """The example as a module, with examples/ importable for its plotting helper."""
    if str(EXAMPLES) not in sys.path:
        sys.path.insert(0, str(EXAMPLES))
    spec = importlib.util.spec_from_file_location(f"example_{name}", EXAMPLES / f"{name}.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def needs(function):
    return pytest.mark.skipif(
        not hasattr(_velmora, function), reason=f"{function} is not in this build of the module"
    )


def run_main(name, tmp_path, capsys):
    """Runs main() with the plot directed into tmp_path; returns its result, the
    printed text and the plot path."""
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


@pytest.mark.parametrize(
    "script, function",
    [
        ("culvert_rating", "compute_culvert_rating_curve_json"),
        ("bridge_rating", "compute_bridge_rating_curve_json"),
        ("steady_profile", "solve_steady_json"),
        ("unsteady_flood", "solve_unsteady_json"),
    ],
)
def test_example_runs_as_a_script(script, function, tmp_path):
    if not hasattr(_velmora, function):
        pytest.skip(f"{function} is not in this build of the module")
    done = subprocess.run(
        [sys.executable, str(EXAMPLES / f"{script}.py")],
        cwd=tmp_path,
        capture_output=True,
        text=True,
        timeout=120,
    )
    assert done.returncode == 0, done.stderr
    assert table_rows(done.stdout)
    assert "Traceback" not in done.stderr
    # Run from elsewhere, the plot lands in the working directory.
    assert (tmp_path / f"{script}.png").exists() == HAVE_MATPLOTLIB


@needs("compute_bridge_rating_curve_json")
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
    # Below the deck the labels are low-flow classes, against it pressure then weir.
    low, high = results
    assert set(low["flow_regimes"]) <= {"low_a", "low_b", "low_c"}
    assert high["flow_regimes"][0] == "pressure" and high["flow_regimes"][-1] == "weir"


@needs("compute_culvert_rating_curve_json")
def test_culvert_example_prints_one_row_per_discharge(tmp_path, capsys):
    result, out = run_main("culvert_rating", tmp_path, capsys)
    q_values = load("culvert_rating").CULVERT["q_values"]
    assert len(table_rows(out)) == len(q_values)
    # The road crest at 106 ft: the headwater passes it only where the road carries flow.
    for wsel, q_weir in zip(result["wsel"], result["q_weir"]):
        assert (q_weir > 0) == (wsel > 106.0)


@needs("solve_steady_json")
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


@needs("solve_unsteady_json")
def test_unsteady_example_rows_follow_the_steps(tmp_path, capsys):
    result, out = run_main("unsteady_flood", tmp_path, capsys)
    example = load("unsteady_flood")
    document = example.document()
    steps = document["num_steps"]
    assert len(result["wsel"]) == len(result["q"]) == steps
    assert all(len(row) == len(document["cross_sections"]) for row in result["wsel"])
    assert len(table_rows(out)) >= 1
