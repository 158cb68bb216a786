#!/usr/bin/env python3
"""What adding one derive crate costs a project that already builds syn and cc.

Usage: bench/added_cost.py [--runs N] [--jobs LIST] [--bases LIST] [--plugin NAME=DIR ...]
                           [--cpus LIST] [--no-tiny]

The project (bench/added_cost/) has serde with `derive` and a -sys crate of
its own built with cc. Each round builds, from an empty target directory with
`cargo build` (dev profile, CARGO_INCREMENTAL=0, offline), once per base and
job count, in an order that rotates from round to round:

  base         the project alone
  vexo         the project plus vexo_derive and vexo_traits: an enum with
               FromPrimitive and ToPrimitive, a newtype with the eight derives
  derive_more  the project plus derive_more (Add..Rem on the newtype)
  num_enum     the project plus num_enum (TryFromPrimitive, IntoPrimitive)
  strum        the project plus strum (FromRepr, EnumString, Display, EnumIter)

and, once per round at -j2, bench/clean_build's tiny user crate with vexo
alone (`tiny vexo`) and with a derive whose only dependency is syn
(`tiny syn_only`, bench/clean_build/syn_only).

Every crate comes as a registry user gets it: vexo_derive and vexo_traits are
packaged with `cargo package` from the checkout (this repository, and the
checkout of each --plugin NAME=DIR, which adds `vexo@NAME` beside `vexo`),
and served with the peers from a directory source (`cargo vendor` of the
project's lock file plus the unpacked packages with their
.cargo-checksum.json). The lock files pin every peer: bench/added_cost/
Cargo.lock (serde 1.0.228, whose derive uses syn 2, like the peers) and
newest-serde.lock (serde 1.0.230, whose derive uses syn 3); the packaged
crates are left out of them and resolved at each run.

--jobs takes a comma-separated list of job counts, where `default` means
cargo's own (the number of CPUs). A job count does not bound the CPUs that a
build uses: a build script may run more processes than cargo's jobs, and on a
machine with more cores they take more of them. --cpus LIST runs every build
under `taskset -c LIST` (e.g. `--cpus 0,1`), as on a machine with only those
CPUs.

It prints each build as it ends, then medians of the rounds: each crate's
wall and CPU time (user plus system of cargo and all it ran) and its marginal
cost, the crate minus the base within the same round, with the ratios of
vexo's marginal cost to derive_more's.
"""

import argparse
import hashlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import tarfile
import tempfile
import time
from pathlib import Path

BENCH = Path(__file__).resolve().parent
REPO = BENCH.parent
PROJECT = BENCH / "added_cost"
BASES = {"serde-1.0.228": "Cargo.lock", "serde-newest": "newest-serde.lock"}
PEERS = ["derive_more", "num_enum", "strum"]
PACKAGES = ["vexo_derive", "vexo_traits"]


def run(command, cwd, **kwargs):
    result = subprocess.run(command, cwd=cwd, **kwargs)
    if result.returncode != 0:
        sys.exit(f"added_cost: `{' '.join(map(str, command))}` failed in {cwd}")
    return result


def package(checkout, dest):
    """vexo_derive and vexo_traits as `cargo package` makes them, unpacked in dest.

    `cargo package` also packages a crate marked `publish = false` (only
    `cargo publish` refuses it). --no-verify skips its test build, which
    the benchmark makes anyway; --allow-dirty takes the files as they are in
    the checkout, committed or not.
    """
    checkout = Path(checkout).resolve()
    if not (checkout / "Cargo.toml").is_file():
        sys.exit(f"added_cost: {checkout} has no Cargo.toml")
    target = dest / "target"
    command = ["cargo", "package", "--quiet", "--no-verify", "--allow-dirty",
               "--target-dir", str(target)]
    for name in PACKAGES:
        command += ["-p", name]
    run(command, checkout)
    crates = {}
    for name in PACKAGES:
        [archive] = (target / "package").glob(f"{name}-*.crate")
        with tarfile.open(archive) as tar:
            tar.extractall(dest, filter="data")
        unpacked = dest / archive.name.removesuffix(".crate")
        checksum = hashlib.sha256(archive.read_bytes()).hexdigest()
        crates[name] = (unpacked, checksum)
    shutil.rmtree(target)
    return crates


def add_to_directory_source(crate_dir, checksum, vendor):
    """Copies an unpacked package into a directory source, with the checksums cargo reads."""
    dest = vendor / crate_dir.name
    shutil.copytree(crate_dir, dest)
    files = {str(path.relative_to(dest)): hashlib.sha256(path.read_bytes()).hexdigest()
             for path in sorted(dest.rglob("*")) if path.is_file()}
    (dest / ".cargo-checksum.json").write_text(json.dumps({"files": files, "package": checksum}))


def without_packages(lock_text):
    """The lock file without the entries of the packaged crates, resolved anew at each run."""
    head, *entries = lock_text.split("\n[[package]]\n")
    kept = [e for e in entries if not any(e.startswith(f'name = "{n}"\n') for n in PACKAGES)]
    return "\n[[package]]\n".join([head] + kept)


def project_copy(dest, lock):
    """The project, with bench/clean_build beside it for the tiny crates."""
    shutil.copytree(PROJECT, dest / "added_cost", ignore=shutil.ignore_patterns("*.lock", "target"))
    shutil.copytree(BENCH / "clean_build", dest / "clean_build",
                    ignore=shutil.ignore_patterns("target"))
    workspace = dest / "added_cost"
    (workspace / "Cargo.lock").write_text(without_packages((PROJECT / lock).read_text()))
    return workspace


def vendor(workspace, crates, directory):
    """A directory source with every crate the workspace and syn_only need.

    `cargo vendor` takes the peers at the versions of the lock file; the
    packaged crates stand in as path patches while it runs, so that what they
    need is vendored too, and are then added as packages.
    """
    manifest = workspace / "Cargo.toml"
    original = manifest.read_text()
    patch = "\n[patch.crates-io]\n" + "".join(
        f'{name} = {{ path = "{unpacked}" }}\n' for name, (unpacked, _) in crates.items())
    manifest.write_text(original + patch)
    syn_only = workspace.parent / "clean_build" / "syn_only" / "Cargo.toml"
    run(["cargo", "vendor", "--quiet", "--versioned-dirs", "-s", str(syn_only), str(directory)],
        workspace, stdout=subprocess.DEVNULL)
    manifest.write_text(original)
    lock = workspace / "Cargo.lock"
    lock.write_text(without_packages(lock.read_text()))
    for unpacked, checksum in crates.values():
        add_to_directory_source(unpacked, checksum, directory)


def lock_versions(lock_text, name):
    return [e.split('version = "')[1].split('"')[0]
            for e in lock_text.split("[[package]]") if f'name = "{name}"\n' in e]


def build(crate_dir, member, directory, target_dir, jobs, cpus):
    """One clean build: (wall seconds, CPU seconds)."""
    shutil.rmtree(target_dir, ignore_errors=True)
    command = ["taskset", "-c", cpus] if cpus else []
    command += ["cargo", "build", "--offline", "--quiet",
               "--config", 'source.crates-io.replace-with="bench-vendored"',
               "--config", f'source.bench-vendored.directory="{directory}"']
    if member:
        command += ["-p", member]
    if jobs != "default":
        command += ["-j", jobs]
    env = dict(os.environ, CARGO_TARGET_DIR=str(target_dir), CARGO_INCREMENTAL="0")
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=crate_dir, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"added_cost: `{' '.join(command)}` failed in {crate_dir}")
    return wall, usage.ru_utime + usage.ru_stime


def median_pair(pairs):
    return statistics.median(w for w, _ in pairs), statistics.median(c for _, c in pairs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--jobs", default="2,default")
    parser.add_argument("--bases", default=",".join(BASES))
    parser.add_argument("--plugin", action="append", default=[], metavar="NAME=DIR")
    parser.add_argument("--cpus", metavar="LIST", help="run every build under taskset -c LIST")
    parser.add_argument("--no-tiny", action="store_true",
                        help="leave out the tiny crates' clean builds")
    args = parser.parse_args()
    bases = args.bases.split(",")
    for base in bases:
        if base not in BASES:
            sys.exit(f"added_cost: unknown base {base}; the bases are {', '.join(BASES)}")
    jobs_list = args.jobs.split(",")

    scratch = Path(tempfile.mkdtemp(prefix="vexo-added-cost-"))
    try:
        checkouts = {"vexo": REPO}
        for plugin in args.plugin:
            name, _, checkout = plugin.partition("=")
            checkouts[f"vexo@{name}"] = Path(checkout)

        # One project copy and directory source per base and checkout: the
        # checkouts' packages share names and versions, and each may need
        # other crates.
        setups = {}
        for plugin, checkout in checkouts.items():
            crates = package(checkout, scratch / "packages" / plugin)
            for base in bases:
                root = scratch / f"{base}-{plugin}"
                workspace = project_copy(root, BASES[base])
                vendor(workspace, crates, root / "vendor")
                setups[(base, plugin)] = (workspace, root / "vendor")
        plugins = list(checkouts)

        # Every build of one round, in groups that are compared within.
        groups = []
        for base in bases:
            for jobs in jobs_list:
                # (name, member of the project, checkout whose setup serves it)
                members = [("base", "base", plugins[0])]
                members += [(plugin, "with_vexo", plugin) for plugin in plugins]
                members += [(peer, f"with_{peer}", plugins[0]) for peer in PEERS]
                groups.append(((base, jobs), members))
        if not args.no_tiny:
            tiny = [(f"tiny {plugin}", "tiny_vexo", plugin) for plugin in plugins]
            tiny.append(("tiny syn_only", None, plugins[0]))
            groups.append((("tiny", "2"), tiny))

        results = {}
        for round_ in range(args.runs):
            for (label, jobs), members in groups:
                shift = round_ % len(members)
                for name, member, plugin in members[shift:] + members[:shift]:
                    workspace, directory = setups[(bases[0] if label == "tiny" else label, plugin)]
                    crate_dir = (workspace if member
                                 else workspace.parent / "clean_build" / "syn_only")
                    wall, cpu = build(crate_dir, member, directory, scratch / "target", jobs,
                                      args.cpus)
                    results.setdefault((label, jobs, name), []).append((wall, cpu))
                    print(f"round {round_ + 1} {label:13} -j {jobs:7} {name:14} "
                          f"wall {wall:6.2f} s  cpu {cpu:6.2f} s", flush=True)

        cpus = f"taskset -c {args.cpus}" if args.cpus else f"nproc {os.cpu_count()}"
        print(f"\nmedians of {args.runs} rounds; {cpus}; "
              f"CARGO_INCREMENTAL=0, every crate from a directory source")
        for base in bases:
            lock = (setups[(base, plugins[0])][0] / "Cargo.lock").read_text()
            print(f"\n{base}: serde {', '.join(lock_versions(lock, 'serde'))}, "
                  f"syn {' and '.join(lock_versions(lock, 'syn'))}, "
                  f"cc {', '.join(lock_versions(lock, 'cc'))}")
            for jobs in jobs_list:
                report_group(results, base, jobs, args.runs, plugins)
        summary(results, bases, jobs_list, plugins)
        if not args.no_tiny:
            report_tiny(results, plugins)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def marginals(results, base, jobs, name, runs):
    """The crate's time minus the base's, round by round."""
    own = results[(base, jobs, name)]
    alone = results[(base, jobs, "base")]
    return [(own[i][0] - alone[i][0], own[i][1] - alone[i][1]) for i in range(runs)]


def report_group(results, base, jobs, runs, plugins):
    names = ["base"] + plugins + PEERS
    print(f"\n-j {jobs}")
    print(f"{'crate':14} {'wall s':>7} {'cpu s':>7} {'+wall s':>8} {'+cpu s':>8}")
    for name in names:
        wall, cpu = median_pair(results[(base, jobs, name)])
        if name == "base":
            print(f"{name:14} {wall:7.2f} {cpu:7.2f}")
            continue
        extra_wall, extra_cpu = median_pair(marginals(results, base, jobs, name, runs))
        print(f"{name:14} {wall:7.2f} {cpu:7.2f} {extra_wall:+8.2f} {extra_cpu:+8.2f}")
    peer_wall, peer_cpu = median_pair(marginals(results, base, jobs, "derive_more", runs))
    for plugin in plugins:
        wall, cpu = median_pair(marginals(results, base, jobs, plugin, runs))
        print(f"{plugin} / derive_more, marginal: wall {ratio(wall, peer_wall)}, "
              f"cpu {ratio(cpu, peer_cpu)}")


def ratio(a, b):
    """a / b, or n/a where b, a marginal cost lost in the noise, is not above zero."""
    return f"{a / b:.2f} x" if b > 0 else "n/a"


def summary(results, bases, jobs_list, plugins):
    """The marginal costs as one markdown table, in the layout of bench/README.md."""
    columns = plugins + PEERS
    print("\n| added to the project, marginal (median of the rounds' differences) | "
          + " | ".join(columns) + " | vexo / derive_more |")
    print("|---|" + "---:|" * (len(columns) + 1))
    runs = len(next(iter(results.values())))
    for base in bases:
        for jobs in jobs_list:
            for kind, index in (("wall", 0), ("CPU", 1)):
                cells = [median_pair(marginals(results, base, jobs, name, runs))[index]
                         for name in columns]
                vs = ratio(cells[0], cells[columns.index("derive_more")])
                jobs_label = "default jobs" if jobs == "default" else f"`-j{jobs}`"
                print(f"| {base}, {jobs_label}, {kind} | "
                      + " | ".join(f"{c:+.2f} s" for c in cells) + f" | {vs} |")


def report_tiny(results, plugins):
    print("\ntiny user crate, clean build at -j2")
    syn_wall, syn_cpu = median_pair(results[("tiny", "2", "tiny syn_only")])
    print(f"{'crate':20} {'wall s':>7} {'cpu s':>7} {'/syn_only':>10}")
    for name in [f"tiny {plugin}" for plugin in plugins] + ["tiny syn_only"]:
        wall, cpu = median_pair(results[("tiny", "2", name)])
        print(f"{name:20} {wall:7.2f} {cpu:7.2f} {wall / syn_wall:10.2f}")


if __name__ == "__main__":
    main()
