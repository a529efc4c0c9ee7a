#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets from the project's test documents.

    python3 scripts/fuzz_seeds.py OUT_DIR

OUT_DIR/<target>/ receives one file per document: the golden corpus's documents of
that function (tests/python/golden/corpus.py), the target's own seeds (fuzz/seeds/)
and its regression inputs (fuzz/regressions/<target>/). The reader target gets every document
of every function and the JSON parsing suite (../shared/testdata) when it is there.
OUT_DIR/<target>.dict lists the document keys as libFuzzer dictionary entries, so that
mutations spell keys the readers know.
"""

import hashlib
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FUNCTION_TARGETS = {
    "compute_culvert_rating_curve_json": "culvert_rating_fuzzer",
    "compute_bridge_rating_curve_json": "bridge_rating_fuzzer",
    "solve_steady_json": "steady_fuzzer",
    "solve_unsteady_json": "unsteady_fuzzer",
}
READER_TARGET = "json_reader_fuzzer"


def golden_documents():
    """(function, text) of every document of the golden corpus."""
    sys.path.insert(0, str(ROOT / "tests" / "python" / "golden"))
    try:
        import corpus
    except ImportError:
        return []
    return [(function, text) for _, function, text in corpus.documents()]


def keys_of(value, out):
    if isinstance(value, dict):
        for key, item in value.items():
            out.add(key)
            keys_of(item, out)
    elif isinstance(value, list):
        for item in value:
            keys_of(item, out)


def write(directory, text):
    data = text.encode("utf-8") if isinstance(text, str) else text
    directory.mkdir(parents=True, exist_ok=True)
    (directory / hashlib.sha1(data).hexdigest()).write_bytes(data)


def main(out):
    keys = {target: set() for target in FUNCTION_TARGETS.values()}
    for function, text in golden_documents():
        target = FUNCTION_TARGETS.get(function)
        if target is None:
            continue
        write(out / target, text)
        write(out / READER_TARGET, text)
        try:
            keys_of(json.loads(text), keys[target])
        except ValueError:
            pass  # the corpus keeps malformed documents for their error messages
    for target in list(FUNCTION_TARGETS.values()) + [READER_TARGET]:
        for kind in ("seeds", "regressions"):
            for path in sorted((ROOT / "fuzz" / kind / target).glob("*")):
                write(out / target, path.read_bytes())
                if target != READER_TARGET:
                    write(out / READER_TARGET, path.read_bytes())
                    try:
                        keys_of(json.loads(path.read_bytes()), keys[target])
                    except ValueError:
                        pass
    suite = ROOT.parent / "shared" / "testdata" / "json-test-suite" / "test_parsing"
    for path in sorted(suite.glob("*.json")):
        write(out / READER_TARGET, path.read_bytes())
    for target, names in keys.items():
        lines = [json.dumps(json.dumps(name)) for name in sorted(names)]
        (out / f"{target}.dict").write_text("".join(f"{line}\n" for line in lines))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(pathlib.Path(sys.argv[1]))
