#!/usr/bin/env python3
"""Compares the results of two builds of the module on the golden corpus and on many
seeded random documents.

    python3 scripts/compare_builds.py OLD_DIR NEW_DIR [--count N] [--seed S]
        [--tolerance T [--sensitivity]] [--functions F ...] [--jobs J] [--list-changed]
    python3 scripts/compare_builds.py --show NAME [--seed S]

OLD_DIR and NEW_DIR each hold a built module (`bash scripts/build_rev REV DIR`). Each
build runs in child interpreters, J of them at a time, one document after another;
a child that dies or hangs is replaced and the document is recorded as "WorkerDied"
or "Timeout". Per document the result text is kept (or "ExceptionType: message"), and
the step lines the unsteady run prints, caught both on file descriptor 1 and on
sys.stdout.

Exact mode (the default) wants every result text and every step line identical to
the byte. With --tolerance T numbers may differ by T relative to the quantity's own
scale: |a - b| / max(|a|, |b|, s), s the largest magnitude of the same key (or step
line label) in the document; texts, nulls and the structure must still be identical.
The exit status is 1 when anything differs (exact) or anything is beyond T or not a
number (tolerance), 2 on a usage error or a child that cannot start.

--sensitivity (with --tolerance) tells a change from the old build's own conditioning:
each document over T is run again on the old build (in its pool of children), once
per copy with one input number moved by one ulp (math.nextafter; up to four numbers,
each up and down: see MOVABLE). The old build's largest difference between its own
unperturbed and moved runs, by the same measure, is its 1-ulp spread. A document is
"within the base's own 1-ulp spread" when its new-vs-old difference is no larger and
any text change of the new build also appears (at any index) in a moved run, else
"beyond"; the exit status is 1 only when some document is beyond.

--list-changed lists every differing document by its family (golden: and the corpus's
group, random: and the generator's: golden:culvert-shape-inlet, random:steady-culvert,
...), to show a change touched only what it should.
--show NAME prints the input document of a name (with the same --seed).
"""

import argparse
import collections
import io
import json
import math
import os
import pathlib
import re
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
GOLDEN = ROOT / "tests" / "python" / "golden"
SHORT_NAMES = {
    "culvert": "compute_culvert_rating_curve_json",
    "bridge": "compute_bridge_rating_curve_json",
    "steady": "solve_steady_json",
    "unsteady": "solve_unsteady_json",
}
FUNCTIONS = tuple(SHORT_NAMES.values())
SHOWN = 20


# --------------------------------------------------------------------------- child


def worker(build_dir):
    """The child: loads the module of `build_dir`, then answers one document per line
    of standard input ([function, text]) with one line ([result, step lines]) on the
    descriptor that was standard output. Descriptor 1 itself goes to a file, where the
    engine's own writes land."""
    sys.path[:0] = [build_dir, str(GOLDEN)]
    import _velmora
    import corpus

    where = pathlib.Path(_velmora.__file__).resolve().parent
    if where != pathlib.Path(build_dir).resolve():
        sys.exit(f"_velmora was loaded from {where}, not from {build_dir}")
    answers = os.fdopen(os.dup(1), "w", encoding="utf-8")
    with tempfile.TemporaryFile() as capture:
        os.dup2(capture.fileno(), 1)
        for line in sys.stdin:
            function, text = json.loads(line)
            capture.seek(0)
            capture.truncate()
            python_stdout, sys.stdout = sys.stdout, io.StringIO()
            try:
                result = corpus.result_text(_velmora, function, text)
            finally:
                printed, sys.stdout = sys.stdout.getvalue(), python_stdout
            capture.seek(0)
            steps = capture.read().decode("utf-8", "replace") + printed
            answers.write(json.dumps([result, steps]) + "\n")
            answers.flush()


class Child:
    """One child interpreter for one build; replaced when it dies or hangs."""

    def __init__(self, build_dir, log):
        self.build_dir, self.log = build_dir, log
        self.process = None

    def start(self):
        self.process = subprocess.Popen(
            [sys.executable, __file__, "--worker", self.build_dir],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True, encoding="utf-8")

    def stop(self):
        if self.process is not None:
            self.process.kill()
            self.process.wait()
            self.process = None

    def run(self, function, text, timeout):
        if self.process is None:
            self.start()
        try:
            self.process.stdin.write(json.dumps([function, text]) + "\n")
            self.process.stdin.flush()
            ready, _, _ = select.select([self.process.stdout], [], [], timeout)
            line = self.process.stdout.readline() if ready else None
        except BrokenPipeError:
            line = ""
        if line:
            return json.loads(line)
        code = self.process.poll()
        self.stop()
        if line is None:
            return [f"Timeout: no result after {timeout:g} s", ""]
        return [f"WorkerDied: the child interpreter ended with status {code}", ""]


class Pool:
    """`jobs` child interpreters of one build, kept for every batch of documents run on
    that build (the sensitivity check's reruns come after the main run)."""

    def __init__(self, build_dir, jobs, timeout):
        self.build_dir, self.timeout = build_dir, timeout
        self.log = tempfile.TemporaryFile(mode="w+")
        self.children = [Child(build_dir, self.log) for _ in range(max(1, jobs))]

    def close(self):
        for child in self.children:
            child.stop()

    def run(self, docs, label):
        """[result, step lines] of every document, and the seconds it took."""
        results = [None] * len(docs)
        next_index = iter(range(len(docs)))
        lock = threading.Lock()
        done = [0]
        failures = []

        def serve(child):
            try:
                while True:
                    with lock:
                        i = next(next_index, None)
                    if i is None:
                        return
                    function, text = docs[i][1], docs[i][2]
                    results[i] = child.run(function, text, self.timeout)
                    with lock:
                        done[0] += 1
            except Exception as e:  # reported once all threads are done
                failures.append(e)
                child.stop()

        threads = [threading.Thread(target=serve, args=(child,)) for child in self.children]
        started = time.monotonic()
        for t in threads:
            t.start()
        while any(t.is_alive() for t in threads):
            time.sleep(0.1)
            if sys.stderr.isatty():
                print(f"\r{label}: {done[0]}/{len(docs)}", end="", file=sys.stderr)
        if sys.stderr.isatty():
            print(file=sys.stderr)
        if failures:
            raise failures[0]
        dead = [r for r in results if r[0].startswith("WorkerDied:")]
        if dead and len(dead) == len(results):
            self.log.seek(0)
            sys.exit(f"no child interpreter for {self.build_dir} gave a result:\n{self.log.read()[-2000:]}")
        return results, time.monotonic() - started


# --------------------------------------------------------------------------- documents


def load_documents(count, seed, functions):
    """(name, function, text, family) of the golden corpus and the random documents."""
    sys.path.insert(0, str(GOLDEN))
    import corpus
    import random_documents

    out = []
    for name, function, text in corpus.documents():
        if function in functions:
            out.append((name, function, text, "golden:" + golden_family(name)))
    for name, function, text in random_documents.documents(count, seed, functions):
        out.append((name, function, text, "random:" + random_documents.family(name)))
    return out


def golden_family(name):
    """A golden document's group: its name without numbers and unit systems
    (culvert-shape3-inlet20 -> culvert-shape-inlet)."""
    stem = re.sub(r"\d+(\.\d+)?|USCustomary|Metric", "", name)
    return re.sub(r"-+", "-", stem).strip("-")


# --------------------------------------------------------------------------- exact


def parse(text):
    try:
        return json.loads(text)
    except ValueError:
        return None


def first_difference(a, b, path=""):
    """The key path of the first value that differs between two JSON values, or None."""
    if isinstance(a, dict) and isinstance(b, dict):
        if list(a) != list(b):
            missing = [k for k in list(a) + list(b) if (k in a) != (k in b)]
            if not missing:
                return f"{path or 'result'} (key order)"
            return f"{path + '.' if path else ''}{missing[0]} (present in one only)"
        for key in a:
            found = first_difference(a[key], b[key], f"{path}.{key}" if path else key)
            if found is not None:
                return found
        return None
    if isinstance(a, list) and isinstance(b, list):
        for i, (x, y) in enumerate(zip(a, b)):
            found = first_difference(x, y, f"{path}[{i}]")
            if found is not None:
                return found
        return None if len(a) == len(b) else f"{path} (length {len(a)} vs {len(b)})"
    same = type(a) is type(b) and (a == b or (isinstance(a, float) and math.isnan(a) and math.isnan(b)))
    return None if same else path or "(whole result)"


def describe(old, new):
    """Where two differing result texts part."""
    a, b = parse(old), parse(new)
    if a is None or b is None:
        return f"{short(old)} | {short(new)}"
    path = first_difference(a, b)
    if path is None:
        return "same values, different text (number notation or spacing)"
    return path


def short(text, width=70):
    text = text.replace("\n", " ")
    return text if len(text) <= width else text[: width - 3] + "..."


def first_step_difference(old, new):
    a, b = old.splitlines(), new.splitlines()
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"line {i + 1}"
    return f"{len(a)} vs {len(b)} lines"


# --------------------------------------------------------------------------- tolerance


def scales(value, key, out):
    """The largest magnitude of every key's numbers (the key without indexes)."""
    if isinstance(value, dict):
        for k, v in value.items():
            scales(v, k, out)
    elif isinstance(value, list):
        for v in value:
            scales(v, key, out)
    elif isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value):
        out[key] = max(out.get(key, 0.0), abs(value))


STEP_LINE = re.compile(r"^(Step \d+: (.*?) = )\[(.*)\]$")


def step_numbers(text):
    """(label, texts around the numbers, numbers) per step line; a line that is not a
    step line is all text."""
    out = []
    for line in text.splitlines():
        m = STEP_LINE.match(line)
        if m is None:
            out.append((None, line, []))
            continue
        items = m.group(3).split(", ") if m.group(3) else []
        try:
            numbers = [float(x) for x in items]
        except ValueError:
            out.append((None, line, []))
            continue
        label = "step: " + m.group(2).strip()
        shape = m.group(1) + "[" + ", ".join("NaN" if math.isnan(v) else "inf" if math.isinf(v) else "#"
                                             for v in numbers) + "]"
        out.append((label, shape, numbers))
    return out


def first_item_difference(a, b):
    """The first item where two step lines' texts differ (numbers shown as #)."""
    xs, ys = re.split(r"(, |\[|\])", a), re.split(r"(, |\[|\])", b)
    for x, y in zip(xs, ys):
        if x != y:
            return f"{short(x, 40)!r} vs {short(y, 40)!r}"
    return f"{len(xs)} vs {len(ys)} items"


class Tolerance:
    """Largest relative difference per key over all documents, and the documents whose
    texts, nulls or structure differ."""

    def __init__(self, tolerance):
        self.tolerance = tolerance
        self.worst = {}  # key -> (relative difference, document, path, old value, new value)
        self.largest = {}  # document -> (relative difference, path): its largest
        self.broken = []  # (document, reason)

    def number(self, key, a, b, scale, name, path):
        if a == b:
            rel = 0.0
        else:
            rel = abs(a - b) / max(abs(a), abs(b), scale)
        if key not in self.worst or rel > self.worst[key][0]:
            self.worst[key] = (rel, name, path, a, b)
        if rel != rel:  # a number against a NaN is as far apart as it gets
            rel = math.inf
        if name not in self.largest or rel > self.largest[name][0]:
            self.largest[name] = (rel, path)

    def over(self):
        """The documents beyond the tolerance or whose texts differ, in the order seen."""
        broken = {name for name, _ in self.broken}
        names = [name for name, (rel, _) in self.largest.items() if rel > self.tolerance or name in broken]
        return names + [name for name, _ in self.broken if name not in self.largest]

    def walk(self, a, b, key, path, scale_of, name):
        """Walks two JSON values together; returns the first reason they cannot be
        compared number by number, or None."""
        if isinstance(a, dict) and isinstance(b, dict):
            if list(a) != list(b):
                return f"{path or 'result'}: keys differ"
            for k in a:
                reason = self.walk(a[k], b[k], k, f"{path}.{k}" if path else k, scale_of, name)
                if reason:
                    return reason
            return None
        if isinstance(a, list) and isinstance(b, list):
            if len(a) != len(b):
                return f"{path}: length {len(a)} vs {len(b)}"
            for i, (x, y) in enumerate(zip(a, b)):
                reason = self.walk(x, y, key, f"{path}[{i}]", scale_of, name)
                if reason:
                    return reason
            return None
        numeric = (int, float)
        if isinstance(a, numeric) and isinstance(b, numeric) and not isinstance(a, bool) and not isinstance(b, bool):
            self.number(key, a, b, scale_of.get(key, 0.0), name, path)
            return None
        if a != b or type(a) is not type(b):
            return f"{path}: {short(json.dumps(a), 30)} vs {short(json.dumps(b), 30)}"
        return None

    def document(self, name, old, new):
        (old_result, old_steps), (new_result, new_steps) = old, new
        a, b = parse(old_result), parse(new_result)
        if a is None or b is None:
            if old_result != new_result:
                self.broken.append((name, f"{short(old_result, 50)} | {short(new_result, 50)}"))
                return
        else:
            scale_of = {}
            scales(a, None, scale_of)
            scales(b, None, scale_of)
            reason = self.walk(a, b, None, "", scale_of, name)
            if reason:
                self.broken.append((name, reason))
                return
        self.steps(name, old_steps, new_steps)

    def steps(self, name, old, new):
        a, b = step_numbers(old), step_numbers(new)
        if len(a) != len(b):
            self.broken.append((name, f"step lines: {len(a)} vs {len(b)}"))
            return
        scale_of = {}
        for label, _, numbers in a + b:
            for v in numbers:
                if math.isfinite(v):
                    scale_of[label] = max(scale_of.get(label, 0.0), abs(v))
        for i, ((label, shape, xs), (label2, shape2, ys)) in enumerate(zip(a, b)):
            if label != label2 or shape != shape2:
                self.broken.append((name, f"step line {i + 1}: {first_item_difference(shape, shape2)}"))
                return
            for j, (x, y) in enumerate(zip(xs, ys)):
                if math.isfinite(x):
                    self.number(label, x, y, scale_of.get(label, 0.0), name, f"step line {i + 1} [{j}]")

    def report(self, verdict=True):
        # The values show a difference of quantities near zero for what it is: a head
        # loss of 1e-14 against 0 is 100 % of that document's scale of head losses.
        print(f"\n{'key':<28} {'relative':>10}  {'old value':>23} {'new value':>23}  document (where)")
        for key in sorted(self.worst, key=str):
            rel, name, path, a, b = self.worst[key]
            if rel:
                print(f"{str(key):<28} {rel:>10.3e}  {a!r:>23} {b!r:>23}  {name} ({path})")
            else:
                print(f"{str(key):<28} {0.0:>10}")
        overall = max((w[0] for w in self.worst.values()), default=0.0)
        where = max(self.worst.values(), key=lambda w: w[0], default=(0.0, "", "", 0, 0))
        print(f"\nlargest relative difference: {overall:.3e}" + (f" ({where[1]}, {where[2]})" if overall else ""))
        beyond = sorted(str(k) for k, w in self.worst.items() if w[0] > self.tolerance)
        if beyond:
            print(f"keys beyond {self.tolerance:g}: {', '.join(beyond)}")
        if self.broken:
            print(f"\ndocuments whose texts, nulls or structure differ: {len(self.broken)}")
            for name, reason in self.broken[:SHOWN]:
                print(f"  {name}: {reason}")
            if len(self.broken) > SHOWN:
                print(f"  ... and {len(self.broken) - SHOWN} more")
        passed = overall <= self.tolerance and not self.broken
        if verdict:
            print(f"\n{'PASS' if passed else 'FAIL'} at tolerance {self.tolerance:g}")
        return passed


# --------------------------------------------------------------------------- sensitivity

# The input numbers a one-ulp move may touch, per function, in the order they are
# chosen: the time step and the boundary series of an unsteady run; the discharges and
# the tailwater and boundary levels of the others. The downstream stages come early:
# their first values set the start profile and the levels of the first steps, where
# the switches of a structure (a bridge's regime above all) flip on a last digit.
MOVABLE = {
    "solve_unsteady_json": ("dt", "downstream_wsel_hydrograph", "initial_q", "upstream_q_hydrograph",
                            "initial_wsel"),
    "solve_steady_json": ("flow_rate", "downstream_wsel", "upstream_wsel", "tributary_flow_rate",
                          "downstream_bc_slope", "upstream_bc_slope", "downstream_bc_rating_q",
                          "downstream_bc_rating_wsel", "upstream_bc_rating_q", "upstream_bc_rating_wsel"),
    "compute_culvert_rating_curve_json": ("tw_wsel", "q_values"),
    "compute_bridge_rating_curve_json": ("tw_wsel", "q_values"),
}
MOVED_NUMBERS = 4  # each moved up and down: 8 runs of the old build per document
WITHIN = "within the base's own 1-ulp spread"
BEYOND = "beyond"
# One document over the bound: its new-vs-old difference and where, the text change
# (or None) and the moved number that shows it in the old build, the old build's own
# largest difference and the moved number that gave it, and the verdict.
Verdict = collections.namedtuple("Verdict", "name rel path change seen spread moved verdict")


def movable(value):
    """A number whose last digit can move: zero would become a subnormal, not a
    neighbour in the same decade."""
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value) and value != 0


def moved_copies(function, text):
    """(what moved, text) of copies of a document in which one input number moved by
    one ulp up or down: the first MOVED_NUMBERS numbers of the movable keys, in their
    order and a list's from its start (a series' first values move the whole run). A
    text that is not the plain dump of its own JSON value (writing it again would
    change more than one number) gets no copies."""
    try:
        document = json.loads(text)
    except ValueError:
        return []
    if not isinstance(document, dict) or json.dumps(document) != text:
        return []
    places = []
    for key in MOVABLE.get(function, ()):
        value = document.get(key)
        items = enumerate(value) if isinstance(value, list) else [(None, value)]
        places += [(key, i) for i, v in items if movable(v)]
    copies = []
    for key, i in places[:MOVED_NUMBERS]:
        for sign, toward in (("+", math.inf), ("-", -math.inf)):
            copy = json.loads(text)
            holder, at = (copy, key) if i is None else (copy[key], i)
            holder[at] = math.nextafter(float(holder[at]), toward)
            copies.append((f"{key}{'' if i is None else f'[{i}]'} {sign}1 ulp", json.dumps(copy)))
    return copies


def text_change(reason):
    """What a text difference changed, without where: a regime switch one step later
    or at another node is the same change."""
    return re.sub(r"\[\d+\]|(?<=step line )\d+|(?<=Step )\d+", "", reason)


def sensitivity(docs, old, check, pool):
    """A Verdict per document over the bound, from reruns of the old build (in its
    pool) with one input number moved by one ulp; also the number of reruns and their
    seconds."""
    over = set(check.over())
    index = {d[0]: k for k, d in enumerate(docs)}
    names = [d[0] for d in docs if d[0] in over]
    broken = dict(check.broken)
    reruns, owner = [], []
    for name in names:
        _, function, text, family = docs[index[name]]
        for label, copy in moved_copies(function, text):
            reruns.append((name, function, copy, family))
            owner.append((name, label))
    results, seconds = pool.run(reruns, "sensitivity") if reruns else ([], 0.0)
    spread = {name: (0.0, "no input number to move") for name in names}
    spread.update({name: (0.0, "no moved number changed a result") for name, _ in owner})
    changes = collections.defaultdict(dict)  # document -> text change -> moved number
    for (name, label), moved in zip(owner, results):
        own = Tolerance(check.tolerance)
        own.document(name, old[index[name]], moved)
        rel = own.largest.get(name, (0.0, ""))[0]
        if rel > spread[name][0]:
            spread[name] = (rel, label)
        for _, reason in own.broken:
            changes[name].setdefault(text_change(reason), label)
    rows = []
    for name in names:
        rel, path = check.largest.get(name, (0.0, ""))
        own, label = spread[name]
        reason = broken.get(name)
        seen = changes[name].get(text_change(reason)) if reason else None
        within = rel <= own and (reason is None or seen is not None)
        rows.append(Verdict(name, rel, path, reason, seen, own, label, WITHIN if within else BEYOND))
    return rows, len(reruns), seconds


def report_sensitivity(rows, reruns, seconds, tolerance):
    """Prints each document over the bound with its verdict, every one beyond the old
    build's own spread and the first SHOWN within it; True when none is beyond."""
    print(f"\n{len(rows)} documents over {tolerance:g}, against the old build's own spread: the old build "
          f"run again with one input number moved by 1 ulp ({reruns} runs, {seconds:.0f} s)")
    if rows:
        print(f"\n{'document':<32} {'new vs old':>10} {'1-ulp spread':>12}  {'verdict':<34}  "
              f"new vs old at; spread from")
    within = [r for r in rows if r.verdict == WITHIN]
    beyond = [r for r in rows if r.verdict == BEYOND]
    for r in beyond + within[:SHOWN]:
        print(f"{r.name:<32} {r.rel:>10.3e} {r.spread:>12.3e}  {r.verdict:<34}  {r.path or '-'}; {r.moved}")
        if r.change:
            also = f"the old build shows the same change with {r.seen}" if r.seen else "not in the old build's runs"
            print(f"{'':<4}texts differ: {r.change}; {also}")
    if len(within) > SHOWN:
        print(f"  ... and {len(within) - SHOWN} more within")
    print(f"\n{len(rows)} over the bound, of which {len(within)} within the base's own 1-ulp spread")
    print(f"\n{'PASS' if not beyond else 'FAIL'} at tolerance {tolerance:g} with the old build's own 1-ulp spread")
    return not beyond


# --------------------------------------------------------------------------- report


def build_label(directory):
    stamp = pathlib.Path(directory, "BUILD_REV")
    return f"{directory} ({stamp.read_text().strip()})" if stamp.exists() else directory


def report_exact(docs, old, new):
    per_function = collections.Counter(d[1] for d in docs)
    same = collections.Counter(d[1] for d, a, b in zip(docs, old, new) if a == b)
    print(f"{'function':<36} {'documents':>10} {'identical':>10}")
    for function in FUNCTIONS:
        if per_function[function]:
            print(f"{function:<36} {per_function[function]:>10} {same[function]:>10}")
    differing = [(d, a, b) for d, a, b in zip(docs, old, new) if a != b]
    if differing:
        print(f"\ndiffering documents: {len(differing)}")
        for (name, function, _, _), a, b in differing[:SHOWN]:
            where = describe(a[0], b[0]) if a[0] != b[0] else "result identical"
            steps = f"; step lines differ ({first_step_difference(a[1], b[1])})" if a[1] != b[1] else ""
            print(f"  {name} [{function}]: {where}{steps}")
        if len(differing) > SHOWN:
            print(f"  ... and {len(differing) - SHOWN} more")
    else:
        print("\nall documents identical")
    return not differing


def report_families(docs, old, new):
    total = collections.Counter(d[3] for d in docs)
    changed = collections.defaultdict(list)
    for d, a, b in zip(docs, old, new):
        if a != b:
            changed[d[3]].append(d[0])
    print(f"\n{'family':<40} {'documents':>10} {'differing':>10}")
    for fam in sorted(total):
        print(f"{fam:<40} {total[fam]:>10} {len(changed.get(fam, [])):>10}")
    for fam in sorted(changed):
        print(f"\n{fam}:")
        for name in changed[fam]:
            print(f"  {name}")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old_dir", nargs="?")
    parser.add_argument("new_dir", nargs="?")
    parser.add_argument("--count", type=int, default=1000, help="random documents besides the golden corpus")
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--tolerance", type=float, help="relative tolerance of numbers (default: exact)")
    parser.add_argument("--functions", nargs="+", default=list(SHORT_NAMES),
                        help="functions to compare: culvert bridge steady unsteady (or full names)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="child interpreters per build")
    parser.add_argument("--timeout", type=float, default=120.0, help="seconds allowed for one document")
    parser.add_argument("--sensitivity", action="store_true",
                        help="with --tolerance: set each document over the bound against the old build's own "
                             "spread when one input number moves by 1 ulp")
    parser.add_argument("--list-changed", action="store_true", help="list every differing document by family")
    parser.add_argument("--show", metavar="NAME", help="print the input document of NAME and stop")
    parser.add_argument("--worker", help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    if args.worker:
        return worker(args.worker)
    functions = set()
    for f in args.functions:
        if SHORT_NAMES.get(f, f) not in FUNCTIONS:
            parser.error(f"unknown function {f!r}")
        functions.add(SHORT_NAMES.get(f, f))
    if args.show:
        return show(args.show, args.seed)
    if not args.old_dir or not args.new_dir:
        parser.error("OLD_DIR and NEW_DIR are required")
    if args.sensitivity and args.tolerance is None:
        parser.error("--sensitivity needs --tolerance")
    for directory in (args.old_dir, args.new_dir):
        if not list(pathlib.Path(directory).glob("_velmora*.so")) + list(pathlib.Path(directory).glob("_velmora*.pyd")):
            parser.error(f"{directory} holds no built _velmora module")

    started = time.monotonic()
    docs = load_documents(args.count, args.seed, functions)
    old_pool = Pool(args.old_dir, args.jobs, args.timeout)
    try:
        old, old_time = old_pool.run(docs, "old")
        new_pool = Pool(args.new_dir, args.jobs, args.timeout)
        try:
            new, new_time = new_pool.run(docs, "new")
        finally:
            new_pool.close()
        passed = compare(args, docs, old, new, old_pool, (started, old_time, new_time))
    finally:
        old_pool.close()
    return 0 if passed else 1


def compare(args, docs, old, new, old_pool, times):
    """Prints the comparison; True when it passes."""
    started, old_time, new_time = times
    print(f"old: {build_label(args.old_dir)}\nnew: {build_label(args.new_dir)}")
    print(f"{len(docs)} documents (golden corpus and {args.count} random, seed {args.seed}); "
          f"{old_time:.0f} s and {new_time:.0f} s with {args.jobs} jobs, {time.monotonic() - started:.0f} s in all\n")
    passed = report_exact(docs, old, new)
    if args.tolerance is not None:
        check = Tolerance(args.tolerance)
        for d, a, b in zip(docs, old, new):
            if a != b:
                check.document(d[0], a, b)
        passed = check.report(verdict=not args.sensitivity)
        if args.sensitivity:
            passed = report_sensitivity(*sensitivity(docs, old, check, old_pool), args.tolerance)
    if args.list_changed:
        report_families(docs, old, new)
    return passed


def show(name, seed):
    sys.path.insert(0, str(GOLDEN))
    import corpus
    import random_documents

    for doc_name, function, text in corpus.documents():
        if doc_name == name:
            break
    else:
        _, function, text = random_documents.document(name, seed)
    print(f"{function}\n{text}")
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # a report piped into head ends quietly
    sys.exit(main(sys.argv[1:]))
