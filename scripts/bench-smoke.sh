#!/usr/bin/env bash
# Runs every benchmark of bench/ once with a small input, to check that they
# still build and run. Nothing is timed or compared here.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-4}"
export JOBS
TMP="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-bench-smoke.XXXXXX")"
trap 'rm -rf "$TMP"' EXIT

echo "-- core throughput"
REPS=1 MIN_TIME=0.01 BUILD="$TMP/core" bash "$ROOT/bench/core.sh"
echo "-- build time"
RUNS=1 JOBS_LIST="$JOBS" PROFILES=dev VARIANTS="unity syn" bash "$ROOT/bench/build-time.sh"
for script in expansion.sh syntax.sh; do
  [[ -f "$ROOT/bench/$script" ]] || continue
  echo "-- ${script%.sh}"
  SMOKE=1 BUILD="$TMP/core" bash "$ROOT/bench/$script"
done
echo "bench smoke: every benchmark ran"
