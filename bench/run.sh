#!/usr/bin/env bash
# Runs every benchmark of bench/README.md in the order of its tables; each
# prints its own figures. Needs cmake, ninja, g++, libbenchmark-dev and the
# crates of bench/ (downloaded by cargo on the first run).
#
#   bench/run.sh            everything (about an hour and a half on a busy 15-core machine)
#   RUNS=3 bench/run.sh     fewer runs of the clean builds and the expansion
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
work=$(mktemp -d /tmp/vexo-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "nproc $(nproc); $(rustc -V); $(g++ --version | head -1); load $(cut -d' ' -f1-3 /proc/loadavg)"

# The engine's microbenchmarks: at -O2 (CMake's Release) and at -Og, the
# level the crate's build script gives the engine in the dev profile.
for level in O2 Og; do
  flags=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-$level")
  cmake -S . -B "$work/engine-$level" -G Ninja -DVEXO_BENCHMARKS=ON -DVEXO_TESTS=OFF "${flags[@]}" >/dev/null
  cmake --build "$work/engine-$level" >/dev/null
done

echo; echo "== 1. clean build"
python3 bench/clean_build.py --runs "$runs"
echo; echo "-- with and without incremental compilation of the derive crates (a registry crate has none)"
python3 bench/clean_build.py --runs "$runs" --jobs 2 --incremental on,off
echo; echo "-- alone and in a project that already builds cc, as from a registry, with the marginal cost"
python3 bench/clean_build.py --runs "$runs" --incremental off --projects plain,cc --crates base,vexo,syn_only

echo; echo "== 2. expansion"
python3 bench/expansion.py --runs "$runs" --vexo-expand "$work/engine-O2/vexo-expand" --work "$work/expansion"
echo; echo "-- the floors, at a tenth of the size"
python3 bench/expansion.py --runs "$runs" --newtypes 200 --enums 30 --floors \
  --vexo-expand "$work/engine-O2/vexo-expand" --work "$work/floors"

echo; echo "== 3. engine microbenchmarks"
for level in O2 Og; do
  for b in lexer parser derives vexo_ffi; do
    echo "-- $b at -$level"
    "$work/engine-$level/${b}_benchmark" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
  done
done

echo; echo "== 4. zero cost"
CARGO_TARGET_DIR="$work/zero-cost" cargo run --release --quiet --manifest-path bench/zero_cost/Cargo.toml

echo; echo "== 5. added to a project that already builds syn and cc"
python3 bench/added_cost.py --runs "$runs"

echo; echo "== 6. where the engine's compile goes"
python3 bench/engine_compile.py --runs "$runs" --files --time-trace clang++

echo; echo "== 7. large enums"
python3 bench/chain_depth.py
python3 bench/large_enum.py --runs "$runs"

echo; echo "== 9. what each optimization level costs the compile and buys the engine's run"
python3 bench/engine_levels.py --runs "$runs"
python3 bench/engine_compile.py --runs "$runs" --cxx clang++
