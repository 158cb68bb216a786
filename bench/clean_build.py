#!/usr/bin/env python3
"""Clean builds of the same tiny user crate with four derive plug-ins, side by side.

Usage: bench/clean_build.py [--runs N] [--jobs LIST] [--incremental LIST] [--plugin NAME=DIR ...]
                            [--crates LIST] [--projects LIST]

Each run builds every crate from an empty target directory with `cargo build`
(dev profile, offline, the registry already downloaded), once per job count,
in an order that rotates from run to run so that a slow spell of the machine
does not fall on one crate. It prints each build as it ends, then the median
wall and CPU time of every crate and their ratios to the syn-only crate and to
the no-op floor.

  vexo      clean_build/vexo_user: vexo_derive and vexo_traits from this repository
  peers     clean_build/peers_user: derive_more (Add..Rem) and num_enum on the same types
  syn_only  clean_build/syn_only: a derive whose only dependency is syn, parsing with it
  noop      clean_build/noop: a derive with no dependency, emitting nothing (the floor)
  base      clean_build/base: no dependency at all, the project before a derive is added

--plugin NAME=DIR adds a crate `vexo@NAME`: vexo_user built against the
vexo_derive checkout at DIR (with its traits/), to weigh a change of the build
against the current one in the same session. --jobs takes a comma-separated
list of job counts, where `default` means cargo's own (the number of CPUs).
CPU time is user plus system time of cargo and everything it ran.

Cargo compiles path dependencies incrementally, and these crates' derives are
path dependencies, while a crate taken from a registry is compiled without.
--incremental takes a comma-separated list of `on` (cargo's own choice) and
`off` (CARGO_INCREMENTAL=0, as a user who takes the derive crate from a
registry builds it); each run builds every crate in each of them.

--projects takes a comma-separated list of `plain` (each crate as it is) and
`cc` (each crate in a project that already builds the cc crate: a copy of it
that also depends on clean_build/cc_sys, a C file built with cc in its
default configuration). For each project the figures also give each crate's
marginal cost, its time less that of `base` in the same project.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

BENCH = Path(__file__).resolve().parent
CRATES = {
    "vexo": BENCH / "clean_build" / "vexo_user",
    "peers": BENCH / "clean_build" / "peers_user",
    "syn_only": BENCH / "clean_build" / "syn_only",
    "noop": BENCH / "clean_build" / "noop",
    "base": BENCH / "clean_build" / "base",
}
CC_SYS = BENCH / "clean_build" / "cc_sys"


def plugin_crate(name, checkout, scratch):
    """A copy of vexo_user whose dependencies point at another checkout."""
    checkout = Path(checkout).resolve()
    if not (checkout / "Cargo.toml").is_file():
        sys.exit(f"clean_build: {checkout} has no Cargo.toml")
    dest = scratch / f"user-{name}"
    shutil.copytree(CRATES["vexo"] / "src", dest / "src")
    manifest = (CRATES["vexo"] / "Cargo.toml").read_text()
    manifest = manifest.replace('path = "../../.."', f'path = "{checkout}"')
    manifest = manifest.replace('path = "../../../traits"', f'path = "{checkout / "traits"}"')
    (dest / "Cargo.toml").write_text(manifest)
    return dest


def with_cc(name, crate_dir, scratch):
    """A copy of a crate whose project also builds cc, through cc_sys."""
    dest = scratch / f"cc-{name}"
    shutil.copytree(crate_dir, dest, ignore=shutil.ignore_patterns("target"))
    manifest = (dest / "Cargo.toml").read_text()
    manifest = manifest.replace("[dependencies]\n", f'[dependencies]\ncc_sys = {{ path = "{CC_SYS}" }}\n', 1)
    # Path dependencies relative to the original place, now absolute.
    manifest = re.sub(r'path = "(\.[^"]*)"',
                      lambda m: f'path = "{(crate_dir / m.group(1)).resolve()}"', manifest)
    (dest / "Cargo.toml").write_text(manifest)
    return dest


def build(crate_dir, target_dir, jobs, incremental):
    """One clean build: (wall seconds, CPU seconds)."""
    shutil.rmtree(target_dir, ignore_errors=True)
    command = ["cargo", "build", "--offline", "--quiet"]
    if jobs != "default":
        command += ["-j", jobs]
    env = dict(os.environ, CARGO_TARGET_DIR=str(target_dir))
    if not incremental:
        env["CARGO_INCREMENTAL"] = "0"
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=crate_dir, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"clean_build: `{' '.join(command)}` failed in {crate_dir}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--jobs", default="2,default")
    parser.add_argument("--plugin", action="append", default=[], metavar="NAME=DIR")
    parser.add_argument("--crates", default=",".join(CRATES))
    parser.add_argument("--incremental", default="on")
    parser.add_argument("--projects", default="plain")
    args = parser.parse_args()
    settings = [(jobs, incremental) for incremental in args.incremental.split(",")
                for jobs in args.jobs.split(",")]
    for _, incremental in settings:
        if incremental not in ("on", "off"):
            sys.exit(f"clean_build: --incremental takes on and off, not {incremental}")

    scratch = Path(tempfile.mkdtemp(prefix="vexo-clean-build-"))
    crates = {name: CRATES[name] for name in args.crates.split(",")}
    for plugin in args.plugin:
        name, _, checkout = plugin.partition("=")
        crates[f"vexo@{name}"] = plugin_crate(name, checkout, scratch)
    projects = args.projects.split(",")
    if not set(projects) <= {"plain", "cc"}:
        sys.exit(f"clean_build: --projects takes plain and cc, not {args.projects}")
    # Each crate of each project: (name, project) -> its directory.
    dirs = {}
    for name, crate_dir in crates.items():
        if "plain" in projects:
            dirs[(name, "plain")] = crate_dir
        if "cc" in projects:
            dirs[(name, "cc")] = with_cc(name.replace("@", "-"), crate_dir, scratch)

    for crate_dir in dirs.values():
        subprocess.run(["cargo", "fetch", "--quiet"], cwd=crate_dir, check=True,
                       env=dict(os.environ, CARGO_TARGET_DIR=str(scratch / "fetch")))

    names = list(crates)
    keys = [(name, project) for project in projects for name in names]
    results = {(key, setting): [] for key in keys for setting in settings}
    for run in range(args.runs):
        order = keys[run % len(keys):] + keys[:run % len(keys)]
        for setting in settings:
            jobs, incremental = setting
            for key in order:
                name, project = key
                target = scratch / f"target-{name}-{project}"
                wall, cpu = build(dirs[key], target, jobs, incremental == "on")
                results[(key, setting)].append((wall, cpu))
                print(f"run {run + 1} -j {jobs:7} incremental {incremental:3} {project:5} {name:14} "
                      f"wall {wall:6.2f} s  cpu {cpu:6.2f} s", flush=True)
    shutil.rmtree(scratch, ignore_errors=True)

    print()
    print(f"medians of {args.runs} clean builds; nproc {os.cpu_count()}")
    for project in projects:
        for setting in settings:
            jobs, incremental = setting
            med = {n: (statistics.median(w for w, _ in results[((n, project), setting)]),
                       statistics.median(c for _, c in results[((n, project), setting)])) for n in names}
            print(f"\nproject {project}, -j {jobs}, incremental {incremental}")
            print(f"{'crate':14} {'wall s':>7} {'cpu s':>7} {'/syn_only':>10} {'/noop':>7}"
                  f" {'+wall s':>8} {'+cpu s':>7}")
            for n in names:
                wall, cpu = med[n]
                ratio = lambda other: wall / med[other][0] if other in med else float("nan")
                base_wall, base_cpu = med.get("base", (float("nan"), float("nan")))
                print(f"{n:14} {wall:7.2f} {cpu:7.2f} {ratio('syn_only'):10.2f} {ratio('noop'):7.2f}"
                      f" {wall - base_wall:8.2f} {cpu - base_cpu:7.2f}")

if __name__ == "__main__":
    main()
