#!/usr/bin/env python3
"""The scaling check: a mechanical search for inputs whose cost grows faster
than their size.

For every fuzz target (fuzz/<name>.cpp) and every input of its corpus
(fuzz/corpus/<name>/), each unit of the input (for XML an element, a start tag,
an attribute, its value and the items of a list it holds, a text run, an
entity, a comment, a run of one character; for the binary formats each chunk,
box, marker segment, page, frame or record the target reads: scripts/scaling/)
is repeated in place to make two inputs, of about 64 KB and 256 KB (1 MB and
4 MB with --soak). The target's libFuzzer program (build-fuzz/bin/fuzz_<name>,
built by scripts/fuzz.sh build) runs on each, and the check fails when

  - the larger input takes more than RATIO (6) times the processor time of the
    smaller (both less the time of an empty input, the program's own start),
    once that time passes a small floor: four times the bytes should cost
    about four times the work, a cost of the square sixteen times;
  - the larger holds more peak memory than BYTES_PER_BYTE times its size above
    what the program holds for an empty input, or more than RATIO times what
    the smaller held (past a floor);
  - either run crashes, or passes the processor or memory bound of its run.

Processor time and peak memory are the kernel's account of the ended child
(wait4), not wall time, so a busy machine does not make the check fail; a pair
of runs that looks like a failure is measured twice more, and the unit fails
only if every pair does. A failure names the target, the input and the unit,
and leaves the two grown inputs in build-fuzz/findings/scaling/<target>/ for
the fuzz program to run again.

By default (as test.sh runs it) the check takes a seeded sample of each
target's units, spread over their kinds, a few minutes of processor time in
all. --soak takes every unit of every input at 1 MB and 4 MB (units that are
the same bytes at the same place of the structure, found in several inputs,
are run once) and wants the tree built at -O1 (FENWOLD_FUZZ_SOAK=1
scripts/fuzz.sh build).

    scripts/scaling_check.py [--soak] [--jobs N] [--seed S] [NAME...]
"""

import argparse
import collections
import os
import random
import shutil
import signal
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from typing import Dict, List, Optional, Tuple

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from scaling.measure import Cost, LauncherPool  # noqa: E402
from scaling.targets import SPLITTERS  # noqa: E402
from scaling.units import Unit  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KB = 1024
MB = 1024 * 1024

RATIO = 6.0
# Peak memory a byte of the larger input may hold, above the empty input's.
# The fuzz programs run under AddressSanitizer, whose red zones and shadow
# double or treble what a reader's small objects hold: an XML element of four
# bytes ("<q/>") holds some 100 bytes a byte of file there.
BYTES_PER_BYTE = 128
# Memory every run may hold beyond it, whatever the input: the libraries'
# lazily mapped tables, the sanitizer's allocator caches.
MEMORY_FLOOR_MB = 32
# The processor time of one run is bounded at this much before it is counted a
# failure: far more than any linear reader needs.
SMALL_RUN_CPU_LIMIT = {False: 30.0, True: 120.0}
LARGE_RUN_CPU_LIMIT = {False: 300.0, True: 1200.0}
# Below this much processor time (beyond the empty input's) the larger input
# passes whatever the ratio: the check looks for costs of the square, not for
# noise in a few milliseconds.
CPU_FLOOR = {False: 0.5, True: 1.0}
# Units taken from each target by default (spread over the kinds of its units).
SAMPLE_PER_TARGET = 16
DEFAULT_SEED = 77


@dataclass
class Candidate:
    target: str
    input_name: str
    data: bytes
    unit: Unit


@dataclass
class Verdict:
    candidate: Candidate
    sizes: Tuple[int, int]
    small: Cost
    large: Cost
    failure: Optional[str]
    cpu_ratio: float


def corpus_inputs(target: str) -> List[Tuple[str, bytes]]:
    folder = os.path.join(ROOT, "fuzz", "corpus", target)
    if not os.path.isdir(folder):
        return []
    inputs = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as file:
            inputs.append((name, file.read()))
    return inputs


def target_units(target: str) -> Tuple[List[Candidate], int]:
    """Every unit of every corpus input, each distinct one once, and how many
    there were before the same ones were merged."""
    split = SPLITTERS[target]
    seen = set()
    candidates = []
    total = 0
    for name, data in corpus_inputs(target):
        for unit in split(data):
            if unit.size() <= 0:
                continue
            total += 1
            key = unit.key(data)
            if key in seen:
                continue
            seen.add(key)
            if unit.repeated(data, 1) != data:
                raise SystemExit(f"scaling check: the {target} splitter misreads {name}: "
                                 f"{unit.describe(data)} does not give the input back")
            candidates.append(Candidate(target, name, data, unit))
    return candidates, total


# Kinds of the text formats whose first word names the family ("element
# <Image>", "value of path", "run of ','"); a binary format's unit takes two
# ("PNG chunk", "Ogg page", "demo record").
ONE_WORD_FAMILIES = {"element", "start", "attribute", "value", "list", "text", "entity",
                     "comment", "CDATA", "processing", "declaration", "run", "line",
                     "statement", "word", "quoted", "row"}


def unit_family(unit: Unit) -> str:
    """The family of a unit, for spreading a sample over them."""
    words = unit.kind.split()
    return words[0] if words[0] in ONE_WORD_FAMILIES else " ".join(words[:2])


def sample(candidates: List[Candidate], count: int, seed: str) -> List[Candidate]:
    """count units, taken in turn from each family (shuffled with the seed)."""
    rng = random.Random(seed)
    families: Dict[str, List[Candidate]] = collections.OrderedDict()
    for candidate in candidates:
        families.setdefault(unit_family(candidate.unit), []).append(candidate)
    queues = list(families.values())
    for queue in queues:
        rng.shuffle(queue)
    rng.shuffle(queues)
    chosen = []
    while len(chosen) < count and any(queues):
        for queue in queues:
            if queue and len(chosen) < count:
                chosen.append(queue.pop())
    return chosen


class Checker:
    def __init__(self, build: str, sizes: Tuple[int, int], soak: bool, scratch: str, jobs: int):
        self.build = build
        self.sizes = sizes
        self.soak = soak
        self.scratch = scratch
        env = dict(os.environ)
        # No quarantine of freed memory: the sanitizer reuses it at once, as the
        # program's own allocator does, so the peak is what the reader held.
        env["ASAN_OPTIONS"] = "quarantine_size_mb=0" + (
            ":" + os.environ["ASAN_OPTIONS"] if os.environ.get("ASAN_OPTIONS") else "")
        self.launchers = LauncherPool(jobs, env)
        self.baselines: Dict[str, Cost] = {}
        self.lock = threading.Lock()
        self.counter = 0

    def program(self, target: str) -> str:
        return os.path.join(self.build, "bin", f"fuzz_{target}")

    def scratch_file(self, suffix: str) -> str:
        with self.lock:
            self.counter += 1
            number = self.counter
        return os.path.join(self.scratch, f"{number}{suffix}")

    def run(self, target: str, data: bytes, cpu_limit: float) -> Cost:
        path = self.scratch_file(".input")
        with open(path, "wb") as file:
            file.write(data)
        base = self.baselines.get(target)
        # Twice the bound: past that the run has failed whatever its start
        # held, and libFuzzer stops it there. The empty input that measures
        # the program's own needs runs unbounded.
        limit_mb = int(base.peak_mb + 2 * self.memory_bound_mb(len(data)) + 64) if base else 4096
        try:
            return self.launchers.run(self.program(target), path, path + ".log", cpu_limit,
                                      limit_mb)
        finally:
            for leftover in (path, path + ".log"):
                try:
                    os.remove(leftover)
                except OSError:
                    pass

    @staticmethod
    def memory_bound_mb(size: int) -> float:
        return BYTES_PER_BYTE * size / MB + MEMORY_FLOOR_MB

    def measure_baseline(self, target: str) -> None:
        """The program's own start and end: an empty input, the least of five
        (the start's page faults vary with the machine's load)."""
        runs = [self.run(target, b"", 10.0) for _ in range(5)]
        for cost in runs:
            if not cost.ok:
                raise SystemExit(f"scaling check: fuzz_{target} fails on an empty input: "
                                 f"it {cost.outcome}\n{cost.log}")
        self.baselines[target] = Cost(min(c.cpu for c in runs), min(c.peak_mb for c in runs), "ok")

    def judge(self, base: Cost, sizes: Tuple[int, int], small: Cost,
              large: Cost) -> Tuple[Optional[str], float]:
        small_cpu = max(0.0, small.cpu - base.cpu)
        large_cpu = max(0.0, large.cpu - base.cpu)
        floor = CPU_FLOOR[self.soak]
        # A smaller input's time within the noise of the program's start (a
        # few hundredths of a second) counts as a linear reader's would be for
        # a larger one at the floor: the larger must then pass 1.5 floors.
        ratio = large_cpu / max(small_cpu, floor / 4)
        if not small.ok:
            return f"the {sizes[0] // KB} KB input {small.outcome}", ratio
        if not large.ok:
            return f"the {sizes[1] // KB} KB input {large.outcome}", ratio
        if large_cpu > floor and ratio > RATIO:
            return (f"the {sizes[1] // KB} KB input took {ratio:.1f} times the processor time "
                    f"of the {sizes[0] // KB} KB one"), ratio
        small_mb = max(0.0, small.peak_mb - base.peak_mb)
        large_mb = max(0.0, large.peak_mb - base.peak_mb)
        bound = self.memory_bound_mb(sizes[1])
        if large_mb > bound:
            return (f"the {sizes[1] // KB} KB input held {large_mb:.0f} MB above an empty "
                    f"input's, more than {bound:.0f} MB"), ratio
        if large_mb > MEMORY_FLOOR_MB and large_mb > RATIO * max(small_mb, MEMORY_FLOOR_MB / 4):
            return (f"the {sizes[1] // KB} KB input held {large_mb / max(small_mb, 1):.1f} times "
                    f"the memory of the {sizes[0] // KB} KB one ({large_mb:.0f} MB)"), ratio
        return None, ratio

    def measure_pair(self, candidate: Candidate, grown: Tuple[bytes, bytes]) -> Tuple[Cost, Cost]:
        target = candidate.target
        small = self.run(target, grown[0], SMALL_RUN_CPU_LIMIT[self.soak])
        if not small.ok:
            return small, Cost(0.0, 0.0, "not run")
        base = self.baselines[target]
        # The larger run may take half as much again as the ratio allows
        # before it is stopped: past that it has failed, however it ends.
        limit = min(LARGE_RUN_CPU_LIMIT[self.soak],
                    base.cpu + 1.5 * RATIO * max(small.cpu - base.cpu, CPU_FLOOR[self.soak]) + 2)
        large = self.run(target, grown[1], limit)
        return small, large

    def check(self, candidate: Candidate) -> Verdict:
        unit, data = candidate.unit, candidate.data
        grown = tuple(unit.repeated(data, unit.copies_for(len(data), size)) for size in self.sizes)
        sizes = (len(grown[0]), len(grown[1]))
        small, large = self.measure_pair(candidate, grown)
        failure, ratio = self.judge(self.baselines[candidate.target], sizes, small, large)
        # A pair that fails on its times or memory is measured twice more,
        # each time back to back with an empty input, and the unit fails only
        # if every pair does: a machine busy during one pair, or a program
        # whose own start changed meanwhile (a font cache built anew), does not
        # fail the check; a cost that grows does.
        for _ in range(2):
            if not failure or not (small.ok and large.ok):
                break
            base = self.run(candidate.target, b"", 10.0)
            if not base.ok:
                break
            small, large = self.measure_pair(candidate, grown)
            failure, ratio = self.judge(base, sizes, small, large)
        if failure:
            self.keep_finding(candidate, grown)
        return Verdict(candidate, sizes, small, large, failure, ratio)

    def keep_finding(self, candidate: Candidate, grown: Tuple[bytes, bytes]) -> None:
        folder = os.path.join(self.build, "findings", "scaling", candidate.target)
        os.makedirs(folder, exist_ok=True)
        stem = f"{candidate.input_name}@{candidate.unit.start}"
        for data in grown:
            with open(os.path.join(folder, f"{stem}-{len(data) // KB}KB"), "wb") as file:
                file.write(data)


def describe(verdict: Verdict) -> str:
    c = verdict.candidate
    runs = []
    for size, cost in zip(verdict.sizes, (verdict.small, verdict.large)):
        if cost.outcome != "not run":
            runs.append(f"{size // KB} KB: {cost.cpu:.2f} s, {cost.peak_mb:.0f} MB")
    return (f"{c.target}: input {c.input_name}, {c.unit.describe(c.data)} [{c.unit.place}]\n"
            f"    {'; '.join(runs)}")


def write_report(path: str, verdicts: List[Verdict], baselines: Dict[str, Cost]) -> None:
    with open(path, "w", encoding="utf-8") as report:
        report.write("target\tinput\tunit\tplace\tsmall bytes\tlarge bytes\tempty s\t"
                     "small s\tlarge s\tempty MB\tsmall MB\tlarge MB\ttime ratio\tfailure\n")
        for v in verdicts:
            c = v.candidate
            base = baselines[c.target]
            fields = [c.target, c.input_name, c.unit.describe(c.data), c.unit.place,
                      str(v.sizes[0]), str(v.sizes[1]), f"{base.cpu:.3f}", f"{v.small.cpu:.3f}",
                      f"{v.large.cpu:.3f}", f"{base.peak_mb:.1f}", f"{v.small.peak_mb:.1f}",
                      f"{v.large.peak_mb:.1f}", f"{v.cpu_ratio:.2f}", v.failure or ""]
            report.write("\t".join(f.replace("\t", " ").replace("\n", " ") for f in fields) + "\n")


def parse_arguments() -> argparse.Namespace:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("targets", nargs="*", metavar="NAME",
                        help="fuzz targets (fuzz/NAME.cpp) to check; all without one")
    parser.add_argument("--soak", action="store_true",
                        help="every unit of every input at 1 MB and 4 MB")
    parser.add_argument("--all", action="store_true",
                        help="every unit of every input (at 64 KB and 256 KB without --soak)")
    parser.add_argument("--sample", type=int, default=SAMPLE_PER_TARGET,
                        help="units a target without --soak (default %(default)s)")
    parser.add_argument("--seed", default=os.environ.get("FENWOLD_SCALING_SEED", DEFAULT_SEED),
                        help="seed of the sample (default %(default)s, or FENWOLD_SCALING_SEED)")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)),
                        help="runs at once (default: the cores this process may use)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-fuzz"),
                        help="the fuzz tree (default build-fuzz)")
    parser.add_argument("--match", metavar="TEXT",
                        help="only the units whose input name or description holds TEXT")
    parser.add_argument("--report", metavar="FILE",
                        help="write every unit's figures to FILE (tab-separated)")
    parser.add_argument("--list", action="store_true",
                        help="list the units that would run, run nothing")
    return parser.parse_args()


def collect(targets: List[str], arguments: argparse.Namespace) -> List[Candidate]:
    """The units the run takes: every one, or the seeded sample."""
    chosen: List[Candidate] = []
    for target in targets:
        candidates, total = target_units(target)
        if arguments.match:
            candidates = [c for c in candidates if arguments.match in c.input_name
                          or arguments.match in c.unit.describe(c.data)]
        every = arguments.soak or arguments.all
        picked = candidates if every else sample(candidates, arguments.sample,
                                                 f"{arguments.seed}:{target}")
        print(f"scaling {target}: {len(picked)} of {len(candidates)} distinct units "
              f"({total} in all) of {len(corpus_inputs(target))} inputs")
        chosen += picked
    return chosen


def check_all(checker: Checker, targets: List[str], chosen: List[Candidate],
              jobs: int) -> List[Verdict]:
    started = time.monotonic()
    verdicts = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        list(pool.map(checker.measure_baseline, targets))
        for verdict in pool.map(checker.check, chosen):
            verdicts.append(verdict)
            if verdict.failure:
                print(f"FAILED {describe(verdict)}\n    {verdict.failure}", flush=True)
                if verdict.small.log or verdict.large.log:
                    print("    " + (verdict.large.log or verdict.small.log).replace(
                        "\n", "\n    "), flush=True)
            elif len(chosen) > 1000 and len(verdicts) % 500 == 0:
                print(f"  {len(verdicts)} of {len(chosen)} units, "
                      f"{time.monotonic() - started:.0f} s", flush=True)
    return verdicts


def main() -> int:
    arguments = parse_arguments()
    soak = arguments.soak
    sizes = (1 * MB, 4 * MB) if soak else (64 * KB, 256 * KB)
    every = sorted(name[:-4] for name in os.listdir(os.path.join(ROOT, "fuzz"))
                   if name.endswith(".cpp"))
    missing = [name for name in every if name not in SPLITTERS]
    if missing:
        print(f"scaling check: no splitter for {', '.join(missing)} (scripts/scaling/targets.py)",
              file=sys.stderr)
        return 2
    targets = arguments.targets or every
    for name in targets:
        if name not in every:
            print(f"scaling check: no fuzz target fuzz/{name}.cpp", file=sys.stderr)
            return 2
    if arguments.list:
        for candidate in collect(targets, arguments):
            print(f"  {candidate.target} {candidate.input_name}: "
                  f"{candidate.unit.describe(candidate.data)} [{candidate.unit.place}]")
        return 0

    for target in targets:
        if not os.access(os.path.join(arguments.build, "bin", f"fuzz_{target}"), os.X_OK):
            print(f"scaling check: no {arguments.build}/bin/fuzz_{target}: "
                  "build the fuzz tree first (scripts/fuzz.sh build)", file=sys.stderr)
            return 2
    if soak:
        cache = os.path.join(arguments.build, "CMakeCache.txt")
        with open(cache, encoding="utf-8", errors="replace") as file:
            if "FENWOLD_FUZZ_OPTIMIZE:BOOL=ON" not in file.read():
                print("scaling check: a soak runs on a tree built at -O1: "
                      "FENWOLD_FUZZ_SOAK=1 scripts/fuzz.sh build", file=sys.stderr)
                return 2

    started = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="fenwold_scaling_")
    # The launchers start first, while this process holds no input.
    checker = Checker(arguments.build, sizes, soak, scratch, max(1, arguments.jobs))

    def stop(number, _frame):
        # Stopped from outside (test.sh's time bound, Ctrl-C): the programs
        # running now end with the check, and leave no files behind.
        checker.launchers.end()
        shutil.rmtree(scratch, ignore_errors=True)
        os._exit(128 + number)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        chosen = collect(targets, arguments)
        verdicts = check_all(checker, targets, chosen, max(1, arguments.jobs))
    finally:
        checker.launchers.end()
        shutil.rmtree(scratch, ignore_errors=True)

    if arguments.report:
        write_report(arguments.report, verdicts, checker.baselines)
    failed = [v for v in verdicts if v.failure]
    by_target: Dict[str, List[Verdict]] = collections.OrderedDict()
    for verdict in verdicts:
        by_target.setdefault(verdict.candidate.target, []).append(verdict)
    for target, group in by_target.items():
        worst = max(group, key=lambda v: v.cpu_ratio)
        peak = max(v.large.peak_mb for v in group)
        print(f"scaling {target}: {len(group)} units, largest time ratio {worst.cpu_ratio:.1f} "
              f"({worst.candidate.unit.kind}), peak {peak:.0f} MB")
    print(f"scaling check: {len(verdicts)} units, {len(failed)} failed, "
          f"{time.monotonic() - started:.0f} s")
    if failed:
        print(f"the grown inputs of each failure are in {arguments.build}/findings/scaling/")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
