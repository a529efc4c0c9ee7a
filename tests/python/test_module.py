"""The module contract shared by every function: registration, signatures,
argument errors, reading errors and a second initialisation."""
import ctypes
import json
import subprocess
import sys

import pytest

import _velmora

FUNCTIONS = [name for name in _velmora.__all__]


def test_all_lists_the_functions_in_registration_order():
    expected = [
        "solve_steady_json",
        "compute_culvert_rating_curve_json",
        "compute_bridge_rating_curve_json",
        "solve_unsteady_json",
    ]
    # Functions are registered as their computations exist; the order is fixed.
    assert _velmora.__all__ == [name for name in expected if hasattr(_velmora, name)]
    assert "compute_culvert_rating_curve_json" in _velmora.__all__


def test_module_docstring_is_empty_and_nothing_else_is_exported():
    assert _velmora.__doc__ == ""
    public = sorted(n for n in dir(_velmora) if not n.startswith("__"))
    assert public == sorted(_velmora.__all__)


@pytest.mark.parametrize("name", FUNCTIONS)
def test_text_signature_and_no_further_documentation(name):
    fn = getattr(_velmora, name)
    assert fn.__text_signature__ == "(inputs_json)"
    assert fn.__doc__ is None
    assert fn.__module__ == "_velmora"
    assert fn.__name__ == name


class StrSubclass(str):
    pass


@pytest.mark.parametrize("name", FUNCTIONS)
@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        pytest.param((), {}, "{}() missing 1 required positional argument: 'inputs_json'", id="none"),
        pytest.param(("{}", "{}"), {}, "{}() takes 1 positional arguments but 2 were given", id="two"),
        pytest.param(("{}", "{}", "{}"), {}, "{}() takes 1 positional arguments but 3 were given", id="three"),
        pytest.param((), {"text": "{}"}, "{}() got an unexpected keyword argument 'text'", id="keyword"),
        pytest.param(
            ("{}",), {"inputs_json": "{}"}, "{}() got multiple values for argument 'inputs_json'", id="twice"
        ),
        pytest.param(
            (None,), {}, "argument 'inputs_json': 'NoneType' object cannot be converted to 'PyString'", id="None"
        ),
        pytest.param(
            (b"{}",), {}, "argument 'inputs_json': 'bytes' object cannot be converted to 'PyString'", id="bytes"
        ),
    ],
)
def test_argument_errors(name, args, kwargs, message):
    with pytest.raises(TypeError) as info:
        getattr(_velmora, name)(*args, **kwargs)
    assert str(info.value) == message.format(name)


@pytest.mark.parametrize("name", FUNCTIONS)
def test_lone_surrogate_raises_the_interpreters_encode_error(name):
    with pytest.raises(UnicodeEncodeError):
        getattr(_velmora, name)("\ud800")


RECORD = {
    "solve_steady_json": "SteadyInputs",
    "compute_culvert_rating_curve_json": "CulvertRatingCurveInputs",
    "compute_bridge_rating_curve_json": "BridgeRatingCurveInputs",
    "solve_unsteady_json": "UnsteadyInputs",
}


@pytest.mark.parametrize("name", FUNCTIONS)
@pytest.mark.parametrize(
    "text, message",
    [
        pytest.param("", "EOF while parsing a value at line 1 column 0", id="empty"),
        pytest.param("  \n ", "EOF while parsing a value at line 2 column 1", id="blank"),
        pytest.param("x", "expected value at line 1 column 1", id="not-json"),
        pytest.param("{\n}", "missing field `{}` at line 2 column 1", id="missing"),
        pytest.param("{} x", "missing field `{}` at line 1 column 2", id="missing-before-trailing"),
        pytest.param('{"a": [1,]}', "trailing comma at line 1 column 10", id="unknown-key-trailing-comma"),
    ],
)
def test_reading_errors_are_value_errors_with_positions(name, text, message):
    first_missing = {
        "solve_steady_json": "cross_sections",
        "compute_culvert_rating_curve_json": "q_values",
        "compute_bridge_rating_curve_json": "q_values",
        "solve_unsteady_json": "cross_sections",
    }[name]
    with pytest.raises(ValueError) as info:
        getattr(_velmora, name)(StrSubclass(text))
    expected = f"Failed to parse {RECORD[name]} JSON: " + message.replace("{}", first_missing)
    if name == "solve_steady_json" and text == '{"a": [1,]}':
        # A skipped value reports a trailing comma inside it as a missing value.
        expected = f"Failed to parse {RECORD[name]} JSON: expected value at line 1 column 10"
    assert str(info.value) == expected


@pytest.mark.parametrize("name", FUNCTIONS)
def test_keyword_call_behaves_like_the_positional_one(name):
    fn = getattr(_velmora, name)
    with pytest.raises(ValueError) as by_position:
        fn("[")
    with pytest.raises(ValueError) as by_keyword:
        fn(inputs_json="[")
    assert str(by_position.value) == str(by_keyword.value)


def test_second_initialisation_in_the_same_process_is_refused():
    # Calling the entry point again, as a second import of the library would.
    lib = ctypes.PyDLL(_velmora.__file__)
    entry = lib.PyInit__velmora
    entry.restype = ctypes.py_object
    with pytest.raises(ImportError, match="only be initialized once"):
        entry()
    # The module in use is unharmed.
    with pytest.raises(ValueError):
        _velmora.compute_culvert_rating_curve_json("")


def test_import_in_a_fresh_interpreter():
    code = "import _velmora; print(len(_velmora.__all__) >= 1)"
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    assert out.stdout.strip() == "True"


@pytest.mark.skipif(
    not hasattr(_velmora, "compute_bridge_rating_curve_json"), reason="bridge rating curve not registered"
)
def test_a_huge_count_raises_memory_error_and_the_module_stays_usable():
    # 10^18 table levels cannot be allocated: MemoryError, not the end of the process.
    document = {
        "q_values": [5],
        "low_chord": 5,
        "high_chord": 6,
        "z_down": 0,
        "z_up": 0,
        "tw_wsel": 2,
        "units": "Metric",
        "num_slices": 10**18,
    }
    with pytest.raises(MemoryError):
        _velmora.compute_bridge_rating_curve_json(json.dumps(document))
    document["num_slices"] = 20
    assert json.loads(_velmora.compute_bridge_rating_curve_json(json.dumps(document)))["q"] == [5.0]


@pytest.mark.skipif(
    not hasattr(_velmora, "compute_bridge_rating_curve_json"), reason="bridge rating curve not registered"
)
def test_panic_reports_on_standard_error_with_a_hint_only_the_first_time():
    # Run in a fresh interpreter so that this is the process's first report.
    code = """
import json, _velmora
short = {"station": 0, "x": [0, 0, 4, 4], "y": [10, 0, 0], "n_stations": [0], "n_values": [0.03],
         "unit_system": "Metric"}
doc = {"q_values": [20], "units": "Metric", "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0,
       "tw_wsel": 2, "xs_up": short}
for _ in range(2):
    try:
        _velmora.compute_bridge_rating_curve_json(json.dumps(doc))
    except BaseException as e:
        print(type(e).__name__, isinstance(e, Exception), e)
"""
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    assert out.stdout.splitlines() == ["PanicException False index out of bounds: the len is 3 but the index is 3"] * 2
    lines = out.stderr.splitlines()
    assert len(lines) == 5
    assert lines[0].startswith("thread 'main' panicked at ") and lines[0].endswith(":")
    assert lines[1] == "index out of bounds: the len is 3 but the index is 3"
    assert lines[2].startswith("note: ")
    assert lines[3] == lines[0]
    assert lines[4] == lines[1]


def test_the_entry_point_is_the_only_exported_symbol():
    import shutil

    nm = shutil.which("nm")
    if nm is None:
        pytest.skip("nm is not installed")
    listing = subprocess.run([nm, "-D", "--defined-only", _velmora.__file__], capture_output=True, text=True, check=True)
    names = [line.split()[-1] for line in listing.stdout.splitlines() if line.strip()]
    assert names == ["PyInit__velmora"]
