#!/usr/bin/env bash
# Clean-build time of vantrel as users build it (the runtime crate and its
# proc-macro crate vantrel-macros with the C++ core and bridge) against a
# clean build of proc-macro2 + quote + syn ("full") under an empty
# proc-macro crate, the stack every macro built on the common syntax library
# pays (Debian's packages, bench/build-time/syn-stack). Both macro crates
# are dependencies here, so cargo's build-override applies to both. For each profile and job count it
# builds each side RUNS times into a fresh target directory, interleaved,
# and prints the median wall and CPU (user+sys) seconds, the ratios and the
# build's peak memory: the summed RSS of all its processes (cargo, rustc,
# the build script and the compilers it runs), sampled every 0.2 s.
# "vantrel (per unit)" is the same build with VANTREL_NO_UNITY=1.
#
# Profiles: dev, release (cargo builds proc macros and their dependencies at
# opt-level 0 in release unless build-override says otherwise), release-O3
# (release with profile.release.build-override.opt-level=3, both sides).
#
# Environment: RUNS (default 3), JOBS_LIST (default "2 $(nproc)"), PROFILES
# (default "dev release release-O3"), VARIANTS (default "unity perunit syn").
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$BENCH_ROOT"

RUNS="${RUNS:-3}"
JOBS_LIST="${JOBS_LIST:-2 $(nproc)}"
PROFILES="${PROFILES:-dev release release-O3}"
VARIANTS="${VARIANTS:-unity perunit syn}"
need_packages librust-syn-dev librust-quote-dev librust-proc-macro2-dev procps time

# No compiler cache or wrapper: every build is a clean one.
unset CXX CXXFLAGS RUSTC_WRAPPER CARGO_BUILD_RUSTC_WRAPPER
export CCACHE_DISABLE=1 CARGO_INCREMENTAL=0
WORK="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-build-time.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

# measured DIR COMMAND...: runs COMMAND in DIR in a session of its own,
# with its log in $WORK/log, its user and system seconds in $WORK/time and
# the peak summed RSS of the session's processes (kB) in $WORK/peak.
measured() {
  local dir="$1"
  shift
  echo 0 >"$WORK/peak"
  # setsid does not fork here (a background job is no group leader), so the
  # job's pid is the session id.
  (cd "$dir" && exec setsid /usr/bin/time -f '%U %S' -o "$WORK/time" "$@") >"$WORK/log" 2>&1 &
  local pid=$!
  (
    peak=0
    while :; do
      # No process in the session yet (or any more) is a sum of 0.
      rss="$(ps -s "$pid" -o rss= | awk '{ s += $1 } END { print s + 0 }' || true)"
      if ((rss > peak)); then
        peak=$rss
        echo "$peak" >"$WORK/peak"
      fi
      sleep 0.2
    done
  ) &
  local sampler=$! status=0
  wait "$pid" || status=$?
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  ((status == 0)) || { cat "$WORK/log" >&2; exit 1; }
}

# build VARIANT PROFILE JOBS: one clean build; prints "wall cpu peak-MB".
build() {
  local variant="$1" profile="$2" jobs="$3" target="$WORK/target" args=()
  rm -rf "$target"
  case "$profile" in
    dev) ;;
    release) args+=(--release) ;;
    release-O3) args+=(--release --config 'profile.release.build-override.opt-level=3') ;;
  esac
  local start end
  start="$(date +%s.%N)"
  case "$variant" in
    unity | perunit)
      local nounity=0
      [[ "$variant" == perunit ]] && nounity=1
      measured "$BENCH_ROOT" env VANTREL_NO_UNITY="$nounity" CARGO_TARGET_DIR="$target" \
        cargo build --offline -p vantrel -j "$jobs" "${args[@]}"
      ;;
    syn)
      measured "$BENCH_ROOT/bench/build-time/syn-stack" env CARGO_TARGET_DIR="$target" \
        cargo build "${DEBIAN_CARGO[@]}" -j "$jobs" "${args[@]}"
      ;;
  esac
  end="$(date +%s.%N)"
  awk -v s="$start" -v e="$end" -v peak="$(cat "$WORK/peak")" \
    '{ printf "%.2f %.2f %.0f\n", e - s, $1 + $2, peak / 1024 }' "$WORK/time"
}

label() { case "$1" in unity) echo "vantrel" ;; perunit) echo "vantrel (per unit)" ;; syn) echo "syn stack" ;; esac; }

echo "# build time: clean builds, median of $RUNS runs, seconds"
echo "# $(machine_line)"
printf '| %-10s | %4s | %-18s | %8s | %8s | %10s | %10s | %7s |\n' profile jobs build wall cpu "wall/syn" "cpu/syn" "peak MB"
printf '|%s|\n' "------------|------|--------------------|----------|----------|------------|------------|---------"
for profile in $PROFILES; do
  for jobs in $JOBS_LIST; do
    declare -A walls=() cpus=() peaks=()
    for ((r = 0; r < RUNS; r++)); do
      for v in $VARIANTS; do
        read -r w c m < <(build "$v" "$profile" "$jobs")
        walls[$v]+="$w "
        cpus[$v]+="$c "
        peaks[$v]+="$m "
      done
    done
    sw="" sc=""
    if [[ -n "${walls[syn]:-}" ]]; then
      # shellcheck disable=SC2086
      sw="$(median ${walls[syn]})" sc="$(median ${cpus[syn]})"
    fi
    for v in $VARIANTS; do
      # shellcheck disable=SC2086
      w="$(median ${walls[$v]})" c="$(median ${cpus[$v]})" m="$(printf '%.0f' "$(median ${peaks[$v]})")"
      printf '| %-10s | %4s | %-18s | %8s | %8s | %10s | %10s | %7s |\n' "$profile" "$jobs" "$(label "$v")" "$w" "$c" \
        "$(ratio "$w" "${sw:-0}")" "$(ratio "$c" "${sc:-0}")" "$m"
    done
    unset walls cpus peaks
  done
done
