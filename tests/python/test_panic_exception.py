"""The panic exception: the input mistakes the reference names end in it with the
messages quoted there; it derives from BaseException only, pickles by reference with
its message, and a ProcessPoolExecutor hands it from the worker that raised it to the
parent, whichever way the workers are started."""

import json
import multiprocessing
import pathlib
import pickle
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

import pytest

import _velmora
from documents import rectangle

# A section with one elevation fewer than its stations: the property table reads the
# missing fourth elevation, a broken invariant.
SHORT_Y = dict(rectangle(0.0, 0.0), y=[10.0, 0.0, 0.0])
SHORT_Y_MESSAGE = "index out of bounds: the len is 3 but the index is 3"


def short_y_document():
    return {"cross_sections": [rectangle(100.0, 0.1), SHORT_Y], "flow_rate": 5.0, "regime": 0, "downstream_wsel": 1.0}


def solve_steady(text):
    """The worker: the call's exception, the panic exception included, leaves it."""
    return _velmora.solve_steady_json(text)


def panic_raised():
    with pytest.raises(BaseException) as raised:
        _velmora.solve_steady_json(json.dumps(short_y_document()))
    return raised.value


def test_the_panic_exception_is_a_base_exception_only(capfd):
    error = panic_raised()
    assert type(error).__mro__[1:] == (BaseException, object)
    assert not isinstance(error, Exception)
    assert (type(error).__module__, type(error).__qualname__) == ("velmora_runtime", "PanicException")
    assert str(error) == SHORT_Y_MESSAGE
    capfd.readouterr()


def test_it_pickles_by_reference_with_its_message(capfd):
    error = panic_raised()
    capfd.readouterr()
    text = pickle.dumps(error)
    # By reference: the pickle names the type, it does not carry it.
    assert b"velmora_runtime" in text and b"PanicException" in text
    back = pickle.loads(text)
    assert type(back) is type(error)
    assert back.args == (SHORT_Y_MESSAGE,)
    # Another interpreter that imported _velmora reads it as the same type.
    code = (
        "import pickle, sys, _velmora, velmora_runtime\n"
        "e = pickle.loads(sys.stdin.buffer.read())\n"
        "print(type(e) is velmora_runtime.PanicException, isinstance(e, Exception), e)"
    )
    out = subprocess.run([sys.executable, "-c", code], input=text, capture_output=True, check=True)
    assert out.stdout.decode().strip() == f"True False {SHORT_Y_MESSAGE}"


@pytest.mark.parametrize("start", ["fork", "spawn"])
def test_a_process_pool_worker_returns_it_to_the_parent(start):
    # Spawned workers import this module afresh, and _velmora with it.
    context = multiprocessing.get_context(start)
    good = {"cross_sections": [rectangle(100.0, 0.1), rectangle(0.0, 0.0)], "flow_rate": 5.0, "regime": 0,
            "downstream_wsel": 1.0}
    with ProcessPoolExecutor(max_workers=2, mp_context=context) as pool:
        bad_call = pool.submit(solve_steady, json.dumps(short_y_document()))
        good_call = pool.submit(solve_steady, json.dumps(good))
        error = bad_call.exception(timeout=60)
        result = json.loads(good_call.result(timeout=60))
    assert type(error).__name__ == "PanicException" and type(error).__module__ == "velmora_runtime"
    assert not isinstance(error, Exception)
    assert str(error) == SHORT_Y_MESSAGE
    # The worker lived on and the other document was computed.
    assert result["wsel"][1] == 1.0


REFERENCE = pathlib.Path(__file__).resolve().parents[2] / "docs" / "reference.md"
GOOD = [rectangle(1000.0, 1.0), rectangle(500.0, 0.5), rectangle(0.0, 0.0)]


def steady(sections=GOOD, **keys):
    return {"cross_sections": sections, "flow_rate": 20.0, "regime": 0, "downstream_wsel": 2.5, **keys}


def unsteady(sections=GOOD, **keys):
    document = {
        "cross_sections": sections,
        "initial_wsel": [0.0] * len(sections),
        "initial_q": [20.0] * len(sections),
        "dt": 60.0,
        "num_steps": 3,
        "upstream_q_hydrograph": [20.0, 25.0, 30.0],
        "downstream_wsel_hydrograph": [2.5, 2.5, 2.5],
    }
    return {**document, **keys}


JUNCTION = {"tributary_cross_sections": [rectangle(300.0, 0.6), rectangle(100.0, 0.55)], "tributary_flow_rate": 5.0}


# The mistakes the reference names as ending in the panic exception, each with the
# message it quotes.
@pytest.mark.parametrize(
    "function, document, message",
    [
        ("solve_steady_json", steady([GOOD[0], SHORT_Y]), SHORT_Y_MESSAGE),
        (
            "solve_steady_json",
            steady([GOOD[0], dict(GOOD[2], n_stations=[0.0, 5.0])]),
            "index out of bounds: the len is 1 but the index is 1",
        ),
        ("solve_steady_json", steady([]), "steady reach has no cross sections: there is no downstream node"),
        ("solve_unsteady_json", unsteady([]), "the unsteady reach grid has no nodes to step"),
        (
            "solve_unsteady_json",
            unsteady(upstream_q_hydrograph=[20.0, 25.0]),
            "upstream_q_hydrograph has no value for time step 2 (it holds 2)",
        ),
        ("solve_unsteady_json", unsteady(initial_q=[20.0]), "initial_q has no value for cross-section 1 (it holds 1)"),
        (
            "solve_unsteady_json",
            unsteady(initial_wsel=[]),
            "initial_wsel is empty: no start water surface for cross-section 0",
        ),
        (
            "solve_steady_json",
            steady(junction_main_station=700.0, **JUNCTION),
            "junction_main_station must match a main-channel cross-section station",
        ),
        (
            "solve_steady_json",
            steady(junction_main_station=0.0, **JUNCTION),
            "Need at least two main cross-sections at/below the junction",
        ),
    ],
    ids=["short-y", "short-n-values", "no-sections", "no-sections-unsteady", "short-hydrograph",
         "short-initial-q", "empty-initial-wsel", "junction-matches-nothing", "junction-at-the-end"],
)
def test_the_documented_mistakes_end_in_the_panic_exception(function, document, message, capfd):
    with pytest.raises(BaseException) as raised:
        getattr(_velmora, function)(json.dumps(document))
    capfd.readouterr()
    assert type(raised.value).__name__ == "PanicException"
    assert str(raised.value) == message
    assert f'"{message}' in REFERENCE.read_text(encoding="utf-8")
