"""The source folders form layers: a lower folder never includes a higher one, and only
src/api.cpp and the module entry reach the Python-facing layer."""

import pathlib
import re

import pytest

SRC = pathlib.Path(__file__).resolve().parents[2] / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

# Folder -> include prefixes it must not use.
FORBIDDEN = {
    "utils": ("json/", "geometry/", "inputs/", "structures/", "solvers/", "api.hpp", "pipeline.hpp"),
    "json": ("geometry/", "inputs/", "structures/", "solvers/", "api.hpp", "pipeline.hpp"),
    "geometry": ("inputs/", "structures/", "solvers/", "api.hpp", "pipeline.hpp"),
    "inputs": ("structures/", "solvers/", "api.hpp", "pipeline.hpp"),
    "structures": ("solvers/", "api.hpp", "pipeline.hpp"),
    "solvers": ("api.hpp", "pipeline.hpp"),
}


@pytest.mark.parametrize("folder", sorted(FORBIDDEN))
def test_no_folder_includes_a_higher_one(folder):
    offending = []
    for path in sorted((SRC / folder).rglob("*.[ch]pp")):
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if included.startswith(FORBIDDEN[folder]):
                offending.append(f"{path.relative_to(SRC)} includes {included}")
    assert offending == []
