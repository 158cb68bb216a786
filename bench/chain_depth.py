#!/usr/bin/env python3
"""How long an `if ... else if ...` chain the compiler takes before its stack overflows.

Usage: bench/chain_depth.py [--stacks LIST] [--edition E]

`FromPrimitive` emits `from_i64` of an enum as one such chain, a link per
variant, up to a threshold (engine/derives/conversions.cpp), and past it as
nested functions of that many variants each. The compiler's front end nests a frame per link, so the
chain's length is bounded by the compiler's stack. For each stack size (MiB,
given to rustc as RUST_MIN_STACK; `default` leaves rustc its own, 8 MiB) this
finds, by bisection to within 1 %, the longest chain of the derive's form that
`rustc --emit=metadata` checks without overflowing, and prints the stack bytes
each link takes: the difference of two stack sizes over the difference of
their longest chains.
"""

import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path


def source(links):
    variants = ", ".join(f"V{i}" for i in range(links))
    chain = "".join(f"if n == E::V{i} as i64 {{ Some(E::V{i}) }} else " for i in range(links))
    return (
        f"pub enum E {{ {variants} }}\n"
        f"impl E {{ pub fn from_i64(n: i64) -> Option<Self> {{ {chain}{{ None }} }} }}\n"
    )


def checks(links, stack, work, edition):
    """True when rustc checks a chain of `links` links, False when its stack overflows."""
    path = work / f"chain_{links}.rs"
    path.write_text(source(links))
    env = dict(os.environ)
    if stack != "default":
        env["RUST_MIN_STACK"] = str(int(float(stack) * 2**20))
    result = subprocess.run(
        ["rustc", f"--edition={edition}", "--crate-type=lib", "--emit=metadata", "-o", str(work / "out.rmeta"), str(path)],
        env=env, capture_output=True, text=True)
    path.unlink()
    if result.returncode == 0:
        return True
    if "overflow" in result.stderr:
        return False
    sys.exit(f"chain_depth: rustc failed otherwise on {links} links:\n{result.stderr[-2000:]}")


def longest(stack, work, edition):
    lo, hi = 1, 1024
    while checks(hi, stack, work, edition):
        lo, hi = hi, hi * 2
    while hi - lo > max(lo // 100, 1):
        mid = (lo + hi) // 2
        lo, hi = (mid, hi) if checks(mid, stack, work, edition) else (lo, mid)
    return lo


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--stacks", default="2,4,8,16,default")
    parser.add_argument("--edition", default="2021")
    args = parser.parse_args()
    print(subprocess.run(["rustc", "-V"], capture_output=True, text=True).stdout.strip())
    found = {}
    with tempfile.TemporaryDirectory(prefix="vexo-chain-depth-") as scratch:
        for stack in args.stacks.split(","):
            found[stack] = longest(stack, Path(scratch), args.edition)
            label = "rustc's own" if stack == "default" else f"{stack} MiB"
            print(f"stack {label:>11}: the longest chain checked has {found[stack]:>6} links", flush=True)
    sized = sorted((float(s), n) for s, n in found.items() if s != "default")
    for (s1, n1), (s2, n2) in zip(sized, sized[1:]):
        print(f"{s1:g} to {s2:g} MiB: {(s2 - s1) * 2**20 / (n2 - n1):.0f} bytes per link")


if __name__ == "__main__":
    main()
