#!/usr/bin/env bash
# Core throughput without the compiler: builds the Google Benchmark program
# of the three expansions (bench/core/core_bench.cpp, CMake option
# VANTREL_BENCH, optimised) and prints the medians of REPS repetitions.
# Targets: a generic struct with four fields (BM_StructBoth, both stages)
# at most 5 us; a 200-line pinned-drop body (BM_PinnedDrop/200) at most 20 us.
#
# Environment: REPS (default 5), MIN_TIME (seconds per benchmark, default
# 0.2), BUILD (build dir, default build/bench-core of this checkout), JOBS, FILTER.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
REPS="${REPS:-5}"
MIN_TIME="${MIN_TIME:-0.2}"
BUILD="${BUILD:-$BENCH_ROOT/build/bench-core}"
JOBS="${JOBS:-4}"
need_packages libbenchmark-dev cmake g++
cmake -S "$BENCH_ROOT/macros/core" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF \
  -DVANTREL_WERROR=OFF -DVANTREL_UNITY_CHECK=OFF -DVANTREL_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target vantrel_core_bench >"$BUILD/bench-build.log" 2>&1 ||
  { cat "$BUILD/bench-build.log" >&2; exit 1; }
echo "# core throughput: median of $REPS repetitions"
echo "# $(machine_line)"
"$BUILD/vantrel_core_bench" --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
  --benchmark_min_time="$MIN_TIME" --benchmark_filter="${FILTER:-.}" 2>/dev/null | grep -v -E '_(mean|stddev|cv) '
