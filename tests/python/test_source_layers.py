"""The source folders form layers: a lower folder never includes a higher one, and only
src/api.cpp and the module entry reach the Python-facing layer. Inside src/solvers/ the
same holds for its sub-folders: what both solvers do to a reach (reach/), the bridge
sections placed into it (bridge_interior/), the steady solver, and on top the junction
and the unsteady solver, which never include each other."""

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
    "solvers/reach": ("solvers/bridge_interior/", "solvers/steady/", "solvers/junction/", "solvers/unsteady/"),
    "solvers/bridge_interior": ("solvers/steady/", "solvers/junction/", "solvers/unsteady/"),
    "solvers/steady": ("solvers/junction/", "solvers/unsteady/"),
    "solvers/junction": ("solvers/unsteady/",),
    "solvers/unsteady": ("solvers/junction/",),
}


def test_every_solver_folder_has_a_layer():
    folders = {f"solvers/{d.name}" for d in (SRC / "solvers").iterdir() if d.is_dir()}
    assert folders <= set(FORBIDDEN)


@pytest.mark.parametrize("folder", sorted(FORBIDDEN))
def test_no_folder_includes_a_higher_one(folder):
    offending = []
    for path in sorted((SRC / folder).rglob("*.[ch]pp")):
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if included.startswith(FORBIDDEN[folder]):
                offending.append(f"{path.relative_to(SRC)} includes {included}")
    assert offending == []
