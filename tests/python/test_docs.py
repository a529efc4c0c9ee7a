"""The documents a reader starts from: the README's example runs as written and prints
what the README shows, and every relative link of README.md and docs/ points at a file
that exists and, with a #fragment, at a heading of that file."""

import pathlib
import re
import subprocess
import sys

import pytest

from documents import normal_depth

ROOT = pathlib.Path(__file__).resolve().parents[2]
README = ROOT / "README.md"
PAGES = [README, *sorted((ROOT / "docs").glob("*.md"))]


def fenced_blocks(text, language):
    return re.findall(rf"^```{language}\n(.*?)^```$", text, flags=re.M | re.S)


def example_section():
    text = README.read_text(encoding="utf-8")
    return text.split("\n## Example\n", 1)[1].split("\n## ", 1)[0]


NUMBER = re.compile(r"-?\d+(?:\.\d+)?")


def test_the_readme_example_runs_as_written_and_prints_what_the_readme_shows(tmp_path):
    section = example_section()
    (code,) = fenced_blocks(section, "python")
    (shown,) = fenced_blocks(section, "text")
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    printed = done.stdout
    # The same lines with the same words; the numbers agree to the last digit shown, so
    # that a change in the last place of a result is one line to refresh here.
    hint = f"the README's example now prints:\n{printed}"
    assert len(printed.splitlines()) == len(shown.splitlines()), hint
    for got, want in zip(printed.splitlines(), shown.splitlines()):
        assert NUMBER.sub("#", got) == NUMBER.sub("#", want), hint
        for a, b in zip(NUMBER.findall(got), NUMBER.findall(want)):
            last_place = 10.0 ** -len(b.partition(".")[2])
            assert float(a) == pytest.approx(float(b), abs=last_place), hint


def test_the_readme_example_ends_at_the_normal_depth_it_names():
    # Upstream of the backwater the depth is Manning's normal depth of the channel: 10 m
    # wide, n 0.03, bed slope 0.001, 20 m³/s.
    section = example_section()
    depth = normal_depth(20.0, 10.0, 0.03, 0.001)
    assert f"towards {depth:.3f} m" in section
    (shown,) = fenced_blocks(section, "text")
    top = float(re.search(r"depth (\d+\.\d+) m", shown.splitlines()[0]).group(1))
    assert top == pytest.approx(depth, abs=0.01)


def slug(heading):
    """The anchor of a Markdown heading: lower case, without punctuation other than
    hyphens and underscores, spaces as hyphens."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors(page):
    found, seen = set(), {}
    in_code = False
    for line in page.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            in_code = not in_code
        elif not in_code and (m := re.match(r"#+ (.*)", line)):
            base = slug(m.group(1))
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else f"{base}-{n}")
    return found


def links(page):
    text = page.read_text(encoding="utf-8")
    text = re.sub(r"^```.*?^```$", "", text, flags=re.M | re.S)  # links in code are not links
    return re.findall(r"\]\(([^)\s]+)\)", text)


@pytest.mark.parametrize("page", PAGES, ids=lambda p: p.relative_to(ROOT).as_posix())
def test_relative_links_resolve(page):
    broken = []
    for target in links(page):
        if re.match(r"[a-z]+:", target):
            continue  # another site: not checked here
        path, _, fragment = target.partition("#")
        file = (page.parent / path).resolve() if path else page
        if not file.exists():
            broken.append(target)
        elif fragment and (file.suffix != ".md" or fragment not in anchors(file)):
            broken.append(target)
    assert broken == []
