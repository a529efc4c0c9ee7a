"""Result texts of a fixed corpus of documents, compared by their sha256 with the
texts recorded when the corpus was made: speed work and refactoring must not change
a single bit of any result. After a deliberate change of results, record the new
hashes of just the documents it touches (golden/corpus.py --write) and say why in
the commit."""

import json
import pathlib
import sys

import pytest

import _velmora

sys.path.insert(0, str(pathlib.Path(__file__).with_name("golden")))
import corpus  # noqa: E402

RECORDED = json.loads(corpus.HASHES.read_text())
DOCUMENTS = corpus.documents()


def test_every_recorded_document_is_in_the_corpus():
    assert set(RECORDED) <= {name for name, _, _ in DOCUMENTS}


@pytest.mark.parametrize(("name", "function", "text"), DOCUMENTS, ids=[name for name, _, _ in DOCUMENTS])
def test_result_text_is_unchanged(name, function, text):
    if not hasattr(_velmora, function):
        pytest.skip(f"{function} is not registered in this build of the module")
    if name not in RECORDED:
        pytest.skip("no recorded result for this document yet")
    assert corpus.result_digest(_velmora, function, text) == RECORDED[name]
