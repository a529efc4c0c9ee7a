"""Result texts of a fixed corpus of documents, compared by their sha256 with the
texts recorded when the corpus was made: speed work and refactoring must not change
a single bit of any result. After a deliberate change of results, record the new
hashes of just the documents it touches (golden/corpus.py --write) and say why in
the commit. A result that differs is reported by the first key whose value differs."""

import json
import pathlib
import sys

import pytest

import _velmora

sys.path.insert(0, str(pathlib.Path(__file__).with_name("golden")))
import corpus  # noqa: E402

RECORDED = json.loads(corpus.HASHES.read_text())
RECORDED_KEYS = json.loads(corpus.KEY_HASHES.read_text())
DOCUMENTS = corpus.documents()


def test_recorded_documents_are_the_corpus():
    names = {name for name, _, _ in DOCUMENTS}
    assert set(RECORDED) == names
    assert set(RECORDED_KEYS) == names


@pytest.mark.parametrize(("name", "function", "text"), DOCUMENTS, ids=[name for name, _, _ in DOCUMENTS])
def test_result_text_is_unchanged(name, function, text):
    assert name in RECORDED, "no recorded result: record it with golden/corpus.py --write"
    result = corpus.result_text(_velmora, function, text)
    if corpus.digest(result) != RECORDED[name]:
        pytest.fail(corpus.first_difference(result, RECORDED_KEYS.get(name, {})))


@pytest.mark.parametrize(
    "result, message",
    [
        pytest.param('{"a":[1.0],"b":[2.0]}', "every key's value is as recorded, yet the text differs (its separators "
                     "or layout)", id="same-keys"),
        pytest.param('{"a":[1.0],"b":[2.5]}', "first key that differs: `b`", id="value"),
        pytest.param('{"a":[1.0],"c":[2.0]}', "key `c` is written where `b` was", id="renamed"),
        pytest.param('{"a":[1.0]}', "key `b` is no longer written", id="missing"),
        pytest.param('{"a":[1.0],"b":[2.0],"c":null}', "key `c` is written after the last recorded key", id="added"),
        pytest.param("PanicException: boom", "the call now ends with 'PanicException: boom'", id="raises"),
    ],
)
def test_a_difference_is_named_by_its_first_key(result, message):
    recorded = corpus.key_digests('{"a":[1.0],"b":[2.0]}')
    assert corpus.first_difference(result, recorded) == message


def test_values_are_split_at_top_level_keys_only():
    text = '{"a":"x,\\"}:","b":[[1,2],{"c":3}],"d":null}'
    assert corpus.top_level_values(text) == [("a", '"x,\\"}:"'), ("b", '[[1,2],{"c":3}]'), ("d", "null")]
