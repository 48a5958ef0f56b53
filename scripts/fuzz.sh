#!/usr/bin/env bash
# Builds the libFuzzer targets of macros/core/fuzz (clang, ASan + UBSan, in
# the build that scripts/sanitize.sh runs the ASan tests in) and runs each
# for a bounded time on its committed seed corpus; prints the executions per
# target and fails when any target finds a crash, a hang (over 1 s on one
# input of at most 10 KB), a leak or a broken invariant.
#
#   scripts/fuzz.sh                 every target, 60 s each
#   scripts/fuzz.sh --short         every target, 10 s each (the test command)
#   scripts/fuzz.sh --time 600 derive_structured_fuzz
#
# Inputs that grow coverage are kept in build/fuzz/corpus/<target> (not
# committed); a failing input is written to build/fuzz/artifacts/ and its
# path printed. Reproduce with `build/asan/<target> <file>`.
# Environment: VANTREL_BUILD_DIR (instead of build/), JOBS (targets run at
# once).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
BUILD="$BUILD_ROOT/fuzz"
SECONDS_PER_TARGET=60
targets=()
while (($#)); do
  case "$1" in
    --short) SECONDS_PER_TARGET=10 ;;
    --time) SECONDS_PER_TARGET="$2"; shift ;;
    -h | --help) sed -n '2,16p' "$0"; exit 0 ;;
    -*) echo "error: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done

FUZZ="$ROOT/macros/core/fuzz"
SEEDS="$FUZZ/corpus"
# target: seed directories
declare -A CORPORA=(
  [lex_fuzz]="lex items impls"
  [abi_fuzz]="abi"
  [syntax_fuzz]="items impls lex"
  [vantrel_fuzz]="items"
  [pinned_drop_fuzz]="impls"
  [derive_fuzz]="derive"
  [vantrel_structured_fuzz]="items"
  [pinned_drop_structured_fuzz]="impls"
  [derive_structured_fuzz]="derive"
)
ALL=(lex_fuzz abi_fuzz syntax_fuzz vantrel_fuzz pinned_drop_fuzz derive_fuzz
  vantrel_structured_fuzz pinned_drop_structured_fuzz derive_structured_fuzz)
((${#targets[@]})) || targets=("${ALL[@]}")
for t in "${targets[@]}"; do
  [[ -n "${CORPORA[$t]:-}" ]] || { echo "error: unknown fuzz target $t (known: ${ALL[*]})" >&2; exit 2; }
done

# libFuzzer ships with clang's compiler runtime.
need_packages clang libclang-rt-14-dev libgtest-dev cmake
asan_configure
logged fuzz-build cmake --build "$ASAN_BUILD" -j "$JOBS" --target "${targets[@]}"

mkdir -p "$BUILD/artifacts" "$BUILD/logs"
run_target() {
  local t="$1" seeds=()
  for d in ${CORPORA[$t]}; do seeds+=("$SEEDS/$d"); done
  mkdir -p "$BUILD/corpus/$t"
  local dict=()
  [[ "$t" == abi_fuzz ]] || dict=(-dict="$FUZZ/rust.dict")
  "$ASAN_BUILD/$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=1 -max_len=10240 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$t-" "${dict[@]}" \
    "$BUILD/corpus/$t" "${seeds[@]}" >"$BUILD/logs/$t.log" 2>&1
}

echo "fuzzing ${#targets[@]} targets for ${SECONDS_PER_TARGET}s each, $JOBS at a time"
declare -A pids=()
status=0
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= JOBS)); do wait -n || true; done
  run_target "$t" &
  pids[$t]=$!
done
failed=()
for t in "${targets[@]}"; do
  wait "${pids[$t]}" || failed+=("$t")
done

printf '\n%-30s %12s %10s %8s\n' target executions exec/s corpus
for t in "${targets[@]}"; do
  log="$BUILD/logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  corpus=$(find "$BUILD/corpus/$t" -type f | wc -l)
  printf '%-30s %12s %10s %8s\n' "$t" "${execs:-?}" "${rate:-?}" "$corpus"
done
if ((${#failed[@]})); then
  for t in "${failed[@]}"; do
    echo
    echo "==== $t failed; the end of $BUILD/logs/$t.log:"
    grep -E '^(==|SUMMARY|artifact_prefix|Test unit written)|invariant broken|ERROR' "$BUILD/logs/$t.log" | head -20 || true
    tail -40 "$BUILD/logs/$t.log"
  done
  echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}" >&2
  status=1
fi
exit "$status"
