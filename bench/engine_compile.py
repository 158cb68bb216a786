#!/usr/bin/env python3
"""Where the compile of the engine's plug-in units goes.

Usage: bench/engine_compile.py [--runs N] [--cxx CXX] [--opt FLAG] [--files]
                               [--time-trace CLANGXX] [--set NAME=HEADER,... ...]
       bench/engine_compile.py --against TREE [--runs N] [--cxx CXX] [--opt FLAG] [--instructions]

Makes the translation units that build.rs makes from engine/sources.txt (one
per `# unit:` group, including its sources; the tools-only sources left out)
and compiles them with build.rs's flags for the dev profile (`-std=c++20
-fPIC -ffunction-sections -fdata-sections LEVEL -g0 -c`), where LEVEL is
build.rs's for the unit and the compiler: with GCC the listed units at -Og;
with Clang, where the list has `# optimized:` lines, those sources as one
unit at -Oz and the others as one at -O0, and otherwise the listed units at
-Og (the build before the marks); --opt FLAG takes FLAG for every unit
instead. For each unit it prints:

  - the compile's CPU time (user plus system) and wall time, fastest and
    median of --runs compiles, interleaved with the same unit's front end
    alone (-fsyntax-only) and its header-only twin: a unit of only the
    standard headers that the engine's files include (found with -H);
  - so how the compile divides into the standard headers, the rest of the
    front end and code generation;
  - how many of the preprocessed lines are the standard library's, and for
    each standard header in the twin what it costs alone and how many lines
    only it brings (the twin's lines less those of the twin without it:
    a count, which does not vary from run to run as times do here);
  - -ftime-report's phases and its largest items;
  - the share of the object's code that is the standard library's templates
    instantiated for the engine (`nm -S`, by demangled name);
  - with --time-trace CLANGXX, clang's -ftime-trace totals for the unit.

--files also compiles every source of the units as a translation unit of its
own (the same flags), to weigh other splits into units. --set NAME=HEADERS
adds a unit of only the given standard headers (`string,vector`), to weigh
an include set against the twins. CPU times are the
measure to read on a busy machine; they vary less than wall times.

--against TREE compares instead: it makes the same units from another
checkout of the repository (main's, say, from `git worktree add` or `git
archive`), compiles each unit of both trees --runs times, the two trees'
compiles interleaved, and prints their fastest and median CPU times side by
side with the ratio of this tree's to TREE's.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
FLAGS = ["-std=c++20", "-fPIC", "-ffunction-sections", "-fdata-sections"]
PHASES = ["phase setup", "phase parsing", "phase lang. deferred", "phase opt and generate",
          "phase last asm", "phase finalize"]


def plugin_units(root=REPO, clang=False):
    """The units of engine/sources.txt that the plug-in links, read as build.rs reads them:
    for Clang, where the tree's list has `# optimized:` lines, the optimized sources as
    `core` and the others as `rest`; otherwise the listed units."""
    units = {}
    marked = []
    name = None
    for line in (root / "engine" / "sources.txt").read_text().splitlines():
        line = line.strip()
        if line.startswith("# unit:"):
            name = line.removeprefix("# unit:").split()[0]
            units[name] = []
        elif line.startswith("# tools only"):
            break
        elif line.startswith("# optimized:"):
            marked += line.removeprefix("# optimized:").split()
        elif line and not line.startswith("#"):
            units[name].append(line)
    units = {n: files for n, files in units.items() if files}
    if clang and marked:
        every = [f for files in units.values() for f in files]
        return {"core": [f for f in every if f in marked], "rest": [f for f in every if f not in marked]}
    return units


def is_clang(cxx):
    version = subprocess.run(cxx + ["--version"], capture_output=True, text=True).stdout
    return "clang" in version.splitlines()[0]


def level(root, name, clang, forced):
    """The optimization flag that build.rs gives unit `name` of the tree at `root` in the dev
    profile: -Og, but for Clang where the list marks optimized sources, -Oz for `core` and
    -O0 for `rest`."""
    if forced:
        return forced
    if clang and set(plugin_units(root, True)) == {"core", "rest"}:
        return "-Oz" if name == "core" else "-O0"
    return "-Og"


def including(paths):
    return "".join(f'#include "{p}"\n' for p in paths)


def compile_once(cxx, flags, source, out, extra=(), root=REPO):
    """One compile: (CPU seconds, wall seconds, standard error)."""
    command = cxx + FLAGS + flags + [f"-I{root}", "-c", "-o", str(out), *extra, str(source)]
    start = time.perf_counter()
    child = subprocess.Popen(command, stderr=subprocess.PIPE, text=True)
    stderr = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"engine_compile: `{' '.join(command)}` failed:\n{stderr}")
    return usage.ru_utime + usage.ru_stime, wall, stderr


def standard_headers(cxx, flags, source):
    """The standard headers that the engine's files include directly, in order, from -H."""
    command = cxx + FLAGS + flags + [f"-I{REPO}", "-H", "-fsyntax-only", str(source)]
    stderr = subprocess.run(command, capture_output=True, text=True, check=True).stderr
    found, stack = [], []
    for line in stderr.splitlines():
        match = re.match(r"^(\.+) (\S+)$", line)
        if not match:
            continue
        depth, path = len(match.group(1)), match.group(2)
        del stack[depth - 1:]
        parent = stack[-1] if stack else str(source)
        if is_standard(path) and not is_standard(parent) and path not in found:
            found.append(path)
        stack.append(path)
    return found


def is_standard(path):
    return not str(Path(path).resolve()).startswith(str(REPO))


def short(path):
    """`<string>` for /usr/include/c++/12/string."""
    match = re.search(r"/c\+\+/[^/]+/(.+)$", path) or re.search(r"/include/(.+)$", path)
    return f"<{match.group(1) if match else path}>"


def lines_by_origin(cxx, flags, source):
    """(all preprocessed lines, lines from the standard library) of a unit."""
    command = cxx + FLAGS + flags + [f"-I{REPO}", "-E", str(source)]
    text = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    total = standard = 0
    current_standard = False
    for line in text.splitlines():
        if line.startswith("# "):
            match = re.match(r'^# \d+ "([^"]+)"', line)
            if match and not match.group(1).startswith("<"):
                current_standard = is_standard(match.group(1))
            continue
        if line.strip():
            total += 1
            standard += current_standard
    return total, standard


def time_report(stderr, top):
    """-ftime-report's total, phases and `top` largest items (all if None).

    The times are user plus system seconds.
    """
    rows = {}
    for line in stderr.splitlines():
        match = re.match(r"^ (\S.*?)\s+:\s+([\d.]+) \(\s*\d+%\)\s+([\d.]+) \(\s*\d+%\)", line)
        if match:
            rows[match.group(1).strip()] = float(match.group(2)) + float(match.group(3))
    total = re.search(r"^ TOTAL\s+:\s+([\d.]+)\s+([\d.]+)", stderr, re.M)
    total = float(total.group(1)) + float(total.group(2)) if total else sum(
        rows.get(p, 0) for p in PHASES)
    phases = [(p, rows[p]) for p in PHASES if p in rows]
    items = sorted(((n, t) for n, t in rows.items() if not n.startswith("phase ")),
                   key=lambda item: -item[1])
    return total, phases, items[:top] if top else items


def code_by_origin(obj):
    """(bytes of code, bytes of it in functions of namespace std and its helpers)."""
    listing = subprocess.run(["nm", "-C", "-S", "--defined-only", str(obj)],
                             capture_output=True, text=True, check=True).stdout
    total = standard = 0
    for line in listing.splitlines():
        parts = line.split(" ", 3)
        if len(parts) < 4 or parts[2].lower() not in ("t", "w"):
            continue
        size = int(parts[1], 16)
        total += size
        name = parts[3]
        # The function's own namespace: a template of std instantiated for an
        # engine type is the standard library's code.
        if re.match(r"^(?:[\w:<>, *&]+ )?(?:std|__gnu_cxx)::", name):
            standard += size
    return total, standard


def clang_trace(clangxx, flags, source, scratch):
    """clang's -ftime-trace totals (milliseconds) for one unit."""
    out = scratch / (source.stem + ".clang.o")
    command = [clangxx] + FLAGS + flags + [f"-I{REPO}", "-ftime-trace", "-c", "-o", str(out),
                                           str(source)]
    subprocess.run(command, check=True)
    events = json.loads(out.with_suffix(".json").read_text())["traceEvents"]
    totals = {e["name"].removeprefix("Total "): e["dur"] / 1000 for e in events
              if e.get("name", "").startswith("Total ")}
    # The time spent in each header included from an engine file.
    sources = {}
    for e in events:
        if e.get("name") == "Source" and "dur" in e:
            sources[e["args"]["detail"]] = sources.get(e["args"]["detail"], 0) + e["dur"] / 1000
    return totals, sources


def instructions(cxx, flags, source, out, root):
    """Instructions that one compile executes (the driver, cc1plus and the
    assembler), counted by callgrind: the same from run to run, unlike time."""
    command = ["valgrind", "--tool=callgrind", "--trace-children=yes", "--callgrind-out-file=/dev/null",
               *cxx, *FLAGS, *flags, f"-I{root}", "-c", "-o", str(out), str(source)]
    child = subprocess.run(command, capture_output=True, text=True)
    if child.returncode != 0:
        sys.exit(f"engine_compile: `{' '.join(command)}` failed:\n{child.stderr}")
    return sum(int(m) for m in re.findall(r"Collected : (\d+)", child.stderr))


def compare(cxx, forced, against, runs, scratch, count=False):
    """The units of this tree and of `against`, compiled interleaved; with
    `count`, also their instructions. The trees' units may differ: the two
    trees' units are paired in list order (the first with the first), and
    the sum of every unit of a run is compared too."""
    trees = {"this tree": REPO, "against": against}
    clang = is_clang(cxx)
    units = {tree: plugin_units(root, clang) for tree, root in trees.items()}
    sources = {}
    for tree, root in trees.items():
        for name in units[tree]:
            unit = scratch / f"vexo_{name}_{tree.replace(' ', '_')}.cpp"
            unit.write_text(including(root / f for f in units[tree][name]))
            sources[(tree, name)] = unit
    flags = {key: [level(trees[key[0]], key[1], clang, forced), "-g0"] for key in sources}
    cpus = {key: [] for key in sources}
    keys = list(sources)
    for run in range(runs):
        for key in keys if run % 2 == 0 else keys[::-1]:
            cpu, _, _ = compile_once(cxx, flags[key], sources[key], scratch / "out.o",
                                     root=trees[key[0]])
            cpus[key].append(cpu)
    print(f"\nthis tree {REPO} against {against}: CPU seconds of {runs} compiles each, interleaved")
    print(f"{'unit (this / against)':24} {'this min':>9} {'against min':>12} {'ratio':>6}   "
          f"{'this med':>9} {'against med':>12} {'ratio':>6}")

    def row(name, this, other):
        print(f"{name:24} {min(this):9.2f} {min(other):12.2f} {min(this) / min(other):6.3f}   "
              f"{statistics.median(this):9.2f} {statistics.median(other):12.2f} "
              f"{statistics.median(this) / statistics.median(other):6.3f}")

    pairs = list(zip(units["this tree"], units["against"]))
    for this, other in pairs:
        row(f"{this} / {other}", cpus[("this tree", this)], cpus[("against", other)])
        for tree, name in (("this tree", this), ("against", other)):
            print(f"  {tree} ({' '.join(flags[(tree, name)])}): {', '.join(units[tree][name])}")
    # Every unit of a run together.
    totals = {tree: [sum(cpus[(tree, n)][r] for n in units[tree]) for r in range(runs)]
              for tree in trees}
    row("all units", totals["this tree"], totals["against"])
    if not count:
        return
    with concurrent.futures.ThreadPoolExecutor() as pool:
        counted = {key: pool.submit(instructions, cxx, flags[key], sources[key], scratch / f"{i}.o",
                                    trees[key[0]])
                   for i, key in enumerate(keys)}
        print(f"\ninstructions of one compile (callgrind), millions")
        print(f"{'unit (this / against)':24} {'this':>9} {'against':>9} {'ratio':>6}")
        for this, other in pairs:
            a, b = counted[("this tree", this)].result(), counted[("against", other)].result()
            print(f"{this + ' / ' + other:24} {a / 1e6:9.0f} {b / 1e6:9.0f} {a / b:6.3f}")
        a = sum(counted[("this tree", n)].result() for n in units["this tree"])
        b = sum(counted[("against", n)].result() for n in units["against"])
        print(f"{'all units':24} {a / 1e6:9.0f} {b / 1e6:9.0f} {a / b:6.3f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cxx", default="c++")
    parser.add_argument("--opt", help="this level for every unit instead of build.rs's")
    parser.add_argument("--files", action="store_true")
    parser.add_argument("--time-trace", metavar="CLANGXX")
    parser.add_argument("--top", type=int, default=8)
    parser.add_argument("--set", action="append", default=[], metavar="NAME=HEADERS")
    parser.add_argument("--against", metavar="TREE", type=Path)
    parser.add_argument("--instructions", action="store_true",
                        help="with --against: count each unit's instructions with callgrind too")
    args = parser.parse_args()
    cxx = args.cxx.split()
    flags = [args.opt or "-Og", "-g0"]
    version = subprocess.run(cxx + ["--version"], capture_output=True, text=True).stdout
    load = " ".join(f"{x:.1f}" for x in os.getloadavg())
    print(f"{version.splitlines()[0]}; flags {' '.join(FLAGS + flags)}; load {load}")

    scratch = Path(tempfile.mkdtemp(prefix="vexo-engine-compile-"))
    if args.against:
        try:
            compare(cxx, args.opt, args.against.resolve(), args.runs, scratch, args.instructions)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
        return
    try:
        units = plugin_units()
        sources, headers = {}, {}
        for name, files in units.items():
            unit = scratch / f"vexo_{name}.cpp"
            unit.write_text(including(REPO / f for f in files))
            sources[name] = unit
            headers[name] = standard_headers(cxx, flags, unit)
            twin = scratch / f"headers_{name}.cpp"
            twin.write_text(including(headers[name]))
            sources[f"{name} headers"] = twin
            sources[f"{name} front end"] = unit

        # Each standard header alone.
        for name in units:
            for header in headers[name]:
                alone = scratch / f"alone_{Path(header).name}.cpp"
                alone.write_text(including([header]))
                sources[f"alone {short(header)}"] = alone
        header_sets = {}
        for given in args.set:
            set_name, _, listed = given.partition("=")
            header_sets[set_name] = listed.split(",")
            unit = scratch / f"set_{len(header_sets)}.cpp"
            unit.write_text("".join(f"#include <{h}>\n" for h in header_sets[set_name]))
            sources[f"set {set_name}"] = unit
        if args.files:
            for files in units.values():
                for file in files:
                    sources[f"file {file}"] = REPO / file

        names = list(sources)
        times = {n: [] for n in names}
        for run in range(args.runs):
            shift = run * len(names) // args.runs
            for name in names[shift:] + names[:shift]:
                extra = ["-fsyntax-only"] if name.endswith(" front end") else []
                cpu, wall, _ = compile_once(cxx, flags, sources[name], scratch / "out.o", extra)
                times[name].append((cpu, wall))

        def cell(name):
            cpus = [c for c, _ in times[name]]
            walls = [w for _, w in times[name]]
            return min(cpus), statistics.median(cpus), min(walls), statistics.median(walls)

        print(f"\nfastest and median of {args.runs} compiles, seconds")
        print(f"{'translation unit':44} {'cpu min':>8} {'cpu med':>8} "
              f"{'wall min':>9} {'wall med':>9}")
        for name in units:
            for row in (name, f"{name} front end", f"{name} headers"):
                print(f"{row:44} " + " ".join(f"{v:8.2f}" for v in cell(row)))

        for name in units:
            unit_cpu = cell(name)[0]
            twin_cpu = cell(f"{name} headers")[0]
            front_cpu = cell(f"{name} front end")[0]
            total, standard = lines_by_origin(cxx, flags, sources[name])
            print(f"\n== unit {name}: {', '.join(units[name])}")
            print(f"of {unit_cpu:.2f} s: the standard headers alone (the header-only twin) "
                  f"{twin_cpu:.2f} s ({100 * twin_cpu / unit_cpu:.0f} %), the rest of the front "
                  f"end (-fsyntax-only less the twin) {front_cpu - twin_cpu:.2f} s "
                  f"({100 * (front_cpu - twin_cpu) / unit_cpu:.0f} %), code generation (the "
                  f"compile less -fsyntax-only) {unit_cpu - front_cpu:.2f} s "
                  f"({100 * (unit_cpu - front_cpu) / unit_cpu:.0f} %)")
            print(f"preprocessed lines: {total}, {100 * standard / total:.0f} % from the "
                  f"standard library")
            twin_lines = lines_by_origin(cxx, flags, sources[f"{name} headers"])[0]
            print(f"{'standard header':20} {'alone s':>8} {'alone lines':>12} "
                  f"{'lines only it brings':>21}")
            for header in headers[name]:
                alone = cell(f"alone {short(header)}")[0]
                alone_lines = lines_by_origin(cxx, flags, sources[f"alone {short(header)}"])[0]
                without = scratch / "without.cpp"
                without.write_text(including(h for h in headers[name] if h != header))
                only = twin_lines - lines_by_origin(cxx, flags, without)[0]
                print(f"{short(header):20} {alone:8.2f} {alone_lines:12} {only:21}")

            # -ftime-report slows the compile down (here about twice), so
            # its shares are what to read; the twin's show the headers' part.
            obj = scratch / f"{name}.o"
            _, _, report = compile_once(cxx, flags, sources[name], obj, ["-ftime-report"])
            _, _, twin_report = compile_once(cxx, flags, sources[f"{name} headers"],
                                             scratch / "out.o", ["-ftime-report"])
            total, phases, items = time_report(report, args.top)
            _, twin_phases, twin_items = time_report(twin_report, None)
            twin_rows = dict(twin_phases + twin_items)
            print(f"-ftime-report: {total:.2f} s user+sys; the header-only twin beside it")
            for row, seconds in phases + [("largest items:", None)] + items:
                if seconds is None:
                    print(f"  {row}")
                    continue
                print(f"  {row:40} {seconds:6.2f} s {100 * seconds / total:4.0f} %"
                      f"   twin {twin_rows.get(row, 0):6.2f} s")
            code, standard_code = code_by_origin(obj)
            print(f"code in the object: {code} bytes, {100 * standard_code / max(code, 1):.0f} % "
                  f"in functions of the standard library (templates instantiated for the engine)")
            if args.time_trace:
                totals, by_source = clang_trace(args.time_trace, flags, sources[name], scratch)
                print(f"clang -ftime-trace ({args.time_trace} {args.opt}), ms: " + ", ".join(
                    f"{k} {totals[k]:.0f}" for k in ("ExecuteCompiler", "Frontend", "Source",
                                                     "InstantiateClass", "InstantiateFunction",
                                                     "PerformPendingInstantiations", "Backend",
                                                     "CodeGen Function", "OptFunction")
                    if k in totals))
                direct = {short(h) for h in headers[name]}
                shown = sorted(((short(p), ms) for p, ms in by_source.items()
                                if short(p) in direct), key=lambda item: -item[1])
                print("  parse of the standard headers the engine includes, ms: "
                      + ", ".join(f"{h} {ms:.0f}" for h, ms in shown))

        if header_sets:
            print(f"\ninclude sets, fastest and median of {args.runs} compiles, CPU seconds")
            print(f"{'set':44} {'cpu min':>8} {'cpu med':>8} {'lines':>7}")
            for name in units:
                twin = f"{name} headers"
                lines = lines_by_origin(cxx, flags, sources[twin])[0]
                print(f"{name + ' (the twin)':44} {cell(twin)[0]:8.2f} {cell(twin)[1]:8.2f} "
                      f"{lines:7}")
            for set_name, listed in header_sets.items():
                row = f"set {set_name}"
                lines = lines_by_origin(cxx, flags, sources[row])[0]
                print(f"{set_name:44} {cell(row)[0]:8.2f} {cell(row)[1]:8.2f} {lines:7}"
                      f"   {' '.join(f'<{h}>' for h in listed)}")

        if args.files:
            print(f"\nevery source as its own translation unit, fastest of {args.runs}, "
                  f"CPU seconds")
            for name, files in units.items():
                for file in files:
                    print(f"{file:44} {cell(f'file {file}')[0]:8.2f}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
