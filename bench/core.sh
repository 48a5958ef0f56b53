#!/usr/bin/env bash
# Core throughput without the compiler: builds the Google Benchmark program
# of the three expansions (bench/core/core_bench.cpp, CMake option
# VANTREL_BENCH, optimised) and prints the medians of REPS repetitions.
# Targets, at the optimisation the build script uses (OPT=-Og): a generic
# struct with four fields (BM_StructBoth, both stages) at most 20 us; a
# 200-line pinned-drop body (BM_PinnedDrop/200) at most 100 us; at most 100
# bytes allocated per input token.
#
# Environment: REPS (default 5), MIN_TIME (seconds per benchmark, default
# 0.2), OPT (the core's and the program's optimisation flags, e.g. -Og as
# the build script compiles the core for a dev build; default CMake's
# Release, -O3), BUILD (build dir, default build/bench-core, or
# build/bench-core$OPT with OPT, of this checkout), JOBS, FILTER.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
REPS="${REPS:-5}"
MIN_TIME="${MIN_TIME:-0.2}"
OPT="${OPT:-}"
BUILD="${BUILD:-$BENCH_ROOT/build/bench-core$OPT}"
JOBS="${JOBS:-4}"
need_packages libbenchmark-dev cmake g++
if [[ -n "$OPT" ]]; then
  # As the build script compiles the core: no NDEBUG, position-independent.
  OPT_ARGS=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=$OPT -fPIC")
else
  OPT_ARGS=(-DCMAKE_BUILD_TYPE=Release)
fi
cmake -S "$BENCH_ROOT/macros/core" -B "$BUILD" "${OPT_ARGS[@]}" -DVANTREL_TESTS=OFF \
  -DVANTREL_WERROR=OFF -DVANTREL_UNITY_CHECK=OFF -DVANTREL_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target vantrel_core_bench >"$BUILD/bench-build.log" 2>&1 ||
  { cat "$BUILD/bench-build.log" >&2; exit 1; }
echo "# core throughput: median of $REPS repetitions, ${OPT:--O3 (Release)}"
echo "# $(machine_line)"
"$BUILD/vantrel_core_bench" --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
  --benchmark_min_time="$MIN_TIME" --benchmark_filter="${FILTER:-.}" 2>/dev/null | grep -v -E '_(mean|stddev|cv) '
