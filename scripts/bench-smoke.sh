#!/usr/bin/env bash
# Runs every benchmark of bench/ once with a small input, to check that they
# still build and run. Nothing is timed or compared here: each benchmark's
# output goes to a log file ($VANTREL_BUILD_DIR/logs/bench-*.log), printed
# when it fails. The C++ benchmark programs are built in the optimised build
# of scripts/corpus.sh, whose core they share.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
export JOBS
CORE_BUILD="$BUILD_ROOT/release"

logged bench-core env REPS=1 MIN_TIME=0.01 BUILD="$CORE_BUILD" bash "$ROOT/bench/core.sh"
echo "core throughput: $(grep -c '^BM_' "$LOGS/bench-core.log") benchmarks ran"
logged bench-build-time env RUNS=1 JOBS_LIST="$JOBS" PROFILES=dev VARIANTS="unity syn" bash "$ROOT/bench/build-time.sh"
echo "build time: both clean builds ran"
for script in expansion.sh syntax.sh; do
  [[ -f "$ROOT/bench/$script" ]] || continue
  logged "bench-${script%.sh}" env SMOKE=1 BUILD="$CORE_BUILD" bash "$ROOT/bench/$script"
  echo "${script%.sh}: ran"
done
echo "bench smoke: every benchmark ran"
