#!/usr/bin/env python3
"""What each optimization level costs the engine's compile and buys its run.

Usage: bench/engine_levels.py [--cxx LIST] [--runs N] [--reps N] [--layouts LIST]

For each compiler of --cxx (default `g++,clang++`) and each layout of the
plug-in's sources at a pair of levels, it compiles the translation units as
build.rs does (`-std=c++20 -fPIC -ffunction-sections -fdata-sections LEVEL
-g0`), --runs times each, interleaved, and links them with
bench/engine_levels/driver.cpp (compiled once at -O2), which calls the eight
newtype derives and the two enum conversions through the C ABI, as the
plug-in does, --reps times per round. It prints, per layout: the fastest CPU
seconds of each unit's compile, their sum and the longest (what a build at
-j2 waits for when the units run side by side), and the microseconds the
engine takes for the set of ten calls (fastest of five rounds), with the
ratios to the first layout.

Layouts (`NAME=UNITS:LEVELS`): UNITS is `units` (engine/sources.txt's
units), `split` (its `# optimized:` sources as one unit, the others as
another) or `one` (every source in one unit); LEVELS is one level for every
unit, or `OPT/PLAIN` for the optimized unit and the other. The defaults
weigh the listed units at -Og (GCC's build), -O0, -O1 and -Oz, the split at
several pairs (Clang's build: -Oz/-O0), and one unit.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

BENCH = Path(__file__).resolve().parent
REPO = BENCH.parent
FLAGS = ["-std=c++20", "-fPIC", "-ffunction-sections", "-fdata-sections", "-g0"]
LAYOUTS = [
    "units -Og=units:-Og",
    "units -O0=units:-O0",
    "units -O1=units:-O1",
    "units -Oz=units:-Oz",
    "split -Og/-O0=split:-Og/-O0",
    "split -Oz/-O0=split:-Oz/-O0",
    "split -Os/-O0=split:-Os/-O0",
    "split -O1/-O0=split:-O1/-O0",
    "one -Og=one:-Og",
    "one -Oz=one:-Oz",
]


def units(split):
    """[(name, optimized, files)] of engine/sources.txt, read as build.rs reads it: with
    `split`, the `# optimized:` sources as `core` and the others as `rest`."""
    found, marked = [], []
    for line in (REPO / "engine" / "sources.txt").read_text().splitlines():
        line = line.strip()
        if line.startswith("# unit:"):
            found.append((line.removeprefix("# unit:").split()[0], True, []))
        elif line.startswith("# tools only"):
            break
        elif line.startswith("# optimized:"):
            marked += line.removeprefix("# optimized:").split()
        elif line and not line.startswith("#"):
            found[-1][2].append(line)
    found = [unit for unit in found if unit[2]]
    if not split:
        return found
    every = [f for _, _, files in found for f in files]
    return [("core", True, [f for f in every if f in marked]),
            ("rest", False, [f for f in every if f not in marked])]


def compile_once(cxx, level, source, out):
    """CPU seconds (user plus system) of one compile."""
    command = cxx + FLAGS + [level, f"-I{REPO}", "-c", "-o", str(out), str(source)]
    child = subprocess.Popen(command)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"engine_levels: `{' '.join(command)}` failed")
    return usage.ru_utime + usage.ru_stime


def plan(layout, scratch):
    """[(translation unit, level)] of a layout."""
    name, _, spec = layout.partition("=")
    shape, _, levels = spec.partition(":")
    optimized, _, plain = levels.partition("/")
    plain = plain or optimized
    if shape not in ("units", "split", "one"):
        sys.exit(f"engine_levels: layout {layout}: `{shape}` is not units, split or one")
    listed = units(shape == "split")
    if shape == "one":
        listed = [("one", True, [f for _, _, files in listed for f in files])]
    made = []
    for unit, marked, files in listed:
        source = scratch / f"{name.replace(' ', '_').replace('/', '_')}_{unit}.cpp"
        source.write_text("".join(f'#include "{REPO / f}"\n' for f in files))
        made.append((source, optimized if marked else plain))
    return name, made


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cxx", default="g++,clang++")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--reps", type=int, default=1000)
    parser.add_argument("--layouts", default=";".join(LAYOUTS),
                        help="semicolon-separated NAME=UNITS:LEVELS")
    args = parser.parse_args()
    scratch = Path(tempfile.mkdtemp(prefix="vexo-engine-levels-"))
    load = " ".join(f"{x:.1f}" for x in os.getloadavg())
    print(f"{' '.join(FLAGS)}; load {load}; CPU seconds, fastest of {args.runs} compiles; "
          f"engine µs per set of ten calls, fastest of 5 rounds of {args.reps}")
    for cxx_text in args.cxx.split(","):
        cxx = cxx_text.split()
        version = subprocess.run(cxx + ["--version"], capture_output=True, text=True).stdout
        driver = scratch / "driver.o"
        subprocess.run(cxx + ["-std=c++20", "-O2", f"-I{REPO}", "-c", "-o", str(driver),
                              str(BENCH / "engine_levels" / "driver.cpp")], check=True)
        layouts = [plan(layout, scratch) for layout in args.layouts.split(";")]
        times = {}
        for run in range(args.runs):
            order = layouts if run % 2 == 0 else layouts[::-1]
            for name, made in order:
                for i, (source, level) in enumerate(made):
                    cpu = compile_once(cxx, level, source, scratch / f"{source.stem}.o")
                    times.setdefault((name, i), []).append(cpu)
        print(f"\n{version.splitlines()[0]}")
        print(f"{'layout':16} {'units (level: CPU s)':44} {'sum s':>6} {'longest':>8} "
              f"{'engine µs':>10} {'sum/1st':>8} {'µs/1st':>7}")
        first = None
        for name, made in layouts:
            cpus = [min(times[(name, i)]) for i in range(len(made))]
            program = scratch / "engine"
            subprocess.run(cxx + [str(driver)] + [str(scratch / f"{s.stem}.o") for s, _ in made]
                           + ["-o", str(program), "-lpthread"], check=True)
            micros = statistics.median(
                float(subprocess.run([str(program), str(args.reps)], capture_output=True,
                                     text=True, check=True).stdout.split()[0])
                for _ in range(3))
            first = first or (sum(cpus), micros)
            cells = ", ".join(f"{s.stem.rsplit('_', 1)[1]} {level}: {cpu:.2f}"
                              for (s, level), cpu in zip(made, cpus))
            print(f"{name:16} {cells:44} {sum(cpus):6.2f} {max(cpus):8.2f} {micros:10.1f} "
                  f"{sum(cpus) / first[0]:8.2f} {micros / first[1]:7.2f}")


if __name__ == "__main__":
    main()
