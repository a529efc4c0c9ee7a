"""The seeded random documents on which two builds of the module are compared
(scripts/compare_builds.py): the same documents for a seed, others for another seed,
every family present, and every document read by its function without a reading error."""

import pathlib
import sys

import pytest

import _velmora

sys.path.insert(0, str(pathlib.Path(__file__).with_name("golden")))
import random_documents  # noqa: E402


def test_documents_follow_the_seed_and_are_read_without_error():
    docs = random_documents.documents(40, seed=7)
    assert docs == random_documents.documents(40, seed=7)
    assert [text for _, _, text in docs] != [text for _, _, text in random_documents.documents(40, seed=8)]
    every_family = {name for _, families in random_documents.FUNCTIONS for name, _ in families}
    assert {random_documents.family(name) for name, _, _ in docs} == every_family
    # A document keeps its name and text when the functions are narrowed, and is made
    # again alone from its name.
    steady = random_documents.documents(5, seed=7, functions={"solve_steady_json"})
    assert len(steady) == 5 and set(steady) <= set(docs)
    assert random_documents.document(docs[13][0], seed=7) == docs[13]
    for name, function, text in docs:
        try:
            getattr(_velmora, function)(text)
        except ValueError as e:
            pytest.fail(f"{name}: {e}")
