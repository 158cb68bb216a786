#!/usr/bin/env python3
"""What the derives cost a crate that uses them a lot, against two floors.

Usage: bench/expansion.py [--runs N] [--newtypes N] [--enums N] [--variants N]
                          [--vexo-expand PATH] [--work DIR] [--release-plugin]
                          [--checkout DIR] [--compare DIR] [--floors]

Generates crates from the same type definitions (by default 2,000 newtypes,
each with the eight derives that apply to a newtype, and 300 enums of 64
variants, each with FromPrimitive and ToPrimitive):

  vexo   the derives of vexo_derive
  hand   no derives: the impls written out, as vexo-expand prints them for
         each definition (the type-checking floor)
  noop   derives of the same names (FromPrimitiveEnum and ToPrimitiveEnum on
         the enums) from a plug-in whose every call returns one fixed token
         stream: what vexo_derive returns for a type named `Fixed`, with
         `Fixed` declared beside it, inside `const _` (TokenStream::from_str
         of a constant text, the least a derive with that much output costs)
  mixed  every definition twice, once with vexo_derive's derives and once with
         the noop's, one after the other, so that the two expand in the same
         compiler process, interleaved, under the same load

and measures, in rotating order:

  - `cargo check` of vexo, hand and noop, dependencies already built (wall
    time, median of --runs), with the ratios to hand;
  - the expansion pass alone, from rustc's -Zself-profile (RUSTC_BOOTSTRAP=1)
    of mixed: the total of the `expand_derive_proc_macro_outer` events of each
    derive of each plug-in (the call into the plug-in, the conversion of its
    tokens and the parsing of its output into items), median of --runs, and
    the ratio vexo/noop.

--floors adds to mixed two more copies of every definition, whose derives make
the noop's stream in two other ways (bench/expansion/floors.rs): `tokens`,
token by token through the API, and `runs`, runs of text through from_str with
the tokens that would carry an input span made one by one. --compare DIR adds
a crate mixed-other, the same as mixed with vexo_derive taken from another
checkout, to weigh a change; --checkout takes the first one from DIR instead
of this repository.

The plug-ins are built in the dev profile, as a user's `cargo check` builds
them; --release-plugin builds them with opt-level 2 instead. Generated crates
and target directories live under --work (default: a directory in /tmp).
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
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

BENCH = Path(__file__).resolve().parent
REPO = BENCH.parent
NEWTYPE_DERIVES = ["FromPrimitive", "ToPrimitive", "VexoOps", "VexoCast", "Zero", "One", "Vexo", "Float"]
ENUM_DERIVES = ["FromPrimitive", "ToPrimitive"]


def newtype_def(name):
    return f"pub struct {name}(pub f64);"


def enum_def(name, variants):
    body = ", ".join(f"V{i}" for i in range(variants))
    return f"pub enum {name} {{ {body} }}"


def expand(vexo_expand, derive, definition):
    result = subprocess.run([vexo_expand, derive], input=definition, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"expansion: vexo-expand {derive} failed on `{definition}`: {result.stderr}")
    return result.stdout


def count_tokens(text):
    """Token trees as the compiler counts them: a group is one, plus its contents."""
    pattern = r"[A-Za-z_][A-Za-z0-9_]*|\d[\w.]*|\"(?:\\.|[^\"\\])*\"|'.'|[(\[{]|[)\]}]|\S"
    return sum(1 for t in re.findall(pattern, text) if t not in (")", "]", "}"))


def cargo_toml(name, dependencies):
    return (f'[package]\nname = "{name}"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n'
            f"[dependencies]\n{dependencies}\n[workspace]\n")


def generate(args, work):
    newtypes = [f"N{i:04}" for i in range(args.newtypes)]
    enums = [f"E{i:03}" for i in range(args.enums)]
    traits = f'vexo_traits = {{ path = "{REPO / "traits"}" }}\n'

    # vexo: the derives themselves.
    lines = ["#![allow(dead_code)]", "use vexo_derive::*;"]
    for n in newtypes:
        lines.append(f"#[derive({', '.join(NEWTYPE_DERIVES)})] {newtype_def(n)}")
    for e in enums:
        lines.append(f"#[derive({', '.join(ENUM_DERIVES)})] {enum_def(e, args.variants)}")
    write_crate(work / "vexo", "bench_vexo",
                f'vexo_derive = {{ path = "{args.checkout}" }}\n' + traits, "\n".join(lines))

    # hand: every impl as vexo-expand prints it.
    jobs = [(d, newtype_def(n)) for n in newtypes for d in NEWTYPE_DERIVES]
    jobs += [(d, enum_def(e, args.variants)) for e in enums for d in ENUM_DERIVES]
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        expansions = list(pool.map(lambda job: expand(args.vexo_expand, *job), jobs))
    lines = ["#![allow(dead_code)]"]
    for n in newtypes:
        lines.append(newtype_def(n))
    for e in enums:
        lines.append(enum_def(e, args.variants))
    lines += expansions
    write_crate(work / "hand", "bench_hand", traits, "\n".join(lines))

    # noop: one fixed stream per derive and kind of type.
    fixed = {}
    sizes = {}
    for kind, definition, derives in (("newtype", newtype_def("Fixed"), NEWTYPE_DERIVES),
                                      ("enum", enum_def("Fixed", args.variants), ENUM_DERIVES)):
        for d in derives:
            ours = expand(args.vexo_expand, d, definition)
            text = f"const _: () = {{ {definition} {ours} }};"
            fixed[(kind, d)] = text
            sizes[(kind, d)] = (count_tokens(ours), count_tokens(text))
    # Enums take the `...Enum` derives, so that no call has to look at its
    # input; each comes in the three flavours of bench/expansion/floors.rs.
    macro_lines = ["//! Derives that return a fixed token stream, whatever their input.",
                   "use proc_macro::TokenStream;", ""]
    for (kind, d), text in fixed.items():
        name = d + ("Enum" if kind == "enum" else "")
        macro_lines.append(f"const {name.upper()}: &str = {rust_string(text)};")
        for flavour, suffix in (("text", ""), ("tokens", "Tokens"), ("runs", "Runs")):
            macro_lines += [f"#[proc_macro_derive({name}{suffix})]",
                            f"pub fn {name.lower()}_{flavour}(_input: TokenStream) -> TokenStream {{",
                            f"    floors::{flavour}({name.upper()})",
                            "}"]
        macro_lines.append("")
    macro_lines += ["mod floors {", (BENCH / "expansion" / "floors.rs").read_text(), "}"]
    derive_dir = work / "noop_derive"
    (derive_dir / "src").mkdir(parents=True, exist_ok=True)
    (derive_dir / "Cargo.toml").write_text(
        '[package]\nname = "noop_derive"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n'
        "[lib]\nproc-macro = true\n\n[workspace]\n")
    (derive_dir / "src" / "lib.rs").write_text("\n".join(macro_lines) + "\n")
    noop_dep = f'noop_derive = {{ path = "{derive_dir}" }}\n'
    lines = ["#![allow(dead_code)]", "use noop_derive::*;"]
    for n in newtypes:
        lines.append(f"#[derive({', '.join(NEWTYPE_DERIVES)})] {newtype_def(n)}")
    for e in enums:
        lines.append(f"#[derive({', '.join(d + 'Enum' for d in ENUM_DERIVES)})] {enum_def(e, args.variants)}")
    write_crate(work / "noop", "bench_noop", noop_dep + traits, "\n".join(lines))

    # mixed: each definition once per plug-in and flavour, in turn.
    flavours = [("vexo_derive", "", "")] + [("noop_derive", "", "")]
    if args.floors:
        flavours += [("noop_derive", "Tokens", "T"), ("noop_derive", "Runs", "R")]
    for crate, checkout in (("mixed", args.checkout), ("mixed-other", args.compare)):
        if checkout is None:
            continue
        lines = ["#![allow(dead_code)]"]
        for n in newtypes:
            for plugin, suffix, mark in flavours:
                derives = ", ".join(f"{plugin}::{d}{suffix}" for d in NEWTYPE_DERIVES)
                lines.append(f"#[derive({derives})] {newtype_def(plugin[0].upper() + mark + n)}")
        for e in enums:
            for plugin, suffix, mark in flavours:
                enum = "" if plugin == "vexo_derive" else "Enum"
                derives = ", ".join(f"{plugin}::{d}{enum}{suffix}" for d in ENUM_DERIVES)
                lines.append(f"#[derive({derives})] {enum_def(plugin[0].upper() + mark + e, args.variants)}")
        write_crate(work / crate, f"bench_{crate.replace('-', '_')}",
                    f'vexo_derive = {{ path = "{checkout}" }}\n' + noop_dep + traits, "\n".join(lines))
    return sizes


def rust_string(text):
    hashes = "#" * 4
    assert f'"{hashes}' not in text
    return f'r{hashes}"{text}"{hashes}'


def write_crate(path, name, dependencies, source):
    (path / "src").mkdir(parents=True, exist_ok=True)
    manifest = cargo_toml(name, dependencies)
    (path / "Cargo.toml").write_text(manifest)
    (path / "src" / "lib.rs").write_text(source + "\n")


def env_for(args, crate):
    env = dict(os.environ, CARGO_TARGET_DIR=str(args.work / f"target-{crate}"), CARGO_INCREMENTAL="0")
    if args.release_plugin:
        # Build scripts and proc-macros get their own profile override.
        env["CARGO_PROFILE_DEV_BUILD_OVERRIDE_OPT_LEVEL"] = "2"
    return env


def check(args, crate):
    """One `cargo check` of the crate alone: wall seconds."""
    lib = args.work / crate / "src" / "lib.rs"
    os.utime(lib)
    start = time.perf_counter()
    subprocess.run(["cargo", "check", "--offline", "--quiet"], cwd=args.work / crate,
                   env=env_for(args, crate), check=True)
    return time.perf_counter() - start


def profile(args, crate, summary):
    """Per-derive milliseconds of the expansion pass, from one self-profiled check."""
    out = args.work / f"profile-{crate}"
    shutil.rmtree(out, ignore_errors=True)
    os.utime(args.work / crate / "src" / "lib.rs")
    env = dict(env_for(args, crate), RUSTC_BOOTSTRAP="1")
    subprocess.run(["cargo", "rustc", "--offline", "--quiet", "--profile=check", "--",
                    f"-Zself-profile={out}", "-Zself-profile-events=default,args"],
                   cwd=args.work / crate, env=env, check=True)
    (data,) = out.glob("*.mm_profdata")
    lines = subprocess.run([summary, str(data), "expand_derive_proc_macro_outer", "expand_crate"],
                           capture_output=True, text=True, check=True).stdout.splitlines()
    per_derive = {}
    for line in lines:
        label, arg, _count, ms = line.split("\t")
        if label == "expand_crate":
            per_derive[("all", "(expand_crate)")] = float(ms)
            continue
        found = re.search(r"(\w+)::(\w+?)(?:Enum)?(Tokens|Runs)?\)\]$", arg)
        if found:
            plugin, derive, floor = found.groups()
            flavour = "vexo" if plugin == "vexo_derive" else (floor or "noop").lower()
            key = (flavour, derive)
            per_derive[key] = per_derive.get(key, 0.0) + float(ms)
    return per_derive


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--newtypes", type=int, default=2000)
    parser.add_argument("--enums", type=int, default=300)
    parser.add_argument("--variants", type=int, default=64)
    parser.add_argument("--vexo-expand", default=str(REPO / "build" / "vexo-expand"))
    parser.add_argument("--work", type=Path)
    parser.add_argument("--release-plugin", action="store_true")
    parser.add_argument("--checkout", type=Path, default=REPO)
    parser.add_argument("--compare", type=Path)
    parser.add_argument("--floors", action="store_true")
    args = parser.parse_args()
    args.work = (args.work or Path(tempfile.mkdtemp(prefix="vexo-expansion-"))).resolve()
    args.work.mkdir(parents=True, exist_ok=True)
    args.checkout = args.checkout.resolve()
    args.compare = args.compare.resolve() if args.compare else None

    sizes = generate(args, args.work)
    summary_target = args.work / "target-profile-summary"
    subprocess.run(["cargo", "build", "--release", "--quiet"], cwd=BENCH / "profile_summary",
                   env=dict(os.environ, CARGO_TARGET_DIR=str(summary_target)), check=True)
    summary = summary_target / "release" / "profile_summary"

    checked = ["vexo", "hand", "noop"]
    profiled = ["mixed"] + (["mixed-other"] if args.compare else [])
    for crate in checked + profiled:  # builds the dependencies, untimed
        subprocess.run(["cargo", "check", "--offline", "--quiet"], cwd=args.work / crate,
                       env=env_for(args, crate), check=True)
    checks = {c: [] for c in checked}
    profiles = {c: [] for c in profiled}
    for run in range(args.runs):
        for crate in checked[run % 3:] + checked[:run % 3]:
            checks[crate].append(check(args, crate))
            print(f"run {run + 1} cargo check {crate:5} {checks[crate][-1]:6.2f} s", flush=True)
        for crate in profiled:
            profiles[crate].append(profile(args, crate, summary))
            print(f"run {run + 1} expansion  {crate:11} {profiles[crate][-1].get(('all', '(expand_crate)'), 0):8.1f} ms",
                  flush=True)

    print()
    print(f"{args.newtypes} newtypes x {len(NEWTYPE_DERIVES)} derives, {args.enums} enums of "
          f"{args.variants} variants x {len(ENUM_DERIVES)} derives; plug-ins built with opt-level "
          f"{2 if args.release_plugin else 0}; medians of {args.runs} runs; nproc {os.cpu_count()}")
    med = {c: statistics.median(v) for c, v in checks.items()}
    print("\ncargo check (s)")
    for c in checked:
        print(f"  {c:5} {med[c]:7.2f}  /hand {med[c] / med['hand']:.3f}")

    # Each run's ratio is taken within one process, then the median of the ratios.
    columns = [("mixed", "vexo"), ("mixed", "noop")]
    if args.floors:
        columns += [("mixed", "tokens"), ("mixed", "runs")]
    if args.compare:
        columns += [("mixed-other", "vexo")]
    names = {("mixed", "vexo"): "vexo", ("mixed", "noop"): "noop", ("mixed", "tokens"): "tokens",
             ("mixed", "runs"): "runs", ("mixed-other", "vexo"): "other"}
    print("\nexpansion pass, expand_derive_proc_macro_outer total per derive (ms), and ratios to the noop")
    print(f"  {'derive':15}" + "".join(f" {names[c]:>8}" for c in columns) +
          "".join(f" {names[c] + '/noop':>12}" for c in columns if c[1] != "noop"))
    for d in NEWTYPE_DERIVES + ["all"]:
        def total(profile, flavour):
            if d != "all":
                return profile.get((flavour, d), 0.0)
            return sum(v for (f, _), v in profile.items() if f == flavour)
        ms = {c: statistics.median(total(p, c[1]) for p in profiles[c[0]]) for c in columns}
        ratio = {c: statistics.median(total(p, c[1]) / total(p, "noop") for p in profiles[c[0]])
                 for c in columns if c[1] != "noop"}
        print(f"  {d:15}" + "".join(f" {ms[c]:8.1f}" for c in columns) +
              "".join(f" {ratio[c]:12.2f}" for c in columns if c[1] != "noop"))

    print("\noutput size per call in tokens (vexo's / the noop's fixed stream)")
    for (kind, d), (ours, theirs) in sorted(sizes.items()):
        print(f"  {kind:7} {d:15} {ours:6} / {theirs:6}")


if __name__ == "__main__":
    main()
