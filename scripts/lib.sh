# Helpers of the test command's scripts (sourced). Expects ROOT (the
# repository root) to be set.
# shellcheck shell=bash

BUILD_ROOT="${VANTREL_BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
LOGS="${LOGS:-$BUILD_ROOT/logs}"
mkdir -p "$LOGS"

# logged NAME COMMAND...: runs COMMAND with its output in $LOGS/NAME.log; if
# it fails, prints that log and stops.
logged() {
  local log="$LOGS/$1.log"
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "error: \`$*\` failed (log: $log)" >&2
    exit 1
  fi
}

source "$ROOT/scripts/packages.sh"

# cargo_summary LOG...: one line with the sums of the test results that
# cargo printed to the LOGs (every test binary and doctest run), then every
# ignored test with its reason.
cargo_summary() {
  cat "$@" | awk '
    /^test result:/ {
      runs++
      for (i = 1; i < NF; i++) {
        if ($(i + 1) ~ /^passed/) passed += $i
        if ($(i + 1) ~ /^failed/) failed += $i
        if ($(i + 1) ~ /^ignored/) ignored += $i
      }
    }
    /^test .* \.\.\. ignored/ { sub(/^test /, ""); print "ignored: " $0 }
    END { printf "%d passed, %d failed, %d ignored (%d test runs)\n", passed, failed, ignored, runs }
  '
}

# ctest_run NAME DIR: runs the tests of the CMake build DIR, JOBS at a time,
# with their output in the log; prints CTest's summary, the number of tests
# that passed in the test program's runs (a shard runs many) and every
# skipped test. Fails when CTest did not run a test.
ctest_run() {
  local log="$LOGS/$1-ctest.log"
  logged "$1-ctest" ctest --test-dir "$2" -V -j "$JOBS"
  grep -E 'tests passed|Total Test time' "$log"
  awk '/^[0-9]+: \[  PASSED  \] [0-9]+ tests?\./ { n += $5 } END { printf "%d tests passed in the test program\n", n }' "$log"
  # gtest lists skipped tests by name after its summary.
  grep -E '^[0-9]+: \[  SKIPPED \] [A-Za-z_]' "$log" | sed 's/^[0-9]*: \[  SKIPPED \] /skipped: /' | sort -u || true
  if grep -q 'The following tests did not run' "$log"; then
    sed -n '/The following tests did not run/,$p' "$log"
    echo "error: tests did not run" >&2
    exit 1
  fi
}

# The clang build with AddressSanitizer and UndefinedBehaviorSanitizer
# that scripts/sanitize.sh runs the tests in and scripts/fuzz.sh builds the
# fuzz targets in: the core and the fuzz targets at -O1 (fast enough to fuzz,
# and the tests that expand very large items run several times faster), the
# tests at -O0, the core in JOBS unity units and instrumented for coverage.
ASAN_BUILD="$BUILD_ROOT/asan"
asan_configure() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  logged asan-configure cmake -S "$ROOT/macros/core" -B "$ASAN_BUILD" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DVANTREL_FUZZ=ON -DVANTREL_CORE_FLAGS=-O1 -DVANTREL_CORE_UNITY_BATCHES="$JOBS" \
    -DVANTREL_TEST_SHARDS=$((JOBS * 4)) "${launcher[@]}"
}
