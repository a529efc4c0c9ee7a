"""The panic exception outside the call that raised it: it derives from BaseException
only, pickles by reference with its message, and a ProcessPoolExecutor hands it from
the worker that raised it to the parent, whichever way the workers are started."""

import json
import multiprocessing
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
