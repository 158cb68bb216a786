#!/usr/bin/env python3
"""Enums of many unit variants built through the real compiler, with and without the conversion derives.

Usage: bench/large_enum.py [--sizes LIST] [--runs N] [--derives LIST] [--checkout DIR] [--work DIR]

For each size (default 1000,10000,100000) it writes a crate holding one enum
of that many unit variants, `V0` to `V<n-1>`, and builds it with `cargo build`
(dev profile, CARGO_INCREMENTAL=0) once per derive set:

  none   the enum alone: what the compiler spends on the enum itself
  casts  the enum and a constant array of every variant's `as i64` value,
         written by hand: the floor of any derive that converts through
         those casts
  from   #[derive(FromPrimitive)]
  to     #[derive(ToPrimitive)]
  both   #[derive(FromPrimitive, ToPrimitive)]

vexo_derive and vexo_traits (from this repository, or from the checkout at
--checkout DIR, to weigh another version) are built once beforehand, so each
timed build compiles the one crate; a change to their sources during the run
would be rebuilt into the next timed build. The sets run in an order that rotates from run to run;
each build is timed as cargo's wall time, and its peak memory is the largest
resident set of cargo and the compiler it ran (wait4's ru_maxrss). The table
gives medians: wall time and peak memory, each also per variant, and the
derive's own share (the build minus the enum alone) per variant. Linear growth
shows as per-variant figures that stay level from one size to the next.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

DERIVES = {
    "none": "",
    "casts": "",
    "from": "#[derive(vexo_derive::FromPrimitive)]\n",
    "to": "#[derive(vexo_derive::ToPrimitive)]\n",
    "both": "#[derive(vexo_derive::FromPrimitive, vexo_derive::ToPrimitive)]\n",
}


def write_crate(crate, repo, variants, derive):
    (crate / "src").mkdir(parents=True, exist_ok=True)
    manifest = (
        '[package]\nname = "large_enum"\nversion = "0.1.0"\nedition = "2021"\n\n'
        f'[dependencies]\nvexo_derive = {{ path = "{repo}" }}\nvexo_traits = {{ path = "{repo / "traits"}" }}\n\n'
        "[workspace]\n"
    )
    if not (crate / "Cargo.toml").is_file() or (crate / "Cargo.toml").read_text() != manifest:
        (crate / "Cargo.toml").write_text(manifest)
    names = "".join(f"    V{i},\n" for i in range(variants))
    source = f"{DERIVES[derive]}pub enum Large {{\n{names}}}\n"
    if derive == "casts":
        casts = "".join(f"    Large::V{i} as i64,\n" for i in range(variants))
        source += f"pub const CASTS: [i64; {variants}] = [\n{casts}];\n"
    (crate / "src" / "lib.rs").write_text(source)


def build(crate):
    """One build of the crate: (wall seconds, peak resident set in bytes)."""
    env = dict(os.environ, CARGO_INCREMENTAL="0")
    start = time.perf_counter()
    child = subprocess.Popen(["cargo", "build", "--offline", "--quiet"], cwd=crate, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"large_enum: cargo build failed in {crate}")
    return wall, usage.ru_maxrss * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--derives", default="none,casts,from,to,both")
    parser.add_argument("--checkout", default=Path(__file__).resolve().parent.parent, type=Path,
                        help="the vexo_derive checkout to build against (default: this repository)")
    parser.add_argument("--work", help="a directory for the crate (default: a temporary one, removed after)")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    derives = args.derives.split(",")
    for d in derives:
        if d not in DERIVES:
            sys.exit(f"large_enum: unknown derive set {d}; known: {', '.join(DERIVES)}")

    with tempfile.TemporaryDirectory(prefix="vexo-large-enum-") as scratch:
        crate = Path(args.work or scratch) / "large_enum"
        repo = args.checkout.resolve()
        write_crate(crate, repo, 1, "both")
        subprocess.run(["cargo", "build", "--quiet"], cwd=crate, check=True,
                       env=dict(os.environ, CARGO_INCREMENTAL="0"))

        results = {}
        for size in sizes:
            for run in range(args.runs):
                for k in range(len(derives)):
                    derive = derives[(k + run) % len(derives)]
                    write_crate(crate, repo, size, derive)
                    wall, peak = build(crate)
                    results.setdefault((size, derive), []).append((wall, peak))
                    print(f"{size:>7} {derive:<5} run {run + 1}: {wall:8.2f} s {peak / 2**20:8.0f} MiB", flush=True)

    print()
    print(f"median of {args.runs}; per variant: the whole build, and the derive's share over the enum alone")
    print(f"{'variants':>8} {'derive':<6} {'wall':>9} {'peak':>9} {'µs/var':>8} {'KiB/var':>8}"
          f" {'derive µs/var':>13} {'derive KiB/var':>14}")
    for size in sizes:
        base = None
        if "none" in derives:
            base = tuple(statistics.median(x[i] for x in results[(size, "none")]) for i in (0, 1))
        for derive in derives:
            wall = statistics.median(x[0] for x in results[(size, derive)])
            peak = statistics.median(x[1] for x in results[(size, derive)])
            share = ""
            if base and derive != "none":
                share = f" {(wall - base[0]) / size * 1e6:13.1f} {(peak - base[1]) / size / 1024:14.2f}"
            print(f"{size:>8} {derive:<6} {wall:8.2f}s {peak / 2**20:6.0f}MiB {wall / size * 1e6:8.1f}"
                  f" {peak / size / 1024:8.2f}{share}")


if __name__ == "__main__":
    main()
